// Every resource the game names while it starts and while a race preloads is in the package the
// build packs: a missing one would only show as a trace in the log (and a default in its place).
// Names the code builds itself (the shared weapon models, the ships' projector materials) come from
// the code; the fixed names of the engine's and the HUD's start-up are listed here.

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDataFile.h"
#include "Engine/world/OvWorld.h"
#include "game/frontend/CStartPhases.h"
#include "game/race/ShipCatalogue.h"
#include "tests/game/frontend/MenuTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Wanted
{
    std::string name;
    ResourceType type;
};

// Models load from a mesh or an animated model of the name.
bool HasModel(OvVirtualFileSystem& archive, const OvString& name)
{
    return archive.Exists(name, ResourceType::Mesh) || archive.Exists(name, ResourceType::AniModel);
}

// Records what the ship catalogue asks for, loading nothing.
class NamingLoader : public ShipAssetLoader
{
public:
    void BeginKeepLoaded() override {}
    void EndKeepLoaded() override {}
    OvModel* LoadModel(const OvString& name, int32_t) override
    {
        models.emplace_back(name.Text());
        return nullptr;
    }
    void ResolvePreset(OvModel*, int32_t) override {}
    void DeleteModel(OvModel*) override {}
    OvMaterial* GetMaterial(const OvString& name) override
    {
        materials.emplace_back(name.Text());
        return nullptr;
    }

    std::vector<std::string> models, materials;
};

class StartUpResourcesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OvConfig::Destroy();
        archive.reset(OpenPackedArchive());
        OvConfig::LoadFrom(*archive, OvString(""));
    }
    void TearDown() override { OvConfig::Destroy(); }

    std::unique_ptr<OvDataFile> archive;
};

}  // namespace

TEST_F(StartUpResourcesTest, EngineAndHudStartUpNamesAreAllPacked)
{
    const Wanted wanted[] = {
        // The shader manager's defaults and the projected-light pass.
        {"Shaders.Default.ColorOnly", ResourceType::Shader},
        {"Shaders.Default.AlphaFalloff", ResourceType::Shader},
        {"Shaders.Default.Billboard", ResourceType::Shader},
        {"Shaders.Default.NewParticleSystem", ResourceType::Shader},
        {"Shaders.Default.SharedHandles", ResourceType::Shader},
        {"Shaders.Special.Trail", ResourceType::Shader},
        {"Shaders.Projectors.ProjectorSpot", ResourceType::Shader},
        {"Shaders.Projectors.ProjectorOmni", ResourceType::Shader},
        // The material and mesh managers' defaults.
        {"Materials.Editor.Light", ResourceType::Material},
        {"Materials.Editor.Selection", ResourceType::Material},
        {"MapEditor.Materials.DefaultParticleSystem", ResourceType::Material},
        {"MapEditor.Geometry.Box", ResourceType::Mesh},
        // The first world's editor resources.
        {OvWorld::kEditorMaterial, ResourceType::Material},
        // The race HUD's sounds.
        {"Sounds.Interface.HeartBeat", ResourceType::Ogg},
        {"Sounds.Interface.TimeEndingText", ResourceType::Ogg},
        {"Sounds.Interface.Hit", ResourceType::Ogg},
        {"Sounds.Interface.ImmortalHit", ResourceType::Ogg},
        {"Sounds.Interface.Lock", ResourceType::Ogg},
        {"Sounds.Interface.Warning", ResourceType::Ogg},
        {"Sounds.Interface.Locking", ResourceType::Ogg},
        {"Sounds.Interface.Locked", ResourceType::Ogg},
    };
    for (const Wanted& w : wanted)
        EXPECT_TRUE(archive->Exists(OvString(w.name.c_str()), w.type)) << w.name << " is not packed";
    for (const char* model : OvWorld::kEditorModels)
        EXPECT_TRUE(HasModel(*archive, OvString(model))) << model << " is not packed";
}

TEST_F(StartUpResourcesTest, RacePreloadNamesAreAllPacked)
{
    for (const char* model : kSharedWeaponModels)
        EXPECT_TRUE(HasModel(*archive, OvString(model))) << model << " is not packed";

    // Every ship the catalogue lists: its models and its craft projector's material.
    gShipCatalogue.Load();
    ASSERT_GT(gShipCatalogue.Count(), 0);
    NamingLoader loader;
    gShipCatalogue.LoadModels(loader);
    EXPECT_EQ(loader.materials.size(), size_t(gShipCatalogue.Count()));
    for (const std::string& material : loader.materials)
        EXPECT_TRUE(archive->Exists(OvString(material.c_str()), ResourceType::Material)) << material << " is not packed";
    EXPECT_EQ(loader.models.size(), size_t(gShipCatalogue.Count() * ShipModelSlotCount));
    for (const std::string& model : loader.models)
        EXPECT_TRUE(HasModel(*archive, OvString(model.c_str()))) << model << " is not packed";
}

// The announcer's cues a race plays: the laps still to go (2 up to one less than the longest race
// the single-race page offers), the final lap, the finish, and the kill streaks (2 to 20 in a row).
TEST_F(StartUpResourcesTest, RaceVoicesAreAllPacked)
{
    std::vector<std::string> wanted = {"Sounds.Voice.LapsRemaining", "Sounds.Voice.Lap1Remaining",
                                       "Sounds.Voice.EndYouWin",     "Sounds.Voice.EndYouLose",
                                       "Sounds.Voice.EndFirstPlace", "Sounds.Voice.EndSecondPlace",
                                       "Sounds.Voice.EndThirdPlace"};
    const OvString lapCounts = *OvConfig::GetString(OvString("game.GamePlay.LapCounts"), OvString("1"));
    int32_t longest = 1;
    for (int32_t field = 0; !lapCounts.Field(',', field).IsEmpty(); ++field)
        longest = std::max(longest, int32_t(lapCounts.Field(',', field).ToInt(10)));
    EXPECT_GE(longest, 3) << "the sample offers races of several laps";
    for (int32_t remaining = 2; remaining < longest; ++remaining)
        wanted.push_back("Sounds.Voice.Laps" + std::to_string(remaining));
    for (int32_t streak = 2; streak <= 20; ++streak)
        wanted.push_back("Sounds.Voice.MultiKill" + std::to_string(streak));
    for (const std::string& name : wanted)
        EXPECT_TRUE(archive->Exists(OvString(name.c_str()), ResourceType::Ogg)) << name << " is not packed";
}
