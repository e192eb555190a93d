// The pickups and what the crafts do with them: codes, the random weapon pickup, the map record,
// collection and respawn through the race's trigger reports, coins, streaks, the turbo bonus,
// abilities, the invisibility fade, the VaskEngine's explosions and the bonus texts.

#include "Engine/foundation/OvFileStream.h"
#include "Engine/world/OvPathNode.h"
#include "game/combat/CPickup.h"
#include "game/combat/CTuberPickups.h"
#include "game/combat/CombatDispatch.h"
#include "game/race/CMainGameInterface.h"
#include "game/race/CPickupFactory.h"
#include "game/race/CUberText.h"
#include "tests/game/combat/CombatTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace CTuberPickups;

// Checks pickups at two depths. Some tests run the world's frames, so the physics reports a touch
// to Forward, which passes it to CombatDispatch; others call OnPickup, OnCollected or
// UpdateAbilities directly and leave the physics out. Results are read from the craft's fields,
// the pickup's state, the HUD's message list and the explosion queue. Much of this is shared by
// the whole process (trigger handler, messages, weapons flag, race setup, frame timer), so what a
// test changes is put back in TearDown or at the end of that test. The base fixture is set up
// first and torn down last, around everything added here.
class PickupTest : public CombatWorldFixture
{
protected:
    void SetUp() override
    {
        CombatWorldFixture::SetUp();
        OvPhysics::SetTriggerHandler(&Forward);
        hud().panelOn = 1;
        ClearMessages();
    }
    void TearDown() override
    {
        ClearMessages();
        OvPhysics::SetTriggerHandler(nullptr);
        // The flag is static and outlives the test that turned weapons off; left false, it would
        // carry over into whatever test runs next.
        CPickupFactory::SetWeaponsAllowed(true);
        CombatWorldFixture::TearDown();
    }
    // The casts are unchecked: each owner that reports a trigger in these tests has to be an
    // OvActor.
    static void Forward(OvPhysicsOwner* trigger, OvPhysicsOwner* other, uint32_t status)
    {
        CombatDispatch::OnPhysicsTrigger(*static_cast<OvActor*>(trigger), *static_cast<OvActor*>(other), status);
    }
    static CMainGameInterface& hud() { return CMainGameInterface::Get(); }
    // The list holds raw pointers, so the texts are deleted first and the list emptied after;
    // without the Clear the HUD would keep dangling pointers.
    static void ClearMessages()
    {
        for (CUberText* text : hud().messages)
            delete text;
        hud().messages.Clear();
    }
    // Copies the texts into strings of their own, so the result stays valid after ClearMessages
    // has deleted the HUD lines.
    static std::vector<std::string> Messages()
    {
        std::vector<std::string> texts;
        for (CUberText* text : hud().messages)
            texts.emplace_back(text->text.Text());
        return texts;
    }

    // A pickup of the map at `position`, made as the map loading makes one.
    template <typename T = CPickup>
    T* AddPickup(int32_t code, const OvVector3& position, bool random = false)
    {
        // The cast is unchecked, so T must fit the class that Create makes for the code, such as
        // CPickupWeapon for a weapon or mine code. The codes test below checks that pairing with
        // dynamic_cast.
        auto* pickup = static_cast<T*>(CPickupFactory::Create(code));
        EXPECT_NE(pickup, nullptr) << code;
        // Set before the pickup is placed and added: Create leaves `kind` equal to the code, and a
        // random pickup has already switched to the other group by the time this helper returns.
        pickup->Random = random;
        pickup->SetPosition(position);
        map->AddActor(pickup);
        // The map's pickup list is separate from its actors; the test of a race without weapons
        // counts what is left in this list.
        map->pickups.PushBack(pickup);
        return pickup;
    }
    // Takes a coin of that code as a touch would.
    void Take(CTuber& craft, int32_t code)
    {
        // The coin lives on the stack and never joins the map, so only the effect on the craft is
        // tested: no trigger, no ghost state and no respawn.
        CPickupCoin coin;
        coin.kind = code;
        OnPickup(craft, coin);
    }
};

