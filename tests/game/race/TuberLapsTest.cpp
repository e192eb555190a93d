// A craft's place on the path, its lap counting, lap times and records, the lap and finish
// texts, and what finishing does to it.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/race/RaceStatistics.h"
#include "tests/game/race/RaceTrackFixture.h"

namespace {

// Texts with placeholders, as a translation file holds them; other keys show as themselves.
OvString TestTranslation(const OvString& key)
{
    // The stored texts differ from their keys, so a test that finds "2 laps to go" knows the text
    // went through the translator and had its number filled in.
    static const std::pair<const char*, const char*> texts[] = {
        {"MSG: LAPS_REMAINING", "%d laps to go"},
        {"MSG: ENTERED_FINAL_LAP", "%s enters the final lap"},
        {"MSG: FIRST_PLACE", "%s takes first place"},
        {"MSG: OUT_MESSAGE", "%s%n is out %s"},  // one placeholder too many, and a dangerous one
    };
    for (const auto& [k, text] : texts)
        if (key == k)
            return OvString(text);
    // Without an entry the key itself is shown, which is why the tests can search for texts such
    // as "MSG: LAP_TIME: ".
    return key;
}

class TuberLapsTest : public RaceTrackFixture
{
protected:
    void SetUp() override
    {
        RaceTrackFixture::SetUp();
        // The translator is global. The earlier one is remembered here and put back in TearDown,
        // so other tests do not get these texts.
        previousTranslator = SetTextTranslator(&TestTranslation);
    }
    void TearDown() override
    {
        SetTextTranslator(previousTranslator);
        RaceTrackFixture::TearDown();
    }

    // Drives the slot's craft at `pace` units a second to `lap` laps along the ring.
    void DriveTo(int32_t slot, float lap, float pace = 100.0f)
    {
        // Positions run on over several laps and may be negative: lap 2.05 lies two rings further
        // on, and -0.1 lies before the start.
        const float target = lap * Length();
        speed[slot] = target >= position[slot] ? pace : -pace;
        // Fixed before driving, as it decides which side of the target ends the run. The craft
        // stops on the first frame at or past the target, so it may overshoot by up to one frame's
        // travel.
        const bool forwards = speed[slot] > 0.0f;
        RunUntil([&] { return forwards ? position[slot] >= target : position[slot] <= target; });
        speed[slot] = 0.0f;
    }

