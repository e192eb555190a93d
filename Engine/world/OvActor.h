#pragma once

// The base of every object placed in a world: kind, identity and name, the local, world and
// render matrices with a scale, a parent, a model instance, a positioned sound, a physics
// description and body, the flags by which the world sorts it, and its stored record.

#include "Engine/foundation/OvMath.h"
#include "Engine/foundation/OvString.h"
#include "Engine/world/BoundingVolumes.h"
#include "Engine/world/OvLightMap.h"
#include "Engine/world/physics/OvPhysicModel.h"
#include "Engine/world/physics/OvPhysicsTypes.h"

#include <cstdint>

class OvActorModel;
class OvFileStream;
class OvSceneTree;
class OvSound3D;
class OvWorld;

// The kinds of actor the engine and the game place in worlds.
namespace ActorKind {
inline constexpr int32_t kPlain = -1;
inline constexpr int32_t kLight = -2;
inline constexpr int32_t kLegacyStaticMesh = -3;  // read back as a plain actor with a static mesh body
inline constexpr int32_t kPathNode = -6;
inline constexpr int32_t kTrail = -8;  // made by code only, never read from a map
inline constexpr int32_t kPortal = -11;
inline constexpr int32_t kParticleSystem = -13;
inline constexpr int32_t kStartLocation = 6;
inline constexpr int32_t kTuber = 8;
inline constexpr int32_t kTrigger = 12;
}  // namespace ActorKind

class OvActor : public OvPhysicsOwner
{
public:
    static constexpr int32_t kRecordVersion = 32;
    // Older records wrote this lifetime for "no lifetime".
    static constexpr float kNoLifeTimeMarker = 1234567.875f;
    // Dynamic actors below this height have fallen out of the world.
    static constexpr float kFallOutHeight = -5000.0f;

    OvActor();
    // Releases the sound, leaves the world, deletes the model instance and the physics body.
    ~OvActor() override;
    OvActor(const OvActor&) = delete;
    OvActor& operator=(const OvActor&) = delete;

    virtual void OnTeleported() {}
    // Marks the actor dead and queues it for deletion at the end of its world's update.
    virtual void Kill();
    virtual OvString GetDescription() const;  // "#" and the id
    virtual void Control() {}
    virtual void Update();
    virtual void UpdateShape() {}
    virtual void Serialize(OvFileStream& stream) const;
    // Reads a record of any version up to 32. False when the stream ends inside the record; the
    // fields read so far are kept.
    virtual bool Deserialize(OvFileStream& stream);
    // Creates the model, bounds, body and sound, then registers with the world.
    virtual void Initialize();
    // Copies this actor's settings (not its scale or name) into another.
    virtual void CopyTo(OvActor& other) const;
    virtual void Render();

    // Transforms: each recomputes the world and render matrices and marks the bounds dirty.
    // Outside static bodies, a position or rotation change is pushed to the body at the next sync;
    // a position change cancels a pending rotation push and the other way round.
    void SetPosition(float x, float y, float z);
    void SetPosition(const OvVector3& p) { SetPosition(p.x, p.y, p.z); }
    void SetRotation(const OvMatrix& rotation);  // the three axis rows
    void SetPositionAndRotation(float x, float y, float z, const OvMatrix& rotation);
    void SetLocalMatrix(const OvMatrix& matrix);
    void SetScale(float x, float y, float z);
    OvMatrix GetRotationMatrix() const;
    void SetLinearVelocity(float x, float y, float z);
    void SetAngularVelocity(float x, float y, float z);
    // 0 or less kills the actor at once; otherwise an untimed actor becomes timed.
    void SetLifeTime(float seconds);

    // The world matrix becomes local times the parent's current world matrix.
    void SetParent(OvActor* newParent);
    // Keeps the actor where it is in the world while it leaves its parent.
    void Detach();
    // Recomputes the current world matrix and the render matrix; marks the bounds dirty.
    void UpdateMatrices();
    // The render-matrix buffers swap so the model keeps last frame's matrix without a copy.
    void FlipRenderBuffer();

    void CreatePhysics();
    void ReleasePhysics();
    // Sends every pending change to the body and, with `pull`, reads the rest back.
    void SyncPhysics(bool pull);
    void SetCollisionEnabled(bool enabled);
    void SetGravityEnabled(bool enabled);

    void CreateSound();
    void FadeVisibility(bool show, float fadeInSpeed, float fadeOutSpeed);
    void UpdateBounds();
    // Repairs axes that are not unit length or not at right angles; false when it had to.
    bool FixRotation(bool force);

    // |sx - 1| + |sy - 1| + |sz - 1| above 0.0001.
    static bool IsNonUnitScale(const OvVector3& scale);
    bool IsDynamicBody() const;  // physics types 5 to 8
    const OvMatrix& GetLocalMatrix() const { return localMatrix; }
    OvVector3 GetWorldPosition() const { return currentWorldMatrix->Translation(); }
    const OvMatrix& GetRenderMatrix() const { return *renderMatrix; }
    BoundingSphere GetBoundingSphere() const { return {boundingCentre, boundingRadius}; }
    // Whether it may move: not fully fixed, or with a sound or a parent.
    bool MayMove() const;

