// The weapon table: look-ups by name and id, derived fire intervals, display names and pictures,
// and the shipped "Weapons" configuration.

#include "Engine/foundation/OvFileSystem.h"
#include "Engine/foundation/OvLocalization.h"
#include "game/combat/WeaponDescription.h"
#include "tests/game/combat/CombatTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace {

// Pictures without a device: a distinct non-null stand-in per name, and the names asked for.
std::set<std::string> gPicturesAsked;
// Only addresses inside this buffer are handed out and no OvTexture is ever built in it, so a test
// may compare these pointers but must not read through them.
alignas(8) unsigned char gPictureStandIn[64];

OvTexture* StandInPicture(const OvString& name)
{
    // The name goes in before the size is taken, so the first picture gets byte 1 and the
    // twentieth byte 20. Asking again for a known name does not grow the set. The modulo keeps the
    // index inside the buffer, so addresses start to repeat once 64 names are reached.
    gPicturesAsked.insert(name.Text());
    return reinterpret_cast<OvTexture*>(&gPictureStandIn[gPicturesAsked.size() % 64]);
}

class WeaponDescriptionTest : public ConfigFixture
{
protected:
    void SetUp() override
    {
        ConfigFixture::SetUp();
        gPicturesAsked.clear();
        // The setter returns the loader it replaces, which TearDown needs to undo the swap.
        previousLoader = CWeaponDescriptionManager::SetPictureLoader(&StandInPicture);
        table.Loaded = false;
    }
    void TearDown() override
    {
        // Without this, later tests in the same process would still be given fake textures.
        CWeaponDescriptionManager::SetPictureLoader(previousLoader);
        ConfigFixture::TearDown();
    }

    CWeaponDescriptionManager table;
    CWeaponDescriptionManager::PictureLoader previousLoader = nullptr;
};

TEST_F(WeaponDescriptionTest, NameLookUpIsExactAndLoadsTheTableFirst)
{
    // The configuration has to be in place before the first look-up, because that call fills the
    // records from it.
    LoadIni("Weapons", "[Minigun]\nFireRate=10\n");
    // Zero means not found. Case matters, so MiniGun and minigun both miss. VaskEngine is found as
    // 21 although it is no weapon, while DYNAMICOBJECT, an upper-case form only, is not found.
    const struct
    {
        const char* name;
        int32_t id;
    } cases[] = {
        {"PlasmaBolt", 1}, {"Minigun", 8},       {"MiniGun", 0},         {"minigun", 0}, {"", 0},
        {"EMPMine", 20},   {"VaskEngine", 21},   {"DYNAMICOBJECT", 0},   {"Nothing", 0},
    };
    EXPECT_EQ(table.GetIdByName(OvString(cases[0].name)), cases[0].id);
    // The first look-up loaded everything, pictures of the twenty weapons included.
    EXPECT_TRUE(table.Loaded);
    // The id doubles as the record index: Minigun is 8, so its FireRate lands in Records[8].
    EXPECT_FLOAT_EQ(table.Records[8].FireRate, 10.0f);
    EXPECT_EQ(gPicturesAsked.size(), 20u);
    EXPECT_TRUE(gPicturesAsked.count("Pickups.Pictures.Minigun"));
    EXPECT_FALSE(gPicturesAsked.count("Pickups.Pictures.VaskEngine"));
    for (const auto& c : cases)
        EXPECT_EQ(table.GetIdByName(OvString(c.name)), c.id) << '"' << c.name << '"';
}

TEST_F(WeaponDescriptionTest, FireIntervalsAndDefaultsOfAMissingWeapon)
{
    // The interval is the reciprocal of the rate: 4 gives 0.25 s and 0.5 gives 2 s. A rate of zero
    // or below has no usable reciprocal and gets 0.01 s instead.
    LoadIni("Weapons", "[PlasmaBolt]\nFireRate=4\n[DoubleBolt]\nFireRate=0\n[HomingMissile]\nFireRate=-2\n"
                       "[VaskEngine]\nFireRate=0.5\nDamage=50\n");
    table.Load();
    EXPECT_FLOAT_EQ(table.Records[1].FireInterval, 0.25f);
    EXPECT_FLOAT_EQ(table.Records[2].FireInterval, 0.01f);
    EXPECT_FLOAT_EQ(table.Records[3].FireInterval, 0.01f);
    // Not in the file: zero everything, and a 0.01 s interval.
    const WeaponDescription& missing = table.Records[WeaponId::kNukeMine];
    // The id is filled in even when the configuration has no section for the weapon.
    EXPECT_EQ(missing.Id, WeaponId::kNukeMine);
    EXPECT_FLOAT_EQ(missing.Damage, 0.0f);
    EXPECT_FALSE(missing.IsPrimary);
    EXPECT_FLOAT_EQ(missing.FireInterval, 0.01f);
    // The ability: an interval, but neither display name nor picture.
    const WeaponDescription& ability = table.Records[WeaponId::kVaskEngine];
    EXPECT_FLOAT_EQ(ability.FireInterval, 2.0f);
    EXPECT_FLOAT_EQ(ability.Damage, 50.0f);
    EXPECT_TRUE(ability.DisplayName.IsEmpty());
    EXPECT_EQ(ability.Picture, nullptr);
    // The two records of no weapon.
    EXPECT_TRUE(table.Records[0].Name.IsEmpty());
    EXPECT_TRUE(table.Records[22].Name.IsEmpty());
    EXPECT_EQ(table.Records[22].Id, 0);
}

