#pragma once

// A headless race on a ring of path nodes: crafts are teleported along the ring by scripted
// speeds, and each frame runs what a racing frame runs of the rules and the crafts' laps (the
// phase's state step with ranking and rules, the crafts' updates, the checkpoints). The HUD, AI
// and campaign services record what the race asks of them.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Engine/foundation/OvTimer.h"
#include "Engine/world/OvPathNode.h"
#include "game/race/CMap.h"
#include "game/race/CPlayGamePhase.h"
#include "game/race/CRaceServices.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CTuber.h"
#include "game/race/CTuberServices.h"
#include "game/race/RaceLinks.h"
#include "tests/game/race/ConfigFixture.h"
#include "tests/game/race/TuberTestSupport.h"

class RecordingRaceServices : public CRaceServices
{
public:
    bool IsPanelOn() override { return panelOn; }
    int32_t ShowText(const CRaceText& text) override
    {
        texts.push_back(text);
        return ++lastHandle;
    }
    void DeleteText(int32_t handle) override { deleted.push_back(handle); }
    void DrawText(const OvString& text, float x, float y, RaceFont, const float colour[4]) override
    {
        drawn.push_back({text.Text(), x, y, colour[3]});
    }
    void SetTimeEndingLevel(float level) override { timeEndingLevel = level; }
    void PlayVoice(const OvString& name, const OvString& queued) override
    {
        voices.push_back(std::string(name.Text()) + (queued.IsEmpty() ? "" : "+" + std::string(queued.Text())));
    }
    void GetCatchUp(const CRaceParticipant& participant, CatchUpSettings& settings, float& fraction) override
    {
        CRaceServices::GetCatchUp(participant, settings, fraction);
        settings = catchUp;
    }
    void TakeOverFinishedCraft(CRaceParticipant& participant) override { takenOver.push_back(participant.index); }
    const TournamentMapEntry* GetCurrentMapEntry() override { return campaign ? &entry : nullptr; }

    // The texts shown so far whose text begins with `start`.
    std::vector<CRaceText> TextsStartingWith(const std::string& start) const
    {
        std::vector<CRaceText> found;
        for (const CRaceText& text : texts)
            if (std::string(text.text.Text()).rfind(start, 0) == 0)
                found.push_back(text);
        return found;
    }

    struct Drawn
    {
        std::string text;
        float x, y, alpha;
    };
    bool panelOn = true;
    std::vector<CRaceText> texts;
    std::vector<int32_t> deleted;
    std::vector<Drawn> drawn;
    std::vector<std::string> voices;
    std::vector<int32_t> takenOver;
    float timeEndingLevel = -1.0f;
    CatchUpSettings catchUp;
    bool campaign = false;
    TournamentMapEntry entry;
};

// The crafts' side: the race clock and state the phase hands them, and the ships' ammo.
class LapTuberServices : public CTuberServices
{
public:
    int32_t GetWeaponPickupAmmo(int32_t weaponId) override { return weaponId == 7 ? pickupAmmo : 0; }
    int32_t pickupAmmo = 20;
};

class RaceTrackFixture : public ConfigFixture
{
protected:
    static constexpr int kNodes = 20;
    static constexpr float kRadius = 200.0f;
    static constexpr float kFrame = 0.05f;

    void SetUp() override
    {
        ConfigFixture::SetUp();
        LoadTestShip();
        previousTuberServices = SetTuberServices(&tuberServices);
        previousRaceServices = SetRaceServices(&race);
        gRaceSetup.Reset();
        gRaceSetup.lapCount = 3;
        gRaceSetup.raceType = RaceTypeStandard;
        gRaceSetup.difficulty = 1;
        gRaceSetup.weapons = gRaceSetup.unlimitedTurbo = 0;
        OvTimer::Get().frameTimeF = kFrame;
        map = std::make_unique<CGameMap>();
        for (int i = 0; i < kNodes; ++i)
        {
            auto* node = new OvPathNode();
            node->pathId = i + 1;
            Place(*node, Length() * static_cast<float>(i) / kNodes);
            map->AddActor(node);
            nodes.push_back(node);
        }
        map->BuildPathNetwork(false);

        phase.hooks = {};
        phase.world = map.get();
        phase.setup = nullptr;
        phase.state = RaceState::kRacing;
        phase.raceClock = 0.0f;
        phase.endWaitTimer = 0.0f;
        phase.quit = phase.done = 0;
        phase.endMessageShown = 0;
        phase.timeTrialLap = -10;
        phase.timeTrialAllowance = phase.timeTrialShownTime = phase.timeTrialTextTimer = 0.0f;
        phase.playerTuber = nullptr;
    }
    void TearDown() override
    {
        phase.world = nullptr;
        phase.playerTuber = nullptr;
        phase.checkpoints.clear();
        phase.state = RaceState::kIntroWait;
        phase.done = 0;
        map.reset();
        gRaceSetup.Reset();
        OvTimer::Get().frameTimeF = 0.0f;
        SetTuberServices(previousTuberServices);
        SetRaceServices(previousRaceServices);
        ConfigFixture::TearDown();
    }

