/*
 * Loads small ini texts into a ShipCatalogue and checks which ships it keeps, how it turns levels
 * into racing values, and what it returns for names it does not know. The tests write the
 * configuration first and call Load afterwards, since the catalogue takes its ships from there.
 * Model loading is tested through a recording loader that stands in for the renderer and logs each
 * call, so that the order of the calls can be compared as well as the result.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/foundation/OvDebug.h"
#include "game/race/RaceLinks.h"
#include "game/race/ShipCatalogue.h"
#include "tests/game/race/ConfigFixture.h"

namespace
{
// Copies the names into standard strings so that a whole list, order included, can be compared in
// one check.
std::vector<std::string> Names(ShipCatalogue& catalogue)
{
    std::vector<std::string> names;
    for (const OvString& name : catalogue.GetNames())
        names.emplace_back(name.Text());
    return names;
}

class ShipCatalogueTest : public ConfigFixture
{
protected:
    ShipCatalogue catalogue;
};

TEST_F(ShipCatalogueTest, KeepsListOrderAndLeavesOutShipsHeldBack)
{
    // 1000 is the lowest id that is held back and 999 the highest shown here to pass. Plain has no
    // section at all and is still listed.
    LoadIni("tubers",
            "[List]\nNames=Hawk,Vault,Lynx,Plain\n"
            "[Hawk]\nUnlockID=0\n"
            "[Vault]\nUnlockID=1000\n"
            "[Lynx]\nUnlockID=999\n");
    catalogue.Load();

    EXPECT_EQ(Names(catalogue), (std::vector<std::string>{"Hawk", "Lynx", "Plain"}));
    EXPECT_EQ(catalogue.Count(), 3);
    EXPECT_EQ(catalogue.Find(OvString("Vault")), nullptr);
    ASSERT_NE(catalogue.Find(OvString("Lynx")), nullptr);
    EXPECT_EQ(catalogue.Find(OvString("Lynx"))->unlockId, 999);
}

TEST_F(ShipCatalogueTest, ShipWithoutKeysGetsEveryDefault)
{
    LoadIni("tubers", "[List]\nNames=Plain\n");
    catalogue.Load();

    const ShipDescription* ship = catalogue.Find(OvString("Plain"));
    ASSERT_NE(ship, nullptr);
    // The filter reads a missing id as -1; the description still gets its own default.
    EXPECT_EQ(ship->unlockId, 1);
    EXPECT_EQ(ship->name, "Plain");
    EXPECT_EQ(ship->modelId, "Plain");
    EXPECT_FLOAT_EQ(ship->speedLevel, 0.9f);
    EXPECT_FLOAT_EQ(ship->speed, 198.5f);
    EXPECT_FLOAT_EQ(ship->acceleration, 96.0f);
    EXPECT_EQ(ship->health, 860);
    EXPECT_FLOAT_EQ(ship->turboAmount, 18.3f);
    EXPECT_EQ(ship->primaryWeapon, "PlasmaBolt");
    EXPECT_EQ(ship->secondaryWeapon, "ContactMine");
    EXPECT_EQ(ship->projector, nullptr);
    for (OvModel* model : ship->models)
        EXPECT_EQ(model, nullptr);
}

TEST_F(ShipCatalogueTest, ListEndsAtTheFirstEmptyField)
{
    // Plain would be a valid ship, but the empty field before it ends the reading.
    LoadIni("tubers", "[List]\nNames=Hawk,Lynx,,Plain\n");
    catalogue.Load();
    EXPECT_EQ(Names(catalogue), (std::vector<std::string>{"Hawk", "Lynx"}));
}

TEST_F(ShipCatalogueTest, LoadStartsAgainFromAnEmptyCatalogue)
{
    LoadIni("tubers", "[List]\nNames=Hawk,Lynx\n");
    catalogue.Load();
    // The second load must replace the first, leaving neither a name listed twice nor a doubled
    // count.
    catalogue.Load();
    EXPECT_EQ(Names(catalogue), (std::vector<std::string>{"Hawk", "Lynx"}));
    EXPECT_EQ(catalogue.Count(), 2);
}

TEST_F(ShipCatalogueTest, LevelsChooseBetweenTheCommonValues)
{
    LoadIni("tubers",
            "[Common]\nSpeed1=150\nSpeed10=250\nHP1=500\nHP10=905\n"
            "Acceleration1=10\nAcceleration10=20\nTurboAmount1=1\nTurboAmount10=2\n"
            "[List]\nNames=Slow,Fast,Beyond,Half\n"
            "[Slow]\nSpeed=0\nHP=1\n"
            "[Fast]\nSpeed=10\nHP=10\n"
            "[Beyond]\nSpeed=12\nAcceleration=15\n"
            "[Half]\nHP=5\nTurbo=5\nModelID=Shared\nPrimary=Swarmer\nSecondary=NukeMine\n");
    catalogue.Load();

    // A level is divided by 10 and used to go from the first value to the last. HP=1 gives 500 +
    // 0.1 * 405 = 540.5, cut to 540, and Speed=12 gives 150 + 1.2 * 100 = 270. Beyond has no HP
    // and Half no Speed, so they get the default level of 0.9: 864.5, cut to 864, and 240.
    struct Case
    {
        const char* ship;
        float speed;
        int32_t health;
    };
    // Level 0 is exactly the first value, 10 exactly the last, above 10 extrapolates; health
    // is truncated (540.5 gives 540).
    const Case cases[] = {
        {"Slow", 150.0f, 540},
        {"Fast", 250.0f, 905},
        {"Beyond", 270.0f, 864},
        {"Half", 240.0f, 702},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ship);
        const ShipDescription* ship = catalogue.Find(OvString(c.ship));
        ASSERT_NE(ship, nullptr);
        EXPECT_FLOAT_EQ(ship->speed, c.speed);
        EXPECT_EQ(ship->health, c.health);
    }
    // Level 15 gives 10 + 1.5 * 10 = 25, so acceleration is not held at its last value either.
    EXPECT_FLOAT_EQ(catalogue.Find(OvString("Beyond"))->acceleration, 25.0f);
    const ShipDescription* half = catalogue.Find(OvString("Half"));
    EXPECT_FLOAT_EQ(half->turboAmount, 1.5f);
    EXPECT_EQ(half->modelId, "Shared");
    EXPECT_EQ(half->primaryWeapon, "Swarmer");
    EXPECT_EQ(half->secondaryWeapon, "NukeMine");
}

TEST_F(ShipCatalogueTest, HealthOfLevelFiveWithTheDefaultCommonValues)
{
    LoadIni("tubers", "[List]\nNames=Mid\n[Mid]\nHP=5\n");
    catalogue.Load();
    // This 700 at level 0.5 and the 860 at the default level of 0.9 both fit 500 + 400 * level.
    EXPECT_EQ(catalogue.Find(OvString("Mid"))->health, 700);
}

OvString Bracketed(const OvString& key) { return OvString("<").Concat(key).ConcatText(">"); }

TEST_F(ShipCatalogueTest, DisplayNameAndDescriptionAreTranslatedKeys)
{
    LoadIni("tubers", "[List]\nNames=Hawk\n");

    catalogue.Load();
    EXPECT_EQ(catalogue.GetDisplayName(OvString("Hawk")), "Ships: Hawk: NAME");
    EXPECT_EQ(catalogue.Find(OvString("Hawk"))->description, "Ships: Hawk: DESC");

    const TextTranslator previous = SetTextTranslator(&Bracketed);
    catalogue.Load();
    // The translator is put back before the names are read, so the brackets expected below prove
    // that Load translates and stores the text. A change of language therefore needs another Load.
    SetTextTranslator(previous);
    EXPECT_EQ(catalogue.GetDisplayName(OvString("Hawk")), "<Ships: Hawk: NAME>");
    EXPECT_EQ(catalogue.GetDisplayName(OvString("Nobody")), "");
    EXPECT_EQ(catalogue.Find(OvString("Nobody")), nullptr);
}

TEST_F(ShipCatalogueTest, CraftWithAnUnknownShipRacesWithTheFirstShip)
{
    LoadIni("tubers", "[List]\nNames=Hawk,Lynx\n");
    catalogue.Load();

    OvDebugTraceCapture capture;
    EXPECT_EQ(catalogue.FindForCraft(OvString("Lynx"))->name, "Lynx");
    // A known ship must leave no trace; only the fallback below reports one.
    EXPECT_TRUE(capture.Traces().empty());
    const ShipDescription* ship = catalogue.FindForCraft(OvString("Ghost"));
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->name, "Hawk");
    EXPECT_TRUE(capture.Contains("MISSING SHIP Ghost"));
}

TEST_F(ShipCatalogueTest, FirstInBucketOrderFollowsTheBucketsNotTheList)
{
    LoadIni("tubers", "[List]\nNames=Hawk,Lynx,Wraith\n");
    catalogue.Load();

    const char* expected = nullptr;
    // One past the last bucket, so the first name always replaces it. The strict comparison below
    // keeps the earlier name if two share a bucket.
    int32_t lowest = OvHashMap<ShipDescription>::kBucketCount;
    for (const char* name : {"Hawk", "Lynx", "Wraith"})
    {
        const int32_t bucket = OvHashBucket(name, static_cast<int32_t>(std::strlen(name)));
        if (bucket < lowest)
        {
            lowest = bucket;
            expected = name;
        }
    }
    ASSERT_NE(catalogue.FirstInBucketOrder(), nullptr);
    EXPECT_EQ(catalogue.FirstInBucketOrder()->name, expected);
}

TEST_F(ShipCatalogueTest, EmptyCatalogueGivesNoShipForACraft)
{
    catalogue.Load();
    EXPECT_EQ(catalogue.FirstInBucketOrder(), nullptr);
    OvDebugTraceCapture capture;
    EXPECT_EQ(catalogue.Count(), 0);
    // With no first ship to fall back on, the result is null, and the missing name is still
    // traced.
    EXPECT_EQ(catalogue.FindForCraft(OvString("Hawk")), nullptr);
    EXPECT_TRUE(capture.Contains("MISSING SHIP Hawk"));
}

// Records what the catalogue asks of the renderer; models are addresses in a pool of bytes.
class RecordingAssetLoader : public ShipAssetLoader
{
public:
    // The depth is what lets LoadModel tell whether it was called between a begin and its end.
    void BeginKeepLoaded() override { calls.push_back("begin"); ++depth; }
    void EndKeepLoaded() override { calls.push_back("end"); --depth; }
    OvModel* LoadModel(const OvString& name, int32_t preset) override
    {
        // The call is logged before the missing names are looked at, so a failed load appears in
        // the list too. The "outside scope" ending makes the exact comparison fail if a load
        // happens without a begin.
        calls.push_back("load " + std::string(name.Text()) + " " + std::to_string(preset) +
                        (depth > 0 ? "" : " outside scope"));
        for (const std::string& missing : missingModels)
            if (missing == name.Text())
                return nullptr;
        ++liveModels;
        // The address only serves as a non-null handle and must never be read as a model. Handles
        // differ until 64 have been given out, then repeat.
        return reinterpret_cast<OvModel*>(&pool[next++ % sizeof pool]);
    }
    void ResolvePreset(OvModel* model, int32_t preset) override
    {
        calls.push_back("preset " + std::to_string(preset));
    }
    void DeleteModel(OvModel* model) override
    {
        calls.push_back("delete");
        --liveModels;
    }
    OvMaterial* GetMaterial(const OvString& name) override
    {
        calls.push_back("material " + std::string(name.Text()));
        return reinterpret_cast<OvMaterial*>(&pool[0]);
    }

    std::vector<std::string> calls;
    std::vector<std::string> missingModels;
    int liveModels = 0;

private:
    int depth = 0;
    size_t next = 0;
    char pool[64] = {};
};

TEST_F(ShipCatalogueTest, LoadModelsLoadsFiveModelsAndTheProjectorInsideOneScope)
{
    // The model id differs from the ship's name, so the expected paths show that the files are
    // chosen by the id.
    LoadIni("tubers", "[List]\nNames=Hawk\n[Hawk]\nModelID=HawkMk2\n");
    catalogue.Load();
    RecordingAssetLoader loader;
    // A missing lights model must not stop the loading: the turbo, invulnerability and projector
    // requests still follow it.
    loader.missingModels = {"Tubers.Models.HawkMk2Lights"};
    catalogue.LoadModels(loader);

    const std::vector<std::string> expected = {
        "begin",
        "load Tubers.Models.HawkMk2 0", "preset 1", "preset 2", "preset 5",
        "load Tubers.Models.HawkMk2QuadDamage 0",
        "load Tubers.Models.HawkMk2Lights 0",
        "load Tubers.Models.HawkMk2Turbo 0", "preset 1",
        "load Tubers.Models.HawkMk2Invulnerability 0",
        "material Tubers.Projectors.HawkMk2",
        "end",
    };
    EXPECT_EQ(loader.calls, expected);

    const ShipDescription* ship = catalogue.Find(OvString("Hawk"));
    EXPECT_NE(ship->models[ShipModelHull], nullptr);
    EXPECT_EQ(ship->models[ShipModelLights], nullptr);
    EXPECT_NE(ship->projector, nullptr);
    EXPECT_EQ(loader.liveModels, 4);

    // Loading again replaces the models; releasing deletes them all.
    catalogue.LoadModels(loader);
    // Still four and not eight, so the earlier models were deleted. The missing fifth was never
    // counted.
    EXPECT_EQ(loader.liveModels, 4);
    catalogue.ReleaseModels(loader);
    EXPECT_EQ(loader.liveModels, 0);
    EXPECT_EQ(ship->models[ShipModelHull], nullptr);
}
}  // namespace
