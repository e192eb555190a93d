// The render passes on a recording device: registration and the fixed start order, the device's
// shut-down once per life, and the reflection cube's refresh cadence, faces, switches and failures.

#include "Engine/render/OvBaseRenderer.h"
#include "Engine/render/OvReflectionRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/render/OvCamera.h"
#include "Engine/render/OvMaterial.h"
#include "Engine/render/OvRenderTarget.h"
#include "Engine/render/OvWorldRenderer.h"
#include "tests/Engine/render/RenderTestSupport.h"

namespace gpu = platform::gpu;

namespace
{

// The list is created on first call and shared by the whole test program, so static passes from an
// earlier test can still write to it. Tests rely on the fixture clearing it, not on it being new.
std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

// Passes live as long as the program (the list keeps them), so the test's are static too.
class NotingPass : public OvBaseRenderer
{
public:
    NotingPass(OvRenderPassKind kind, const char* passName) : OvBaseRenderer(kind), name(passName) {}
    // The comma expression discards the void result of push_back and yields true, so a noted start
    // also counts as a successful one.
    bool Initialize() override { return Journal().push_back(std::string("start ") + name), true; }
    void Shutdown() override { Journal().push_back(std::string("shutdown ") + name); }
    void OnLostDevice() override { Journal().push_back(std::string("lost ") + name); }
    void OnResetDevice() override { Journal().push_back(std::string("reset ") + name); }
    const char* name;
};

// Picks the journal lines that begin with the prefix and belong to a test pass, in the order they
// were written, so a result can be compared for order as well as for number. rfind with position 0
// looks at the beginning of the line alone: "start" finds "start test sky" but not "shutdown test
// sky".
std::vector<std::string> Only(const char* prefix)
{
    std::vector<std::string> out;
    for (const std::string& line : Journal())
        if (line.rfind(prefix, 0) == 0 && line.find(" test") != std::string::npos)
            out.push_back(line);
    return out;
}

class RenderPassesTest : public render_test::RenderFixture
{
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        // The links have to be on the device before a test calls Start, since it is through the
        // device that the passes are started, lost, reset and shut down.
        OvAddRenderPassLinks(gRenderDevice.links);
        Journal().clear();
    }
    void TearDown() override
    {
        // The device is a global and one test leaves refraction at 0, so it goes back to 1 here
        // for the tests that follow.
        gRenderDevice.refraction = 1;
        RenderFixture::TearDown();
    }
};

TEST_F(RenderPassesTest, PassesStartInTheFixedOrderWhateverTheirConstructionOrder)
{
    // Built debug first, trail last: the list keeps that order, the start follows the kinds.
    static NotingPass debug(OvRenderPassKind::Debug, "test debug");
    static NotingPass sky(OvRenderPassKind::SkyBox, "test sky");
    static NotingPass trail(OvRenderPassKind::Trail, "test trail");
    const auto& passes = OvRenderPasses();
    // Positions are compared relative to one another, so other passes in the same list do not
    // disturb the check.
    const auto at = [&](OvBaseRenderer* pass) { return std::find(passes.begin(), passes.end(), pass) - passes.begin(); };
    EXPECT_LT(at(&debug), at(&sky));
    EXPECT_LT(at(&sky), at(&trail));

    ASSERT_TRUE(Start());
    // The expected start is the exact reverse of the construction order (debug, sky, trail), so a
    // start that merely walked the list would fail here.
    EXPECT_EQ(Only("start"), (std::vector<std::string>{"start test trail", "start test sky", "start test debug"}));

    // The mode change walks the list; a second shut-down of the device leaves the passes alone.
    ASSERT_TRUE(gRenderDevice.ChangeMode(800, 600, 0, 0, false, 1));
    EXPECT_EQ(Only("lost").size(), 3u);
    EXPECT_EQ(Only("reset").size(), 3u);
    gRenderDevice.Shutdown();
    gRenderDevice.Shutdown();
    // Two shut-downs of the device give three notes, one per test pass, and not six.
    EXPECT_EQ(Only("shutdown").size(), 3u);
}

// One quality level and the calls, counted from 1, in which it is expected to redraw the cube.
struct CadenceCase
{
    int32_t quality;
    std::vector<int> refreshingCalls;  // of calls 1 to 9
};

