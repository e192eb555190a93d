/*
 * Builds and moves the helper actors a shot carries, and supplies the direction maths and teardown
 * that go with them. Both creators hand the new actor to the world of the owner or parent and
 * return null when it has none, so callers must test the result. The sphere is placed once and
 * keeps up with its carrier through FollowPose, whereas the light is attached with SetParent.
 */
#include "game/combat/WeaponParts.h"

#include "Engine/world/OvLight.h"
#include "Engine/world/OvWorld.h"
#include "Engine/world/physics/OvPhysicHandle.h"
#include "game/race/CTrigger.h"

namespace {

constexpr uint16_t kSphereGroup = 8;
constexpr float kSphereDensity = 10.0f;
constexpr int32_t kLightMode = 2;
constexpr float kSpecularIntensity = 0.5f;

}  // namespace

namespace WeaponParts {

CTrigger* AddSensingSphere(OvActor& owner, float radius, uint16_t flags)
{
    if (!owner.world)
        return nullptr;
    auto* sphere = new CTrigger;
    sphere->owner = &owner;
    sphere->SetLocalMatrix(OvMatrixTranslation(owner.GetWorldPosition()));
    OvPhysicModel& model = sphere->physicModel;
    model.physicsType = OvPhysicModel::kDynamicSphere;
    model.explicitSize = 1;
    model.size[0] = radius;
    model.group = kSphereGroup;
    model.triggerFlags = flags;
    model.mass = kSphereDensity;
    model.gravity = 0;
    owner.world->AddActor(sphere);
    // The body settings need a physics handle, which may be missing even after AddActor; the
    // sphere is then returned without them.
    if (sphere->physicHandle)
    {
        sphere->physicHandle->SetKinematic(true);
        sphere->physicHandle->SetResponseEnabled(false);
    }
    sphere->SetGravityEnabled(false);
    return sphere;
}

void FollowPose(CTrigger* sphere, const OvActor& carrier)
{
    if (sphere && sphere->physicHandle)
        sphere->physicHandle->SetGlobalPose(carrier.GetWorldMatrix());
}

OvLight* AddLight(OvActor& parent, const float* colour, float range, float intensity)
{
    if (!parent.world)
        return nullptr;
    auto* light = new OvLight;
    light->SetParent(&parent);
    light->lightKind = kLightMode;
    light->range = range;
    OvLightKeyFrame key;
    // `colour` must point to at least four floats.
    for (int i = 0; i < 4; ++i)
        key.diffuse[i] = colour[i];
    key.intensity = intensity;
    key.specularIntensity = kSpecularIntensity;
    light->AddKeyFrame(key);
    parent.world->AddActor(light);
    return light;
}

bool Toward(const OvVector3& from, const OvVector3& to, OvVector3& direction)
{
    const OvVector3 d = to - from;
    const float length = OvLength(d);
    // The negated comparison also rejects a NaN length; `direction` then keeps its old value. For
    // d = (3, 0, 4) the length is 5 and the result (0.6, 0, 0.8).
    if (!(length > 0.0f))
        return false;
    direction = d * (1.0f / length);
    return true;
}

void KillChild(OvActor* child)
{
    if (!child)
        return;
    child->Detach();
    child->Kill();
}

}  // namespace WeaponParts