TEST_F(PickupTest, CodesTheirWeaponsAbilitiesAndClasses)
{
    // An ability of -1 means none, since 0 is a real ability; a weapon id of 0 means no weapon.
    // `weapon` is true for primaries only, which have ids 1 to 10, while the mines have 11 to 20.
    // So 10014 gives id 18 with weapon false and pickup true. The ability numbers don't follow the
    // codes: 10031 gives 3 and 10032 gives 2.
    struct Case
    {
        int32_t code, weaponId, ability;
        bool weapon, pickup;
    } const cases[] = {
        {10003, 10, -1, true, true}, {10004, 4, -1, true, true},   {10005, 5, -1, true, true},
        {10006, 9, -1, true, true},  {10007, 6, -1, true, true},   {10008, 7, -1, true, true},
        {10009, 3, -1, true, true},  {10010, 1, -1, true, true},   {10011, 2, -1, true, true},
        {10012, 0, -1, false, false}, {10013, 8, -1, true, true},  {10014, 18, -1, false, true},
        {10015, 0, -1, false, false}, {10016, 16, -1, false, true}, {10017, 17, -1, false, true},
        {10018, 15, -1, false, true}, {10019, 19, -1, false, true}, {10020, 12, -1, false, true},
        {10021, 13, -1, false, true}, {10022, 14, -1, false, true}, {10023, 0, -1, false, false},
        {10024, 0, -1, false, false}, {10025, 11, -1, false, true}, {10026, 0, -1, false, true},
        {10027, 0, -1, false, true},  {10028, 0, -1, false, true},  {10029, 0, 0, false, true},
        {10030, 0, 1, false, true},   {10031, 0, 3, false, true},   {10032, 0, 2, false, true},
        {10033, 20, -1, false, true}, {10034, 0, -1, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(PickupCodeToWeaponId(c.code), c.weaponId);
        EXPECT_EQ(PickupCodeToAbility(c.code), c.ability);
        EXPECT_EQ(CPickupFactory::IsWeapon(c.code), c.weapon);
        EXPECT_EQ(CPickupFactory::IsPickup(c.code), c.pickup);
        OvActor* made = CPickupFactory::Create(c.code);
        // Codes that are no pickup, such as 10012 or 10034, must give null rather than some
        // default object.
        EXPECT_EQ(made != nullptr, c.pickup);
        if (made)
        {
            EXPECT_EQ(made->kind, c.code);
            // The class must agree with the code's group in both directions, as callers cast the
            // created actor by its code alone.
            EXPECT_EQ(dynamic_cast<CPickupWeapon*>(made) != nullptr, CPickupFactory::IsWeaponOrMine(c.code));
            EXPECT_EQ(dynamic_cast<CPickupCoin*>(made) != nullptr, CPickupFactory::IsCoin(c.code));
            EXPECT_EQ(dynamic_cast<CPickupAbility*>(made) != nullptr, CPickupFactory::IsAbility(c.code));
        }
        delete made;
    }
}

// A random pickup alternates: placed as a primary weapon it first offers a mine.
TEST_F(PickupTest, RandomPickupAlternatesBetweenMinesAndPrimaries)
{
    auto* pickup = AddPickup<CPickupWeapon>(PickupTypeId::kPlasmaBolt, {0.0f, 0.0f, 200.0f}, true);
    EXPECT_FALSE(CPickupFactory::IsWeapon(pickup->kind));
    EXPECT_TRUE(CPickupFactory::IsWeaponOrMine(pickup->kind));
    EXPECT_EQ(pickup->modelName, OvString("Pickups.Models.RandomWeapon"));
    for (int n = 0; n < 6; ++n)
    {
        // Read before the reroll, which overwrites `kind`. The drawn code may be any of its group,
        // so only the change of group is compared.
        const bool wasPrimary = CPickupFactory::IsWeapon(pickup->kind);
        pickup->Reroll();
        EXPECT_NE(CPickupFactory::IsWeapon(pickup->kind), wasPrimary) << n;
        EXPECT_TRUE(CPickupFactory::IsWeaponOrMine(pickup->kind));
    }
}

// The record after the actor record, by the actor record's version.
TEST_F(PickupTest, PickupRecordByVersion)
{
    // The respawn time is a little-endian float: 00 00 20 41 is 0x41200000, or 10, and 00 00 a0 40
    // is 5. Only versions 28 and 29 carry it here; from 30 on the record is two flag bytes and the
    // time stays at the coin's own 30. A flag byte of 2 leaves the default in place and the read
    // still succeeds, while a record that ends early makes it fail.
    struct Case
    {
        int32_t version;
        std::vector<uint8_t> bytes;
        bool active;
        float respawn;
        bool random;
        bool read;
    } const cases[] = {
        {28, {0, 0x00, 0x00, 0x20, 0x41}, false, 10.0f, false, true},       // Active, RespawnTime 10
        {29, {1, 0x00, 0x00, 0xa0, 0x40, 1}, true, 5.0f, true, true},       // and Random
        {30, {0, 1}, false, 30.0f, true, true},                             // Active, Random
        {32, {1, 0}, true, 30.0f, false, true},
        {32, {2, 0}, true, 30.0f, false, true},                             // a bad flag: defaults
        {32, {1}, true, 30.0f, false, false},                               // cut short
    };
    // The process id keeps test processes running side by side from writing the same file.
    const std::string path = (std::filesystem::temp_directory_path() / ("korv-pickup-" + std::to_string(getpid()))).string();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        {
            // The inner block ends the writer's life before the same path is opened for reading.
            OvFileStream out;
            ASSERT_TRUE(out.OpenWrite(path.c_str()));
            out.WriteBytes(c.bytes.data(), static_cast<int32_t>(c.bytes.size()));
        }
        // A new coin for each case, so that a field the record doesn't set shows the default and
        // not the value of the case before.
        CPickupCoin pickup;
        OvFileStream in;
        ASSERT_TRUE(in.OpenRead(path.c_str()));
        EXPECT_EQ(pickup.ReadPickupRecord(in, c.version), c.read);
        EXPECT_EQ(pickup.Active, c.active);
        EXPECT_FLOAT_EQ(pickup.RespawnTime, c.respawn);
        EXPECT_EQ(pickup.Random, c.random);
    }
    // A whole pickup round trip: turned when written, unturned both in the file and after.
    CPickupWeapon written;
    written.kind = PickupTypeId::kMinigun;
    written.Active = false;
    written.Random = true;
    OvMatrix turned = OvMatrixRotationY(0.7f);
    turned.SetTranslation({1.0f, 2.0f, 3.0f});
    written.SetLocalMatrix(turned);
    {
        OvFileStream out;
        ASSERT_TRUE(out.OpenWrite(path.c_str()));
        written.Serialize(out);
    }
    CPickupWeapon read;
    OvFileStream in;
    ASSERT_TRUE(in.OpenRead(path.c_str()));
    ASSERT_TRUE(read.Deserialize(in));
    // The reader must use up exactly what the writer wrote; a byte more or less would shift
    // whatever follows a pickup in a stream.
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(read.kind, PickupTypeId::kMinigun);
    EXPECT_FALSE(read.Active);
    EXPECT_TRUE(read.Random);
    // The 0.7 turn is gone, as the first row is the plain x axis again, but the translation has
    // survived.
    EXPECT_EQ(read.GetLocalMatrix().Row(0), OvVector3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(read.GetLocalMatrix().Translation(), OvVector3(1.0f, 2.0f, 3.0f));
    std::filesystem::remove(path);
}

// Flown into through the physics: the pickup goes ghost, the craft's slot is replaced, and after
// the respawn time the pickup is back at home.
TEST_F(PickupTest, TouchTakesThePickupAndItReturnsAfterItsRespawnTime)
{
    CTuber* craft = AddPlayer();
    // The slot starts with other contents and a timer of 0, so each effect shows: adding would
    // give 50 + 30 = 80 rounds where replacing gives 30, and the timer has to be raised by the
    // pickup itself.
    craft->pickedWeaponId[0] = WeaponId::kPlasmaBolt;
    craft->pickedAmmo[0] = 50;
    craft->slotTimer[0] = 0.0f;
    auto* pickup = AddPickup(PickupTypeId::kDoubleBolt, {0.0f, 0.0f, 2.0f});
    // The home is the fixed point to compare with later, because the bobbing keeps changing the
    // pickup's actual position.
    const OvVector3 home = pickup->HomePosition;
    ASSERT_FLOAT_EQ(pickup->RespawnTime, 5.0f);
    Frames(2.0f * kFrame);
    EXPECT_FALSE(pickup->Active);
    EXPECT_EQ(pickup->materialPresetIndex, CPickup::kGhostPreset);
    EXPECT_EQ(craft->pickedWeaponId[0], WeaponId::kDoubleBolt);
    EXPECT_EQ(craft->pickedAmmo[0], 30) << "replaced, not added";
    EXPECT_GE(craft->slotTimer[0], 1000.0f) << "ready at once";
    // Moved away so the return is not taken at once.
    craft->SetPosition(0.0f, 0.0f, 100.0f);
    // 4.8 s stays short of the 5 s respawn time, and the next 0.3 s brings the total to 5.1 s,
    // just past it.
    Frames(4.8f);
    EXPECT_FALSE(pickup->Active);
    Frames(0.3f);
    EXPECT_TRUE(pickup->Active);
    EXPECT_EQ(pickup->materialPresetIndex, 0);
    const OvVector3 at = pickup->GetWorldPosition();
    EXPECT_FLOAT_EQ(at.x, home.x);
    // Where in its bob the pickup is at this moment isn't fixed, so the height may be off by the
    // whole bob; x and z must match the home.
    EXPECT_NEAR(at.y, home.y, CPickup::kBobHeight + 1e-4f);
    EXPECT_FLOAT_EQ(at.z, home.z);
}

TEST_F(PickupTest, WithoutARespawnTimeThePickupCanBeTakenAgainAtOnce)
{
    CTuber* craft = AddPlayer();
    auto* pickup = AddPickup(PickupTypeId::kCoinSmall, {0.0f, 0.0f, 300.0f});
    // Zero is a case of its own: the pickup never leaves the active state. The second half repeats
    // the call with 30 s on the same pickup to show the difference.
    pickup->RespawnTime = 0.0f;
    pickup->OnCollected(*craft);
    EXPECT_TRUE(pickup->Active);
    EXPECT_TRUE(pickup->visible);
    pickup->RespawnTime = 30.0f;
    pickup->OnCollected(*craft);
    EXPECT_FALSE(pickup->Active);
    EXPECT_FALSE(pickup->visible) << "a taken coin is hidden";
}

// A spun, bobbing pickup's trigger follows it: a craft at its new place is found there.
TEST_F(PickupTest, TheTriggerFollowsTheBobbingPickup)
{
    CTuber* craft = AddPlayer();
    auto* pickup = AddPickup(PickupTypeId::kQuadDamage, {0.0f, 0.0f, 200.0f});
    Frames(0.2f);
    EXPECT_TRUE(pickup->Active);
    // Only the home is moved, not the pickup. Its own update has to carry it there and the physics
    // trigger has to come along, or the craft would never be reported as touching it.
    pickup->HomePosition = craft->GetWorldPosition();
    Frames(3.0f * kFrame);
    EXPECT_FALSE(pickup->Active);
    EXPECT_NE(FindAbilityAction(*craft, 2), nullptr);
}

// Without weapons only coins stay, in the map's list and on the path nodes the AI walks.
TEST_F(PickupTest, ARaceWithoutWeaponsKeepsOnlyTheCoins)
{
    // The node keeps its own list of pointers to the same pickups, so a removal has to clear the
    // entry there as well as in the map's list.
    auto* node = new OvPathNode;
    node->SetPosition(0.0f, 0.0f, 100.0f);
    map->AddActor(node);
    for (const int32_t code : {PickupTypeId::kPlasmaBolt, PickupTypeId::kCoinSmall, PickupTypeId::kNukeMine,
                               PickupTypeId::kInvisibility, PickupTypeId::kCoinVask})
        node->pickups.PushBack(AddPickup(code, {0.0f, 0.0f, 100.0f}));
    CPickupFactory::SetWeaponsAllowed(false);
    CPickupFactory::RemoveWeaponPickups(*map);
    // Of the five pickups only kCoinSmall and kCoinVask are coins.
    EXPECT_EQ(map->pickups.Count(), 2);
    EXPECT_EQ(node->pickups.Count(), 2);
    for (OvActor* left : node->pickups)
        EXPECT_TRUE(CPickupFactory::IsCoin(left->kind)) << left->kind;  // a freed one would trip the sanitizer
    // Runs the world once more, so that anything still pointing at a removed pickup gets used
    // here.
    Frames(0.1f);
}

TEST_F(PickupTest, BonusTextsReplaceOnlyTheirIntegerByHand)
{
    // The first %d takes the value and its width is dropped, so "%3d" with 5 gives "5" without
    // padding; %% becomes one percent sign. A %s or a second %d stays as it is. Real printf would
    // look for arguments that nobody passes, and these texts come from an ini file.
    struct Case
    {
        const char* format;
        int32_t value;
        const char* shown;
    } const cases[] = {
        {"%d coins!", 3, "3 coins!"},
        {"%s and %d", 7, "%s and 7"},
        {"100%% sure: %3d", 5, "100% sure: 5"},
        {"no number", 1, "no number"},
        {"%d then %d", 2, "2 then %d"},
        {"", 9, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(FormatBonusText(OvString(c.format), c.value).Text()), c.shown) << c.format;
    // Long texts are cut within 199 bytes without splitting a character.
    std::string longText(198, 'a');
    // Two characters of two bytes each follow the 198 letters, 202 bytes in all. A plain cut at
    // 199 would keep the first half of one, so the result has to stop at 198.
    longText += "\xC3\xA9\xC3\xA9";
    const OvString cut = FormatBonusText(OvString(longText.c_str()), 0);
    EXPECT_EQ(cut.Length(), 198);
}

// Three Vask coins in a row make the craft invulnerable for 7.5 s with the coin's text; a small
// coin in between starts the streak again.
TEST_F(PickupTest, CoinStreaksStartTheirBonusAbility)
{
    // Five Vask coins are worth enough to reach the usual turbo threshold, which could start the
    // same ability 1; the huge BonusValue keeps the streak as its only source.
    LoadIni("Pickups", "[VaskCoin]\nBonusText=%d Vask coins!\n[Turbo]\nBonusValue=100000\n");  // no turbo bonus here
    CTuber* craft = AddPlayer();
    craft->SetLocalPlayer();
    EndAllAbilities(*craft, true);  // the start's protection
    for (const int32_t code : {PickupTypeId::kCoinVask, PickupTypeId::kCoinVask, PickupTypeId::kCoinSmall,
                               PickupTypeId::kCoinVask, PickupTypeId::kCoinVask})
        Take(*craft, code);
    EXPECT_EQ(FindAbilityAction(*craft, 1), nullptr);
    // The small coin broke the first pair, so only the last two count. Its own streak is back at 0
    // because the Vask coins after it reset that in turn.
    EXPECT_EQ(craft->coinStreaks[2], 2);
    EXPECT_EQ(craft->coinStreaks[0], 0);
    Take(*craft, PickupTypeId::kCoinVask);
    CPickupAction* action = FindAbilityAction(*craft, 1);
    ASSERT_NE(action, nullptr);
    EXPECT_FLOAT_EQ(action->Duration, 7.5f);
    EXPECT_TRUE(craft->invulnerable);
    // Reaching three uses the streak up, so the next bonus needs three new coins.
    EXPECT_EQ(craft->coinStreaks[2], 0);
    // Five Vask coins at 100 and one small coin at 10.
    EXPECT_EQ(craft->coinScore, 510);
    const std::vector<std::string> texts = Messages();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "3 Vask coins!"), texts.end());
}