TEST_F(RenderPassesTest, TheCubeRefreshesByItsQualitysInterval)
{
    // Quality 2 refreshes every seventh call (1, 8, and next 15, beyond the nine made here),
    // quality 3 every fourth (1, 5, 9) and quality 4 on each call.
    const CadenceCase cases[] = {{2, {1, 8}}, {3, {1, 5, 9}}, {4, {1, 2, 3, 4, 5, 6, 7, 8, 9}}};
    ASSERT_TRUE(Start());
    for (const CadenceCase& c : cases)
    {
        SCOPED_TRACE(c.quality);
        // Each round begins from a shut-down renderer, so the cube examined below is the one made
        // for this quality.
        gReflectionRenderer.Shutdown();
        ASSERT_TRUE(gReflectionRenderer.Initialize(c.quality));
        ASSERT_NE(gReflectionRenderer.cube, nullptr);
        EXPECT_EQ(gReflectionRenderer.cube->size, OvReflectionRenderer::kLevels[c.quality].cubeSize);
        // A count far above the longest spacing expected here, seven calls, makes the first call
        // due at every quality in the table.
        gReflectionRenderer.frameCounter = 100;
        std::vector<int> refreshing;
        for (int call = 1; call <= 9; ++call)
        {
            // The callback runs once per face, so a count of zero after Render means the call did
            // not refresh. A due call has to draw all six faces at once instead of spreading them
            // over several calls.
            int faces = 0;
            gReflectionRenderer.Render([&](OvCamera&) { ++faces; });
            if (faces)
            {
                EXPECT_EQ(faces, 6);
                refreshing.push_back(call);
            }
        }
        EXPECT_EQ(refreshing, c.refreshingCalls);
    }
    gReflectionRenderer.Shutdown();
}

TEST_F(RenderPassesTest, ARefreshRendersSixFacesWithTheSwitchesLoweredAndRestoresThem)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(gReflectionRenderer.Initialize(4));
    gReflectionRenderer.SetPosition({5.0f, 6.0f, 7.0f});
    // The ambient colour differs from the 1.0 expected inside the pass, so a missing restore would
    // show.
    gRenderDevice.SetAmbientColor(0.1f, 0.2f, 0.3f, 1.0f);
    const auto before = gWorldRenderer.passSwitches;
    const auto saved = gRenderDevice.GetRenderTarget();
    std::vector<OvVector3> directions, ups;
    // Refraction decides which clear is expected: with it the faces are cleared with stencil 1,
    // without it the stencil is left out.
    for (uint8_t refraction : {1, 0})
    {
        SCOPED_TRACE(int(refraction));
        gRenderDevice.refraction = refraction;
        directions.clear();
        ups.clear();
        // The counts below must cover this round alone. Otherwise the six stencil clears of the
        // first round would still be found in the second, where none is expected.
        recording->ClearCalls();
        // These checks run in the middle of the refresh, once per face, because the lowered
        // switches, the ambient colour and the bound face can be seen only before Render puts them
        // back.
        gReflectionRenderer.Render([&](OvCamera& camera) {
            directions.push_back(camera.direction);
            ups.push_back(camera.up);
            EXPECT_EQ(camera.position.x, 5.0f);
            EXPECT_TRUE(gReflectionRenderer.inPass);
            EXPECT_EQ(gRenderDevice.ambientColor[0], 1.0f);
            EXPECT_EQ(gWorldRenderer.passSwitches[OvWorldRenderer::kTransparentPass], 0);
            EXPECT_EQ(gWorldRenderer.passSwitches[OvWorldRenderer::kLensFlarePass], 0);
            EXPECT_EQ(gWorldRenderer.passSwitches[OvWorldRenderer::kOpaquePass], 1);
            // The direction was pushed above, so size() - 1 is the index of the current face: 0
            // during the first callback, 5 during the last.
            EXPECT_EQ(gRenderDevice.GetRenderTarget(), gReflectionRenderer.cube->surfaces[directions.size() - 1]);
        });
        // The size is asserted first because the next lines index elements 2 and 5.
        ASSERT_EQ(directions.size(), 6u);
        EXPECT_EQ(directions[2].y, 1.0f);  // +y looks up with -z as its up
        EXPECT_EQ(ups[2].z, -1.0f);
        EXPECT_EQ(directions[5].z, -1.0f);
        EXPECT_EQ(recording->Count(refraction ? "Clear target 0x00000000 depth 1.000000 stencil 1"
                                              : "Clear target 0x00000000 depth 1.000000"),
                  6);
        // The clear text without a stencil is also the beginning of the one with it, so a separate
        // count of zero tells the two apart.
        if (!refraction)
            EXPECT_EQ(recording->Count("Clear target 0x00000000 depth 1.000000 stencil"), 0);
        EXPECT_EQ(gWorldRenderer.passSwitches, before);
        EXPECT_FALSE(gReflectionRenderer.inPass);
        EXPECT_FLOAT_EQ(gRenderDevice.ambientColor[2], 0.3f);
        EXPECT_EQ(gRenderDevice.GetRenderTarget(), saved);
    }
    EXPECT_EQ(gReflectionRenderer.camera->fieldOfView, OvReflectionRenderer::kFieldOfView);
    EXPECT_EQ(gReflectionRenderer.camera->farPlane, 250.0f);
    gReflectionRenderer.Shutdown();
}

