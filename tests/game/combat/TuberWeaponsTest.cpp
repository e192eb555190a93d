// The weapon side of a craft: when a slot may fire, what a shot costs, where the muzzle sits,
// the safety lock, the homing lock-on, the disable timers, cone targeting and swarmer volleys.

#include "game/combat/CHomingWeapons.h"
#include "game/combat/CWeaponClasses.h"
#include "game/combat/CombatDispatch.h"
#include "tests/game/combat/CombatTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Base for the weapon tests. They mostly call the static CTuberWeapons and SafetyLock functions
// directly, frame by frame, so a timer or lock can be followed without the rest of the world
// moving. SafetyLock, gRaceSetup and the sound and notice hooks are shared state, so a test has to
// set up what it relies on and put back a hook it replaces.
class TuberWeaponsTest : public CombatWorldFixture
{
protected:
    // Steps the craft's own weapon updates (not the whole world) for `seconds`.
    template <typename Step>
    static void Repeat(float seconds, Step step)
    {
        // Rounded, not cut off: a quotient that lands just under a whole number would otherwise
        // lose a frame. Repeat(kFrame, ...) gives exactly one step.
        for (int n = static_cast<int>(std::lround(seconds / kFrame)); n > 0; --n)
            step();
    }
    // A shot from the slot as the race makes it: ready weapons found, then the slot fired.
    static void Shoot(CTuber& craft, bool primary)
    {
        CTuberWeapons::FindReadyWeapons(craft);
        CTuberWeapons::FireSlot(craft, primary);
    }
};

// Each pair of rows puts the wall just inside and just outside the clearance. A bolt needs sqrt(3)
// + 4 = 5.73, so 5 blocks it and 6 does not; the contact mine needs sqrt(6.75) + 4 = 6.60, so 6
// blocks and 7 does not; the motion mine needs 11.60, so 11 blocks and 12 does not. The double
// bolt needs the bolt's clearance behind the craft as well.
TEST_F(TuberWeaponsTest, MuzzleClearanceDecidesWhetherASlotMayFire)
{
    CTuber* craft = AddPlayer();
    // Rows with nothing picked expect these two ship weapons by id, so a different default loadout
    // has to stop the test here.
    ASSERT_EQ(craft->shipWeaponId[0], WeaponId::kPlasmaBolt);
    ASSERT_EQ(craft->shipWeaponId[1], WeaponId::kContactMine);
    const struct
    {
        float wall;  // distance of the wall's face; negative behind
        // 0 leaves the slot to the ship's own weapon.
        int32_t picked[2];
        bool primary;
        // 0 means the slot may not fire.
        int32_t ready;
    } cases[] = {
        {5.0f, {0, 0}, true, 0},  // under sqrt(3) + 4
        {6.0f, {0, 0}, true, WeaponId::kPlasmaBolt},
        {-5.0f, {0, 0}, true, WeaponId::kPlasmaBolt},  // a bolt does not look back
        {-5.0f, {WeaponId::kDoubleBolt, 0}, true, 0},
        {-6.0f, {WeaponId::kDoubleBolt, 0}, true, WeaponId::kDoubleBolt},
        {-6.0f, {0, 0}, false, 0},  // under sqrt(6.75) + 4
        {-7.0f, {0, 0}, false, WeaponId::kContactMine},
        {-11.0f, {0, WeaponId::kMotionMine}, false, 0},  // 5 more for the wide mines
        {-12.0f, {0, WeaponId::kMotionMine}, false, WeaponId::kMotionMine},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "wall " << c.wall << " picked " << c.picked[0] << "/" << c.picked[1]);
        for (int slot = 0; slot < 2; ++slot)
        {
            craft->pickedWeaponId[slot] = c.picked[slot];
            // A picked weapon without ammo is never ready, which would hide the effect of the
            // wall.
            craft->pickedAmmo[slot] = c.picked[slot] ? 10 : 0;
        }
        auto* wall = new WallActor(c.wall);
        map->AddActor(wall);
        EXPECT_EQ(CTuberWeapons::GetReadyWeapon(*craft, c.primary), c.ready);
        wall->Kill();
        // The wall must be gone before the next row, or the one at 5 would still block the row
        // that expects 6 to be clear. This frame steps the whole world, so the craft is then put
        // back at the origin, from which the distances count.
        Frame();
        craft->SetLocalMatrix(OvMatrix());
    }
}

