// The AI kernel, the agents' decisions and their weapon policies, on crafts placed by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Engine/foundation/OvTimer.h"
#include "Engine/world/OvPathNode.h"
#include "Engine/world/physics/OvPhysicHandle.h"
#include "game/race/CAIKernel.h"
#include "game/race/CAgent.h"
#include "game/race/CMap.h"
#include "game/race/CRaceServices.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CTuber.h"
#include "tests/game/race/TuberTestSupport.h"

namespace {

// Answers the armories' questions with what the test set, and records the cone asked for.
class FakeWeaponQueries : public CAgentWeaponQueries
{
public:
    CTuber* FindTargetInCone(CTuber&, float reach, float cosine, bool backwards, int32_t mask) override
    {
        // The arguments are only recorded, not applied: the target comes back even if it stands
        // outside the requested cone, so tests must check the asked values themselves.
        askedReach = reach;
        askedCosine = cosine;
        askedMask = mask;
        askedBackwards = backwards;
        return target;
    }
    bool IsLineFree(const OvVector3&, const OvVector3&) override { return lineFree; }
    bool IsRayFree(const OvVector3&, const OvVector3&, float length) override
    {
        // The ray query keeps its length, unlike IsLineFree, so a test can tell how far an armory
        // wanted to look.
        askedRay = length;
        return lineFree;
    }

    CTuber* target = nullptr;
    bool lineFree = true;
    float askedReach = 0.0f, askedCosine = 0.0f, askedRay = 0.0f;
    // These start values differ from what the bolts test expects, mask 1 and not backwards, so its
    // assertions fail if the query is never made.
    int32_t askedMask = -1;
    bool askedBackwards = true;
};

class AIAgentTest : public ConfigFixture
{
protected:
    void SetUp() override
    {
        ConfigFixture::SetUp();
        LoadTestShip();
        gRaceSetup.Reset();
        gRaceSetup.weapons = 1;
        // The installed queries are shared by all armories and this fake dies with the fixture, so
        // the earlier ones are kept here and put back in TearDown.
        previousQueries = SetAgentWeaponQueries(&queries);
        // Update reads the frame time from the global timer; at 1/60 s, 120 calls make two
        // seconds.
        OvTimer::Get().frameTimeF = 1.0f / 60.0f;
        map = std::make_unique<CMap>();
    }
    void TearDown() override
    {
        // Agents go first, while the participants that point at them are still set up: clearing
        // also nulls those pointers. The map and the race set-up are dropped after that.
        CAIKernel::Get().ClearAgents();
        map.reset();
        SetAgentWeaponQueries(previousQueries);
        OvTimer::Get().frameTimeF = 0.0f;
        gRaceSetup.Reset();
        ConfigFixture::TearDown();
    }

    // A racer of `kind` in `slot` at `position`, looking along +z; its place is slot + 1.
    CTuber* AddRacer(int32_t slot, int32_t kind, const OvVector3& position = {})
    {
        CRaceParticipant* participant = gRaceSetup.SetParticipant(slot, kind, OvString("Hawk"), slot + 1);
        participant->place = slot + 1;
        auto* craft = new CTuber(participant);
        craft->SetPosition(position);
        map->AddActor(craft);
        return craft;
    }
    // The kernel's agents for the set-up as it stands, with the configuration as it stands.
    void StartKernel() { CAIKernel::Get().Init(gRaceSetup); }
    // Gives null when the kernel made no agent for the slot. Look the agent up again after each
    // StartKernel, because that call rebuilds the agents and leaves earlier pointers stale.
    CAgent* Agent(int32_t slot) { return gRaceSetup.GetParticipant(slot)->agent; }

