// The track sources' lights, portals and light map: their keys, the baked light on the tube wall,
// and the lights and portal the sample tube's map carries; the builder's glow and sky textures.

#include "Engine/render/OvDxt1.h"
#include "Engine/world/OvLight.h"
#include "Engine/world/OvPortal.h"
#include "game/race/CMap.h"
#include "tests/game/race/MapTestSupport.h"
#include "tools/MapWriter.h"
#include "tools/TrackTextures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace {

// A ring of radius 200 around the origin, as the sample tube.
const char* const kRing = "point 200 0 0\npoint 0 0 200\npoint -200 0 0\npoint 0 0 -200\nnodes 8\nradius 10\n";

MapSource Parsed(const std::string& extra)
{
    MapSource source;
    std::string error;
    EXPECT_TRUE(ParseMapSource(std::string(kRing) + extra, source, error)) << error;
    return source;
}

std::filesystem::path SourceDir()
{
    const char* dir = std::getenv("KORV_SOURCE_DIR");
    return dir ? dir : KORV_BUILD_SOURCE_DIR;
}

}  // namespace

TEST(TrackLightsTest, KeysAreReadOrRefusedWithTheirLine)
{
    const MapSource source = Parsed("tunnel 0.1 0.3 5 1 0.8 0.6 40\nwarning 0.5 1 0 0 30\n"
                                    "spot 0.6 1 1 1 80 Maps.Materials.TrackSpot\nflare 0.7 1 1 1 40 Glow Flare\n"
                                    "flare 0.8 1 1 1 40 Glow A,B,C,D,E\nportal 0.5 60\nlightmap 16 64\n");
    ASSERT_EQ(source.extras.lights.size(), 9u);
    EXPECT_FLOAT_EQ(source.extras.lights[0].t, 0.1f);
    EXPECT_FLOAT_EQ(source.extras.lights[4].t, 0.3f);  // n lights from t0 to t1, both ends included
    EXPECT_EQ(source.extras.lights[6].material, "Maps.Materials.TrackSpot");
    // One chain texture stands for all five elements; five name one each.
    for (size_t i = 0; i < TrackLight::kFlareElements; ++i)
    {
        EXPECT_EQ(source.extras.lights[7].flare[i], "Flare") << i;
        EXPECT_EQ(source.extras.lights[8].flare[i], std::string(1, char('A' + i))) << i;
    }
    ASSERT_EQ(source.extras.portals.size(), 1u);
    EXPECT_EQ(source.extras.lightMapAlong, 64);

    const char* const refused[] = {"tunnel 0.3 0.1 5 1 1 1 40\n", "tunnel 0 1 0 1 1 1 40\n", "warning 1.5 1 1 1 30\n",
                                   "warning 0.5 1 1 1 -3\n",      "spot 0.5 1 1 1 80\n",      "flare 0.5 1 1 1 40 Glow\n",
                                   "flare 0.5 1 1 1 40 Glow A,B\n", "flare 0.5 1 1 1 40 Glow A,B,,D,E\n", "portal 2 50\n",               "lightmap 3 64\n",          "lightmap 16 5000\n"};
    for (const char* line : refused)
    {
        MapSource source;
        std::string error;
        EXPECT_FALSE(ParseMapSource(std::string(kRing) + line, source, error)) << line;
        EXPECT_NE(error.find("line 7"), std::string::npos) << error;
    }
}

TEST(TrackLightsTest, BakedLightFallsOnTheWallNearItsLamps)
{
    MapSource source = Parsed("tunnel 0.25 0.25 1 1 0.5 0.25 40\nwarning 0.75 1 1 1 40\n");
    constexpr int32_t around = 16, along = 64;
    const std::vector<uint8_t> pixels = BakeTubeLightMap(source, around, along);
    ASSERT_EQ(pixels.size(), size_t(around) * along * 4);
    const auto texel = [&](int32_t i, int32_t j) { return &pixels[(size_t(j) * around + size_t(i)) * 4]; };
    // Under the lamp (a quarter of the lap, the floor at three quarters round): lit in its
    // colour, red strongest; a quarter of a lap on, and under the dynamic warning light, dark.
    const uint8_t* under = texel(around * 3 / 4, along / 4);
    EXPECT_GT(under[2], 100);
    EXPECT_GT(under[2], under[1]);
    EXPECT_GT(under[1], under[0]);
    EXPECT_EQ(under[3], 255);
    EXPECT_EQ(texel(around * 3 / 4, along / 2)[2], 0);
    EXPECT_EQ(texel(around * 3 / 4, along * 3 / 4)[2], 0) << "dynamic lights are not baked";

    // The track actor carries it as DXT1 at the source's size; without the key, no light map.
    OvLightMap lightMap;
    ASSERT_TRUE(BakeTrackLightMap(source, lightMap));
    EXPECT_FALSE(lightMap.HasTexture());
    source.extras.lightMapAround = around, source.extras.lightMapAlong = along;
    ASSERT_TRUE(BakeTrackLightMap(source, lightMap));
    ASSERT_TRUE(lightMap.HasTexture());
    EXPECT_EQ(lightMap.Width(), around);
    EXPECT_EQ(lightMap.Height(), along);
}

