/*
 * Keeps an actor's pose and carries it between the physics body, the model, the bounds and the
 * sound. Setters change the local matrix, UpdateMatrices derives the world and render matrices
 * from it, and push flags record what SyncPhysics must hand to the body. Initialize has to come
 * before the updates: it loads the model, repairs the rotation, creates the body and registers the
 * actor with its world. Update then sends pending changes, refreshes model and bounds and starts
 * the sound. Kill only queues the deletion; the destructor releases what the actor owns.
 */
#include "Engine/world/OvActor.h"

#include "Engine/foundation/OvAudioDevice.h"
#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvSound.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/world/OvSceneTree.h"
#include "Engine/world/OvWorld.h"
#include "Engine/world/OvWorldHost.h"
#include "Engine/world/physics/OvPhysicHandle.h"
#include "Engine/world/physics/OvPhysics.h"

#include <cmath>

namespace {

// The only guard between physics and actor state: a value that is not a number never crosses.
float Sanitized(float value, float replacement = 0.0f)
{
    return std::isnan(value) ? replacement : value;
}

OvVector3 Sanitized(const OvVector3& v)
{
    return {Sanitized(v.x), Sanitized(v.y), Sanitized(v.z)};
}

OvQuaternion Sanitized(const OvQuaternion& q)
{
    // w falls back to 1, so a quaternion made wholly of invalid numbers becomes the identity
    // instead of four zeros, which describe no rotation.
    return {Sanitized(q.x), Sanitized(q.y), Sanitized(q.z), Sanitized(q.w, 1.0f)};
}

bool AutoFixRotations()
{
    // The pointer is looked up once and kept, while the value behind it is read at every call.
    static const uint8_t* setting = OvConfig::GetBool("debug.Physics.AutoFixRotations", false);
    return *setting != 0;
}

bool IsStaticOrNoPhysics(int32_t physicsType)
{
    // A range test, so it depends on the order of the physics types: those numbered between kNone
    // and kStaticMesh count as static. IsDynamicBody relies on the order in the same way.
    return physicsType >= OvPhysicModel::kNone && physicsType <= OvPhysicModel::kStaticMesh;
}

}  // namespace

OvActor::OvActor() = default;

OvActor::~OvActor()
{
    if (sound)
    {
        sound->Stop();
        delete sound;
        sound = nullptr;
    }
    // The actor leaves the world while its model and physics still exist; the scene tree is left
    // last.
    if (world)
        world->RemoveActor(this);
    delete model;
    model = nullptr;
    ReleasePhysics();
    if (sceneTree)
        sceneTree->Remove(this);
}

void OvActor::Kill()
{
    // The dead flag keeps an actor from being queued for deletion twice. Without a world the flag
    // is all that changes.
    if (dead)
        return;
    if (world)
    {
        world->LeaveMoving(this);
        world->QueueDeletion(this);
    }
    dead = 1;
}

OvString OvActor::GetDescription() const
{
    return OvString("#").AppendNumber(static_cast<uint32_t>(id), 1, 10, true);
}

bool OvActor::IsNonUnitScale(const OvVector3& s)
{
    // The deviations of the three axes are added up: (1.00005, 1, 1) still counts as unit scale,
    // (1.001, 1, 1) does not.
    return std::fabs(s.x - 1.0f) + std::fabs(s.y - 1.0f) + std::fabs(s.z - 1.0f) > 0.0001f;
}

bool OvActor::IsDynamicBody() const
{
    return physicModel.physicsType >= OvPhysicModel::kDynamicBox && physicModel.physicsType <= OvPhysicModel::kDynamicMesh;
}

bool OvActor::MayMove() const
{
    // A sound or a parent makes even a fixed static actor count as movable.
    return !fixedPosition || !fixedRotation || !staticBody || sound || parent;
}

// ---- Transforms ----------------------------------------------------------------------------