    FakeWeaponQueries queries;
    CAgentWeaponQueries* previousQueries = nullptr;
    std::unique_ptr<CMap> map;
};

// ---- Kernel ---------------------------------------------------------------------------------

TEST_F(AIAgentTest, KernelCreatesOneAgentPerAISlotWithTheLevelOfItsKind)
{
    AddRacer(0, ParticipantHuman);
    StartKernel();
    EXPECT_EQ(CAIKernel::Get().agents.Count(), 0);  // a time trial has no AI

    AddRacer(1, ParticipantAIEasy);
    AddRacer(2, ParticipantAIMedium);
    AddRacer(4, ParticipantAIHard);
    StartKernel();
    ASSERT_EQ(CAIKernel::Get().agents.Count(), 3);
    // The list has no gaps: slots 1, 2 and 4 become entries 0, 1 and 2, so a list position is not
    // a slot number.
    EXPECT_EQ(CAIKernel::Get().agents.At(0), Agent(1));
    EXPECT_EQ(CAIKernel::Get().agents.At(2), Agent(4));
    EXPECT_EQ(Agent(1)->level, CAgent::kLevelEasy);
    EXPECT_EQ(Agent(2)->level, CAgent::kLevelMedium);
    EXPECT_EQ(Agent(4)->level, CAgent::kLevelHard);
    // The agent points into the kernel's own settings blocks instead of holding a copy, and the
    // hard level uses block 2.
    EXPECT_EQ(Agent(4)->settings, &CAIKernel::Get().settings[2]);
    EXPECT_EQ(Agent(0), nullptr);

    CAIKernel::Get().ClearAgents();
    EXPECT_EQ(CAIKernel::Get().agents.Count(), 0);
    EXPECT_EQ(Agent(1), nullptr);  // no participant keeps a deleted agent
}

TEST_F(AIAgentTest, TestAutopilotGivesTheHumanAHardAgentOnlyWhileSwitchedOn)
{
    AddRacer(0, ParticipantHuman);
    AddRacer(1, ParticipantAIEasy);
    CAIKernel::Get().autopilotHuman = true;
    StartKernel();
    // The kernel is shared by all tests, so the switch is turned off at once. The agent made by
    // the Init above stays, since the switch matters only when agents are created.
    CAIKernel::Get().autopilotHuman = false;
    ASSERT_NE(Agent(0), nullptr);
    EXPECT_EQ(Agent(0)->level, CAgent::kLevelHard);
    EXPECT_EQ(Agent(0)->autopilotMotorics, Agent(0)->standardMotorics);
    EXPECT_EQ(CAIKernel::Get().agents.At(0), Agent(0));  // slot order
    EXPECT_EQ(Agent(0)->flownAsAI, 1);  // steered and rolled as the AI crafts are

    // With the switch off, a new start takes the human's agent away again and only the AI in slot
    // 1 is left.
    StartKernel();
    EXPECT_EQ(Agent(0), nullptr);
    EXPECT_EQ(CAIKernel::Get().agents.Count(), 1);
}

TEST_F(AIAgentTest, TheTestAutopilotPutsAStalledCraftBackOnThePathAheadFacingAlongIt)
{
    // a -> b -> c along +x, the craft wedged beside a and looking back along -z.
    std::vector<std::unique_ptr<OvPathNode>> nodes;
    for (int32_t i = 0; i < 3; ++i)
    {
        nodes.push_back(std::make_unique<OvPathNode>());
        OvMatrix pose = OvMatrixRotationY(kOvPi * 0.5f);  // forward (z) along +x
        pose.SetTranslation({100.0f * float(i), 0.0f, 0.0f});
        nodes.back()->SetLocalMatrix(pose);
        if (i > 0)
        {
            nodes[i - 1]->next = nodes[i].get();
            nodes[i]->previous = nodes[i - 1].get();
        }
    }
    CTuber* craft = AddRacer(0, ParticipantHuman, {5.0f, 3.0f, 0.0f});
    CAIKernel::Get().autopilotHuman = true;
    StartKernel();
    CAIKernel::Get().autopilotHuman = false;
    CAgent* pilot = Agent(0);
    craft->currentNode = nodes[0].get();
    // Set so that the recovery has something to clear; the check below expects 0.
    craft->ghost = 1;

    // Headway resets the count; creeping on (under the headway) does not.
    constexpr float kFrame = 0.5f;
    EXPECT_FALSE(pilot->RecoverWhenStalled(*craft, kFrame));
    // One unit more than the headway, so the time counted in the first call is dropped and the
    // measurement in the loop starts afresh.
    craft->totalDistance = CAgent::kStallHeadway + 1.0f;
    EXPECT_FALSE(pilot->RecoverWhenStalled(*craft, kFrame));
    bool recovered = false;
    float stalled = 0.0f;
    for (; stalled < 10.0f && !recovered; stalled += kFrame)
    {
        // One unit per half second is too little headway to restart the count, so the craft still
        // counts as stalled although it moves.
        craft->totalDistance += 1.0f;
        recovered = pilot->RecoverWhenStalled(*craft, kFrame);
    }
    ASSERT_TRUE(recovered);
    // The count advances in steps of half a second, so the moment of recovery is known only to
    // within one frame.
    EXPECT_NEAR(stalled, CAgent::kStallSeconds, kFrame);
    // The craft is put on nodes[1] at x = 100, the node after its current one, although nodes[0]
    // is nearer to where it stood at x = 5.
    EXPECT_NEAR(OvLength(craft->GetWorldPosition() - OvVector3{100.0f, 0.0f, 0.0f}), 0.0f, 1e-3f);
    EXPECT_NEAR(OvDot(craft->ForwardAxis(), {1.0f, 0.0f, 0.0f}), 1.0f, 1e-4f);
    EXPECT_EQ(craft->ghost, 0);

    // Stalled again before a jump: it is put down past the jump's start, not at its lip.
    nodes[1]->linkKind = PathLinkKind::kJumpStart;
    craft->SetPosition({5.0f, 3.0f, 0.0f});
    craft->currentNode = nodes[0].get();
    // The inclusive bound gives one frame more than the stall time, so the count is sure to run
    // out. nodes[1] would be the usual spot, but as a jump start it is passed over for nodes[2] at
    // x = 200.
    for (float t = 0.0f; t <= CAgent::kStallSeconds; t += kFrame)
        pilot->RecoverWhenStalled(*craft, kFrame);
    EXPECT_NEAR(OvLength(craft->GetWorldPosition() - OvVector3{200.0f, 0.0f, 0.0f}), 0.0f, 1e-3f);

    // A finished craft is left alone.
    craft->finished = 1;
    // Twenty frames of 0.5 s make ten seconds without headway, longer than the stall that
    // triggered the recovery above.
    for (int32_t i = 0; i < 20; ++i)
        EXPECT_FALSE(pilot->RecoverWhenStalled(*craft, kFrame));
}

TEST_F(AIAgentTest, SettingsAreCopiedAtRaceStartAndTheFourthBlockRepeatsTheHardOne)
{
    LoadIni("AI", "[Medium]\nOverSpeed=1.3\nPickupLookup=5\n[Hard]\nFlyingCoef=0.9\nMaxHPModifier=1.5\n");
    AddRacer(1, ParticipantAIMedium);
    StartKernel();
    const CAIKernel& kernel = CAIKernel::Get();
    EXPECT_FLOAT_EQ(kernel.settings[1].overSpeed, 1.3f);
    EXPECT_EQ(kernel.settings[1].pickupLookup, 5);
    EXPECT_FLOAT_EQ(kernel.settings[0].overSpeed, 1.0f);  // a missing key keeps its default
    EXPECT_FLOAT_EQ(kernel.settings[0].shootAtEasy, 0.5f);
    // The ini text has no section for block 3, and 0.9 is written only under Hard, so the value
    // can only have come from there. The pickup lookup below shows that defaults are carried over
    // in the same way.
    EXPECT_FLOAT_EQ(kernel.settings[3].flyingCoef, 0.9f);
    EXPECT_FLOAT_EQ(kernel.settings[3].maxHPModifier, kernel.settings[2].maxHPModifier);
    EXPECT_EQ(kernel.settings[3].pickupLookup, kernel.settings[2].pickupLookup);

    // A change in the running race waits for the next start.
    *OvConfig::GetFloat(OvString("AI.Medium.OverSpeed"), 1.0f) = 2.0f;
    // GetFloat gives the address of the live configuration value, so the write above takes effect
    // there at once. The agent still reads 1.3 because its settings are the kernel's copy, which
    // the next StartKernel refills.
    EXPECT_FLOAT_EQ(Agent(1)->settings->overSpeed, 1.3f);
    StartKernel();
    EXPECT_FLOAT_EQ(Agent(1)->settings->overSpeed, 2.0f);
}

TEST_F(AIAgentTest, RaceServicesReadTheAgentAndGiveTheFinishedHumanAHardAutopilotThatHoldsFire)
{
    LoadIni("AI", "[Easy]\nCatchUpSpeedKoefBack=0.7\n");
    CTuber* human = AddRacer(0, ParticipantHuman);
    AddRacer(1, ParticipantAIEasy);
    StartKernel();
    CatchUpSettings settings;
    // Starts away from both expected results, 0.25 and 0, so a call that leaves the output
    // untouched is noticed.
    float fraction = 1.0f;
    // Set by hand because Update would draw a random value.
    Agent(1)->catchUpFraction = 0.25f;
    GetRaceServices().GetCatchUp(*gRaceSetup.GetParticipant(1), settings, fraction);
    EXPECT_FLOAT_EQ(settings.speedFactorBack, 0.7f);
    EXPECT_FLOAT_EQ(fraction, 0.25f);
    GetRaceServices().GetCatchUp(*gRaceSetup.GetParticipant(0), settings, fraction);
    EXPECT_FLOAT_EQ(fraction, 0.0f);  // no agent: the medium block, no variation

    // Finishing the race creates the agent during the race, without another StartKernel, and adds
    // it to the kernel's list, which then holds two.
    human->OnRaceFinished(true);
    CAgent* agent = Agent(0);
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->level, CAgent::kLevelHard);
    EXPECT_EQ(agent->autopilotMotorics, agent->standardMotorics);
    EXPECT_EQ(agent->mayFire, 0);
    // This is where it differs from the test autopilot, whose agent has flownAsAI at 1.
    EXPECT_EQ(agent->flownAsAI, 0);
    EXPECT_EQ(CAIKernel::Get().agents.Count(), 2);
}

