#pragma once

// A race world for crafts without a window: physics on the main thread with the craft-to-wall
// pair switched on, a straight tube section of triangles around the z axis, one start location
// at its mouth, a ship of known handling and services that count what the craft asks of them.

#include "Engine/foundation/OvTimer.h"
#include "Engine/world/physics/OvPhysicHandle.h"
#include "Engine/world/physics/OvPhysics.h"
#include "game/race/CMap.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CStartLocation.h"
#include "game/race/CTuber.h"
#include "game/race/CTuberServices.h"
#include "game/race/ShipCatalogue.h"
#include "tests/game/race/ConfigFixture.h"
#include "tests/game/race/TubeSection.h"

#include <cmath>
#include <memory>
#include <vector>

// Counts the calls the movement makes on the other subsystems.
class CountingServices : public CTuberServices
{
public:
    void ReleaseIncomingLocks(CTuber&) override { ++locksReleased; }
    void CreateLooks(CTuber&) override { ++looksCreated; }
    void UpdateAgent(CTuber&) override { ++agentUpdates; }

    int locksReleased = 0;
    int looksCreated = 0;
    int agentUpdates = 0;
};

// The one ship "Hawk": top speed 45, acceleration 30, 700 HP, turbo 15.
inline void LoadTestShip()
{
    const char* text = "[List]\nNames=Hawk\n[Common]\nSpeed1=45\nSpeed10=45\nAcceleration1=30\nAcceleration10=30\n"
                       "HP1=700\nHP10=700\nTurboAmount1=15\nTurboAmount10=15\n[Hawk]\nUnlockID=0\n";
    OvConfig::LoadText(OvString("tubers"), text, static_cast<int32_t>(std::strlen(text)));
    gShipCatalogue.Load();
}

class TuberWorldFixture : public ConfigFixture
{
protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr float kTubeRadius = 10.0f;
    // The test ship's handling.
    static constexpr float kTopSpeed = 45.0f;
    static constexpr float kAcceleration = 30.0f;

    void SetUp() override
    {
        ConfigFixture::SetUp();
        LoadTestShip();
        previousServices = SetTuberServices(&services);
        services.raceState = RaceState::kRacing;
        OvTimer::Get().frameTimeF = kFrame;
        // Started once per process: the scene keeps pointers into the configuration store that
        // a later start would read after the store was emptied.
        if (!OvPhysics::IsInitialised())
        {
            OvPhysics::SetAsynchronousStep(false);
            ASSERT_TRUE(OvPhysics::Init({0.0f, -9.81f, 0.0f}));
        }
        OvPhysics::ResetGroupFlags();
        OvPhysics::SetGroupCollision(CTuber::kCollisionGroup, 0, true);
        gRaceSetup.Reset();
        human = gRaceSetup.SetParticipant(0, ParticipantHuman, OvString("Hawk"), 1);
        map = std::make_unique<CMap>();
        map->AddActor(new TubeSection(kTubeRadius, 1000.0f));
        AddStart(1, {});
        previousMaker = SetTuberMaker(&CTuber::Make);
        CInputMessage::Global().Reset();
    }
    void TearDown() override
    {
        map.reset();
        SetTuberMaker(previousMaker);
        OvTimer::Get().frameTimeF = 0.0f;
        SetTuberServices(previousServices);
        CInputMessage::Global().Reset();
        gRaceSetup.Reset();
        ConfigFixture::TearDown();
    }

    CStartLocation* AddStart(int32_t index, const OvVector3& position)
    {
        auto* start = new CStartLocation;
        start->startIndex = index;
        start->SetPosition(position);
        map->AddActor(start);
        return start;
    }

    // The participant's craft at its start location, as the race start makes it.
    CTuber* Spawn(CRaceParticipant& participant)
    {
        return static_cast<CTuber*>(SpawnParticipantTuber(*map, participant));
    }
    CTuber* SpawnPlayer()
    {
        CTuber* craft = Spawn(*human);
        if (craft)
            craft->SetLocalPlayer();
        return craft;
    }

    // One engine frame: the physics step, then the world's update.
    void Frame()
    {
        OvPhysics::BeginStep(kFrame);
        clock += kFrame;
        OvPhysics::EndStep(clock);
        map->Update();
    }
    void Frames(float seconds)
    {
        for (int n = static_cast<int>(std::lround(seconds / kFrame)); n > 0; --n)
            Frame();
    }

    static float DistanceFromAxis(const CTuber& craft)
    {
        const OvVector3 p = craft.GetWorldPosition();
        return std::hypot(p.x, p.y);
    }

    CountingServices services;
    CTuberServices* previousServices = nullptr;
    CTuberMaker previousMaker = nullptr;
    CRaceParticipant* human = nullptr;
    std::unique_ptr<CMap> map;
    float clock = 0.0f;
};