    static float Length() { return 2.0f * kOvPi * kRadius; }

    // On the ring at `distance` along the lap (any number of laps, negative behind the start),
    // facing along it, or against it when `reversed`.
    static void Place(OvActor& actor, float distance, bool reversed = false)
    {
        const float angle = distance / kRadius;
        OvMatrix rotation;
        OvVector3 forward(std::cos(angle), 0.0f, -std::sin(angle));
        if (reversed)
            forward = -forward;
        rotation.SetRow(0, OvCross(OvVector3(0.0f, 1.0f, 0.0f), forward));
        rotation.SetRow(1, OvVector3(0.0f, 1.0f, 0.0f));
        rotation.SetRow(2, forward);
        actor.SetPositionAndRotation(kRadius * std::sin(angle), 0.0f, kRadius * std::cos(angle), rotation);
    }

    // A racer in `slot` at `distance` along the lap. The human's craft is the player's.
    CTuber* AddRacer(int32_t slot, int32_t kind, float distance = 0.0f, const char* name = nullptr)
    {
        CRaceParticipant* participant = gRaceSetup.SetParticipant(slot, kind, OvString("Hawk"), slot + 1);
        participant->displayName = OvString(name ? name : ("Racer" + std::to_string(slot)).c_str());
        auto* craft = new CTuber(participant);
        Place(*craft, distance);
        map->AddActor(craft);
        position[slot] = distance;
        speed[slot] = 0.0f;
        if (kind == ParticipantHuman)
        {
            craft->SetLocalPlayer();
            phase.playerTuber = craft;
        }
        craft->UpdatePathPosition();
        return craft;
    }
    CTuber* Craft(int32_t slot) { return gRaceSetup.GetParticipant(slot)->craft; }
    CRaceParticipant& Slot(int32_t slot) { return *gRaceSetup.GetParticipant(slot); }

    // One racing frame: the state step (clock, ranking, rules), the crafts moved by their speeds
    // and updated, then the checkpoints. Once the race has ended only the crafts go on.
    void Frame()
    {
        if (phase.state == RaceState::kRacing)
            phase.StepState();
        tuberServices.raceState = phase.state;
        tuberServices.raceClock = phase.raceClock;
        for (int32_t slot = 0; slot < kParticipantCount; ++slot)
        {
            CRaceParticipant* participant = gRaceSetup.GetParticipant(slot);
            if (!participant || !participant->craft)
                continue;
            position[slot] += speed[slot] * kFrame;
            Place(*participant->craft, position[slot]);
            participant->craft->speed = speed[slot];
            participant->craft->Update();
        }
        if (phase.state == RaceState::kRacing)
            phase.UpdateCheckpoints();
    }
    // Frames until `done` holds or `seconds` have passed; whether it held.
    template <typename Condition>
    bool RunUntil(Condition done, float seconds = 120.0f)
    {
        for (float t = 0.0f; t < seconds; t += kFrame)
        {
            if (done())
                return true;
            Frame();
        }
        return done();
    }

    CPlayGamePhase& phase = CPlayGamePhase::Get();
    RecordingRaceServices race;
    LapTuberServices tuberServices;
    CTuberServices* previousTuberServices = nullptr;
    CRaceServices* previousRaceServices = nullptr;
    std::unique_ptr<CGameMap> map;
    std::vector<OvPathNode*> nodes;
    float position[kParticipantCount] = {};
    float speed[kParticipantCount] = {};
};