TEST_F(AIAgentTest, CatchUpFractionIsDrawnOnTheFirstFrameAndThenEveryVariationTimer)
{
    LoadIni("AI", "[Common]\nAICatchUpMinDistanceVariationTimer=0.5\n");
    AddRacer(1, ParticipantAIMedium);
    StartKernel();
    CAgent* agent = Agent(1);
    // Driving is off, and this map has no path nodes to steer by; the draw in Update has to go on
    // regardless.
    CAIKernel::Get().agentsMayDrive = 0;
    std::vector<float> drawn;
    for (int frame = 0; frame < 120; ++frame)
    {
        const float before = agent->catchUpFraction;
        agent->Update();
        EXPECT_GE(agent->catchUpFraction, -0.5f);
        EXPECT_LE(agent->catchUpFraction, 0.5f);
        // Frame 0 is recorded without comparing, because the first draw could happen to equal the
        // starting value.
        if (frame == 0 || agent->catchUpFraction != before)
            drawn.push_back(agent->catchUpFraction);
    }
    // 2 s at one draw per 0.5 s: four draws (a repeated value would only lower the count).
    EXPECT_GE(drawn.size(), 3u);
    // The draws fall near 0, 0.5, 1.0 and 1.5 s. The next one, at 2.0 s, would belong to frame
    // 120, and the loop ends with frame 119.
    EXPECT_LE(drawn.size(), 4u);
}