TEST_F(RenderPassesTest, AFailedCubeLeavesQualityOneAndNoRefresh)
{
    recording->caps.maxTextureSize = 32;  // the 64-texel cube of quality 3 cannot be made
    ASSERT_TRUE(Start());
    // Initialize still reports success when the cube cannot be made. The renderer drops to quality
    // 1 and goes on without a cube, and Render then makes no callbacks.
    ASSERT_TRUE(gReflectionRenderer.Initialize(3));
    EXPECT_EQ(gReflectionRenderer.quality, 1);
    EXPECT_EQ(gReflectionRenderer.cube, nullptr);
    EXPECT_EQ(gReflectionRenderer.CubeTexture(), nullptr);
    int faces = 0;
    gReflectionRenderer.Render([&](OvCamera&) { ++faces; });
    EXPECT_EQ(faces, 0);

    // The option only stores the quality; the next reset builds the cube of that size.
    gReflectionRenderer.SetQuality(2);
    EXPECT_EQ(gReflectionRenderer.cube, nullptr);
    gReflectionRenderer.OnLostDevice();
    gReflectionRenderer.OnResetDevice();
    ASSERT_NE(gReflectionRenderer.cube, nullptr);
    // Quality 2 needs 32 texels, which just fits the limit of 32 set above.
    EXPECT_EQ(gReflectionRenderer.cube->size, 32);
    EXPECT_EQ(gReflectionRenderer.CubeTexture()->texture, gReflectionRenderer.cube->texture);
    gReflectionRenderer.Shutdown();
}