TEST_F(TuberWeaponsTest, APickedWeaponIsSpentAndTheShipWeaponComesBack)
{
    CTuber* craft = AddPlayer();
    craft->pickedWeaponId[0] = WeaponId::kDoubleBolt;  // two rounds a shot
    craft->pickedAmmo[0] = 3;
    Shoot(*craft, true);
    // Three rounds less two leave one, too few for another shot, so the slot drops the weapon and
    // the odd round with it.
    EXPECT_EQ(craft->pickedWeaponId[0], 0);
    EXPECT_EQ(craft->pickedAmmo[0], 0);
    EXPECT_EQ(craft->shipAmmo[0], 40);  // the ship's bolts were not touched
    // The timer counts up from the last shot, so a shot sets it back to 0 and the slot is ready
    // again once it reaches the weapon's interval.
    EXPECT_FLOAT_EQ(craft->slotTimer[0], 0.0f);
    EXPECT_EQ(CTuberWeapons::GetPrimaryWeapon(*craft), WeaponId::kPlasmaBolt);
    craft->slotTimer[0] = 1.0f;
    CTuberWeapons::FindReadyWeapons(*craft);
    EXPECT_EQ(craft->readyWeaponId[0], WeaponId::kPlasmaBolt);

    // With unlimited ammo nothing is paid and nothing dropped.
    craft->unlimitedAmmo = 1;
    craft->pickedWeaponId[0] = WeaponId::kDoubleBolt;
    // Exactly one shot's worth: if it were paid for, the weapon would be dropped as above. The
    // timer still stands at 1.0, so the interval does not hold this shot back.
    craft->pickedAmmo[0] = 2;
    Shoot(*craft, true);
    EXPECT_EQ(craft->pickedWeaponId[0], WeaponId::kDoubleBolt);
    EXPECT_EQ(craft->pickedAmmo[0], 2);
}

TEST_F(TuberWeaponsTest, AWaitingPickedWeaponBlocksItsSlot)
{
    CTuber* craft = AddPlayer();
    craft->pickedWeaponId[0] = WeaponId::kHomingMissile;  // one second between shots
    craft->pickedAmmo[0] = 5;
    craft->slotTimer[0] = 0.5f;  // the ship's bolts would be ready after 0.25 s
    // The slot answers for its picked weapon alone. While that one waits, the ship's bolts do not
    // step in, though 0.5 s would be enough for them.
    EXPECT_EQ(CTuberWeapons::GetReadyWeapon(*craft, true), 0);
    // Reaching the interval exactly is enough.
    craft->slotTimer[0] = 1.0f;
    EXPECT_EQ(CTuberWeapons::GetReadyWeapon(*craft, true), WeaponId::kHomingMissile);
    // Out of ammo, or switched off: nothing.
    craft->pickedAmmo[0] = 0;
    // An empty picked weapon still holds the slot for as long as its id is set.
    EXPECT_EQ(CTuberWeapons::GetReadyWeapon(*craft, true), 0);
    craft->pickedWeaponId[0] = 0;
    // With the picked id cleared and the timer at 1.0 the bolts would be ready, so the 0 below
    // comes from the switch alone.
    CTuberWeapons::SetWeaponsDisabled(*craft, true);
    EXPECT_EQ(CTuberWeapons::GetReadyWeapon(*craft, true), 0);
    CTuberWeapons::SetWeaponsDisabled(*craft, false);
    // Closes the second slot only; the first still offers its bolts.
    craft->minesDisabled = 1;
    EXPECT_EQ(CTuberWeapons::GetReadyWeapon(*craft, false), 0);
    EXPECT_EQ(CTuberWeapons::GetReadyWeapon(*craft, true), WeaponId::kPlasmaBolt);
}