    // OvPhysicsOwner.
    OvPhysicHandle* GetPhysicHandle() const override { return physicHandle; }
    void SetPhysicHandle(OvPhysicHandle* handle) override { physicHandle = handle; }
    bool IsDead() const override { return dead != 0; }
    bool IsEditorActor() const override { return false; }  // the game makes no editor worlds
    const OvMatrix& GetWorldMatrix() const override { return *currentWorldMatrix; }
    float GetRadius() const override { return boundingRadius; }
    const OvPhysicsMeshData* GetPhysicsMesh() const override;
    bool IsTeleporter() const override { return teleporter != 0; }
    const OvString& GetTeleportTargetName() const override { return teleportTargetName; }
    OvPhysicsOwner* FindActorInWorld(const OvString& wanted) const override;
    float GetLastTeleportTime() const override { return lastTeleportTime; }
    void SetPendingTeleport(const OvMatrix& matrix, float time) override;

    // Life.
    float lifeTime = 0.0f;
    float creationTime = 0.0f;
    uint8_t dead = 0;

    // Membership.
    OvWorld* world = nullptr;
    OvActor* parent = nullptr;
    int32_t id = 0;
    OvString keyName;

    // Record.
    int32_t recordVersion = kRecordVersion;
    uint8_t fromMap = 0;
    int32_t userValue = 0;
    int32_t kind = ActorKind::kPlain;

    // Matrices. Rows 0 to 2 of the local matrix are the axes, row 3 the translation.
    OvMatrix initialRenderMatrix;
    OvMatrix localMatrix;
    OvMatrix worldMatrix;
    const OvMatrix* currentWorldMatrix = &localMatrix;
    OvVector3 scale{1.0f, 1.0f, 1.0f};
    OvMatrix renderMatrices[2];
    int32_t renderBufferIndex = 0;
    const OvMatrix* renderMatrix = &localMatrix;

    // Motion.
    OvVector3 linearVelocity;
    OvVector3 angularVelocity;
    uint8_t detached = 0;
    OvMatrix detachedBase;

    // Changes waiting for the next physics sync.
    uint8_t positionPush = 0;
    uint8_t rotationPush = 0;
    uint8_t linearVelocityPush = 0;
    uint8_t angularVelocityPush = 0;
    uint8_t boundsDirty = 0;
    uint8_t nonUnitScale = 0;

    // Sound.
    OvSound3D* sound = nullptr;
    OvString soundName;
    float soundRange = 100.0f;

    // Render flags: their meaning belongs to the render passes and the game.
    uint8_t renderFlagA = 0;
    uint8_t renderFlagB = 1;
    uint8_t renderFlagC = 1;
    float renderValue = 0.0f;
    uint8_t motionBlur = 0;
    float motionBlurFactor = 0.0f;

    // Naming and model.
    OvString name;
    uint8_t modelFlag = 1;  // loads and draws a model
    OvString modelName;
    OvString modelOverrideName;
    OvActorModel* model = nullptr;
    uint8_t visible = 1;
    uint8_t recordFlag1 = 0;
    uint8_t editorVisible = 1;
    int32_t materialPresetIndex = 0;
    uint8_t boundsFixed = 0;

    // Physics.
    OvPhysicHandle* physicHandle = nullptr;
    OvPhysicModel physicModel;

    // State flags.
    uint8_t staticBody = 0;
    uint8_t fixedPosition = 0;
    uint8_t fixedRotation = 0;
    uint8_t shadowFlag1 = 0;
    uint8_t shadowFlag2 = 0;
    uint8_t fullyStatic = 0;
    uint8_t hasPhysics = 1;
    uint8_t teleporter = 0;
    uint8_t recordFlag2 = 0;

    // Teleport.
    OvString teleportTargetName;
    float teleportValue = 0.0f;
    uint8_t pendingTeleport = 0;
    float lastTeleportTime = 0.0f;
    OvMatrix teleportMatrix;

    // Timing.
    uint8_t untimed = 1;
    uint8_t discard = 0;  // the map loader deletes it instead of adding it

    // Bounds.
    OvVector3 boundingCentre;
    float boundingRadius = 0.0f;
    float radiusOverride = -1.0f;  // below 0: none

    OvSceneTree* sceneTree = nullptr;  // the tree this actor is in
    float animationSpeed = 1.0f;

    // The baked lighting the world renderer lays over the model; read and written with the record.
    OvLightMap lightMap{this};

    // World maps.
    uint8_t controlFlag = 0;
    uint8_t updateFlag = 0;
    uint64_t updateStamp = 0;

private:
    void AttachModel();
    void RebuildRenderMatrix();
    void MarkPoseChanged(bool position, bool rotation);
};