// A dynamic reflector asks for the environment bit from quality 2 on and binds the live cube there;
// at quality 1, or when the cube could not be made, it binds its own cube map, and with none it
// clears stage 4 rather than sample a cube an earlier draw left there.
TEST_F(RenderPassesTest, ADynamicReflectorBindsTheLiveCubeElseItsOwnCube)
{
    recording->caps.maxTextureSize = 32;  // a quality-3 cube (64 texels) cannot be made
    ASSERT_TRUE(Start());
    gpu::TextureDesc desc;
    desc.kind = gpu::TextureKind::Cube;
    desc.width = desc.height = 4;
    // Two separate cubes, so that the handle found on stage 4 tells whether the material bound its
    // own or left the earlier one in place.
    OvTexture own, stale;
    own.kind = stale.kind = OvTextureKindCube;
    own.texture = Device().CreateTexture(desc);
    stale.texture = Device().CreateTexture(desc);
    ASSERT_TRUE(own.texture && stale.texture);
    enum Bound { kLive, kOwn, kNone };
    // The environment bit is expected when the material has its own cube, or when it is dynamic
    // and the quality is at least 2. It does not depend on whether the live cube could be made,
    // which is why the last row has the bit set and yet binds nothing.
    struct Case
    {
        const char* what;
        int32_t quality;
        bool dynamic, hasOwnCube, environmentBit;
        Bound bound;
    } const cases[] = {
        {"live cube", 2, true, false, true, kLive},
        {"live cube over its own", 2, true, true, true, kLive},
        {"quality 1: its own cube", 1, true, true, true, kOwn},
        {"quality 1 without a cube of its own: no environment", 1, true, false, false, kNone},
        {"not dynamic: its own cube", 2, false, true, true, kOwn},
        {"cube failed: its own cube", 3, true, true, true, kOwn},
        {"cube failed, none of its own: stage cleared", 3, true, false, true, kNone},
    };
    const OvMatrix world = OvMatrix::Identity();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gReflectionRenderer.Shutdown();
        ASSERT_TRUE(gReflectionRenderer.Initialize(c.quality));
        // The device keeps the requested quality. In the rows with quality 3 the renderer itself
        // has fallen back to 1, and the material has to cope with that difference.
        gRenderDevice.reflectionQuality = c.quality;
        OvMaterial mirror;
        mirror.dynamicReflection = c.dynamic ? 1 : 0;
        mirror.textures[4] = c.hasOwnCube ? &own : nullptr;
        gWorldRenderer.BeginView(nullptr);
        const OvDrawItem* item = gWorldRenderer.Submit(&mirror, nullptr, nullptr, nullptr, 0, &world, nullptr);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ((item->mask & kMaskEnvironment) != 0, c.environmentBit);

        // Stage 4 starts out holding the stale cube, so a BindTextures that did nothing would
        // match none of the three expected results.
        gRenderDevice.SetTexture(4, &stale);
        mirror.BindTextures(kMaskEnvironment, nullptr, 0);
        const gpu::TextureHandle bound = Device().GetTexture(4);
        if (c.bound == kLive)
        {
            ASSERT_NE(gReflectionRenderer.cube, nullptr);
            EXPECT_EQ(bound, gReflectionRenderer.cube->texture);
        }
        else
            EXPECT_EQ(bound, c.bound == kOwn ? own.texture : gpu::TextureHandle{});
        mirror.textures[4] = nullptr;
    }
    gWorldRenderer.BeginView(nullptr);
    // The last row left the global device at quality 3, so it is set back before the next test.
    gRenderDevice.reflectionQuality = 2;
    gReflectionRenderer.Shutdown();
    Device().DestroyTexture(own.texture);
    Device().DestroyTexture(stale.texture);
    // The handles are cleared after the device destroyed the textures, so neither object still
    // names a dead texture when it goes out of scope.
    own.texture = stale.texture = {};
}

TEST_F(RenderPassesTest, DuringARefreshDynamicReflectorsStayOutAndDrawsCarryNoFeatures)
{
    ASSERT_TRUE(Start());
    OvMaterial reflector, plain;
    reflector.dynamicReflection = 1;
    // This texture has no device object behind it; a filled slot is enough to raise the feature
    // bit.
    OvTexture glow;
    plain.textures[3] = &glow;  // a feature bit outside the cube
    const OvMatrix world = OvMatrix::Identity();
    gWorldRenderer.BeginView(nullptr);
    // Both materials are submitted outside a refresh first, which shows that the later differences
    // come from inPass alone.
    OvDrawItem* outside = gWorldRenderer.Submit(&plain, nullptr, nullptr, nullptr, 0, &world, nullptr);
    ASSERT_NE(outside, nullptr);
    EXPECT_NE(outside->mask & kMaskGlow, 0);
    EXPECT_NE(gWorldRenderer.Submit(&reflector, nullptr, nullptr, nullptr, 0, &world, nullptr), nullptr);

    // The flag is raised by hand, so Submit is tested without running a real refresh.
    gReflectionRenderer.inPass = 1;
    EXPECT_EQ(gWorldRenderer.Submit(&reflector, nullptr, nullptr, nullptr, 0, &world, nullptr), nullptr);
    OvDrawItem* inside = gWorldRenderer.Submit(&plain, nullptr, nullptr, nullptr, 0, &world, nullptr);
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->mask & kMaskGlow, 0);
    // The renderer is global, and a flag left raised would keep dynamic reflectors out of later
    // tests too.
    gReflectionRenderer.inPass = 0;
    gWorldRenderer.BeginView(nullptr);
}

}  // namespace