void OvActor::UpdateMatrices()
{
    // A parent takes precedence over a detached base. With neither, the local matrix is itself the
    // world matrix and is pointed to, not copied, so worldMatrix is not refreshed in that case;
    // read through currentWorldMatrix.
    if (parent)
    {
        worldMatrix = localMatrix * parent->GetWorldMatrix();
        currentWorldMatrix = &worldMatrix;
    }
    else if (detached)
    {
        worldMatrix = localMatrix * detachedBase;
        currentWorldMatrix = &worldMatrix;
    }
    else
    {
        currentWorldMatrix = &localMatrix;
    }
    // Must follow the choice above, because it reads currentWorldMatrix.
    RebuildRenderMatrix();
    // Makes the next Update refresh the model and bounds even for a fully static actor.
    boundsDirty = 1;
}

void OvActor::RebuildRenderMatrix()
{
    // At unit scale the render matrix is the world matrix itself, and neither buffer is written.
    if (!nonUnitScale)
    {
        renderMatrix = currentWorldMatrix;
        return;
    }
    OvMatrix& scaled = renderMatrices[renderBufferIndex];
    scaled = *currentWorldMatrix;
    // Scaling the rows stretches the actor along its own axes; the translation in row 3 is left
    // alone. With a scale of 2 on x, a row (0, 1, 0) becomes (0, 2, 0).
    scaled.SetRow(0, currentWorldMatrix->Row(0) * scale.x);
    scaled.SetRow(1, currentWorldMatrix->Row(1) * scale.y);
    scaled.SetRow(2, currentWorldMatrix->Row(2) * scale.z);
    renderMatrix = &scaled;
}

void OvActor::FlipRenderBuffer()
{
    renderBufferIndex ^= 1;
    // The buffer just left keeps last frame's matrix for the model; this frame's goes in the other.
    RebuildRenderMatrix();
}

void OvActor::MarkPoseChanged(bool position, bool rotation)
{
    // A static body raises no push flags, so moving it changes the matrices here but sends no pose
    // to the physics handle.
    if (staticBody)
        return;
    positionPush = position;
    rotationPush = rotation;
}

void OvActor::SetPosition(float x, float y, float z)
{
    localMatrix.SetTranslation({x, y, z});
    UpdateMatrices();
    MarkPoseChanged(true, false);
}

void OvActor::SetRotation(const OvMatrix& rotation)
{
    // Only the three axis rows are replaced; the translation in row 3 survives.
    for (int32_t row = 0; row < 3; ++row)
        localMatrix.SetRow(row, rotation.Row(row));
    UpdateMatrices();
    MarkPoseChanged(false, true);
}

void OvActor::SetPositionAndRotation(float x, float y, float z, const OvMatrix& rotation)
{
    for (int32_t row = 0; row < 3; ++row)
        localMatrix.SetRow(row, rotation.Row(row));
    localMatrix.SetTranslation({x, y, z});
    UpdateMatrices();
    MarkPoseChanged(true, true);
}

void OvActor::SetLocalMatrix(const OvMatrix& matrix)
{
    localMatrix = matrix;
    UpdateMatrices();
    MarkPoseChanged(true, true);
}

void OvActor::SetScale(float x, float y, float z)
{
    scale = OvVector3(x, y, z);
    // The scale stays out of localMatrix and is applied only to the render matrix, so the rotation
    // given to physics does not contain it.
    nonUnitScale = IsNonUnitScale(scale);
    UpdateMatrices();
}

OvMatrix OvActor::GetRotationMatrix() const
{
    OvMatrix rotation = localMatrix;
    rotation.m[3][0] = rotation.m[3][1] = rotation.m[3][2] = 0.0f;
    rotation.m[3][3] = 1.0f;
    return rotation;
}

void OvActor::SetLinearVelocity(float x, float y, float z)
{
    // Only stored and flagged here; the body receives it at the next SyncPhysics.
    linearVelocity = OvVector3(x, y, z);
    linearVelocityPush = 1;
}

void OvActor::SetAngularVelocity(float x, float y, float z)
{
    angularVelocity = OvVector3(x, y, z);
    angularVelocityPush = 1;
}