// Setters clamp to 0..999 and do not refuse a value: -5 is stored as 0 and 1500 as 999. The
// setters for picked weapons keep the same range.
TEST_F(TuberWeaponsTest, AmmoStaysWithinItsRange)
{
    CTuber* craft = AddPlayer();
    const struct
    {
        void (*set)(CTuber&, int32_t);
        int slot;
    } setters[] = {
        {&CTuberWeapons::SetPrimaryAmmo, 0},
        {&CTuberWeapons::SetSecondaryAmmo, 1},
    };
    for (const auto& setter : setters)
        for (const auto& [value, stored] : {std::pair{-5, 0}, std::pair{12, 12}, std::pair{1500, 999}})
        {
            setter.set(*craft, value);
            EXPECT_EQ(craft->shipAmmo[setter.slot], stored);
        }
    CTuberWeapons::SetPickedPrimaryAmmo(*craft, 1000);
    CTuberWeapons::SetPickedSecondaryAmmo(*craft, -1);
    EXPECT_EQ(craft->pickedAmmo[0], 999);
    EXPECT_EQ(craft->pickedAmmo[1], 0);
}

// The muzzle stays 4 ahead up to 35 % of top speed; past that it jumps by 2 and then gains
// 11.538462 per unit of ratio. At 0.675 that is 4 + 2 + 0.325 * 11.538462 = 9.75, at full speed 4
// + 2 + 7.5 = 13.5.
TEST_F(TuberWeaponsTest, TheMuzzleMovesAheadWithSpeed)
{
    CTuber* craft = AddPlayer();
    ASSERT_GT(craft->maximumSpeed, 0.0f);
    for (const auto& [ratio, ahead] :
         {std::pair{0.0f, 4.0f}, std::pair{0.35f, 4.0f}, std::pair{0.675f, 4.0f + 2.0f + 0.325f * 11.538462f},
          std::pair{1.0f, 13.5f}})
    {
        craft->speed = ratio * craft->maximumSpeed;
        // The shot of the previous row set the timer to 0; without this the next one would still
        // be waiting.
        craft->slotTimer[0] = 1000.0f;
        Shoot(*craft, true);
        EXPECT_NEAR(craft->frontMuzzle.Translation().z, ahead, 1e-3f) << ratio;
    }
}

// The lock opens at once when nobody else races with weapons; without weapons it never opens.
TEST_F(TuberWeaponsTest, SafetyLockByParticipantsAndWeapons)
{
    AddPlayer();
    const struct
    {
        int rivals;
        uint8_t weapons;
        bool releasedAtStart;
        bool releasedLater;
    } cases[] = {
        {0, 1, true, true},    // a time trial
        {0, 0, false, false},  // a time trial without weapons
        {1, 1, false, true},
        {1, 0, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rivals << " rivals, weapons " << int(c.weapons));
        // Written for every row, because gRaceSetup keeps the last row's participant and weapons
        // setting.
        gRaceSetup.SetParticipant(1, c.rivals ? ParticipantAIEasy : ParticipantOpen, OvString("Hawk"), 2);
        gRaceSetup.weapons = c.weapons;
        // Has to follow the setup above, since the participants and the weapons setting decide
        // whether the lock starts open.
        SafetyLock::Reset();
        EXPECT_EQ(SafetyLock::IsReleased(), c.releasedAtStart);
        EXPECT_EQ(SafetyLock::ShowsText(), c.rivals > 0 && c.weapons);
        // Outside the racing state the lock does not count down.
        GetTuberServices().raceState = RaceState::kCountdown;
        // Twice the lock's 5 s, so a countdown running in the wrong state would show.
        Repeat(10.0f, [] { SafetyLock::Update(); });
        EXPECT_EQ(SafetyLock::IsReleased(), c.releasedAtStart);
        GetTuberServices().raceState = RaceState::kRacing;
        // 4.9 s and then 0.2 s more put the checks on either side of the 5 s mark.
        Repeat(4.9f, [] { SafetyLock::Update(); });
        EXPECT_EQ(SafetyLock::IsReleased(), c.releasedAtStart);
        Repeat(0.2f, [] { SafetyLock::Update(); });
        EXPECT_EQ(SafetyLock::IsReleased(), c.releasedLater);
        if (c.releasedLater)
        {
            // A lock that was open from the start never counted. One that ran out stops at its
            // duration and does not go on to the 5.1 s stepped here.
            EXPECT_FLOAT_EQ(SafetyLock::Elapsed(), c.releasedAtStart ? 0.0f : SafetyLock::GetDuration());
        }
    }
}