// One row of the turbo test: the race and tank settings, how many small coins are taken, and which
// of the three effects must follow.
struct CoinCase
{
    const char* name;
    // `fullTank` doesn't mean that the tank starts full: it starts at 60 of 100, so that the
    // refill of 50 fills it. Otherwise it starts at 20.
    bool weapons, panel, fullTank;
    int32_t smallCoins;
    bool turboText, abilityStarted, abilityText;
};

// 200 in coin value refills half the tank; a full tank also starts the bonus ability. Without
// weapons the coins count but no ability starts; the turbo text needs only the panel.
TEST_F(PickupTest, TurboBonusByTheCoinValue)
{
    // TurboBonusValue is only the number shown in the text. The threshold is BonusValue, which
    // isn't set here and so stays at 200; that is why 200 points of coins show "Bonus 250".
    LoadIni("Pickups", "[Turbo]\nBonusText=Bonus %d\nBonusAbilityText=Full!\nTurboBonusValue=250\n");
    const CoinCase cases[] = {
        {"half a tank", true, true, false, 20, true, false, false},
        {"tank filled", true, true, true, 20, true, true, true},
        {"under the value", true, true, true, 19, false, false, false},
        {"weapons off", false, true, true, 20, true, false, false},
        {"panel off", true, false, true, 20, false, true, false},
    };
    CTuber* craft = AddPlayer();
    craft->SetLocalPlayer();
    for (const CoinCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // All cases share one craft and one HUD, so messages, abilities, score and streaks are
        // cleared before each; a leftover ability 1 or text would make a later case pass or fail
        // wrongly.
        ClearMessages();
        EndAllAbilities(*craft, true);
        craft->coinScore = craft->turboBonus = 0;
        craft->coinStreaks[0] = craft->coinStreaks[1] = craft->coinStreaks[2] = 0;
        craft->turboMaximum = 100.0f;
        craft->turboEnergy = c.fullTank ? 60.0f : 20.0f;
        gRaceSetup.weapons = c.weapons ? 1 : 0;
        hud().panelOn = c.panel ? 1 : 0;
        for (int n = 0; n < c.smallCoins; ++n)
            Take(*craft, PickupTypeId::kCoinSmall);
        EXPECT_EQ(craft->coinScore, 10 * c.smallCoins);
        // Small coins are worth 10: 20 of them reach 200 exactly, which is enough, and 19 stop at
        // 190.
        const bool bonus = c.smallCoins * 10 >= 200;
        // The refill is half of the maximum and capped by it: 20 + 50 = 70, but 60 + 50 stops at
        // 100.
        EXPECT_FLOAT_EQ(craft->turboEnergy, c.fullTank ? (bonus ? 100.0f : 60.0f) : (bonus ? 70.0f : 20.0f));
        // The bonus takes 200 off the running value and keeps the rest: 20 coins leave 0, while 19
        // leave 190 to count toward the next one.
        EXPECT_EQ(craft->turboBonus, bonus ? c.smallCoins * 10 - 200 : c.smallCoins * 10);
        EXPECT_EQ(FindAbilityAction(*craft, 1) != nullptr, c.abilityStarted);
        const std::vector<std::string> texts = Messages();
        EXPECT_EQ(std::find(texts.begin(), texts.end(), "Bonus 250") != texts.end(), c.turboText);
        EXPECT_EQ(std::find(texts.begin(), texts.end(), "Full!") != texts.end(), c.abilityText);
    }
    // gRaceSetup is global and one of the cases turned the weapons off.
    gRaceSetup.weapons = 1;
}

