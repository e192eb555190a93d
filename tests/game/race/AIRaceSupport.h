#pragma once

// A headless race of AI crafts on a shipped track: the game's own configuration, physics on the
// main thread, the race phase started on the loaded map and stepped frame by frame (physics
// step, then the phase), with no window and no HUD.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvFileSystem.h"
#include "Engine/foundation/OvRandom.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/world/physics/OvPhysics.h"
#include "game/race/CMap.h"
#include "game/race/CPlayGamePhase.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CTuber.h"
#include "game/race/ShipCatalogue.h"
#include "tests/game/race/MapTestSupport.h"

class AIRaceFixture : public MapFolderFixture
{
protected:
    static constexpr float kFrame = 1.0f / 30.0f;

    void SetUp() override
    {
        MapFolderFixture::SetUp();
        const char* sourceDir = std::getenv("KORV_SOURCE_DIR");
        OvFileSystem content(OvString(sourceDir ? sourceDir : KORV_BUILD_SOURCE_DIR).ConcatText("/content"));
        OvConfig::LoadFrom(content, OvString(""));
        gShipCatalogue.Load();
        if (!OvPhysics::IsInitialised())
        {
            OvPhysics::SetAsynchronousStep(false);
            ASSERT_TRUE(OvPhysics::Init({0.0f, -9.81f, 0.0f}));
        }
        previousMaker = SetTuberMaker(&CTuber::Make);
        phase.hooks = {};
        phase.setup = nullptr;
    }
    void TearDown() override
    {
        if (started)
            phase.End();
        phase.world = nullptr;
        phase.hooks = {};
        SetTuberMaker(previousMaker);
        OvTimer::Get().frameTimeF = 0.0f;
        gRaceSetup.Reset();
        MapFolderFixture::TearDown();
    }

    // The track copied into the scratch folder and loaded; the phase owns it from Start on.
    bool LoadTrack(const char* name)
    {
        const char* bin = std::getenv("KORV_TEST_BIN");
        if (!bin || !*bin)
            return false;
        const std::string file = std::string(name) + ".map";
        std::filesystem::copy_file(std::filesystem::path(bin) / "Maps" / file, std::filesystem::path("Maps") / file,
                                   std::filesystem::copy_options::overwrite_existing);
        auto map = std::make_unique<CGameMap>();
        if (!map->BeginLoad(OvString(name)))
            return false;
        LoadAll(*map);
        phase.world = map.release();
        return true;
    }

    // Five AI racers of `kind` in slots 1..5 (teams of their own) behind an open slot 0.
    void FillWithAI(int32_t kind, int32_t laps, uint32_t seed)
    {
        gRaceSetup.Reset();
        gRaceSetup.mapName = OvString("track");
        gRaceSetup.lapCount = laps;
        gRaceSetup.raceType = RaceTypeStandard;
        gRaceSetup.weapons = 0;
        gRaceSetup.difficulty = 2;
        const OvString ship = *gShipCatalogue.GetNames().First();
        for (int32_t slot = 1; slot < kParticipantCount; ++slot)
            gRaceSetup.SetParticipant(slot, kind, ship, slot + 1);
        OvSeedRandom(seed);
    }

    void Start()
    {
        phase.Start();
        started = true;
    }

    // One engine frame: the physics step, then the race phase.
    void Frame()
    {
        OvTimer::Get().frameTimeF = kFrame;
        OvTimer::Get().frameTime = kFrame;
        OvPhysics::BeginStep(kFrame);
        clock += kFrame;
        OvPhysics::EndStep(clock);
        phase.Update();
    }

    CPlayGamePhase& phase = CPlayGamePhase::Get();
    CTuberMaker previousMaker = nullptr;
    bool started = false;
    float clock = 0.0f;
};