void OvActor::SetLifeTime(float seconds)
{
    lifeTime = seconds;
    // The first call moves the actor among the world's timed actors; later calls only change the
    // time, so it is entered once.
    if (untimed)
    {
        untimed = 0;
        if (world)
            world->EnterTimed(this);
    }
    // A time of zero or less kills the actor at once, without waiting for an update.
    if (seconds <= 0.0f)
        Kill();
}

void OvActor::SetParent(OvActor* newParent)
{
    // The local matrix is not converted, so it now counts from the parent: an actor at x 5 given
    // an unrotated parent at x 10 appears at x 15.
    parent = newParent;
    if (parent)
        detached = 0;
    UpdateMatrices();
    if (world && parent)
        world->RegisterActor(this);  // an actor with a parent is updated every frame
}

void OvActor::Detach()
{
    if (!parent)
        return;
    // The parent's matrix is copied before the pointer is cleared, which keeps the actor where it
    // was. Its local matrix, and later SetPosition calls, still count from this frozen base.
    detachedBase = parent->GetWorldMatrix();
    detached = 1;
    parent = nullptr;
    UpdateMatrices();
}

// ---- Physics -------------------------------------------------------------------------------

void OvActor::CreatePhysics()
{
    // A second call keeps the existing body and the current velocities.
    if (physicHandle)
        return;
    physicHandle = OvPhysics::CreateActorPhysics(physicModel, this);
    // The physics model's starting velocities replace the actor's own and are flagged, so the next
    // SyncPhysics passes them to the new body.
    linearVelocity = physicModel.linearVelocity;
    angularVelocity = physicModel.angularVelocity;
    linearVelocityPush = 1;
    angularVelocityPush = 1;
    // UpdateBounds takes an override of zero or more as the radius, so cloth gets 0 whatever its
    // model's size.
    if (physicModel.physicsType == OvPhysicModel::kCloth)
        radiusOverride = 0.0f;
}

void OvActor::ReleasePhysics()
{
    delete physicHandle;  // the handle clears this actor's pointer as it goes
    physicHandle = nullptr;
}

void OvActor::SyncPhysics(bool pull)
{
    // Rotation, position and both velocities follow one pattern: a flagged value is sent and its
    // flag cleared; otherwise, with `pull`, it is read from the body. A pending change therefore
    // wins over the body's value, and without `pull` the unflagged values stay untouched.
    OvPhysicHandle* handle = physicHandle;
    if (!handle)
        return;
    bool poseRead = false;
    OvQuaternion orientation;

    if (rotationPush)
    {
        rotationPush = 0;
        orientation = OvQuaternionRotationMatrix(GetRotationMatrix());
        if (!hasPhysics)
            orientation = OvQuaternionNormalize(orientation);
        orientation = Sanitized(orientation);
        handle->SetOrientationQuat(orientation);
    }
    else if (pull)
    {
        orientation = handle->GetOrientationQuat();
        if (!hasPhysics)
            orientation = OvQuaternionNormalize(orientation);
        orientation = Sanitized(orientation);
        poseRead = true;
    }

    // Starts from the local translation, so a pushed position is kept when only the rotation is
    // read back.
    OvVector3 position = localMatrix.Translation();
    if (positionPush)
    {
        positionPush = 0;
        handle->SetPosition(Sanitized(position));
    }
    else if (pull)
    {
        position = Sanitized(handle->GetPosition());
        poseRead = true;  // `orientation` holds the pushed or the read rotation
    }

    if (angularVelocityPush)
    {
        angularVelocityPush = 0;
        angularVelocity = Sanitized(angularVelocity);
        handle->SetAngularVelocity(angularVelocity);
    }
    else if (pull)
    {
        angularVelocity = Sanitized(handle->GetAngularVelocity());
    }

    if (linearVelocityPush)
    {
        linearVelocityPush = 0;
        linearVelocity = Sanitized(linearVelocity);
        handle->SetLinearVelocity(linearVelocity);
    }
    else if (pull)
    {
        linearVelocity = Sanitized(handle->GetLinearVelocity());
    }

    if (poseRead)
    {
        // The matrix is written directly because the public setters would raise the push flags and
        // send the pose just read back to the body.
        const OvMatrix rotation = OvMatrixRotationQuaternion(orientation);
        for (int32_t row = 0; row < 3; ++row)
            localMatrix.SetRow(row, rotation.Row(row));
        localMatrix.SetTranslation(position);
        UpdateMatrices();
    }
}