// Picked up again while it runs, an ability runs its whole duration again; the craft fades out
// and, once visible again, stays untargetable until fully back (2 s from -1).
TEST_F(PickupTest, InvisibilityRestartsAndTheFadeKeepsTheCraftUntargetable)
{
    CTuber* craft = AddPlayer();
    CPickupAbility pickup;
    pickup.kind = PickupTypeId::kInvisibility;
    OnPickup(*craft, pickup);
    Frames(3.0f);
    ASSERT_NE(FindAbilityAction(*craft, 0), nullptr);
    EXPECT_LT(craft->visibilityAlpha, -0.9f);
    EXPECT_FALSE(craft->IsTargetable());
    // Three seconds are already gone. Without a restart the ability would run out during the next
    // 7 s, and the check that the craft is still invisible would fail.
    OnPickup(*craft, pickup);
    EXPECT_FLOAT_EQ(FindAbilityAction(*craft, 0)->Elapsed, 0.0f);
    // The running action is wound back rather than joined by a second one, which would otherwise
    // end on its own schedule.
    EXPECT_EQ(craft->pickupActions.size(), 1u);
    Frames(7.0f);
    EXPECT_TRUE(craft->invisible);
    Frames(0.6f);
    EXPECT_FALSE(craft->invisible);
    EXPECT_EQ(FindAbilityAction(*craft, 0), nullptr);
    // The alpha climbs from -1 to 1 at one per second, so 1.8 s is still too short for it and the
    // next 0.3 s completes it.
    Frames(1.8f);
    EXPECT_FALSE(craft->IsTargetable());
    Frames(0.3f);
    EXPECT_FLOAT_EQ(craft->visibilityAlpha, 1.0f);
    EXPECT_TRUE(craft->IsTargetable());
    EXPECT_EQ(craft->materialPresetIndex, 0);
}

