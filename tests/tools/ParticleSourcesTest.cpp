// Particle sources and sprites: what a source sets, the lines it refuses, the sprite shapes, and the
// particle resources of the built archive read back through the engine with their materials.

#include "Engine/foundation/OvDataFile.h"
#include "Engine/render/OvMaterialRecord.h"
#include "Engine/world/OvNewParticleSystem.h"
#include "tools/ParticleSources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using E = ParticleEmitterDesc;

// Keys before the first [emitter] line set the system, and those after it set the emitter begun
// last. The text also covers both comment signs, a comment behind a value, and values parted by
// commas or by spaces alone.
TEST(ParticleSourceTest, SystemAndEmitterKeysSetTheirValues)
{
    OvNewParticleSystem system;
    std::string error;
    ASSERT_TRUE(ParseParticleSource("; sparks\nmaterial = Materials.Particles.Spark\nradius = 80\nstretch = 1\n"
                                    "localSpace = 1\nmaximum = 12\nvalue2 = 3\n\n[emitter]\nduration = 1.5\nrate = 40, 10\n"
                                    "speed = 6\nbox = 1 2 3\nendColour = 1, 0.5, 0.1, 0.8  # fading orange\n[emitter]\n"
                                    "rate = 2\n",
                                    system, error))
        << error;
    EXPECT_STREQ(system.materialName.Text(), "Materials.Particles.Spark");
    EXPECT_EQ(system.boundingRadiusSetting, 80.0f);
    // The source's key stretch is stored in the member flag1.
    EXPECT_EQ(system.flag1, 1);
    EXPECT_EQ(system.localSpace, 1);
    EXPECT_EQ(system.maximumParticles, 12);
    EXPECT_EQ(system.value2, 3);
    ASSERT_EQ(system.emitters.Count(), 2);
    // An emitter is read as a row of floats in which a key with several values fills neighbouring
    // slots. The rate 40, 10 puts its base at kRate and its spread at kRate + 1, and the box 1 2 3
    // ends at kSpawnBox + 2.
    const ParticleEmitterDesc& first = system.emitters.Front();
    EXPECT_EQ(first[E::kDuration], 1.5f);
    EXPECT_EQ(first[E::kRate], 40.0f);
    EXPECT_EQ(first[E::kRate + 1], 10.0f);
    EXPECT_EQ(first[E::kSpeed], 6.0f);
    EXPECT_EQ(first[E::kSpeed + 1], 0.0f) << "a base alone has no spread";
    EXPECT_EQ(first[E::kSpawnBox + 2], 3.0f);
    EXPECT_EQ(first[E::kEndColour + 3], 0.8f);
    EXPECT_EQ(first[E::kHold], 3.0f) << "unset values keep the defaults";
    // The second [emitter] line opened a new emitter, so its rate of 2 must not overwrite the 40
    // of the first.
    EXPECT_EQ(system.emitters.Back()[E::kRate], 2.0f);
}