    TextTranslator previousTranslator = nullptr;
};

TEST_F(TuberLapsTest, LapsCountOnlyForwardCrossingsOfTheStartAndCompletedLapsNeverFall)
{
    // pathLaps is the net count of crossings and falls when the craft goes back over the start;
    // completedLaps keeps the highest count reached. In "a lap, then back over the start",
    // reaching 1.05 makes both 1, and returning to 0.9 takes pathLaps to 0 while completedLaps
    // stays 1. In "back over the start and forwards again", pathLaps goes to -1 and returns to 0,
    // so no lap is won by it.
    struct Script
    {
        const char* what;
        std::vector<float> waypoints;  // in laps, from 0.05
        int32_t pathLaps;
        int32_t completedLaps;
    };
    const Script scripts[] = {
        {"a lap over the start", {1.05f}, 1, 1},
        {"up to just short of the start", {0.97f}, 0, 0},
        {"back over the start and forwards again", {-0.1f, 0.1f}, 0, 0},
        {"back over the start, forwards, then a whole lap", {-0.1f, 0.1f, 1.1f}, 1, 1},
        {"two laps", {2.05f}, 2, 2},
        {"a lap, then back over the start", {1.05f, 0.9f}, 0, 1},
        {"a lap, back over the start and forwards again", {1.05f, 0.9f, 1.1f}, 1, 1},
    };
    // More laps than any script drives, so no craft finishes and is taken over halfway through.
    gRaceSetup.lapCount = 5;
    for (const Script& script : scripts)
    {
        SCOPED_TRACE(script.what);
        CTuber* craft = AddRacer(0, ParticipantHuman, 0.05f * Length());
        for (float waypoint : script.waypoints)
            DriveTo(0, waypoint);
        EXPECT_EQ(craft->pathLaps, script.pathLaps);
        EXPECT_EQ(craft->completedLaps, script.completedLaps);
        // The last waypoint is the expected progress, and its part above the whole number the lap
        // fraction: 1.05 gives 0.05, 0.9 gives 0.9.
        const float last = script.waypoints.back();
        EXPECT_NEAR(craft->raceProgress, last, 0.01f);
        EXPECT_NEAR(craft->lapFraction, last - std::floor(last), 0.01f);
        EXPECT_NEAR(craft->totalDistance, last * map->pathLength, 0.01f * map->pathLength);
        // Holds for the script that ends by moving backwards too: DriveTo reverses the movement
        // but does not turn the craft round.
        EXPECT_EQ(craft->wrongWay, 0);
        // Removes the craft, with an update for the map to act on it, before the next script puts
        // a new one in slot 0.
        craft->Kill();
        map->Update();
    }
}

TEST_F(TuberLapsTest, ACraftFacingBackwardsIsTheWrongWay)
{
    CTuber* craft = AddRacer(0, ParticipantHuman, 0.3f * Length());
    // Same place on the ring in both halves of the test, so the facing alone decides the result.
    Place(*craft, 0.3f * Length(), true);
    craft->UpdatePathPosition();
    EXPECT_EQ(craft->wrongWay, 1);
    Place(*craft, 0.3f * Length());
    craft->UpdatePathPosition();
    EXPECT_EQ(craft->wrongWay, 0);
}

TEST_F(TuberLapsTest, CoincidentNodesAndAMissingNetworkGiveFiniteProgress)
{
    // Two nodes at one place make a segment without length.
    auto coincident = std::make_unique<CGameMap>();
    // Nodes 1 and 2 share a place and the craft is put exactly there. Dividing by the length of
    // that segment would give a NaN or an infinity, which would spread into all four progress
    // values.
    const OvVector3 places[] = {{0, 0, 100}, {0, 0, 100}, {0, 0, 200}, {100, 0, 150}};
    for (int i = 0; i < 4; ++i)
    {
        auto* node = new OvPathNode();
        node->pathId = i + 1;
        node->SetPosition(places[i]);
        coincident->AddActor(node);
    }
    // The network is built from the nodes already in the map, so this comes after the loop.
    coincident->BuildPathNetwork(false);
    auto* onNodes = new CTuber(gRaceSetup.SetParticipant(1, ParticipantAIEasy, OvString("Hawk"), 2));
    onNodes->SetPosition(0.0f, 0.0f, 100.0f);
    coincident->AddActor(onNodes);
    onNodes->UpdatePathPosition();
    ASSERT_NE(onNodes->currentNode, nullptr);
    for (float value : {onNodes->trackDistance, onNodes->lapFraction, onNodes->raceProgress, onNodes->totalDistance})
        EXPECT_TRUE(std::isfinite(value));

    // A map without nodes: the craft finds no current node and its progress stays at 0.
    auto empty = std::make_unique<CGameMap>();
    auto* nowhere = new CTuber(gRaceSetup.SetParticipant(2, ParticipantAIEasy, OvString("Hawk"), 3));
    empty->AddActor(nowhere);
    nowhere->UpdatePathPosition();
    EXPECT_EQ(nowhere->currentNode, nullptr);
    EXPECT_EQ(nowhere->raceProgress, 0.0f);
    EXPECT_EQ(nowhere->pathLaps, 0);
}

TEST_F(TuberLapsTest, LapsRecordTimesRecordsAndShowTheirMessagesUntilTheFinish)
{
    // Weapons are off for the race, yet the ammo is still refilled at the lap; only the message
    // about it is left out.
    gRaceSetup.weapons = 0;
    CTuber* craft = AddRacer(0, ParticipantHuman, 0.05f * Length(), "Ann");
    craft->shipWeaponId[0] = 7;
    craft->shipAmmo[0] = 3;
    craft->turboEnergy = 1.0f;

    DriveTo(0, 1.02f);
    ASSERT_EQ(craft->completedLaps, 1);
    const float firstLap = craft->lastLapTime;
    // The craft starts 0.05 of a lap past the line, so its first lap covers 0.95 of the ring at
    // 100 units a second.
    EXPECT_NEAR(firstLap, 0.95f * Length() / 100.0f, 0.2f);
    EXPECT_EQ(Slot(0).bestLap, firstLap);
    EXPECT_EQ(map->fastestLap, firstLap);
    EXPECT_EQ(gRaceStatistics.GetLapRecord(0, 1)->lapTime, firstLap);
    EXPECT_EQ(craft->shipAmmo[0], 20);  // reload logic 0 sets the pickup amount
    EXPECT_EQ(craft->turboEnergy, craft->turboMaximum);
    auto record = race.TextsStartingWith("MSG: NEW_LAP_RECORD: ");
    ASSERT_EQ(record.size(), 1u);
    EXPECT_STREQ(record[0].text.Text(), ("MSG: NEW_LAP_RECORD: " + std::string(FormatRaceTime(firstLap, ':').Text())).c_str());
    EXPECT_EQ(record[0].colour[0], 1.0f);  // red for a record
    EXPECT_EQ(record[0].font, RaceFont::Font24);
    EXPECT_EQ(record[0].y, 0.25f);
    EXPECT_EQ(race.TextsStartingWith("2 laps to go").size(), 1u);
    EXPECT_EQ(race.TextsStartingWith("MSG: RECHARGED_TURBO").size(), 1u);
    EXPECT_TRUE(race.TextsStartingWith("MSG: RECHARGED_WEAPS").empty());  // weapons are off
    // The whole list is compared, so this also shows that the lap made one announcement.
    EXPECT_EQ(race.voices, (std::vector<std::string>{"Sounds.Voice.Laps2+Sounds.Voice.LapsRemaining"}));

    // Nearly the whole lap is driven at 80 instead of 100, and it is a full ring rather than 0.95
    // of one, so it is longer than the first on both counts.
    DriveTo(0, 2.02f, 80.0f);  // slower: no record
    ASSERT_EQ(craft->completedLaps, 2);
    EXPECT_GT(craft->lastLapTime, firstLap);
    EXPECT_EQ(map->fastestLap, firstLap);
    EXPECT_EQ(Slot(0).bestLap, firstLap);
    auto lapTime = race.TextsStartingWith("MSG: LAP_TIME: ");
    // One text over both laps: the first lap showed its record message in place of a plain lap
    // time.
    ASSERT_EQ(lapTime.size(), 1u);
    EXPECT_EQ(lapTime[0].colour[0], 0.0f);  // green
    EXPECT_EQ(lapTime[0].colour[1], 1.0f);
    EXPECT_EQ(lapTime[0].font, RaceFont::Font20);
    EXPECT_EQ(race.TextsStartingWith("MSG: FINAL_LAP").size(), 1u);
    EXPECT_EQ(race.TextsStartingWith("Ann enters the final lap").size(), 1u);
    EXPECT_EQ(race.voices.back(), "Sounds.Voice.Lap1Remaining");

    // The third lap is the last of this race, so crossing the line finishes it. With no other
    // craft in the race the player takes first place.
    DriveTo(0, 3.02f);
    EXPECT_EQ(craft->completedLaps, 3);
    EXPECT_EQ(race.TextsStartingWith("MSG: RACE_FINISHED").size(), 1u);
    EXPECT_EQ(race.voices.size(), 2u);  // the last lap has no voice
    EXPECT_TRUE(craft->finished);
    EXPECT_TRUE(Slot(0).won);
    auto first = race.TextsStartingWith("Ann takes first place");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(first[0].inMessageRow);
    EXPECT_EQ(first[0].colour[0], 0.0f);  // cyan
    EXPECT_EQ(first[0].colour[2], 1.0f);
}

TEST_F(TuberLapsTest, ACraftInSecondPlaceSeesHowFarItFollowsTheLeaderAtThisLap)
{
    CTuber* player = AddRacer(0, ParticipantHuman, 0.05f * Length());
    AddRacer(1, ParticipantAIMedium, 0.25f * Length());
    speed[0] = speed[1] = 100.0f;
    ASSERT_TRUE(RunUntil([&] { return player->completedLaps == 1; }));
    ASSERT_GE(map->leaderLapTimes.size(), 1u);
    // leaderLapTimes holds the moment the leader completed the lap, and lapStartTime the moment
    // the player began its next one, so the difference is the gap at the line. At equal pace it is
    // the head start of 0.2 of the ring divided by 100.
    const float behind = player->lapStartTime - map->leaderLapTimes[0];
    EXPECT_NEAR(behind, 0.2f * Length() / 100.0f, 0.1f);
    // The opponent's first lap covered 0.75 of the ring and the player's 0.95, so the record stays
    // with the opponent.
    auto texts = race.TextsStartingWith("MSG: NEW_LAP_RECORD: ");  // its lap is still faster
    ASSERT_TRUE(texts.empty());
    texts = race.TextsStartingWith("MSG: LAP_TIME: ");
    ASSERT_EQ(texts.size(), 1u);
    // For a craft that is behind, the lap time text carries the gap to the leader instead of the
    // lap's own time, in red instead of green.
    EXPECT_STREQ(texts[0].text.Text(), ("MSG: LAP_TIME: " + std::string(FormatRaceTime(behind, ':').Text())).c_str());
    EXPECT_EQ(texts[0].colour[0], 1.0f);
    EXPECT_EQ(texts[0].colour[1], 0.0f);
}

TEST_F(TuberLapsTest, WithThePanelOffNoLapOrFinishTextIsShown)
{
    race.panelOn = false;
    CTuber* craft = AddRacer(0, ParticipantHuman, 0.05f * Length());
    // With a single lap the drive below covers both the lap and the finish, so neither may leave a
    // text or a voice behind.
    gRaceSetup.lapCount = 1;
    DriveTo(0, 1.02f);
    EXPECT_TRUE(craft->finished);
    EXPECT_TRUE(race.texts.empty());
    EXPECT_TRUE(race.voices.empty());
}

TEST_F(TuberLapsTest, ReloadLogicsKeepTheAmmoWithinItsLimits)
{
    struct Case
    {
        // Logic 1 adds the pickup, 2 raises the ammo to the pickup but does not lower it, and
        // other values such as 0 and 7 replace it. The result is then held between 0 and 999: 990
        // + 20 gives 999, and a pickup of -3 gives 0.
        int32_t logic, ammo, pickup, expected;
    };
    const Case cases[] = {
        {1, 990, 20, 999}, {1, 5, 20, 25}, {2, 5, 20, 20}, {2, 30, 20, 30},
        {0, 30, 20, 20},   {0, 5, 2000, 999}, {7, 5, -3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTuber::ReloadedAmmo(c.ammo, c.pickup, c.logic), c.expected)
            << "logic " << c.logic << ", ammo " << c.ammo << ", pickup " << c.pickup;
}

TEST_F(TuberLapsTest, AFinishedCraftIsDrivenOnCappedWithoutContactsAndFinishesOnce)
{
    gRaceSetup.raceType = RaceTypeLastOne;
    CTuber* player = AddRacer(0, ParticipantHuman, 0.1f * Length(), "Ann");
    AddRacer(1, ParticipantAIHard, 0.2f * Length());
    // A wait already under way, so the 0 expected below shows that finishing restarts it.
    phase.endWaitTimer = 0.7f;

    player->OnRaceFinished(false);
    EXPECT_TRUE(player->finished);
    EXPECT_FALSE(Slot(0).won);
    EXPECT_EQ(player->hasPhysics, 0);
    EXPECT_EQ(player->speedCap, 70.0f);
    EXPECT_EQ(phase.endWaitTimer, 0.0f);
    EXPECT_EQ(race.takenOver, std::vector<int32_t>{0});
    // The translated text carries one placeholder too many and a "%n": the name fills the first,
    // the rest is dropped.
    auto out = race.TextsStartingWith("Ann");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_STREQ(out[0].text.Text(), "Ann is out ");

    // A second finish changes nothing, not even from lost to won, and the craft is not taken over
    // again.
    player->OnRaceFinished(true);
    EXPECT_FALSE(Slot(0).won);
    EXPECT_EQ(race.takenOver.size(), 1u);
}

TEST(RaceTextTest, PlaceholdersAreFilledByHandAndTheTextIsCut)
{
    struct Case
    {
        // The argument is always text, so it fills %d as well as %s, and flags and widths such as
        // "-12" are skipped without padding. The first placeholder takes the argument and later
        // ones vanish; "%%" becomes one percent sign, and a percent sign at the very end stays.
        const char* format;
        const char* argument;
        const char* expected;
    };
    const Case cases[] = {
        {"%d laps to go", "2", "2 laps to go"},
        {"%s enters the final lap", "Ann", "Ann enters the final lap"},
        {"%-12s!", "Ann", "Ann!"},
        {"100%% sure, %s", "Ann", "100% sure, Ann"},
        {"%s%s%n%x", "Ann", "Ann"},
        {"no placeholder", "Ann", "no placeholder"},
        {"a lone %", "Ann", "a lone %"},
        {"", "Ann", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(FillRaceText(OvString(c.format), OvString(c.argument)).Text(), c.expected) << c.format;
    const std::string longName(300, 'n');
    // The last argument limits the length of the finished text: 300 letters are cut to 99.
    EXPECT_EQ(FillRaceText(OvString("%s"), OvString(longName.c_str()), 99).Length(), 99);
}

TEST(RaceTextTest, RaceTimesAndGapsAreReadableForEveryValue)
{
    struct Case
    {
        float seconds;
        // Minutes, seconds and hundredths, cut off rather than rounded: 83.456 is 1 minute, 23
        // seconds and 45 hundredths. There are no hours, so 3600 seconds read 60:00:00. Negative
        // values and NaN count as 0. A null here leaves the time text of that case unchecked.
        const char* time;
        const char* gap;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {0.0f, "00:00:00", "+ 0.000"},    {83.456f, "01:23:45", "+ 83.456"}, {3600.0f, "60:00:00", "+ 3600.000"},
        {-5.0f, "00:00:00", "+ 0.000"},   {nan, "00:00:00", "+ 0.000"},      {infinity, nullptr, "+ 0.000"},
    };
    for (const Case& c : cases)
    {
        if (c.time)
            EXPECT_STREQ(FormatRaceTime(c.seconds, ':').Text(), c.time) << c.seconds;
        EXPECT_STREQ(FormatGap("+ ", c.seconds).Text(), c.gap) << c.seconds;
    }
    EXPECT_STREQ(FormatRaceTime(83.456f, '.').Text(), "01.23.45");
    // In f32, 83.45 s is 83.4499969 s: the hundredths truncate to 44.
    EXPECT_STREQ(FormatRaceTime(83.45f, ':').Text(), "01:23:44");
}

}  // namespace

namespace {

// A finished craft's body no longer meets the other crafts': the player drives through it.
class FinishedCraftContactTest : public TuberWorldFixture
{
};

TEST_F(FinishedCraftContactTest, ThePlayerPassesThroughACraftThatHasFinishedAndOnlyThen)
{
    // Switches contact between crafts on outright. Were it off, the racing craft would be passed
    // through as well, and the test could not tell the two cases apart.
    OvPhysics::SetGroupCollision(CTuber::kCollisionGroup, CTuber::kCollisionGroup, true);
    // The racing round is the control: it shows that the same flight is blocked when the other
    // craft has not finished.
    for (const bool finishFirst : {false, true})
    {
        SCOPED_TRACE(finishFirst ? "finished" : "racing");
        map = std::make_unique<CMap>();
        map->AddActor(new TubeSection(kTubeRadius, 1000.0f));
        AddStart(1, {});
        AddStart(2, {0.0f, 0.0f, 30.0f});
        CTuber* player = SpawnPlayer();
        CTuber* other = Spawn(*gRaceSetup.SetParticipant(1, ParticipantAIEasy, OvString("Hawk"), 2));
        ASSERT_NE(player, nullptr);
        ASSERT_NE(other, nullptr);
        ASSERT_NE(other->physicHandle, nullptr);
        other->tuberDead = 1;  // held in place: a wreck only coasts, it does not hover
        other->respawnTimer = -100.0f;  // and stays a wreck for the whole test
        if (finishFirst)
            other->OnRaceFinished(false);
        // The input is global and stays pressed until the Reset below, so the player accelerates
        // for the full four seconds.
        CInputMessage::Global().moveForward = 1;
        Frames(4.0f);
        CInputMessage::Global().Reset();
        const float otherMoved = OvLength(other->GetWorldPosition() - OvVector3(0.0f, 0.0f, 30.0f));
        // Both conditions are needed: a player pushing the other craft ahead of it could also get
        // beyond z = 36, but the other craft would then have left its place at z = 30.
        const bool passed = player->GetWorldPosition().z > 36.0f && otherMoved < 0.5f;
        EXPECT_EQ(passed, finishFirst) << "player at " << player->GetWorldPosition().z << ", other moved "
                                       << otherMoved;
        // Ends the round's world here, so the next round starts with two fresh crafts at their
        // starts.
        map.reset();
    }
}

}  // namespace