// ---- Steering -------------------------------------------------------------------------------

TEST(RotationToTargetTest, TurnsTheForwardAxisTowardTheTargetExceptStraightAheadBehindOrSquare)
{
    struct Case
    {
        OvVector3 target;
        bool valid;
        float angle;
    };
    const OvVector3 forward(0.0f, 0.0f, 1.0f);
    // Four of the six cases have no usable turn: straight ahead, straight behind, exactly square,
    // and a target at the position itself, which has no direction at all.
    for (const Case& c : {Case{{0.0f, 0.0f, 10.0f}, false, 0.0f}, Case{{0.0f, 0.0f, -10.0f}, false, 0.0f},
                          Case{{10.0f, 0.0f, 0.0f}, false, 0.0f}, Case{{10.0f, 0.0f, 10.0f}, true, kOvPi / 4.0f},
                          Case{{0.0f, -1.0f, 10.0f}, true, std::atan(0.1f)}, Case{{}, false, 0.0f}})
    {
        // Filled with nines so that an untouched output shows: in the cases without a turn the
        // function must also clear the vector, not just return false.
        OvVector3 rotation(9.0f, 9.0f, 9.0f);
        EXPECT_EQ(RotationToTarget({}, forward, c.target, rotation), c.valid);
        // The rotation is an axis scaled by the angle, so its length is the angle in radians. For
        // the target (10, 0, 10) that is a quarter of pi.
        EXPECT_NEAR(OvLength(rotation), c.angle, 1e-4f);
        // The length alone would accept a turn the wrong way. For the target (10, 0, 10) the cross
        // product is (0, 10, 0), so the rotation must point along +y.
        if (c.valid)  // about forward x direction
            EXPECT_GT(OvDot(rotation, OvCross(forward, c.target)), 0.0f);
    }
}

TEST_F(AIAgentTest, AtAForkSlotsOfOppositeParityTakeOppositeBranchesAndSwapThemNextLap)
{
    // before -> fork -> a1 -> a2 ; fork -alternate-> b1 -> b2
    std::vector<std::unique_ptr<OvPathNode>> nodes;
    // The vector owns the nodes through pointers, so the raw pointers returned here stay valid
    // while it grows.
    auto node = [&nodes](int32_t kind) {
        nodes.push_back(std::make_unique<OvPathNode>());
        nodes.back()->linkKind = kind;
        return nodes.back().get();
    };
    OvPathNode* before = node(PathLinkKind::kPlain);
    OvPathNode* fork = node(PathLinkKind::kFork);
    OvPathNode* a1 = node(PathLinkKind::kPlain);
    OvPathNode* a2 = node(PathLinkKind::kPlain);
    OvPathNode* b1 = node(PathLinkKind::kPlain);
    OvPathNode* b2 = node(PathLinkKind::kPlain);
    before->next = fork;
    fork->previous = before;
    fork->next = a1;
    fork->alternateNext = b1;
    a1->previous = b1->previous = fork;
    a1->next = a2;
    b1->next = b2;
    a2->previous = a1;
    b2->previous = b1;

    CTuber* odd = AddRacer(1, ParticipantAIMedium);
    CTuber* even = AddRacer(2, ParticipantAIMedium);
    StartKernel();
    OvPathNode* base = nullptr;
    // Puts the racer in the given slot at a node and lap, then asks its standard motorics for the
    // target. The call also writes the shared base, so check base right after the call it belongs
    // to.
    auto target = [&](int32_t slot, OvPathNode* current, int32_t laps) {
        CTuber* craft = gRaceSetup.GetParticipant(slot)->craft;
        craft->currentNode = current;
        craft->completedLaps = laps;
        return static_cast<CAgentMotoricsStandardTube*>(Agent(slot)->standardMotorics)->FindTargetNode(base);
    };
    // Into the branch and one node on; the choice holds while the craft is in the branch.
    EXPECT_EQ(target(1, before, 0), b2);
    // The base is the node just before the target, here the first node of the alternate branch.
    EXPECT_EQ(base, b1);
    EXPECT_EQ(target(2, before, 0), a2);
    EXPECT_EQ(target(2, a1, 0), a2);
    // The results fit the parity of slot plus completed laps: 1 + 0 and 2 + 1 are odd and lead to
    // the b branch, 2 + 0 and 1 + 1 are even and lead to the a branch.
    EXPECT_EQ(target(1, before, 1), a2);
    EXPECT_EQ(target(2, before, 1), b2);
    EXPECT_EQ(target(1, b1, 0), b2);
    (void)odd;
    (void)even;
}

