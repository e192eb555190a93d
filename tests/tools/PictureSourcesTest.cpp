/*
 * Checks the parser of picture sources against texts with one mistake each, then parses and draws
 * the source file of each listed weapon. The drawn pictures are compared only with one another,
 * and the archive is asked only whether it holds a texture of the matching name. The second test
 * needs both the source tree's content directory and a built Packages.dat; environment variables
 * can point to either.
 */
#include "tools/PictureSources.h"

#include "Engine/foundation/OvDataFile.h"
#include "tests/Engine/foundation/FileTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace {

// Each name serves twice: PlasmaBolt is the file PlasmaBolt.picture and the resource
// Pickups.Pictures.PlasmaBolt. A weapon missing from this list goes unchecked.
constexpr const char* kWeaponNames[] = {
    "PlasmaBolt",   "DoubleBolt",      "HomingMissile", "QuantumBolt",   "Swarmer",        "SlowingRocket",
    "Translocator", "Minigun",         "FFG",           "NuclearWarhead", "ContactMine",   "SingularityMine",
    "HomingMine",   "ProximityMine",   "ForceFieldMine", "MotionMine",   "StealthMine",    "NukeMine",
    "ElectricMine", "EMPMine",
};

// A variable that is set but empty counts as unset, so it cannot produce an empty path.
std::string EnvironmentPath(const char* variable, const char* fallback)
{
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0' ? value : fallback;
}

// Rows lie one after another, four bytes to a pixel with alpha last. The coordinates are not
// checked, so they must stay below kPictureSide.
uint8_t Alpha(const std::vector<uint8_t>& bgra, int x, int y) { return bgra[(size_t(y) * kPictureSide + x) * 4 + 3]; }

TEST(PictureSource, AuthoringMistakesAreNamed)
{
    // The counts 0 and 9 sit just outside the range on either side, and a word in place of a
    // number gets the same message as they do.
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"count = 2\n", "no shape"},
        {"shape = star\n", "unknown shape \"star\""},
        {"shape = mine\ncount = 0\n", "count must be 1 to 8"},
        {"shape = mine\ncount = 9\n", "count must be 1 to 8"},
        {"shape = mine\ncount = two\n", "count must be 1 to 8"},
        {"shape = bolt\ncolour = 1, 2\n", "colour must be three values"},
        {"shape = bolt\ncolour = 1, 2, 300\n", "colour values run from 0 to 255"},
        {"shape = bolt\nsize = 3\n", "unknown key \"size\""},
        {"shape bolt\n", "no '='"},
    };
    for (const auto& c : cases)
    {
        PictureSource source;
        std::string error;
        EXPECT_FALSE(ParsePictureSource(c.text, source, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave " << error;
    }
    PictureSource source;
    std::string error;
    // With CR LF line ends the shape must still compare equal to bolt, without a trailing carriage
    // return.
    ASSERT_TRUE(ParsePictureSource("; a bolt\r\nshape = bolt\r\ncount = 3\ncolour = 10, 20, 30\n", source, error)) << error;
    EXPECT_EQ(source.shape, "bolt");
    EXPECT_EQ(source.count, 3);
    EXPECT_EQ(source.colour[2], 30);
}

// Every weapon has its picture: a plate with clear corners, each unlike the others, packed into
// the archive as the texture the HUD asks for.
TEST(PictureSource, EveryWeaponHasItsOwnPicture)
{
    const std::filesystem::path content =
        std::filesystem::path(EnvironmentPath("KORV_SOURCE_DIR", KORV_BUILD_SOURCE_DIR)) / "content";
    const std::filesystem::path bin = EnvironmentPath("KORV_TEST_BIN", KORV_BUILD_BIN_DIR);
    OvDataFile archive(OvString((bin / "Packages.dat").string().c_str()));
    ASSERT_TRUE(archive.Open());
    // Holds whole pixel arrays, so two weapons with identical pictures fall together into one
    // entry and the size comparison after the loop fails.
    std::set<std::vector<uint8_t>> pictures;
    for (const char* name : kWeaponNames)
    {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes = ReadWholeFile(content / "Pickups/Pictures" / (std::string(name) + ".picture"));
        PictureSource source;
        std::string error;
        ASSERT_TRUE(ParsePictureSource(std::string(bytes.begin(), bytes.end()), source, error)) << error;
        const std::vector<uint8_t> picture = DrawPicture(source);
        ASSERT_EQ(picture.size(), size_t(kPictureSide) * kPictureSide * 4);
        // Two opposite corners stand for all four. They must be fully clear and the centre fully
        // opaque.
        EXPECT_EQ(Alpha(picture, 0, 0), 0);
        EXPECT_EQ(Alpha(picture, kPictureSide - 1, kPictureSide - 1), 0);
        EXPECT_EQ(Alpha(picture, kPictureSide / 2, kPictureSide / 2), 255);
        pictures.insert(picture);
        EXPECT_NE(archive.Lookup(OvString("Pickups.Pictures.").ConcatText(name), ResourceType::Texture), nullptr);
    }
    EXPECT_EQ(pictures.size(), std::size(kWeaponNames));
}

}  // namespace