// The VaskEngine lays a splash every fire interval, 35 units behind the craft, only on turbo.
TEST_F(PickupTest, VaskEngineLaysExplosionsBehindTheCraftOnTurbo)
{
    // The section is added to the standard test records because LoadIni is given the whole text;
    // the descriptions then have to be loaded again to pick it up.
    LoadIni("Weapons", (std::string(kTestWeaponsIni) + "[VaskEngine]\nFireRate=10\nDamage=50\n").c_str());
    gWeaponDescriptions.Load();
    CTuber* craft = AddPlayer();
    AddAbility(*craft, 3, false, 0.0f, false);
    ASSERT_TRUE(craft->vaskEngine);
    craft->turboActive = 1;
    craft->speed = 200.0f;
    // A FireRate of 10 means one splash per 0.1 s, so with steps of 0.05 s the first update must
    // lay nothing and the second exactly one. UpdateAbilities is called alone, so the craft stays
    // put and its present position can be used for the check below.
    OvTimer::Get().frameTimeF = 0.05f;
    UpdateAbilities(*craft);
    EXPECT_EQ(QueuedExplosionCount(), 0);
    UpdateAbilities(*craft);
    ASSERT_EQ(QueuedExplosionCount(), 1);
    const ExplosionRequest& request = QueuedExplosion(0);
    EXPECT_EQ(request.Kind, ExplosionRequest::kSplash);
    EXPECT_EQ(request.SplashKind, 2);
    EXPECT_EQ(request.CauseId, WeaponId::kVaskEngine);
    EXPECT_FLOAT_EQ(request.Radius, 30.0f);
    EXPECT_FLOAT_EQ(request.Amount, 50.0f);
    EXPECT_NEAR(OvLength(request.Position - (craft->GetWorldPosition() - craft->ForwardAxis() * 35.0f)), 0.0f, 1e-3f);
    // Emptied so that the count after the turbo is switched off shows only what the last update
    // adds.
    ClearExplosionRequests();
    craft->turboActive = 0;
    UpdateAbilities(*craft);
    // The timer drops back to 0 instead of pausing, so part of an interval isn't saved up for the
    // next turbo.
    EXPECT_FLOAT_EQ(craft->vaskEngineTimer, 0.0f);
    EXPECT_EQ(QueuedExplosionCount(), 0);
    // The timer is shared, so the usual frame length is put back.
    OvTimer::Get().frameTimeF = kFrame;
}