TEST_F(AIAgentTest, TheTargetNodeLiesAheadOfTheCraftsOwnNodeInTheFirstNodesOfABranch)
{
    // fork -> a1 -> a2 -> a3 -> a4: two nodes into the branch the fork is still in reach behind.
    std::vector<std::unique_ptr<OvPathNode>> nodes;
    for (int32_t i = 0; i < 5; ++i)
    {
        nodes.push_back(std::make_unique<OvPathNode>());
        nodes.back()->linkKind = i == 0 ? PathLinkKind::kFork : PathLinkKind::kPlain;
        if (i > 0)
        {
            nodes[i - 1]->next = nodes[i].get();
            nodes[i]->previous = nodes[i - 1].get();
        }
    }
    AddRacer(2, ParticipantAIMedium);
    StartKernel();
    CTuber* craft = gRaceSetup.GetParticipant(2)->craft;
    OvPathNode* base = nullptr;
    auto* motorics = static_cast<CAgentMotoricsStandardTube*>(Agent(2)->standardMotorics);
    struct Case
    {
        // Positions in nodes: where the craft is, which node it should aim for and which base
        // should be reported.
        int32_t at, target, base;
    };
    // From the fork and from a1 the target is a2, one node past the branch's first. At a2 that
    // same answer would be the craft's own node, so from there on the target is the next node and
    // the base is the craft's own.
    for (const Case c : {Case{0, 2, 1}, Case{1, 2, 1}, Case{2, 3, 2}, Case{3, 4, 3}})
    {
        craft->currentNode = nodes[c.at].get();
        EXPECT_EQ(motorics->FindTargetNode(base), nodes[c.target].get()) << "at node " << c.at;
        EXPECT_EQ(base, nodes[c.base].get()) << "at node " << c.at;
    }
}

TEST_F(AIAgentTest, HardAgentLeadingTheHumanHyperBrakesUntilItsPlaceChanges)
{
    CTuber* human = AddRacer(0, ParticipantHuman);
    CTuber* hard = AddRacer(1, ParticipantAIHard);
    StartKernel();
    CAgent* agent = Agent(1);
    // A human at 400 against 500 gives a lead of 100, inside the window from 70 to 150 that the
    // cases below probe from both sides.
    human->totalDistance = 400.0f;
    human->speed = 50.0f;
    hard->totalDistance = 500.0f;
    hard->readyWeaponId[0] = 1;
    hard->turboEnergy = 1000.0f;
    gRaceSetup.GetParticipant(1)->place = 1;
    // The duration is 175 divided by the human's speed, 175 / 50 = 3.5, so a slower human means
    // longer braking.
    EXPECT_FLOAT_EQ(agent->DecideHyperbrake(), 175.0f / 50.0f);

    agent->ChooseMotorics();
    EXPECT_EQ(agent->currentMotorics, agent->hyperbrakeMotorics);
    EXPECT_FLOAT_EQ(agent->forcedDuration, 3.5f);
    // A second choice in the same place must keep the hyper-brake running.
    agent->ChooseMotorics();
    EXPECT_EQ(agent->currentMotorics, agent->hyperbrakeMotorics);
    // Dropping from first to second place is what ends the forced phase, well before its 3.5 has
    // run out.
    gRaceSetup.GetParticipant(1)->place = 2;
    hard->readyWeaponId[0] = 0;  // no new hyper-brake
    agent->ChooseMotorics();
    EXPECT_EQ(agent->currentMotorics, agent->standardMotorics);

    struct Case
    {
        const char* what;
        int32_t weapon;
        float energy;
        float lead;
        float humanSpeed;
    };
    // Each case departs in one respect from the set-up that gave 3.5 above, so a zero can be put
    // down to that one condition. With the human at a standstill the result is 0 as well, not a
    // division by zero.
    for (const Case& c : {Case{"weapon 6 is not used so", 6, 1000.0f, 100.0f, 50.0f},
                          Case{"too little turbo", 1, 100.0f, 100.0f, 50.0f},
                          Case{"lead below 70", 1, 1000.0f, 60.0f, 50.0f},
                          Case{"lead above 150", 1, 1000.0f, 160.0f, 50.0f},
                          Case{"no weapon ready", 0, 1000.0f, 100.0f, 50.0f},
                          Case{"a human at a standstill", 1, 1000.0f, 100.0f, 0.0f}})
    {
        SCOPED_TRACE(c.what);
        hard->readyWeaponId[0] = c.weapon;
        hard->turboEnergy = c.energy;
        hard->totalDistance = human->totalDistance + c.lead;
        human->speed = c.humanSpeed;
        EXPECT_EQ(agent->DecideHyperbrake(), 0.0f);
    }
    LoadIni("AI", "[Common]\nDisableHyperbrake=1\n");
    hard->readyWeaponId[0] = 1;
    hard->turboEnergy = 1000.0f;
    hard->totalDistance = 500.0f;
    human->speed = 50.0f;
    // The agents are rebuilt here under the new configuration, so the agent pointer from above is
    // stale and Agent(1) is looked up afresh.
    StartKernel();
    EXPECT_EQ(Agent(1)->DecideHyperbrake(), 0.0f);
}