TEST(ParticleSourceTest, BadLinesAreRefusedWithTheirNumber)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    for (const Case& c : {Case{"radius 80\n", "line 1: no '='"}, Case{"colour = 1\n", "line 1: cannot read \"colour\""},
                          Case{"\n[emitter]\nrate = 1 2 3\n", "line 3: cannot read \"rate\" of an emitter"},
                          Case{"[emitter]\nbox = 1, 2\n", "line 2"}, Case{"stretch = 2\n", "line 1"},
                          Case{"maximum = -4\n", "line 1"}, Case{"[emitter]\nspeed = fast\n", "line 2"},
                          Case{"[emitter]\nmaterial = X\n", "of an emitter"}, Case{"[emitter]\nrate = nan\n", "line 2"}})
    {
        OvNewParticleSystem system;
        std::string error;
        EXPECT_FALSE(ParseParticleSource(c.text, system, error)) << c.text;
        // Only a fragment is looked for, so most rows fix the line number and leave the rest of
        // the wording free.
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(ParticleSpriteTest, ShapesAndRefusals)
{
    ParticleSprite sprite;
    std::string error;
    // Besides the two sizes, this covers an unknown shape, a colour component above 1 and an
    // unknown key.
    for (const char* bad : {"size 48\n", "size 512\n", "shape star\n", "colour 1 2 0\n", "glow 1\n"})
        EXPECT_FALSE(ParseParticleSprite(bad, sprite, error)) << bad;
    ASSERT_TRUE(ParseParticleSprite("size 16\nshape soft\ncolour 1 0.5 0\n", sprite, error)) << error;
    const std::vector<uint8_t> soft = ParticleSpritePixels(sprite);
    ASSERT_EQ(soft.size(), 16u * 16u * 4u);
    // The row length of 16 is fixed in the lambda, so it fits only sprites of size 16. Alpha is
    // the last of four bytes: pixel (8, 8) has it at (8 * 16 + 8) * 4 + 3 = 547.
    auto alpha = [](const std::vector<uint8_t>& pixels, int x, int y) { return pixels[size_t(y * 16 + x) * 4 + 3]; };
    EXPECT_GT(alpha(soft, 8, 8), 200);
    EXPECT_EQ(alpha(soft, 0, 0), 0) << "the corners are clear";
    EXPECT_EQ(soft[size_t(8 * 16 + 8) * 4 + 2], 255) << "red, stored B, G, R, A";
    // Half of 255 is 127.5, which must round up to 128 and not be cut to 127.
    EXPECT_EQ(soft[size_t(8 * 16 + 8) * 4 + 1], 128);

    // No colour is given this time, and the checks below look at alpha alone.
    ASSERT_TRUE(ParseParticleSprite("size 16\nshape band\n", sprite, error));
    const std::vector<uint8_t> band = ParticleSpritePixels(sprite);
    // Rows 0 and 15 are the two ends of the column, where a fade along v would show. Across the
    // band, column 1 near the edge must be fainter than column 8 in the middle.
    EXPECT_EQ(alpha(band, 8, 0), alpha(band, 8, 15)) << "a band does not fade along v";
    EXPECT_GT(alpha(band, 8, 0), alpha(band, 1, 0));
}

// Every particles resource of the archive reads back, with a material the archive holds.
TEST(BuiltParticleContent, EveryResourceReadsBackWithItsMaterial)
{
    const char* bin = std::getenv("KORV_TEST_BIN");
    const std::filesystem::path directory = bin && *bin ? bin : KORV_BUILD_BIN_DIR;
    OvDataFile archive(OvString((directory / "Packages.dat").string().c_str()));
    for (const char* name :
         {"Assets.Tubers.Trail", "Assets.Tubers.DamageSmoke1", "Assets.Tubers.DamageSmoke2", "Assets.Tubers.DamageSparkies",
          "Assets.Tubers.ScratchSparkies", "Assets.Weapons.MiniGun1", "Assets.Weapons.MiniGun2",
          "Assets.Weapons.MiniGunLight1", "Assets.Weapons.MiniGunLight2", "Assets.Weapons.MiniGunExplosion",
          "Assets.Weapons.VaskEngine", "Assets.Explosions.Sparks01", "Assets.Tubers.TuberPartExplosionSmoke",
          "Assets.Tubers.TuberPartExplosionFire", "Assets.Tubers.BurningTuberPart", "Assets.Maps.Steam", "Assets.Maps.Sparks"})
    {
        SCOPED_TRACE(name);
        OvNewParticleSystem system;
        // An ASSERT here ends the whole test, so the names after a resource that cannot be opened
        // are not tried.
        ASSERT_TRUE(archive.OpenRead(name, ResourceType::Particles));
        ASSERT_TRUE(system.ReadSystemRecord(archive.Stream()));
        // The system's stream is closed before its material is opened through the same archive.
        // The material's name now lives in the system object.
        archive.CloseRead();
        EXPECT_GE(system.emitters.Count(), 1);
        OvMaterialRecord material;
        ASSERT_TRUE(archive.OpenRead(system.materialName, ResourceType::Material)) << system.materialName.Text();
        EXPECT_TRUE(ReadMaterialRecord(archive.Stream(), material));
        archive.CloseRead();
        // The texture is only looked up by name and type; its pixels are not read. Of the
        // material's texture slots, just the first is checked.
        EXPECT_TRUE(archive.Exists(material.textureNames[0], ResourceType::Texture)) << material.textureNames[0].Text();
        // The prefix matches DamageSmoke1 and DamageSmoke2 but not DamageSparkies.
        if (std::string(name).starts_with("Assets.Tubers.DamageSmoke"))
        {
            // Dark smoke shows only blended over the picture: the legacy particle shader name would
            // make the loader turn it additive. It rides with the craft, or racing speed leaves it
            // behind the camera at once.
            EXPECT_STRNE(material.shaderName.Text(), "Shaders.Default.ParticleSystem");
            EXPECT_EQ(material.destinationBlend, 6);
            EXPECT_EQ(system.localSpace, 1);
        }
    }
    // These materials and the shaders below are checked for being present, not for being readable.
    for (const char* material : {"Materials.Trails.Tuber", "MapEditor.Materials.DefaultParticleSystem"})
        EXPECT_TRUE(archive.Exists(material, ResourceType::Material)) << material;
    for (const char* shader : {"Shaders.Default.NewParticleSystem", "Shaders.Special.Trail"})
        EXPECT_TRUE(archive.Exists(shader, ResourceType::Shader)) << shader;
}

}  // namespace
