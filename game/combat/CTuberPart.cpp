/*
 * Throws burning parts out of a destroyed craft and flies them until their life time ends.
 * SpawnParts() creates one part per model that LoadModels() found and gives it a start velocity.
 * From then on the part's own velocity member rules: Update() pulls it down and copies it to the
 * physics body, and OnContact() reflects it. The contact normal comes from the shared
 * CombatDispatch::gContactNormalForce, which must hold the current contact's value when
 * OnContact() runs.
 */
#include "game/combat/CTuberPart.h"

#include <cmath>
#include <cstdio>

#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvRandom.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/world/OvNewParticleSystem.h"
#include "Engine/world/OvWorld.h"
#include "Engine/world/physics/OvPhysicHandle.h"
#include "Engine/world/physics/OvPhysics.h"
#include "game/combat/CWeaponAssets.h"
#include "game/combat/CombatDispatch.h"
#include "game/combat/WeaponParts.h"
#include "game/race/CTuber.h"

namespace {

constexpr float kGravityShare = 0.1f;
// Half an edge of the box: the edges are 1.4 long, the volume is 8 * 0.343 = 2.744, and at density
// 0.1 the mass is about 0.27.
constexpr float kPartHalfSize = 0.7f;
constexpr float kPartDensity = 0.1f;
constexpr uint16_t kPartGroup = 6;

// Tests pretend the templates are there.
bool gFireTemplateLoaded = false;

// A random number 0..1 from the runtime generator.
float Random01() { return static_cast<float>(OvRandom()) * 3.051851e-05f; }

}  // namespace

CTuberPart::CTuberPart(int32_t kindOfPart) noexcept : partKind(kindOfPart)
{
    // kind is the actor's type as others see it; partKind only selects which fire the part gets.
    kind = ActorKind::kTuberPart;
    updateFlag = 1;
    SetLifeTime(kLifeTime);
}

CTuberPart::~CTuberPart()
{
    // At world shutdown the particle actors are not touched.
    if (OvWorld::s_ShuttingDown)
        return;
    WeaponParts::KillChild(fire);
    WeaponParts::KillChild(smoke);
}

// Loads nothing itself; it only checks and traces. The smoke template is not checked, so its
// absence goes unreported.
void CTuberPart::PreloadAssets()
{
    // The fire templates are read with the weapons' ones at the race start; without them the
    // parts fly without fire.
    if (!HasFireTemplate(kBurning) || !HasFireTemplate(kExploding))
        OvDebugTrace("TUBER PARTS: particle templates missing, some parts fly without fire\n");
}

bool CTuberPart::HasFireTemplate(int32_t partKind)
{
    // The override answers true for both kinds even with no template present, so Update() has to
    // ask for the template again before it copies particles.
    return gFireTemplateLoaded ||
           CWeaponAssets::ParticleTemplate(partKind == kExploding ? kExplosionFireTemplate : kBurningTemplate);
}

void CTuberPart::SetFireTemplateLoaded(bool loaded) { gFireTemplateLoaded = loaded; }

void CTuberPart::Update()
{
    const float frameTime = OvTimer::Get().frameTimeF;
    // The body's own gravity is off, so this is the only pull on the part.
    velocity += OvPhysics::GetGravity() * (frameTime * kGravityShare);
    // Written every tick, so whatever a collision did to the body's speed is replaced by the
    // part's own velocity.
    if (physicHandle)
        physicHandle->SetLinearVelocity(velocity);
    // Runs once, as effect stays 1 afterwards. If the template is absent, the test is repeated
    // each tick until it appears.
    if (!effect && HasFireTemplate(partKind))
    {
        effect = 1;
        if (world && partKind == kExploding)
        {
            fire = CWeaponAssets::ParticleTemplate(kExplosionFireTemplate)
                       ? CWeaponAssets::CopyParticles(kExplosionFireTemplate, *this)
                       : nullptr;
            smoke = CWeaponAssets::ParticleTemplate(kExplosionSmokeTemplate)
                        ? CWeaponAssets::CopyParticles(kExplosionSmokeTemplate, *this)
                        : nullptr;
        }
        else if (world && CWeaponAssets::ParticleTemplate(kBurningTemplate))
            fire = CWeaponAssets::CopyParticles(kBurningTemplate, *this);
    }
    age += frameTime;
    // 0 means not drawn yet; the result is always above 0, so it is drawn once. A random draw of 0
    // gives 1 s, a draw of 32767 gives 1 / (1 + 9.14), about 0.1 s.
    if (bounceDelay == 0.0f)
        bounceDelay = 1.0f / (1.0f + 9.0f * static_cast<float>(OvRandom()) * 3.1e-05f);
    OvActor::Update();
}