TEST_F(PickupTest, PermanentAbilitiesSurviveDeathAndRespawn)
{
    CTuber* craft = AddPlayer();
    // SwitchAbility makes ability 2 permanent, while AddAbility starts ability 0 as an ordinary
    // one; the two side by side show which of them the ending spares.
    GetTuberServices().SwitchAbility(*craft, 2, true);
    AddAbility(*craft, 0, false, 0.0f, false);
    GetTuberServices().EndAbilities(*craft, true);  // death and respawn keep the permanent ones
    EXPECT_EQ(FindAbilityAction(*craft, 0), nullptr);
    ASSERT_NE(FindAbilityAction(*craft, 2), nullptr);
    EXPECT_FLOAT_EQ(craft->damageMultiplier, 4.0f);
    // An ordinary request to end a permanent ability is refused and returns false; switching it
    // off through the services, as below, is what ends it and brings the damage multiplier back
    // from 4 to 1.
    EXPECT_FALSE(EndAbility(*craft, 2, false, false));
    GetTuberServices().SwitchAbility(*craft, 2, false);
    EXPECT_EQ(FindAbilityAction(*craft, 2), nullptr);
    EXPECT_FLOAT_EQ(craft->damageMultiplier, 1.0f);
    // The abilities are numbered 0 to 3, so 4 is the first number out of range and must start
    // nothing.
    EXPECT_EQ(AddAbility(*craft, 4, false, 0.0f, true), nullptr);
}

}  // namespace