using TrackLightsMapTest = MapFolderFixture;

TEST_F(TrackLightsMapTest, SampleTubeCarriesItsLightsPortalAndLightMap)
{
    const std::filesystem::path path = SourceDir() / "content/Maps/Tracks/TestTube.track";
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    MapSource source;
    std::string error;
    ASSERT_TRUE(ParseMapSource(text, source, error)) << error;
    source.trackModel = TrackModelName(path);
    ASSERT_TRUE(WriteMapFile(source, "Maps/LitTube.map", error)) << error;

    CGameMap map;
    ASSERT_TRUE(map.BeginLoad("LitTube"));
    LoadAll(map);
    ASSERT_EQ(map.loaded, 1);
    const OvActor* track = map.FindActorByName("Track");
    ASSERT_NE(track, nullptr);
    EXPECT_TRUE(track->lightMap.HasTexture());

    int32_t steady = 0, pulsing = 0, projectors = 0, glows = 0;
    for (const auto& entry : map.Lights())
    {
        const auto* light = dynamic_cast<const OvLight*>(entry.value);
        ASSERT_NE(light, nullptr);
        EXPECT_EQ(light->fixedPosition, 1);
        if (light->interpolate && light->keyFrames.size() == 3 && light->looping)
            ++pulsing;
        else if (light->projector && !light->projectorMaterialName.IsEmpty())
            ++projectors;
        else if (light->textureSwitch && light->textureSetSwitch && !light->textureName.IsEmpty())
            ++glows;
        else if (!light->dynamic)
            ++steady;
    }
    EXPECT_EQ(steady, 12);
    EXPECT_EQ(pulsing, 1);
    EXPECT_EQ(projectors, 2);
    EXPECT_EQ(glows, 1);

    ASSERT_EQ(map.Portals().Count(), 1);
    const OvPortal* portal = nullptr;
    for (const auto& entry : map.Portals())
        portal = dynamic_cast<const OvPortal*>(entry.value);
    ASSERT_NE(portal, nullptr);
    EXPECT_EQ(portal->enabled, 1);
    EXPECT_EQ(portal->bounded, 1);
    EXPECT_FLOAT_EQ(portal->frontExtent, 60.0f);
}