void CTuberPart::OnContact(OvActor&)
{
    // All parts start at the same point, so without the delay they could bounce off each other at
    // once. The delay is drawn in Update(), and effect is set there too, so a contact before the
    // first Update() is ignored.
    if (!effect || age < bounceDelay)
        return;
    const OvVector3 force = CombatDispatch::gContactNormalForce;
    const float length = OvLength(force);
    if (!(length > 0.0f))
        return;  // no normal to reflect about
    // With velocity (10, 0, -5) and n = (0, 0, 1) the dot product is -5, the reflection is (10, 0,
    // 5), and 0.8 of it is (8, 0, 4). The sign of n does not matter, as it enters twice. The body
    // gets the new velocity at the next Update().
    const OvVector3 n = force * (1.0f / length);
    velocity = (velocity - n * (2.0f * OvDot(velocity, n))) * kBounceKeep;
}

CTuberPartFabric& CTuberPartFabric::Get()
{
    static CTuberPartFabric fabric;
    return fabric;
}

OvString CTuberPartFabric::PartModelName(int32_t index)
{
    char name[32];
    std::snprintf(name, sizeof(name), "Tubers.Parts.Part%02d", index + 1);
    return OvString(name);
}

void CTuberPartFabric::LoadModels(const std::function<bool(const OvString&)>& exists)
{
    for (int32_t i = 0; i < kPartCount; ++i)
    {
        // An empty function marks every model as absent. All flags are rewritten, so the call can
        // be repeated.
        available_[i] = exists && exists(PartModelName(i));
        if (!available_[i])
            OvDebugTrace("TUBER PARTS: no model %s\n", PartModelName(i).Text());
    }
}

OvVector3 CTuberPartFabric::DrawKick()
{
    float k[3];
    for (float& axis : k)
    {
        const float m = Random01() * (kKickMax - kKickMin) + kKickMin;
        // For draws below 32768 the division gives 0 to 3, clearing the low bit leaves 0 or 2, and
        // the subtraction makes -1 or 1. A draw of 9000 gives -1, one of 20000 gives 1.
        const float sign = static_cast<float>(((OvRandom() / 8192) & ~1) - 1);
        axis = sign * m;
    }
    return {k[0], k[1], k[2]};
}

OvVector3 CTuberPartFabric::StartVelocity(const OvVector3& base, const OvVector3& kick)
{
    // Keeps a part from hanging in the air when the kick cancels the craft's motion. Base (-10,
    // -10, -10) and kick (12, 12, 12) add up to a length of only 3.5, so the kick is used alone;
    // its length is at least 17.3.
    const OvVector3 v = base + kick;
    return OvLength(v) < kKickMin ? kick : v;
}

void CTuberPartFabric::SpawnParts(CTuber& tuber)
{
    if (!tuber.world)
        return;
    for (int32_t i = 0; i < kPartCount; ++i)
    {
        if (!available_[i])
            continue;
        // Only the first model explodes. If that one is not available, no part of the craft does.
        auto* part = new CTuberPart(i == 0 ? CTuberPart::kExploding : CTuberPart::kBurning);
        part->modelName = PartModelName(i);
        part->SetPosition(tuber.GetWorldPosition());
        OvPhysicModel& physics = part->physicModel;
        physics.physicsType = OvPhysicModel::kDynamicBox;
        physics.explicitSize = 1;
        physics.size[0] = physics.size[1] = physics.size[2] = kPartHalfSize;
        physics.group = kPartGroup;
        // Density times the box's volume; the part falls by its own velocity, not by the body's.
        physics.mass = kPartDensity * 8.0f * kPartHalfSize * kPartHalfSize * kPartHalfSize;
        physics.gravity = 0;
        physics.startAsleep = 0;
        tuber.world->AddActor(part);
        const OvVector3 base = tuber.ForwardAxis() * (tuber.speed * kForwardShare);
        // Set on both the part and its body: Update() would overwrite a speed given to the body
        // alone, and the body needs one before the first Update().
        part->velocity = StartVelocity(base, DrawKick());
        if (part->physicHandle)
            part->physicHandle->SetLinearVelocity(part->velocity);
    }
}
