// The rockets' template lights come from ".lamp" sources into light records the game reads.

#include "Engine/foundation/OvDataFile.h"
#include "Engine/world/OvLight.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

TEST(BuiltLightContent, TheRocketLightsReadBackWithTheirSettings)
{
    const char* bin = std::getenv("KORV_TEST_BIN");
    // An empty KORV_TEST_BIN counts as unset and falls back to the build's own folder.
    // Packages.dat must already have been built there.
    const std::filesystem::path directory = bin && *bin ? bin : KORV_BUILD_BIN_DIR;
    OvDataFile archive(OvString((directory / "Packages.dat").string().c_str()));
    struct Case
    {
        const char* name;
        float range;
    };
    for (const Case& c : {Case{"Assets.Weapons.HomingMissile", 40.0f}, Case{"Assets.Weapons.Swarmer", 25.0f}})
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(archive.OpenRead(OvString(c.name), ResourceType::Light));
        OvLight light;
        ASSERT_TRUE(light.ReadLightRecord(archive.Stream()));
        // The one archive object serves both cases, so each record is closed before the next is
        // opened.
        archive.CloseRead();
        EXPECT_EQ(light.lightKind, 2);
        EXPECT_FLOAT_EQ(light.range, c.range);
        // ASSERT, because the next line indexes the first key frame. The count also pins the light
        // to a single frame.
        ASSERT_EQ(light.keyFrames.size(), 1u);
        EXPECT_FLOAT_EQ(light.keyFrames[0].diffuse[0], 1.0f);
    }
}

}  // namespace