TEST(TrackTexturesTest, GlowAndSkyAreDrawnWhereTheirSourcesSay)
{
    GlowPattern glow;
    std::string error;
    ASSERT_TRUE(ParseGlowPattern("size 32\ncolour 1 0.5 0\nrays 4\n", glow, error)) << error;
    const std::vector<uint8_t> dot = GlowPixels(glow);
    ASSERT_EQ(dot.size(), size_t(32 * 32 * 4));
    EXPECT_GT(dot[(16 * 32 + 16) * 4 + 3], 200) << "bright at the heart";
    EXPECT_EQ(dot[3], 0) << "clear in the corners";

    SkyPattern sky;
    ASSERT_TRUE(ParseSkyPattern("size 16\nzenith 0 0 1\nhorizon 1 1 1\nground 0 1 0\n", sky, error)) << error;
    OvDdsImage image = SkyImage(sky);
    ASSERT_EQ(image.levelData.size(), 6u);
    const auto centre = [&](int face) { return &image.levelData[size_t(face)][(8 * 16 + 8) * 4]; };
    EXPECT_GT(centre(2)[0], 240);  // +Y: the zenith's blue
    EXPECT_LT(centre(2)[2], 20);
    EXPECT_GT(centre(3)[1], 240);  // -Y: the ground's green
    EXPECT_LT(centre(3)[0], 20);
    EXPECT_GT(centre(4)[2], 150);  // +Z looks at the horizon, white with a little ground below it
    ASSERT_TRUE(CompressImageDxt1(image));
    EXPECT_EQ(image.format, platform::gpu::Format::DXT1);
    EXPECT_EQ(image.levelData[0].size(), platform::gpu::ImageSize(platform::gpu::Format::DXT1, 16, 16));

    // The panorama: twice as wide as high, the zenith along the top row, the ground along the bottom.
    ASSERT_TRUE(ParseSkyPattern("panorama\nsize 16\nzenith 0 0 1\nhorizon 1 1 1\nground 0 1 0\n", sky, error)) << error;
    OvDdsImage panorama = SkyImage(sky);
    EXPECT_EQ(panorama.kind, platform::gpu::TextureKind::Texture2D);
    ASSERT_EQ(panorama.width, 32);
    ASSERT_EQ(panorama.height, 16);
    ASSERT_EQ(panorama.levelData.size(), 1u);
    const auto at = [&](int x, int y) { return &panorama.levelData[0][size_t(y * 32 + x) * 4]; };
    EXPECT_GT(at(5, 0)[0], 240);  // the zenith's blue
    EXPECT_LT(at(5, 0)[2], 20);
    EXPECT_GT(at(20, 15)[1], 240);  // the ground's green
    EXPECT_LT(at(20, 15)[0], 20);
    EXPECT_GT(at(12, 7)[2], 150);  // just above the horizon: whiter, towards its white

    // The shapes: the soft glow fades from its heart, a disc is even to near its rim, a ring is
    // dark at its heart and bright at three quarters out, a hexagon's flat sides stand left and
    // right of it; a grille cuts dark bars across any of them.
    struct ShapeCase
    {
        const char* source;
        // Alpha 0..255 at the centre, at 0.5, 0.75 and 0.95 of the half side to the right, and
        // at 0.9 of it upwards (inside a hexagon's corner, beyond a disc's rim).
        float heart, half, threeQuarters, rightEdge, up;
    };
    const ShapeCase shapes[] = {
        {"size 64\n", 245, 64, 16, 0, 0},
        {"size 64\nshape disc\n", 204, 178, 166, 0, 30},
        {"size 64\nshape ring\n", 0, 0, 204, 0, 0},
        {"size 64\nshape hexagon\n", 140, 140, 140, 0, 140},
    };
    for (const ShapeCase& c : shapes)
    {
        ASSERT_TRUE(ParseGlowPattern(c.source, glow, error)) << error;
        const std::vector<uint8_t> pixels = GlowPixels(glow);
        // Out from the centre to the right (x) or up (y) by a fraction of the half side.
        const auto alphaAt = [&](float x, float y) {
            const int px = std::clamp(int(32.0f + x * 32.0f), 0, 63), py = std::clamp(int(32.0f - y * 32.0f), 0, 63);
            return float(pixels[(size_t(py) * 64 + size_t(px)) * 4 + 3]);
        };
        EXPECT_NEAR(alphaAt(0.0f, 0.0f), c.heart, 30.0f) << c.source;
        EXPECT_NEAR(alphaAt(0.5f, 0.0f), c.half, 30.0f) << c.source;
        EXPECT_NEAR(alphaAt(0.75f, 0.0f), c.threeQuarters, 30.0f) << c.source;
        EXPECT_NEAR(alphaAt(0.95f, 0.0f), c.rightEdge, 30.0f) << c.source;
        EXPECT_NEAR(alphaAt(0.0f, 0.9f), c.up, 30.0f) << c.source;
    }
    ASSERT_TRUE(ParseGlowPattern("size 64\nshape disc\nbars 3\n", glow, error)) << error;
    const std::vector<uint8_t> grille = GlowPixels(glow);
    const auto grilleAlpha = [&](int x, int y) { return grille[(size_t(y) * 64 + size_t(x)) * 4 + 3]; };
    // Three bars each way: at a quarter, half and three quarters across, open between them.
    EXPECT_EQ(grilleAlpha(32, 32), 0) << "the bars cross at the centre";
    EXPECT_EQ(grilleAlpha(32, 24), 0) << "on the vertical bar";
    EXPECT_GT(grilleAlpha(24, 24), 150) << "between the bars";
    EXPECT_EQ(grilleAlpha(16, 24), 0) << "on the next bar";

    for (const char* text : {"size 48\n", "colour 2 0 0\n", "rays 99\n", "sky 1\n", "shape star\n", "bars -1\n", "bars 40\n"})
        EXPECT_FALSE(ParseGlowPattern(text, glow, error)) << text;
    for (const char* text : {"size 1024\n", "sun 0 0 0 1 1 1\n", "zenith 1 1\n", "clouds 3\n"})
        EXPECT_FALSE(ParseSkyPattern(text, sky, error)) << text;
}