TEST_F(TuberWeaponsTest, TheSafetyLockCountdownTurnsRedNearItsEnd)
{
    AddPlayer();
    SafetyLockText line;
    EXPECT_FALSE(SafetyLock::DescribeText(line));  // alone: no lock, no line
    gRaceSetup.SetParticipant(1, ParticipantAIEasy, OvString("Hawk"), 2);
    SafetyLock::Reset();
    Repeat(1.0f, [] { SafetyLock::Update(); });
    ASSERT_TRUE(SafetyLock::DescribeText(line));
    EXPECT_STREQ(line.text.Text(), "MSG: SAFETY_LOCK: 4.00");  // no translation loaded: the key
    EXPECT_FLOAT_EQ(line.green, 1.0f);
    EXPECT_FLOAT_EQ(line.alpha, 0.8f);
    // -1 as long as the end is not near; the later check finds the elapsed share, 4 / 5 = 0.8, in
    // its place.
    EXPECT_FLOAT_EQ(line.timeEndingLevel, -1.0f);
    Repeat(3.0f, [] { SafetyLock::Update(); });  // 4 s of 5: past 70 %
    ASSERT_TRUE(SafetyLock::DescribeText(line));
    EXPECT_FLOAT_EQ(line.red, 1.0f);
    EXPECT_FLOAT_EQ(line.green, 0.0f);
    EXPECT_LE(line.alpha, 1.0f);
    EXPECT_NEAR(line.timeEndingLevel, 0.8f, 0.01f);
    // 5.1 s in all: the lock has opened and there is no line to show.
    Repeat(1.1f, [] { SafetyLock::Update(); });
    EXPECT_FALSE(SafetyLock::DescribeText(line));
}

TEST_F(TuberWeaponsTest, TheSafetyLockSilencesWeaponsAndLockOnButNotHits)
{
    CTuber* craft = AddPlayer();
    CTuber* rival = AddCraft(1, ParticipantAIEasy, 2, {0.0f, 0.0f, 100.0f});
    craft->pickedWeaponId[0] = WeaponId::kHomingMissile;
    craft->pickedAmmo[0] = 5;
    // Reset once the rival has joined; for a lone player the lock would open at once.
    SafetyLock::Reset();
    ASSERT_FALSE(SafetyLock::IsReleased());
    EXPECT_EQ(CTuberWeapons::GetReadyWeapon(*craft, true), 0);
    EXPECT_EQ(CTuberWeapons::GetReadyWeapon(*craft, false), 0);
    // Twice the homing missile's lock time with a rival straight ahead, so the closed lock is what
    // keeps the target empty.
    Repeat(2.0f, [&] { CTuberWeapons::UpdateLockOn(*craft); });
    EXPECT_EQ(craft->lockTarget, nullptr);

    // A weapon already flying still hits: its contact is dispatched and queues the explosion.
    FireWeapon(craft, WeaponId::kPlasmaBolt, 0);
    const auto bolts = ActorsOfKind<CWeapon>(ActorKind::kProjectile);
    ASSERT_EQ(bolts.size(), 1u);
    CombatDispatch::OnPhysicsContact(*bolts[0], *rival, {}, {});
    ASSERT_EQ(QueuedExplosionCount(), 1);
    EXPECT_EQ(QueuedExplosion(0).Target, rival);
    EXPECT_FLOAT_EQ(QueuedExplosion(0).Amount, 20.0f);
    EXPECT_TRUE(bolts[0]->Dead);

    Repeat(5.1f, [] { SafetyLock::Update(); });
    // Weapon, ammo and slot are as they were at the start of the test, so the closed lock alone
    // had held them back.
    EXPECT_EQ(CTuberWeapons::GetReadyWeapon(*craft, true), WeaponId::kHomingMissile);
}