// ---- Armories -------------------------------------------------------------------------------

TEST_F(AIAgentTest, BoltsAimOnlyAtTheHumanByDefaultAndTheHardLevelNeedsAFreeLine)
{
    CTuber* human = AddRacer(0, ParticipantHuman, {0.0f, 0.0f, 50.0f});
    AddRacer(1, ParticipantAIEasy);
    AddRacer(2, ParticipantAIMedium);
    AddRacer(3, ParticipantAIHard);
    StartKernel();
    // The fake names the human for every request, so what differs between the cases is the level
    // and whether the line is free.
    queries.target = human;
    struct Case
    {
        int32_t slot;
        float reach, cosine;
        bool lineFree;
        uint8_t fires;
    };
    // The cone gets shorter and narrower with the level: the cosines 0.4975, 0.796 and 0.995 are
    // half-angles of about 60, 37 and 6 degrees. Easy and medium fire although the line is
    // blocked; hard does not.
    for (const Case& c : {Case{1, 1000.0f, 0.4975f, false, 1}, Case{2, 750.0f, 0.796f, false, 1},
                          Case{3, 500.0f, 0.995f, true, 1}, Case{3, 500.0f, 0.995f, false, 0}})
    {
        SCOPED_TRACE(c.slot);
        auto* bolts = static_cast<CAgentArmoryBolts*>(Agent(c.slot)->armories[CAgent::kArmoryBolts]);
        EXPECT_EQ(bolts->KindMask(), 1);
        queries.lineFree = c.lineFree;
        CInputMessage record;
        // Starts at 1, so for the blocked hard agent Decide has to clear the byte actively.
        record.fireWeapon = 1;
        bolts->Decide(record);
        EXPECT_EQ(record.fireWeapon, c.fires);
        EXPECT_NEAR(queries.askedReach, c.reach, 1e-3f);
        EXPECT_NEAR(queries.askedCosine, c.cosine, 1e-4f);
        EXPECT_EQ(queries.askedMask, 1);
        EXPECT_FALSE(queries.askedBackwards);
    }
    queries.target = nullptr;  // nobody in the cone
    CInputMessage record;
    Agent(1)->armories[CAgent::kArmoryBolts]->Decide(record);
    EXPECT_EQ(record.fireWeapon, 0);

    // AI targets only with the shoot-at keys raised to 1.
    LoadIni("AI", "[Easy]\nShootAtEasy=1.0\nShootAtHard=1.0\n");
    StartKernel();
    // The human's bit 1 stays and the easy and hard bits 2 and 8 join it. Bit 4, for medium, is
    // missing because its key was not raised.
    EXPECT_EQ(static_cast<CAgentArmoryBolts*>(Agent(1)->armories[CAgent::kArmoryBolts])->KindMask(), 1 | 2 | 8);
}

