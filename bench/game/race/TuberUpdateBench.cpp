// Six crafts racing down a tube: one world frame (control, update) and its physics step.

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/world/physics/OvPhysics.h"
#include "game/race/CMap.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CStartLocation.h"
#include "game/race/CTuber.h"
#include "game/race/CTuberServices.h"
#include "game/race/ShipCatalogue.h"
#include "tests/game/race/TubeSection.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

// Builds a tube with a start location and a craft for each participant, then times a physics step
// followed by the map's update. Physics, its collision groups, the race state and the craft maker
// are set up before the first craft is spawned. These are process-wide, as are the timer and the
// input message, so the end of the function clears the maker, input and frame time and shuts
// physics down.
void SixCraftsPerFrame(benchmark::State& state)
{
    const char* ships = "[List]\nNames=Hawk\n[Hawk]\nUnlockID=0\n";
    OvConfig::LoadText(OvString("tubers"), ships, static_cast<int32_t>(std::strlen(ships)));
    gShipCatalogue.Load();
    // Chosen before Init, so the setting is in place when physics starts.
    OvPhysics::SetAsynchronousStep(false);
    if (!OvPhysics::Init({0.0f, -9.81f, 0.0f}))
    {
        state.SkipWithError("no physics");
        return;
    }
    OvPhysics::ResetGroupFlags();
    OvPhysics::SetGroupCollision(CTuber::kCollisionGroup, 0, true);
    GetTuberServices().raceState = RaceState::kRacing;
    constexpr float kFrame = 1.0f / 60.0f;
    OvTimer::Get().frameTimeF = kFrame;
    SetTuberMaker(&CTuber::Make);
    {
        auto map = std::make_unique<CMap>();
        map->AddActor(new TubeSection(30.0f, 20000.0f));
        gRaceSetup.Reset();
        for (int32_t i = 0; i < kParticipantCount; ++i)
        {
            auto* start = new CStartLocation;
            // The start index counts from 1 and equals the last argument given to SetParticipant
            // below, so participant 0 goes with start 1.
            start->startIndex = i + 1;
            // The starts form two rows of three: x is -8, 0 or 8 and y is -4 or 4. Participant 4
            // gets x = 0 and y = 4.
            start->SetPosition(static_cast<float>(i % 3) * 8.0f - 8.0f, static_cast<float>(i / 3) * 8.0f - 4.0f, 0.0f);
            map->AddActor(start);
            CRaceParticipant* participant =
                gRaceSetup.SetParticipant(i, i == 0 ? ParticipantHuman : ParticipantAIEasy, OvString("Hawk"), i + 1);
            SpawnParticipantTuber(*map, *participant);
        }
        // This must follow the spawning, because the participant has no craft to point to before
        // it.
        gRaceSetup.GetParticipant(0)->craft->SetLocalPlayer();
        CInputMessage::Global().moveForward = 1;
        float clock = 0.0f;
        for (auto _ : state)
        {
            OvPhysics::BeginStep(kFrame);
            // EndStep takes the running total, not the length of the step: the third frame passes
            // about 0.05.
            clock += kFrame;
            OvPhysics::EndStep(clock);
            map->Update();
            // The AI crafts have no agent yet: they coast, as they would without their driver.
        }
        state.SetItemsProcessed(state.iterations() * kParticipantCount);
    }
    SetTuberMaker(nullptr);
    CInputMessage::Global().Reset();
    OvTimer::Get().frameTimeF = 0.0f;
    // The inner block has already destroyed the map by now, so its actors do not outlive the
    // physics they were made in.
    OvPhysics::Shutdown();
}
BENCHMARK(SixCraftsPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