// Starts each test with the lock already open, a homing missile with ammo in the first slot and an
// enemy 100 straight ahead, which is all a lock-on needs. The interface sounds are caught by a
// hook, so their order and number can be checked.
class LockOnTest : public TuberWeaponsTest
{
protected:
    void SetUp() override
    {
        TuberWeaponsTest::SetUp();
        craft = AddPlayer();
        CPlayGamePhase::Get().playerTuber = craft;
        target = AddCraft(1, ParticipantAIEasy, 2, {0.0f, 0.0f, 100.0f});
        SafetyLock::Reset();
        // Lock-on finds no target while the safety lock is closed, so it has to run out first.
        Repeat(5.1f, [] { SafetyLock::Update(); });
        craft->pickedWeaponId[0] = WeaponId::kHomingMissile;  // locks in 1 s
        craft->pickedAmmo[0] = 5;
        previousSound = CTuberWeapons::SetInterfaceSound(&Record);
        // The list is static and outlives the fixture, so it may still hold the sounds of an
        // earlier test.
        sounds().clear();
    }
    void TearDown() override
    {
        // Left in place, the hook would go on recording in tests that know nothing of it.
        CTuberWeapons::SetInterfaceSound(previousSound);
        TuberWeaponsTest::TearDown();
    }
    void Lock(float seconds) { Repeat(seconds, [&] { CTuberWeapons::UpdateLockOn(*craft); }); }

    // The hook is a plain function that gets just the sound's name and no fixture, hence the
    // static list and the static Record().
    static std::vector<std::string>& sounds()
    {
        static std::vector<std::string> played;
        return played;
    }
    static void Record(const char* name) { sounds().push_back(name); }

    CTuber* craft = nullptr;
    CTuber* target = nullptr;
    CTuberWeapons::InterfaceSound previousSound = nullptr;
};

TEST_F(LockOnTest, ALockCompletesAfterTheLockTimeInsideTheCone)
{
    // One frame is enough to choose the target; the progress then grows over the weapon's lock
    // time.
    Lock(kFrame);
    ASSERT_EQ(craft->lockTarget, target);
    EXPECT_EQ(craft->lockWeaponId, WeaponId::kHomingMissile);
    Lock(0.5f);
    EXPECT_NEAR(craft->lockProgress, 0.5f, 0.02f);
    // The target counts as locked only when the progress is complete, not while it grows.
    EXPECT_FALSE(target->lockedBySomeone);
    // A little over 1 s in all; the progress stops at exactly 1 and does not run past it.
    Lock(0.55f);
    EXPECT_FLOAT_EQ(craft->lockProgress, 1.0f);
    EXPECT_TRUE(target->lockedBySomeone);
    // "Locking" while it grew, then "Locked" once, though the lock stays complete.
    const size_t heard = sounds().size();
    Lock(1.0f);
    EXPECT_EQ(sounds().size(), heard);
    ASSERT_GE(sounds().size(), 2u);
    EXPECT_EQ(sounds().back(), "Sounds.Interface.Locked");
    EXPECT_EQ(std::count(sounds().begin(), sounds().end(), "Sounds.Interface.Locked"), 1);
    EXPECT_EQ(sounds().front(), "Sounds.Interface.Locking");

    // Leaving the cone of cosine 0.9 breaks it.
    target->SetPosition(60.0f, 0.0f, 100.0f);
    Lock(kFrame);
    EXPECT_EQ(craft->lockTarget, nullptr);
    EXPECT_FLOAT_EQ(craft->lockProgress, 0.0f);
    EXPECT_FALSE(target->lockedBySomeone);
}

TEST_F(LockOnTest, TargetsOutsideTheConeOrReachAreNeverChosen)
{
    // One place for each way to miss: too far to the side (cosine 0.857), just past the reach of
    // 500, and behind the craft.
    for (const OvVector3& place : {OvVector3{60.0f, 0.0f, 100.0f}, OvVector3{0.0f, 0.0f, 501.0f},
                                   OvVector3{0.0f, 0.0f, -100.0f}})
    {
        target->SetPosition(place);
        Lock(0.5f);
        EXPECT_EQ(craft->lockTarget, nullptr) << place.x << ", " << place.z;
    }
    // Without weapons in the race nobody is looked for.
    target->SetPosition(0.0f, 0.0f, 100.0f);
    gRaceSetup.weapons = 0;
    Lock(0.5f);
    EXPECT_EQ(craft->lockTarget, nullptr);
}