TEST_F(AIAgentTest, HomingMissilesFireByLevelLockAndLine)
{
    CTuber* target = AddRacer(0, ParticipantHuman);
    AddRacer(1, ParticipantAIEasy);
    AddRacer(2, ParticipantAIMedium);
    CTuber* hardCraft = AddRacer(3, ParticipantAIHard);
    StartKernel();
    struct Case
    {
        const char* what;
        int32_t slot;
        float progress;
        OvVector3 targetAt;
        bool lineFree;
        uint8_t fires;
    };
    // Easy fires at a progress of 0.1, while medium and hard wait for the full 1.0. Hard then
    // splits by distance: at 50 the target must be ahead and a blocked line does not matter, at
    // 300 the free line decides.
    for (const Case& c : {
             Case{"easy, lock just started", 1, 0.1f, {0, 0, 50}, true, 1},
             Case{"medium, lock incomplete", 2, 0.99f, {0, 0, 50}, true, 0},
             Case{"medium, lock complete", 2, 1.0f, {0, 0, 50}, true, 1},
             Case{"hard, lock incomplete", 3, 0.5f, {0, 0, 50}, true, 0},
             Case{"hard, near and ahead", 3, 1.0f, {0, 0, 50}, false, 1},
             Case{"hard, near but aside", 3, 1.0f, {20, 0, 50}, true, 0},
             Case{"hard, far with a free line", 3, 1.0f, {0, 0, 300}, true, 1},
             Case{"hard, far behind a wall", 3, 1.0f, {0, 0, 300}, false, 0},
         })
    {
        SCOPED_TRACE(c.what);
        CTuber* craft = gRaceSetup.GetParticipant(c.slot)->craft;
        // The lock is written straight into the craft, so no frames have to pass for it to build
        // up.
        craft->lockTarget = target;
        craft->lockProgress = c.progress;
        target->SetPosition(c.targetAt);
        queries.lineFree = c.lineFree;
        CInputMessage record;
        record.fireWeapon = 1;
        Agent(c.slot)->armories[CAgent::kArmoryHomingMissiles]->Decide(record);
        EXPECT_EQ(record.fireWeapon, c.fires);
    }
    // The last case asked for a ray of 100 although its target was 300 away, so the length comes
    // from the setting and not from the distance.
    EXPECT_FLOAT_EQ(queries.askedRay, 100.0f);  // "AI.Hard.FireDistance"

    // Without a lock nothing fires.
    hardCraft->lockTarget = nullptr;
    CInputMessage record;
    record.fireWeapon = 1;
    Agent(3)->armories[CAgent::kArmoryHomingMissiles]->Decide(record);
    EXPECT_EQ(record.fireWeapon, 0);
}

TEST_F(AIAgentTest, PositionMissilesAreNeverFiredByTheLeaderAndTheFrontFieldWaitsForCloseRange)
{
    CTuber* target = AddRacer(0, ParticipantHuman, {0.0f, 0.0f, 10.0f});
    CTuber* easy = AddRacer(1, ParticipantAIEasy);
    CTuber* hard = AddRacer(2, ParticipantAIHard);
    StartKernel();
    // Both locks are complete, which leaves the racer's place and the target's position to decide.
    easy->lockTarget = hard->lockTarget = target;
    easy->lockProgress = hard->lockProgress = 1.0f;
    CAgentArmory* position = Agent(1)->armories[CAgent::kArmoryPositionMissiles];
    gRaceSetup.GetParticipant(1)->place = 1;
    CInputMessage record;
    // The byte is tried at 0 here and at 1 below; only both together show that Decide leaves it
    // alone for the leader.
    position->Decide(record);
    EXPECT_EQ(record.fireWeapon, 0);
    record.fireWeapon = 1;  // the leader leaves the byte alone
    position->Decide(record);
    EXPECT_EQ(record.fireWeapon, 1);
    gRaceSetup.GetParticipant(1)->place = 2;
    record.fireWeapon = 0;
    position->Decide(record);
    EXPECT_EQ(record.fireWeapon, 1);

    CAgentArmory* field = Agent(2)->armories[CAgent::kArmoryFFG];
    // Straight ahead at 10 fires, at 20 it is too far, and 3 units aside at 10 is about 17 degrees
    // off the axis, which is too wide.
    for (const auto& [at, fires] : std::vector<std::pair<OvVector3, uint8_t>>{
             {{0.0f, 0.0f, 10.0f}, 1}, {{0.0f, 0.0f, 20.0f}, 0}, {{3.0f, 0.0f, 10.0f}, 0}})
    {
        target->SetPosition(at);
        // Starts at the opposite of the expected value, so Decide must write both the 1 and the 0
        // itself.
        record.fireWeapon = 1 - fires;
        field->Decide(record);
        EXPECT_EQ(record.fireWeapon, fires) << at.x << " " << at.z;
    }
    record.fireWeapon = 0;
    target->SetPosition({0.0f, 0.0f, 400.0f});
    Agent(1)->armories[CAgent::kArmoryFFG]->Decide(record);
    EXPECT_EQ(record.fireWeapon, 1);  // below hard: any lock will do
}

TEST_F(AIAgentTest, WeaponIdsChooseTheirArmories)
{
    AddRacer(1, ParticipantAIMedium);
    StartKernel();
    const CAgent& agent = *Agent(1);
    struct Case
    {
        std::vector<int32_t> ids;
        int32_t armory;
    };
    // Together the cases name every id from 1 to 20 exactly once, so a new weapon id needs an
    // entry here.
    for (const Case& c : {Case{{1, 2, 4, 8}, CAgent::kArmoryBolts}, Case{{3, 5}, CAgent::kArmoryHomingMissiles},
                          Case{{6, 7, 10}, CAgent::kArmoryPositionMissiles}, Case{{9}, CAgent::kArmoryFFG},
                          Case{{11, 12, 13, 14, 15, 16, 17, 19, 20}, CAgent::kArmoryClassicMines},
                          Case{{18}, CAgent::kArmoryNukeMine}})
        for (int32_t id : c.ids)
            EXPECT_EQ(agent.ArmoryFor(id), agent.armories[c.armory]) << id;
    // The ids just outside that range, and a negative one, give no armory, so callers have to
    // expect null.
    for (int32_t id : {0, 21, -1})
        EXPECT_EQ(agent.ArmoryFor(id), nullptr) << id;
}