void OvActor::SetCollisionEnabled(bool enabled)
{
    if (physicHandle)
        physicHandle->SetCollisionEnabled(enabled);
}

void OvActor::SetGravityEnabled(bool enabled)
{
    // The handle takes the opposite sense, hence the negation.
    if (physicHandle)
        physicHandle->SetGravityDisabled(!enabled);
}

const OvPhysicsMeshData* OvActor::GetPhysicsMesh() const
{
    return model ? model->GetPhysicsMesh() : nullptr;
}

OvPhysicsOwner* OvActor::FindActorInWorld(const OvString& wanted) const
{
    return world ? world->FindActorByName(wanted) : nullptr;
}

void OvActor::SetPendingTeleport(const OvMatrix& matrix, float time)
{
    // Only notes the destination and the time; the actor does not move here.
    teleportMatrix = matrix;
    pendingTeleport = 1;
    lastTeleportTime = time;
}

// ---- Model, sound and bounds ---------------------------------------------------------------

void OvActor::AttachModel()
{
    if (!model)
        return;
    if (model->IsAnimated())
    {
        model->AdvanceAnimation(animationSpeed, renderMatrix, true);
    }
    else
    {
        // Both matrices get the same pose, so a newly attached model shows no movement between its
        // previous and current frame.
        model->SetCurrentMatrix(renderMatrix);
        model->SetPreviousMatrix(renderMatrix);
    }
}

void OvActor::CreateSound()
{
    if (sound)
    {
        sound->Stop();
        delete sound;
        sound = nullptr;
    }
    // With an empty name the actor stays silent, its old sound already being gone. A new sound is
    // not started here; Update does that.
    if (soundName.IsEmpty())
        return;
    sound = new OvSound3D(soundName, false);
    sound->SetMaxDistance(soundRange);
}

void OvActor::FadeVisibility(bool show, float fadeInSpeed, float fadeOutSpeed)
{
    if (!model)
        return;
    const float frameTime = OvTimer::Get().frameTimeF;
    if (show && visible)
    {
        // Speeds are opacity per second: at speed 2 and a frame time of 0.016 each call adds
        // 0.032, and a full fade takes 32 calls.
        model->SetOpacity(std::fmin(1.0f, model->GetOpacity() + frameTime * fadeInSpeed));
    }
    else if (!show && visible)
    {
        const float opacity = model->GetOpacity() - frameTime * fadeOutSpeed;
        model->SetOpacity(std::fmax(0.0f, opacity));
        // Tested on the unclamped value; the actor is hidden in the same call that brings its
        // opacity to zero.
        if (opacity <= 0.0f)
            visible = 0;
    }
    else if (show)
    {
        // A hidden actor first becomes visible at opacity 0; the brightening starts with the next
        // call.
        visible = 1;
        model->SetOpacity(0.0f);
    }
}

void OvActor::UpdateBounds()
{
    if (model)
    {
        // Static map scenery computes its bounds once.
        if (!model->IsAnimated() && fromMap && IsStaticOrNoPhysics(physicModel.physicsType))
        {
            model->UpdateBounds(true);
            // From now on Update leaves these bounds alone.
            boundsFixed = 1;
        }
        else
        {
            model->UpdateBounds(nonUnitScale != 0);
        }
        const BoundingSphere bounds = model->GetBounds();
        boundingCentre = bounds.centre;
        boundingRadius = bounds.radius;
    }
    else
    {
        // Without a model the bounds shrink to a point at the actor's position.
        boundingCentre = GetWorldPosition();
        boundingRadius = 0.0f;
    }
    // A negative override means none is set.
    if (radiusOverride >= 0.0f)
        boundingRadius = radiusOverride;
}