TEST_F(LockOnTest, SwitchingWeaponOrAnInvisibleTargetBreaksTheLock)
{
    Lock(1.2f);
    ASSERT_FLOAT_EQ(craft->lockProgress, 1.0f);
    craft->pickedWeaponId[0] = WeaponId::kSwarmer;
    // The target has not moved and there is ammo left: a lock belongs to the weapon it was made
    // with, and a change of weapon drops it within one update.
    Lock(kFrame);
    EXPECT_EQ(craft->lockTarget, nullptr);

    // Two crafts locked on one target: its cloak breaks both.
    CTuber* second = AddCraft(2, ParticipantAIHard, 3, {0.0f, 5.0f, 50.0f});
    second->pickedWeaponId[0] = WeaponId::kHomingMissile;
    second->pickedAmmo[0] = 5;
    craft->pickedWeaponId[0] = WeaponId::kHomingMissile;
    // Both are stepped in the same loop so that their locks complete side by side. 1.2 s covers
    // the full second, which the first craft has to start over.
    Repeat(1.2f, [&] {
        CTuberWeapons::UpdateLockOn(*craft);
        CTuberWeapons::UpdateLockOn(*second);
    });
    ASSERT_EQ(craft->lockTarget, target);
    ASSERT_EQ(second->lockTarget, target);
    ASSERT_TRUE(target->lockedBySomeone);
    target->visibilityAlpha = 0.5f;
    // It is the target's own update that breaks the locks held on it; neither pursuer is updated
    // between the cloak and the checks.
    CTuberWeapons::UpdateLockOn(*target);
    EXPECT_EQ(craft->lockTarget, nullptr);
    EXPECT_EQ(second->lockTarget, nullptr);
    EXPECT_FALSE(target->lockedBySomeone);
}

TEST_F(LockOnTest, WeaponsWithoutLockTimeOrAmmoDoNotLock)
{
    // The slot still has five rounds, so it is the missing lock time that prevents a lock here,
    // and the missing ammo in the second half.
    craft->pickedWeaponId[0] = WeaponId::kPlasmaBolt;
    Lock(1.5f);
    EXPECT_EQ(craft->lockTarget, nullptr);
    craft->pickedWeaponId[0] = WeaponId::kHomingMissile;
    craft->pickedAmmo[0] = 0;
    Lock(1.5f);
    EXPECT_EQ(craft->lockTarget, nullptr);
}

TEST_F(TuberWeaponsTest, WeaponsComeBackOnlyWhenBothDisableTimersRanOut)
{
    CTuber* craft = AddPlayer();
    CTuberWeapons::SetWeaponsDisabled(*craft, true);
    // The timers count up from 0 and are negative when not running. The slowing rocket's ends
    // within the first 3.1 s, the other between 3.1 and 5.1 s, and the weapons stay off until the
    // later of the two is done.
    craft->empDisableTimer = 0.0f;
    craft->slowingRocketDisableTimer = 0.0f;
    Repeat(3.1f, [&] { CTuberWeapons::UpdateBeforePath(*craft); });
    EXPECT_LT(craft->slowingRocketDisableTimer, 0.0f);
    EXPECT_GE(craft->empDisableTimer, 0.0f);
    EXPECT_TRUE(craft->weaponsDisabled);
    Repeat(2.0f, [&] { CTuberWeapons::UpdateBeforePath(*craft); });
    EXPECT_LT(craft->empDisableTimer, 0.0f);
    EXPECT_FALSE(craft->weaponsDisabled);
}

// The player hears of it once per change, and of every shot under quad damage; rivals not at all.
TEST_F(TuberWeaponsTest, ThePlayerIsToldWhenWeaponsSwitchAndOfQuadDamageShots)
{
    // Static, so that the lambdas can reach it without a capture; cleared because it survives a
    // second run of the test.
    static std::vector<std::string> told;
    told.clear();
    CTuberWeapons::PlayerNotices notices;
    notices.weaponsSwitched = [](CTuber&, bool off) { told.push_back(off ? "off" : "on"); };
    notices.quadDamageShot = [](CTuber&) { told.push_back("quad"); };
    const CTuberWeapons::PlayerNotices previous = CTuberWeapons::SetPlayerNotices(notices);
    CTuber* player = AddPlayer();
    player->localPlayer = 1;
    CTuber* rival = AddCraft(1, ParticipantAIEasy, 2, {0.0f, 0.0f, 50.0f});
    for (CTuber* craft : {player, rival})
    {
        CTuberWeapons::SetWeaponsDisabled(*craft, true);
        // Repeats the state the craft is already in, so no second "off" may appear.
        CTuberWeapons::SetWeaponsDisabled(*craft, true);
        CTuberWeapons::SetWeaponsDisabled(*craft, false);
        craft->damageMultiplier = 4.0f;
    }
    SafetyLock::Reset();
    Repeat(5.1f, [] { SafetyLock::Update(); });
    Shoot(*player, true);
    Shoot(*rival, true);
    // The second shot has normal damage and must add no notice. Its timer is set high because the
    // first shot has just restarted it.
    player->damageMultiplier = 1.0f;
    player->slotTimer[0] = 1000.0f;
    Shoot(*player, true);
    CTuberWeapons::SetPlayerNotices(previous);
    EXPECT_EQ(told, (std::vector<std::string>{"off", "on", "quad"}));
}