TEST_F(AIAgentTest, ClassicMinesDropOnlyWithRoomBehindAndAnEnemyInRange)
{
    // A ring of 20 nodes 50 apart: 1000 units a lap.
    map->pathLength = 1000.0f;
    CTuber* craft = AddRacer(1, ParticipantAIMedium);
    CTuber* enemy = AddRacer(0, ParticipantHuman);
    StartKernel();
    CAgentArmory* mines = Agent(1)->armories[CAgent::kArmoryClassicMines];
    struct Case
    {
        float gap, craftAt, enemyAt;
        uint8_t drops;
    };
    // The distance back to the enemy is craftAt minus enemyAt, wrapped round the lap: 100 - 900 =
    // -800 becomes 200, which drops. Distances of 200 and 550 are in range, 100 is too close and
    // 600 too far. A gap of 50 stops the drop even at 200.
    for (const Case& c : {Case{100.0f, 500.0f, 300.0f, 1}, Case{50.0f, 500.0f, 300.0f, 0},
                          Case{100.0f, 500.0f, 400.0f, 0}, Case{100.0f, 100.0f, 900.0f, 1},
                          Case{100.0f, 500.0f, -100.0f, 0}, Case{1000.0f, 600.0f, 50.0f, 1}})
    {
        craft->gapBehind = c.gap;
        craft->trackDistance = c.craftAt;
        enemy->trackDistance = c.enemyAt;
        CInputMessage record;
        // Preset to the opposite value, so a Decide that writes nothing fails in every case.
        record.fireMine = 1 - c.drops;
        mines->Decide(record);
        EXPECT_EQ(record.fireMine, c.drops) << c.gap << " " << c.craftAt << " " << c.enemyAt;
    }
}

TEST_F(AIAgentTest, NukePredictionHasNoPaceOnTheFirstFrameOfALap)
{
    EXPECT_EQ(CAgentArmoryNukeMine::PredictedNodesAhead(100, 0.5f, 10.0f, 2.0f), 12);
    // With no time elapsed, or a negative one, there is no pace to work out and the answer is 0
    // nodes. A tiny positive time would give a number far beyond int32_t, which is why the result
    // stops at the node count.
    EXPECT_EQ(CAgentArmoryNukeMine::PredictedNodesAhead(100, 0.0f, 0.0f, 2.0f), 0);
    EXPECT_EQ(CAgentArmoryNukeMine::PredictedNodesAhead(100, 0.3f, 0.0f, 2.0f), 0);
    EXPECT_EQ(CAgentArmoryNukeMine::PredictedNodesAhead(100, 0.3f, -1.0f, 2.0f), 0);
    EXPECT_EQ(CAgentArmoryNukeMine::PredictedNodesAhead(100, 0.9f, 1e-30f, 2.0f), 100);  // a lap at most
    EXPECT_EQ(CAgentArmoryNukeMine::PredictedNodesAhead(0, 0.5f, 1.0f, 2.0f), 0);

    // Two nodes; the racers sit on the first one on the very frame their lap began.
    auto* first = new OvPathNode();
    auto* second = new OvPathNode();
    first->pathId = 1;
    second->pathId = 2;
    first->SetPosition({0.0f, 0.0f, 0.0f});
    second->SetPosition({0.0f, 0.0f, 20.0f});
    map->AddActor(first);
    map->AddActor(second);
    first->next = second;
    second->next = first;
    first->lapFraction = 0.0f;
    CTuber* craft = AddRacer(1, ParticipantAIHard);
    CTuber* enemies[2] = {AddRacer(0, ParticipantHuman), AddRacer(2, ParticipantAIEasy)};
    StartKernel();
    // Race time equal to the lap's start time means zero seconds elapsed, the case without a pace
    // tested above, now reached through Decide.
    for (CTuber* racer : {craft, enemies[0], enemies[1]})
    {
        racer->currentNode = first;
        racer->lapStartTime = 12.0f;
        racer->participant->raceTime = 12.0f;
    }
    CInputMessage record;
    Agent(1)->armories[CAgent::kArmoryNukeMine]->Decide(record);
    // All three at the next node: two enemies against the craft alone, 2 >= 1.5 x 1.
    EXPECT_EQ(record.fireMine, 1);
    // Changing sides leaves one enemy against two of the craft's own team, and 1 is less than 1.5
    // x 2 = 3, so the byte set to 1 above must be cleared.
    enemies[1]->participant->team = craft->participant->team;
    Agent(1)->armories[CAgent::kArmoryNukeMine]->Decide(record);
    EXPECT_EQ(record.fireMine, 0);
    record.fireMine = 1;
    Agent(2)->armories[CAgent::kArmoryNukeMine]->Decide(record);
    EXPECT_EQ(record.fireMine, 0);  // never for easy
}

}  // namespace
