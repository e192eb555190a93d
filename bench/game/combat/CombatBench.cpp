// The combat's steady state: hits queued and drained each frame, and a craft firing bolts into
// a tube, whose objects come from their pools once the first frames have filled them.

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/world/physics/OvPhysics.h"
#include "game/combat/CCombatServices.h"
#include "game/combat/CTuberWeapons.h"
#include "game/combat/CWeaponClasses.h"
#include "game/combat/CombatDispatch.h"
#include "game/combat/ExplosionRequests.h"
#include "game/combat/WeaponDescription.h"
#include "game/race/CMap.h"
#include "game/race/CPlayGamePhase.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CTuber.h"
#include "game/race/ShipCatalogue.h"
#include "tests/game/race/TubeSection.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

void LoadWeapons()
{
    const char* text = "[PlasmaBolt]\nFireRate=60\nPickupAmmo=999\nAmmoPerShot=1\nDamage=1\nSpeed=400\nIsPrimary=1\n";
    OvConfig::LoadText(OvString("Weapons"), text, static_cast<int32_t>(std::strlen(text)));
    gWeaponDescriptions.Load();
}

// Sixty-four hits of a frame on one craft, simple and localized, queued and drained.
void QueueAndDrainSixtyFourHits(benchmark::State& state)
{
    CTuber target;
    for (auto _ : state)
    {
        for (int n = 0; n < 32; ++n)
        {
            RequestSimpleExplosion(&target, 0.001f, &target, WeaponId::kDynamicObject);
            RequestLocalizedExplosion({}, nullptr, 0.001f, &target, 0, WeaponId::kPlasmaBolt);
        }
        DrainExplosionRequests();
        target.health = 1000.0f;
    }
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(QueueAndDrainSixtyFourHits)->Unit(benchmark::kMicrosecond);

// A craft firing one bolt a frame down a long tube: the shot, the world frame with every bolt
// in flight, and the physics step.
void BoltEveryFrame(benchmark::State& state)
{
    const char* ships = "[List]\nNames=Hawk\n[Hawk]\nUnlockID=0\nPrimary=PlasmaBolt\n";
    OvConfig::LoadText(OvString("tubers"), ships, static_cast<int32_t>(std::strlen(ships)));
    gShipCatalogue.Load();
    LoadWeapons();
    OvPhysics::SetAsynchronousStep(false);
    if (!OvPhysics::Init({0.0f, -9.81f, 0.0f}))
    {
        state.SkipWithError("no physics");
        return;
    }
    OvPhysics::ResetGroupFlags();
    CombatDispatch::SetupCollisionGroups();
    InstallCombat(CPlayGamePhase::Get());
    GetTuberServices().raceState = RaceState::kRacing;
    constexpr float kFrame = 1.0f / 60.0f;
    OvTimer::Get().frameTimeF = kFrame;
    {
        auto map = std::make_unique<CMap>();
        map->AddActor(new TubeSection(30.0f, 20000.0f));
        gRaceSetup.Reset();
        gRaceSetup.weapons = 1;
        CRaceParticipant* participant = gRaceSetup.SetParticipant(0, ParticipantHuman, OvString("Hawk"), 1);
        auto* craft = new CTuber(participant);
        map->AddActor(craft);
        craft->frontMuzzle = OvMatrixTranslation(0.0f, 0.0f, 6.0f);
        SafetyLock::Reset();
        float clock = 0.0f;
        for (auto _ : state)
        {
            FireWeapon(craft, WeaponId::kPlasmaBolt, 0);
            OvPhysics::BeginStep(kFrame);
            clock += kFrame;
            OvPhysics::EndStep(clock);
            map->Update();
            DrainExplosionRequests();
        }
        ClearExplosionRequests();
    }
    UninstallCombat(CPlayGamePhase::Get());
    OvTimer::Get().frameTimeF = 0.0f;
    OvPhysics::Shutdown();
}
BENCHMARK(BoltEveryFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