// With mask 0 the nearest enemy in reach wins: the hard craft at 30, not the team mate at 10. A
// reach of 20 holds only the mate, so nobody is found. Masks pick by kind, and with several kinds
// distance alone does not decide: 4 | 8 gives the medium craft at 200 although the hard one is
// nearer, while 1 | 8 gives the hard one because 1 alone finds nobody.
TEST_F(TuberWeaponsTest, ConeTargetingByDistanceAndKind)
{
    CTuber* craft = AddPlayer();
    CTuber* easy = AddCraft(1, ParticipantAIEasy, 2, {0.0f, 0.0f, 50.0f});
    CTuber* hard = AddCraft(2, ParticipantAIHard, 3, {0.0f, 0.0f, 30.0f});
    CTuber* medium = AddCraft(3, ParticipantAIMedium, 4, {0.0f, 0.0f, 200.0f});
    AddCraft(4, ParticipantAIHard, 1, {0.0f, 0.0f, 10.0f});  // a team mate
    const struct
    {
        float reach;
        bool backwards;
        int32_t mask;
        CTuber* expected;
    } cases[] = {
        {500.0f, false, 0, hard},        {500.0f, false, 2, easy},   {500.0f, false, 4 | 8, medium},
        {500.0f, false, 1, nullptr},     {500.0f, false, 1 | 8, hard}, {100.0f, false, 4, nullptr},
        {40.0f, false, 0, hard},         {20.0f, false, 0, nullptr}, {500.0f, true, 0, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTuberWeapons::FindTargetInCone(*craft, c.reach, 0.99f, c.backwards, c.mask), c.expected)
            << "reach " << c.reach << " mask " << c.mask;
    // The dead and the unseen are no targets.
    hard->tuberDead = 1;
    // Even slightly transparent counts as unseen, so the medium craft at 200 is the nearest one
    // left.
    easy->visibilityAlpha = 0.9f;
    EXPECT_EQ(CTuberWeapons::FindTargetInCone(*craft, 500.0f, 0.99f, false, 0), medium);
}

TEST_F(TuberWeaponsTest, ASwarmerVolleySpreadsItsMissilesOverOneInterval)
{
    CTuber* craft = AddPlayer();
    // The shot's own missile starts the volley.
    FireWeapon(craft, WeaponId::kSwarmer, 0);
    ASSERT_EQ(craft->swarmerVolley, 1);
    const WeaponDescription& swarmer = gWeaponDescriptions.Records[WeaponId::kSwarmer];
    float elapsed = 0.0f;
    // The time limit ends the loop even if the volley never does; the checks below would then fail
    // instead of the test hanging.
    while (craft->swarmerVolley > 0 && elapsed < 5.0f)
    {
        CTuberWeapons::UpdateBeforePath(*craft);
        elapsed += kFrame;
    }
    const auto missiles = ActorsOfKind<CWeaponSwarmer>(ActorKind::kProjectile);
    // The count includes the missile fired directly above, so the updates add AmmoPerShot - 1
    // more.
    ASSERT_EQ(missiles.size(), static_cast<size_t>(swarmer.AmmoPerShot));
    // The list comes in launch order, so the indices have to run from 0 without a gap.
    for (size_t n = 0; n < missiles.size(); ++n)
        EXPECT_EQ(missiles[n]->VolleyIndex, n);
    // The last missile leaves within one fire interval, give or take two frames, and not before
    // three quarters of it, so the volley is spread out and not released in one burst.
    EXPECT_LE(elapsed, swarmer.FireInterval + 2.0f * kFrame);
    EXPECT_GE(elapsed, 0.75f * swarmer.FireInterval);
}

}  // namespace