TEST_F(WeaponDescriptionTest, DisplayNamesComeFromTheTranslations)
{
    LoadIni("build", "[Options]\nLanguage=English\n");
    LoadIni("LocalizationEnglish", "[Localization]\nWeapons: PlasmaBolt: NAME=PLASMA BOLT\n");
    // DisplayName is filled while the table loads, so the language choice and its translations
    // have to be loaded first.
    OvLocalization::Instance().Load();
    table.Load();
    EXPECT_STREQ(table.Records[1].DisplayName.Text(), "PLASMA BOLT");
    // A missing translation shows its key.
    EXPECT_STREQ(table.Records[2].DisplayName.Text(), "Weapons: DoubleBolt: NAME");
}

TEST_F(WeaponDescriptionTest, PicturesOnlyForTheTwentyWeapons)
{
    // GetWeaponPicture receives only an id, so the global table is loaded here instead of the
    // fixture's.
    gWeaponDescriptions.Load();
    for (int32_t id = WeaponId::kFirstWeapon; id <= WeaponId::kLastWeapon; ++id)
        EXPECT_NE(GetWeaponPicture(id), nullptr) << id;
    // An empty slot asks for 0: nothing is drawn, whatever record 0 holds.
    for (int32_t id : {-1, 0, 21, 22, 23, 1000})
        EXPECT_EQ(GetWeaponPicture(id), nullptr) << id;
}

TEST_F(WeaponDescriptionTest, NamesAndUpperCaseForms)
{
    EXPECT_STREQ(WeaponId::Name(WeaponId::kFFG), "FFG");
    EXPECT_STREQ(WeaponId::UpperCaseName(WeaponId::kSlowingRocket), "SLOWINGROCKET");
    EXPECT_STREQ(WeaponId::UpperCaseName(WeaponId::kDynamicObject), "DYNAMICOBJECT");
    // This id has an upper-case form but an empty plain name. Ids outside the table give an empty
    // string rather than null, so callers can compare or print the result directly.
    EXPECT_STREQ(WeaponId::Name(WeaponId::kDynamicObject), "");
    EXPECT_STREQ(WeaponId::Name(-3), "");
    EXPECT_STREQ(WeaponId::UpperCaseName(99), "");
}

// The shipped configuration gives every weapon a full, plausible record.
TEST_F(WeaponDescriptionTest, ShippedWeaponsAreFullyDescribed)
{
    // The environment variable wins over the directory fixed at build time.
    const char* sourceDir = std::getenv("KORV_SOURCE_DIR");
    OvFileSystem content(OvString(sourceDir ? sourceDir : KORV_BUILD_SOURCE_DIR).ConcatText("/content"));
    OvConfig::LoadFrom(content, OvString("Weapons"));
    table.Load();
    std::set<int32_t> unlockIds;
    for (int32_t id = WeaponId::kFirstWeapon; id <= WeaponId::kLastWeapon; ++id)
    {
        const WeaponDescription& weapon = table.Records[id];
        SCOPED_TRACE(weapon.Name.Text());
        for (const char* field : {"FireRate", "PickupAmmo", "AmmoPerShot", "Damage", "Speed", "HomingLockTime",
                                  "IsPrimary", "UnlockID", "ActivationTime", "EffectiveRadius"})
        {
            const std::string key = std::string("Weapons.") + weapon.Name.Text() + "." + field;
            // A weapon missing from the file simply loads as zeros, so each key is checked for
            // having come from the file before the values are judged.
            const ConfigRecord* record = OvConfig::Find(OvString(key.c_str()), false);
            EXPECT_TRUE(record && record->inFile) << field;
        }
        // Ids 1 to 10 are primary and 11 to 20 are not; only the second group must have an
        // effective radius.
        EXPECT_EQ(weapon.IsPrimary, id <= 10);
        EXPECT_GT(weapon.FireRate, 0.0f);
        // Together with the minimum of 1 below, this makes one pickup worth at least one shot.
        EXPECT_GE(weapon.PickupAmmo, weapon.AmmoPerShot);
        EXPECT_GE(weapon.AmmoPerShot, 1);
        EXPECT_LE(weapon.PickupAmmo, CTuberWeapons::kMaximumAmmo);
        if (!weapon.IsPrimary)
        {
            EXPECT_GT(weapon.EffectiveRadius, 0.0f);
        }
        unlockIds.insert(weapon.UnlockID);
    }
    // A set drops duplicates, so a size of 20 proves that no two weapons share an UnlockID.
    EXPECT_EQ(unlockIds.size(), 20u);
    // The projectiles fly; the homing ones lock.
    for (int32_t id : {1, 2, 3, 4, 5, 6, 7, 8, 10})
        EXPECT_GT(table.Records[id].Speed, 0.0f) << id;
    for (int32_t id : {3, 5, 6, 7})
        EXPECT_GT(table.Records[id].HomingLockTime, 0.0f) << id;
    EXPECT_GT(table.Records[WeaponId::kNukeMine].ActivationTime, 0.0f);
}

}  // namespace
