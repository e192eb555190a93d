/*
 * Loads one sample model out of the built package, checks its frame tree and materials and steps
 * its animation, then feeds malformed source texts to the parser. The first test needs
 * Packages.dat in the folder BinDir returns, so the content must be packed before it runs. The
 * second works on strings alone.
 */
#include "Engine/foundation/OvDataFile.h"
#include "Engine/render/OvAnimodel.h"
#include "Engine/render/OvModel.h"
#include "tools/AnimodelSource.h"
#include "tools/ContentBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
std::filesystem::path BinDir()
{
    const char* dir = std::getenv("KORV_TEST_BIN");
    return dir ? dir : KORV_BUILD_BIN_DIR;
}

TEST(AnimodelSourceTest, TheSampleBeaconLoadsFromThePackageAndTurns)
{
    OvDataFile files((BinDir() / "Packages.dat").string().c_str());
    OvModel model(true);
    ASSERT_TRUE(LoadAnimodel(model, files, "Models.Props.Beacon", true))
        << "the builder packs content/Models/Props/Beacon.frames";
    OvModelFrame* head = model.FindFrame("Head");
    OvModelFrame* lamp = model.FindFrame("LampLeft");
    ASSERT_NE(head, nullptr);
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->Parent(), head);
    ASSERT_NE(model.FindFrame("Column")->mesh, nullptr);
    EXPECT_EQ(model.FindFrame("Column")->mesh->subsetCount, 2);
    EXPECT_EQ(model.FindFrame("Column")->mesh->presetNames[12][1], OvString("Materials.Generic.White"));

    // A quarter of the loop later the lamp on the head's -x side has swung round a quarter turn about y.
    model.AdvanceAnimation(0.0f, nullptr, true);
    const OvVector3 before = lamp->currentMatrix->Translation();
    // Half a second is the quarter loop, so the whole loop lasts two seconds. The lamp's earlier
    // position was copied out first, since this call moves the frame.
    model.AdvanceAnimation(0.5f, nullptr, false);
    const OvVector3 after = lamp->currentMatrix->Translation();
    EXPECT_NEAR(before.x, -0.7f, 1e-3f);
    EXPECT_NEAR(after.x, 0.0f, 1e-3f);
    // From x = -0.7 a quarter turn ends at z = 0.7 or z = -0.7. The absolute value accepts either
    // direction of turning.
    EXPECT_NEAR(std::fabs(after.z), 0.7f, 1e-3f);
    EXPECT_GT(after.y, before.y) << "and bobbed up";
    model.UpdateBounds(true);
    EXPECT_GT(model.sphereRadius, 1.5f);
}

TEST(AnimodelSourceTest, BadSourcesAreRefusedWithTheirLine)
{
    struct Case { const char* text; const char* error; };
    const Case cases[] = {
        {"", "root"},
        {"[frame A]\nparent = B\n", "root"},
        {"[frame A]\n[frame B]\nparent = C\n", "not named before"},
        {"[frame A]\nbox = 1 1\n", "line 2"},
        {"[frame A]\ncolour = 1\n", "unknown key \"colour\""},
        {"[thing]\n", "line 1"},
        {"position = 1 2 3\n", "inside a section"},
        {"[model]\nloop = 0\n", "line 2"},
    };
    for (const Case& c : cases)
    {
        OvFramesSource source;
        std::string error;
        EXPECT_FALSE(ParseFramesSource(c.text, source, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}
}  // namespace