bool OvActor::FixRotation(bool force)
{
    // Returns true when the axes were already good or the check was skipped, and false when they
    // had to be rebuilt.
    if (!force && !hasPhysics && !AutoFixRotations())
        return true;
    // The world matrix an actor without parent shows is its local matrix.
    OvMatrix& matrix = currentWorldMatrix == &localMatrix ? localMatrix : worldMatrix;
    OvVector3 axes[3];
    bool sound = true;
    for (int32_t row = 0; row < 3; ++row)
    {
        const OvVector3 axis = matrix.Row(row);
        // An axis may be off by 0.001 in length. It is normalised in either case, so a length of
        // 1.0005 passes and is still written back as 1.
        sound = sound && std::fabs(OvLength(axis) - 1.0f) <= 0.001f;
        axes[row] = OvNormalize(axis);
    }
    const float dotYZ = std::fabs(OvDot(axes[1], axes[2]));
    const float dotXZ = std::fabs(OvDot(axes[0], axes[2]));
    const float dotXY = std::fabs(OvDot(axes[0], axes[1]));
    sound = sound && dotYZ < 0.001f && dotXZ < 0.001f && dotXY < 0.001f;
    if (!sound)
    {
        // The pair nearest to a right angle stays; the third axis is rebuilt from it, then the
        // pair's second axis from the other two.
        if (dotYZ <= dotXZ && dotYZ <= dotXY)
        {
            axes[0] = OvNormalize(OvCross(axes[1], axes[2]));
            axes[2] = OvNormalize(OvCross(axes[0], axes[1]));
        }
        else if (dotXZ <= dotXY)
        {
            axes[1] = OvNormalize(OvCross(axes[2], axes[0]));
            axes[2] = OvNormalize(OvCross(axes[0], axes[1]));
        }
        else
        {
            axes[2] = OvNormalize(OvCross(axes[0], axes[1]));
            axes[1] = OvNormalize(OvCross(axes[2], axes[0]));
        }
    }
    for (int32_t row = 0; row < 3; ++row)
        matrix.SetRow(row, axes[row]);
    // A repaired world matrix only needs its render matrix rebuilt; UpdateMatrices would compute
    // it again from the local matrix and undo the repair.
    if (&matrix == &localMatrix)
        UpdateMatrices();
    else
        RebuildRenderMatrix();
    return sound;
}

// ---- Life cycle ----------------------------------------------------------------------------

void OvActor::Initialize()
{
    OvWorldHost* host = OvGetWorldHost();
    if (modelFlag)
    {
        if (model)
        {
            // A model that is already there, such as one made by CopyTo, is kept and only given
            // the preset.
            model->SetPreset(materialPresetIndex);
        }
        else
        {
            const OvString& wanted = modelOverrideName.IsEmpty() ? modelName : modelOverrideName;
            if (!wanted.IsEmpty())
            {
                // A failed load is traced and the actor carries on without a model.
                model = host ? host->LoadModel(wanted, materialPresetIndex) : nullptr;
                if (!model)
                    OvDebugTrace("MISSING MODEL: %s\n", wanted.Text());
            }
        }
    }
    AttachModel();
    UpdateBounds();
    const OvMatrix* modelMatrix = model ? model->GetCurrentMatrix() : nullptr;
    // Taken before the rotation is repaired, so it holds the pose as it was set.
    initialRenderMatrix = modelMatrix ? *modelMatrix : OvMatrix::Identity();
    hasPhysics = physicModel.physicsType != OvPhysicModel::kNone;
    // Forced, so it runs whatever the setting says. It comes before CreatePhysics so that the body
    // starts from the repaired rotation; after a repair the model and bounds are brought up to
    // date again.
    if (!FixRotation(true))
    {
        AttachModel();
        UpdateBounds();
    }
    CreatePhysics();
    // Sends the velocities flagged by CreatePhysics and any pose set earlier.
    if (!staticBody && physicHandle)
        SyncPhysics(false);
    fullyStatic = staticBody && fixedPosition && fixedRotation;
    if (kind == ActorKind::kPlain && IsStaticOrNoPhysics(physicModel.physicsType))
    {
        motionBlur = 1;
        motionBlurFactor = 1.0f;
    }
    CreateSound();
    // Registered last, when the model, body and sound are in place.
    if (world)
        world->RegisterActor(this);
}

void OvActor::Update()
{
    // Only pending changes are sent here; nothing is read back from the body.
    if (!staticBody && physicHandle)
        SyncPhysics(false);

    if (boundsDirty || !fullyStatic)
    {
        if (model)
        {
            if (model->IsAnimated())
                model->AdvanceAnimation(animationSpeed, renderMatrix, false);
            else
                model->SetCurrentMatrix(renderMatrix);
        }
        if (!fixedRotation)
        {
            if (!boundsFixed)
                UpdateBounds();
        }
        else if (!fixedPosition)
        {
            // Only the position may change: the sphere moves with it.
            boundingCentre = GetWorldPosition();
            if (model)
                model->SetBoundsCentre(boundingCentre);
        }
        boundsDirty = 0;
    }

    if (sound && !sound->IsPlaying())
    {
        const OvSoundVector& listener = OvListener::GetPosition();
        const OvVector3 position = GetWorldPosition();
        // A range of 0 starts the sound at any distance. With a range of 50, a listener 60 away
        // leaves it silent until a later update finds them close enough.
        if (soundRange == 0.0f || OvDistance(position, {listener.x, listener.y, listener.z}) <= soundRange)
        {
            sound->SetPosition({position.x, position.y, position.z});
            sound->Play(true);
        }
    }

    if (IsDynamicBody() && GetWorldPosition().y < kFallOutHeight)
    {
        // Detaching first drops the link to the parent before the actor is queued for deletion.
        Detach();
        Kill();
    }
}

void OvActor::Render()
{
    if (modelFlag && model)
        model->Render(*this, -1);
}

void OvActor::CopyTo(OvActor& other) const
{
    other.visible = visible;
    other.recordFlag1 = recordFlag1;
    other.modelFlag = modelFlag;
    other.lifeTime = lifeTime;
    other.untimed = untimed;
    other.creationTime = creationTime;
    other.boundingCentre = boundingCentre;
    other.boundingRadius = boundingRadius;
    other.modelOverrideName = modelOverrideName;
    // The target's old model is owned by it and is deleted first, so `other` must be a different
    // actor. Without a host it ends up with no model.
    delete other.model;
    other.model = nullptr;
    if (model)
        if (OvWorldHost* host = OvGetWorldHost())
            other.model = host->CreateInstance(*model);
    other.soundName = soundName;
    other.soundRange = soundRange;
    other.kind = kind;
    other.userValue = userValue;
    // Only the descriptions of physics and sound are copied; the target's body and sound object
    // are made by its own Initialize.
    other.physicModel = physicModel;
    other.animationSpeed = animationSpeed;
    other.renderValue = renderValue;
    other.teleporter = teleporter;
    other.recordFlag2 = recordFlag2;
    other.teleportTargetName = teleportTargetName;
    other.teleportValue = teleportValue;
    other.linearVelocity = linearVelocity;
    other.angularVelocity = angularVelocity;
    other.materialPresetIndex = materialPresetIndex;
    other.renderFlagA = renderFlagA;
    other.renderFlagB = renderFlagB;
    other.renderFlagC = renderFlagC;
    other.shadowFlag1 = shadowFlag1;
    other.shadowFlag2 = shadowFlag2;
    // Goes through the setter so that the target's world and render matrices are rebuilt from the
    // copied pose.
    other.SetLocalMatrix(localMatrix);
}
