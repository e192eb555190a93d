// The render device over a recording platform device: creation and its failures, the mode lists,
// mode changes with the loss and reset fan-out, the frame, and the state helpers and switches.

#include "Engine/render/OvRenderDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Engine/foundation/OvConfig.h"
#include "platform/system/System.h"

namespace gpu = platform::gpu;

namespace
{

// Each test drives a real OvRenderDevice whose factory hands out recording devices. Results are
// read from three places: sampler and render states through Device(), the creation settings in
// `requested`, and the order of hook calls in `calls`.
class OvRenderDeviceTest : public ::testing::Test
{
protected:
    // Tests also call this in mid-body to start over with a fresh device, so it clears the
    // counters and lists itself. Hooks and fields set on the previous renderDevice are gone
    // afterwards, and so are changes made to the old recording's caps.
    void SetUp() override
    {
        // The scripted backend lets a test set the desktop size and the focus by hand; Reset drops
        // what an earlier test scripted.
        platform::system::UseBackend(platform::system::Backend::Scripted);
        platform::system::scripted::Reset();
        failingCreations = 0;
        requested.clear();
        calls.clear();
        recording = std::make_shared<gpu::Recording>();
        renderDevice = std::make_unique<OvRenderDevice>();
        // The lambda captures the fixture and reads `recording` when it is called, so a test can
        // still change recording->caps between SetUp and Create.
        renderDevice->deviceFactory = [this](void*, const gpu::PresentSettings& settings, std::string* error) {
            // Noted before the refusal check, so refused attempts count as well: one refusal
            // followed by a success leaves two entries.
            requested.push_back(settings);
            // Counts down per attempt: with 1 the first creation is refused and the second
            // succeeds, with 2 both are refused. A refusal needs a null device as well as the
            // text.
            if (failingCreations > 0)
            {
                --failingCreations;
                *error = "refused";
                return std::unique_ptr<gpu::Device>();
            }
            return gpu::CreateRecordingDevice(recording, settings);
        };
    }

    void TearDown() override
    {
        // Members are destroyed in reverse order of declaration, so `calls` would go before
        // renderDevice. Left to the fixture's destructor, the device's shut-down hooks would
        // append to a vector that no longer exists.
        renderDevice.reset();  // its shut-down still reaches the fixture's hooks
        // The option lives in the global OvConfig and outlasts the fixture, so it is put back to
        // off for the next test.
        SetLogoOption(false);
    }

    // Replaces the option through the same text loader that the shipped build options go through
    // further down. SetUp doesn't touch the option, so a value set here survives a restart of the
    // fixture within a test.
    static void SetLogoOption(bool on)
    {
        const std::string text = std::string("[Options]\nRenderMorvantaAndBrenxLogos=") + (on ? "1" : "0") + "\n";
        OvConfig::LoadText("build", text.data(), int32_t(text.size()));
    }

    // The defaults ask for 1024 x 768 without multisampling. The null first argument will do here
    // because the fixture's factory ignores the pointer it receives.
    bool Create(int width = 1024, int height = 768, int type = 0, uint32_t quality = 0, int mode = 1)
    {
        return renderDevice->Create(nullptr, width, height, type, quality, true, mode, 2, true);
    }

    // Names the fan-out entries as they are called.
    void RecordFanOut()
    {
        // Tests call this after Create, so that `calls` holds only what the step under test
        // triggers. It overwrites hooks set before it, and a later SetUp discards these in turn.
        OvRenderDeviceLinks& links = renderDevice->links;
        // The outer lambda builds one hook per name. The inner one keeps only the pointer, which
        // is enough because the names passed in are string literals and live as long as the
        // program.
        auto note = [this](const char* name) { return [this, name] { calls.emplace_back(name); }; };
        renderDevice->lostCallback = note("lostCallback");
        renderDevice->resetCallback = note("resetCallback");
        links.canvasLost = note("canvasLost");
        links.canvasReset = note("canvasReset");
        links.canvasRelease = note("canvasRelease");
        links.shadersLost = note("shadersLost");
        links.shadersReset = note("shadersReset");
        links.renderTargetsRelease = note("renderTargetsRelease");
        links.renderTargetsRecreate = note("renderTargetsRecreate");
        links.postProcessingRelease = note("postProcessingRelease");
        links.initPostProcessing = note("initPostProcessing");
        links.passesLost = note("passesLost");
        links.passesReset = note("passesReset");
        links.passesShutdown = note("passesShutdown");
        links.moviesLost = note("moviesLost");
        links.moviesReset = note("moviesReset");
        links.moviesClose = note("moviesClose");
        links.uiBackLayer = note("uiBackLayer");
        links.uiMiddleLayer = note("uiMiddleLayer");
        links.uiFrontLayer = note("uiFrontLayer");
        links.canvasBegin = note("canvasBegin");
        links.canvasFlush = note("canvasFlush");
    }

    // Needs a successful Create first: the pointer is dereferenced without a check.
    gpu::Device& Device() { return *renderDevice->GetDevice(); }
    uint32_t Sampler(int stage, gpu::SamplerState state) { return Device().GetSamplerState(stage, state); }

    // Shared with the recording device, so a test can set capabilities before the device exists
    // and read its calls afterwards.
    std::shared_ptr<gpu::Recording> recording;
    std::unique_ptr<OvRenderDevice> renderDevice;
    std::vector<gpu::PresentSettings> requested;
    int failingCreations = 0;
    std::vector<std::string> calls;
};

TEST_F(OvRenderDeviceTest, CreateSetsGlobalsCapsAndStartingStates)
{
    ASSERT_TRUE(Create(1280, 1024));
    EXPECT_TRUE(renderDevice->created);
    EXPECT_EQ(OvBackBufferWidth, 1280);
    EXPECT_EQ(OvBackBufferHeight, 1024);
    // 1280 / 1024 = 1.25, taken from the size actually created.
    EXPECT_FLOAT_EQ(renderDevice->aspectRatio, 1.25f);
    EXPECT_TRUE(renderDevice->projectionRebuild);
    EXPECT_FALSE(renderDevice->cameraSeen);
    EXPECT_EQ(renderDevice->clearColor, 0xFF000000u);
    EXPECT_TRUE(renderDevice->supportsPs30);
    EXPECT_TRUE(renderDevice->supportsG16R16FTarget);
    EXPECT_TRUE(renderDevice->supportsA16B16G16R16FTarget);
    // Both depth surfaces exist even though no multisampling was asked for, and the multisample
    // one is the one bound at the start.
    EXPECT_TRUE(renderDevice->plainDepthSurface);
    EXPECT_TRUE(renderDevice->multisampleDepthSurface);
    EXPECT_EQ(Device().GetDepthStencilSurface(), renderDevice->multisampleDepthSurface);
    EXPECT_EQ(Device().GetRenderState(gpu::RenderState::StencilEnable), 0u);
    EXPECT_EQ(Device().GetRenderState(gpu::RenderState::AlphaBlendEnable), 0u);
    EXPECT_EQ(Device().GetRenderState(gpu::RenderState::ZEnable), 1u);
    // A second Create only takes the new settings.
    EXPECT_TRUE(renderDevice->Create(nullptr, 640, 480, 0, 0, false, 2, 2, true));
    // The 640 x 480 of the second call doesn't resize anything, and the factory isn't asked again:
    // `requested` still has its single entry.
    EXPECT_EQ(OvBackBufferWidth, 1280);
    EXPECT_EQ(renderDevice->windowMode, 2);
    EXPECT_EQ(requested.size(), 1u);
}

TEST_F(OvRenderDeviceTest, CreateFailuresLeaveTheirTexts)
{
    // Without a factory there is nothing to create a device with, and Create ends with a text of
    // its own rather than calling an empty function.
    renderDevice->deviceFactory = nullptr;
    EXPECT_FALSE(Create());
    EXPECT_STREQ(renderDevice->lastError.Text(), "Error: Invalid DirectX version");

    SetUp();
    // Two refusals are needed to make Create fail, since a single one is caught by the 800 x 600
    // retry.
    failingCreations = 2;
    EXPECT_FALSE(Create());
    EXPECT_STREQ(renderDevice->lastError.Text(), "Error: Cannot create DirectX device");

    SetUp();
    // Here the factory does deliver a device, but the missing depth format still ends Create, and
    // `created` must stay false.
    recording->caps.depthStencilD24S8 = false;
    EXPECT_FALSE(Create());
    EXPECT_STREQ(renderDevice->lastError.Text(), "Error: No support for D24S8 Stencil Format");
    EXPECT_FALSE(renderDevice->created);
}

TEST_F(OvRenderDeviceTest, FirstFailureFallsBackTo800x600WithoutMultisampling)
{
    // Only the first attempt is refused. The retry drops both the size and the four samples, and
    // the globals, the multisample type and the aspect ratio must then describe the retry, not the
    // request.
    failingCreations = 1;
    ASSERT_TRUE(Create(1920, 1080, 4, 0));
    ASSERT_EQ(requested.size(), 2u);
    EXPECT_EQ(requested[0].width, 1920);
    EXPECT_EQ(requested[0].multisampleSamples, 4);
    EXPECT_EQ(requested[1].width, 800);
    EXPECT_EQ(requested[1].height, 600);
    EXPECT_EQ(requested[1].multisampleSamples, 0);
    EXPECT_TRUE(renderDevice->fellBackTo800x600);
    EXPECT_EQ(OvBackBufferWidth, 800);
    EXPECT_EQ(OvBackBufferHeight, 600);
    EXPECT_EQ(renderDevice->multisampleType, 0);
    EXPECT_FLOAT_EQ(renderDevice->aspectRatio, 800.0f / 600.0f);
}

TEST_F(OvRenderDeviceTest, ManagerFailuresEndCreateWithoutText)
{
    std::vector<std::string> order;
    OvRenderDeviceLinks& links = renderDevice->links;
    // Builds a hook that notes its name and returns the given result, so `order` shows how far
    // Create came.
    auto step = [&order](const char* name, bool result) {
        return [&order, name, result] {
            order.emplace_back(name);
            return result;
        };
    };
    links.initTextures = step("textures", true);
    links.loadSharedShaders = step("sharedShaders", true);
    links.initCanvas = step("canvas", true);
    links.loadDefaultShaders = step("defaultShaders", true);
    // The one step that reports failure. Meshes and renderers are hooked as well, and their
    // absence from `order` proves that Create stops at the first false.
    links.initMaterials = step("materials", false);
    links.initMeshes = step("meshes", true);
    links.initRenderers = [&order](int32_t quality) { order.push_back("renderers " + std::to_string(quality)); };
    EXPECT_FALSE(Create());
    EXPECT_EQ(order, (std::vector<std::string>{"textures", "sharedShaders", "canvas", "defaultShaders", "materials"}));
    // The text stays empty, so a caller has to go by the return value for this kind of failure.
    EXPECT_STREQ(renderDevice->lastError.Text(), "");

    order.clear();
    // Starts over with only some links set. Create still succeeds, so an unset init link is passed
    // over and doesn't count as a failure.
    SetUp();
    renderDevice->links.initTextures = step("textures", true);
    renderDevice->links.initMeshes = step("meshes", true);
    renderDevice->links.initRenderers = [&order](int32_t quality) { order.push_back("renderers " + std::to_string(quality)); };
    renderDevice->links.reflectionQualityChanged = [&order](int32_t quality) {
        order.push_back("reflection " + std::to_string(quality));
    };
    EXPECT_TRUE(Create());
    EXPECT_EQ(order, (std::vector<std::string>{"textures", "meshes", "renderers 2", "reflection 2"}));
}

// `levels` pairs a sample count with its number of quality levels; `offered` is the list of names
// expected from it, in order.
struct MultisampleCase
{
    std::vector<gpu::MultisampleLevels> levels;
    std::vector<std::string> offered;
};

TEST_F(OvRenderDeviceTest, MultisampleModesFollowTheReportedLevels)
{
    // The extra modes come from the quality levels of four samples: 3 levels (0 to 2) add "8x
    // (4x2)", and 5 levels (0 to 4) add "16x (4x4)" too. The {8, 1} entry adds no name of its own,
    // and an empty report gives an empty list.
    const MultisampleCase cases[] = {
        {{{4, 1}}, {"4x"}},
        {{{2, 1}, {4, 3}}, {"2x", "4x", "8x (4x2)"}},
        {{{2, 1}, {4, 5}, {8, 1}}, {"2x", "4x", "8x (4x2)", "16x (4x4)"}},
        {{}, {}},
    };
    for (const MultisampleCase& test : cases)
    {
        // Each case needs a fresh device, because a second Create on a created one doesn't build
        // it again.
        SetUp();
        recording->caps.multisample = test.levels;
        // The floating-point format reports four samples only, so hdrCapable must hold for exactly
        // the modes of type 4.
        recording->caps.multisampleA16B16G16R16F = {{4, 1}};
        ASSERT_TRUE(Create());
        renderDevice->EnumMultisampleModes();
        std::vector<std::string> names;
        for (MultisampleMode& mode : renderDevice->multisampleModes)
        {
            names.emplace_back(mode.name.Text());
            EXPECT_EQ(mode.hdrCapable, mode.type == 4) << mode.name.Text();
        }
        EXPECT_EQ(names, test.offered);
    }
}

TEST_F(OvRenderDeviceTest, UnsupportedMultisampleRequestBecomesNone)
{
    // Two levels mean that qualities 0 and 1 exist. Quality 2 is one too many and turns the whole
    // request into no multisampling, with the quality set to 0 as well; quality 1 is the highest
    // that passes.
    recording->caps.multisample = {{4, 2}};
    ASSERT_TRUE(Create(1024, 768, 4, 2));
    EXPECT_EQ(renderDevice->multisampleType, 0);
    EXPECT_EQ(renderDevice->multisampleQuality, 0u);
    EXPECT_EQ(Device().Settings().multisampleSamples, 0);

    SetUp();
    recording->caps.multisample = {{4, 2}};
    ASSERT_TRUE(Create(1024, 768, 4, 1));
    EXPECT_EQ(renderDevice->multisampleType, 4);
    EXPECT_EQ(Device().Settings().multisampleSamples, 4);
}

TEST_F(OvRenderDeviceTest, DisplayModesDropNarrowModesAndRefreshRateDuplicates)
{
    // 512 and 639 are too narrow, 639 sitting right below 640. The three 1024 x 768 entries differ
    // only in refresh rate and collapse into one; the rest keep their order.
    recording->displayModes = {{512, 384, 60}, {1024, 768, 60}, {1024, 768, 75}, {1024, 768, 85},
                               {1280, 720, 60}, {639, 480, 60}, {1280, 1024, 60}};
    ASSERT_TRUE(Create());
    std::vector<std::pair<int, int>> modes;
    for (OvDisplayMode& mode : renderDevice->displayModes)
        modes.emplace_back(mode.width, mode.height);
    EXPECT_EQ(modes, (std::vector<std::pair<int, int>>{{1024, 768}, {1280, 720}, {1280, 1024}}));
}

TEST_F(OvRenderDeviceTest, ChangeModeWalksLossAndResetInOrder)
{
    // The new window is centred on this desktop: (1920 - 800) / 2 = 560 and (1080 - 600) / 2 =
    // 240.
    platform::system::scripted::SetDesktopSize(1920, 1080);
    ASSERT_TRUE(Create());
    RecordFanOut();
    // Sets cameraSeen, so that the check after the mode change can show the reset clearing it.
    // Passing the device's own transforms leaves their values as they were.
    renderDevice->SetCamera(&renderDevice->cameraTransforms);
    // Fills the cache for stage 0 with point and clamp, which the check after the reset relies on.
    renderDevice->SetSampler(0, 1, 1);
    ASSERT_TRUE(renderDevice->ChangeMode(800, 600, 0, 0, false, 2));
    // Every loss and release call comes before the first reset call, and both halves visit the
    // systems in the same order: callback, canvas, shaders, render targets, post-processing,
    // passes, movies.
    EXPECT_EQ(calls, (std::vector<std::string>{"lostCallback", "canvasLost", "shadersLost", "renderTargetsRelease",
                                               "postProcessingRelease", "passesLost", "moviesLost", "resetCallback",
                                               "canvasReset", "shadersReset", "renderTargetsRecreate",
                                               "initPostProcessing", "passesReset", "moviesReset"}));
    EXPECT_EQ(renderDevice->windowX, 560);
    EXPECT_EQ(renderDevice->windowY, 240);
    EXPECT_EQ(OvBackBufferWidth, 800);
    EXPECT_EQ(Device().Settings().width, 800);
    EXPECT_FALSE(Device().Settings().vsync);
    EXPECT_FALSE(renderDevice->lost);
    // The flag stays up until the next CheckDeviceLost, which returns 0 and takes it down.
    EXPECT_TRUE(renderDevice->justReset);
    EXPECT_TRUE(renderDevice->projectionRebuild);
    EXPECT_FALSE(renderDevice->cameraSeen);
    EXPECT_TRUE(renderDevice->multisampleDepthSurface);
    // The reset emptied the sampler cache: the same call sends its states again.
    Device().SetSamplerState(0, gpu::SamplerState::MagFilter, uint32_t(gpu::TextureFilter::Linear));
    // The device was just set to linear directly. Had the cache survived the reset, this call
    // would match it, send nothing and leave linear in place.
    renderDevice->SetSampler(0, 1, 1);
    EXPECT_EQ(Sampler(0, gpu::SamplerState::MagFilter), uint32_t(gpu::TextureFilter::Point));
    EXPECT_EQ(renderDevice->CheckDeviceLost(), 0);
    EXPECT_FALSE(renderDevice->justReset);

    calls.clear();
    renderDevice->Shutdown();
    // The second call must be harmless: the list below holds each shut-down hook once.
    renderDevice->Shutdown();
    EXPECT_EQ(calls, (std::vector<std::string>{"passesShutdown", "moviesClose", "postProcessingRelease",
                                               "canvasRelease"}));
    EXPECT_FALSE(renderDevice->created);
}

TEST_F(OvRenderDeviceTest, RefusedResetStaysLostUntilTheDriverAccepts)
{
    EXPECT_FALSE(renderDevice->ChangeMode(800, 600, 0, 0, true, 1));  // no device yet
    ASSERT_TRUE(Create());
    // The recording device now turns every reset down, which leaves the device lost with the new
    // mode still pending.
    recording->refuseReset = true;
    EXPECT_FALSE(renderDevice->ChangeMode(800, 600, 0, 0, true, 1));
    EXPECT_TRUE(renderDevice->lost);
    // CheckDeviceLost tries the reset again itself. It returns 2 while the reset is refused and 0
    // once it goes through.
    EXPECT_EQ(renderDevice->CheckDeviceLost(), 2);
    EXPECT_TRUE(renderDevice->lost);
    recording->refuseReset = false;
    EXPECT_EQ(renderDevice->CheckDeviceLost(), 0);
    EXPECT_FALSE(renderDevice->lost);
    EXPECT_TRUE(renderDevice->justReset);
    // The width asked for in the refused ChangeMode wasn't forgotten: the later retry applies it.
    EXPECT_EQ(Device().Settings().width, 800);
}

TEST_F(OvRenderDeviceTest, FrameRunsInOrderOnlyWithFocus)
{
    ASSERT_TRUE(Create());
    RecordFanOut();
    renderDevice->renderCallback = [this] { calls.emplace_back("game"); };
    // Differs from the starting 0xFF000000, so the clear found below must have used the field's
    // current value.
    renderDevice->clearColor = 0;
    // Drops what creation recorded, so that the counts below cover one frame only.
    recording->ClearCalls();
    renderDevice->RenderFrame();
    // The game draws between canvasBegin and canvasFlush. The back layer comes before that pair,
    // the middle and front layers after it, so they end up on top of what the canvas flushed.
    EXPECT_EQ(calls, (std::vector<std::string>{"uiBackLayer", "canvasBegin", "game", "canvasFlush", "uiMiddleLayer",
                                               "uiFrontLayer"}));
    EXPECT_EQ(recording->Count("Clear target 0x00000000"), 1);
    EXPECT_EQ(recording->Count("Present"), 1);

    calls.clear();
    recording->ClearCalls();
    // Without focus the whole frame is skipped: no hook runs and nothing is presented.
    platform::system::scripted::SetFocus(false);
    renderDevice->RenderFrame();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(recording->Count("Present"), 0);
}

TEST_F(OvRenderDeviceTest, LogosNeedTheOptionAndFollowTheWidth)
{
    int fetches = 0;
    struct Quad
    {
        float x, y, w, h;
        uint32_t color;
        int blend;
    };
    std::vector<Quad> quads;
    // Returns null on purpose: only the number of fetches and the quads' geometry matter here.
    renderDevice->links.fetchTexture = [&fetches](const char*) {
        ++fetches;
        return static_cast<OvTexture*>(nullptr);
    };
    renderDevice->links.canvasDrawQuad = [&quads](OvTexture*, float x, float y, float w, float h, uint32_t color,
                                                  int32_t blend) { quads.push_back({x, y, w, h, color, blend}); };
    // Allowed by the game but with the option off, so nothing may be fetched or drawn.
    renderDevice->logosAllowed = 1;
    ASSERT_TRUE(Create(1280, 1024));
    renderDevice->RenderFrame();
    EXPECT_EQ(fetches, 0);
    EXPECT_TRUE(quads.empty());

    SetLogoOption(true);
    // Copied out first because SetUp destroys the device that holds them. The copies still refer
    // to the same `fetches` and `quads`, so the counting goes on.
    auto fetch = renderDevice->links.fetchTexture;
    auto draw = renderDevice->links.canvasDrawQuad;
    SetUp();
    renderDevice->links.fetchTexture = fetch;
    renderDevice->links.canvasDrawQuad = draw;
    ASSERT_TRUE(Create(1280, 1024));
    renderDevice->RenderFrame();
    EXPECT_EQ(fetches, 0) << "the game has not allowed the logos";
    renderDevice->logosAllowed = 1;
    renderDevice->RenderFrame();
    renderDevice->RenderFrame();
    // Two drawn frames give four quads but only two fetches: each logo is fetched once, and a null
    // result isn't asked for again.
    EXPECT_EQ(fetches, 2);
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_EQ(quads[0].x, 0.0f);
    // The size follows the width: 1280 / 4 = 320 wide and half of that, 160, high. The second logo
    // sits in the lower right corner, at 1280 - 320 = 960 and 1024 - 160 = 864, with an alpha of
    // 0x80, about half.
    EXPECT_EQ(quads[0].w, 320.0f);
    EXPECT_EQ(quads[0].h, 160.0f);
    EXPECT_EQ(quads[1].x, 960.0f);
    EXPECT_EQ(quads[1].y, 864.0f);
    EXPECT_EQ(quads[1].color, 0x80FFFFFFu);
    EXPECT_EQ(quads[1].blend, 1);
}

// The logos are drawn over every screen once the build option is on, so the shipped build keeps them
// off: over the shipyard, the race HUD and the pause menu they hid the buttons in the corners.
TEST_F(OvRenderDeviceTest, ShippedBuildOptionsDrawNoLogos)
{
    // An unset or empty variable falls back to the path of this source file, three directories
    // below the root.
    const char* root = std::getenv("KORV_SOURCE_DIR");
    const std::filesystem::path base =
        root && *root ? std::filesystem::path(root) : std::filesystem::path(__FILE__).parent_path() / "../../..";
    std::ifstream in(base / "content/Config/Main/build.ini", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that can't be opened reads as empty text. Stopping here matters, since seeing no
    // logos would then say nothing about the shipped options.
    ASSERT_FALSE(text.empty()) << "the shipped build options were not read";
    OvConfig::LoadText("build", text.data(), int32_t(text.size()));

    int fetches = 0;
    int quads = 0;
    renderDevice->links.fetchTexture = [&fetches](const char*) {
        ++fetches;
        return static_cast<OvTexture*>(nullptr);
    };
    renderDevice->links.canvasDrawQuad = [&quads](OvTexture*, float, float, float, float, uint32_t, int32_t) {
        ++quads;
    };
    renderDevice->logosAllowed = 1;  // as the game sets it
    ASSERT_TRUE(Create(1024, 768));
    renderDevice->RenderFrame();
    renderDevice->RenderFrame();
    EXPECT_EQ(fetches, 0);
    EXPECT_EQ(quads, 0);
}

TEST_F(OvRenderDeviceTest, SamplerKindsMapToFilterAndAddressStates)
{
    ASSERT_TRUE(Create());
    const auto point = uint32_t(gpu::TextureFilter::Point);
    const auto linear = uint32_t(gpu::TextureFilter::Linear);
    const auto anisotropic = uint32_t(gpu::TextureFilter::Anisotropic);
    // Filter 3 is linear and becomes anisotropic only for minification, and only with an
    // anisotropy above 1; an anisotropy of 0 is sent as 1. Filter 2 mixes point minification with
    // linear magnification and mips. Filter 4 comes out linear and address 7 as wrap.
    const struct
    {
        int anisotropy, filter, address;
        uint32_t min, mag, mip, maxAnisotropy, addressU;
    } cases[] = {
        {0, 3, 1, linear, linear, linear, 1, uint32_t(gpu::TextureAddress::Clamp)},
        {8, 3, 1, anisotropic, linear, linear, 8, uint32_t(gpu::TextureAddress::Clamp)},
        {1, 1, 3, point, point, point, 1, uint32_t(gpu::TextureAddress::Border)},
        {1, 2, 0, point, linear, linear, 1, uint32_t(gpu::TextureAddress::Wrap)},
        {1, 4, 7, linear, linear, linear, 1, uint32_t(gpu::TextureAddress::Wrap)},
    };
    // Each case gets its own stage, so no case can be answered from the cache entry of the one
    // before.
    int stage = 0;
    for (const auto& test : cases)
    {
        renderDevice->anisotropy = test.anisotropy;
        renderDevice->SetSampler(stage, test.filter, test.address);
        EXPECT_EQ(Sampler(stage, gpu::SamplerState::MinFilter), test.min) << stage;
        EXPECT_EQ(Sampler(stage, gpu::SamplerState::MagFilter), test.mag) << stage;
        EXPECT_EQ(Sampler(stage, gpu::SamplerState::MipFilter), test.mip) << stage;
        EXPECT_EQ(Sampler(stage, gpu::SamplerState::MaxAnisotropy), test.maxAnisotropy) << stage;
        EXPECT_EQ(Sampler(stage, gpu::SamplerState::AddressU), test.addressU) << stage;
        EXPECT_EQ(Sampler(stage, gpu::SamplerState::AddressW), test.addressU) << stage;
        ++stage;
    }
    // Stage 2 held the border case; the border colour is transparent black.
    EXPECT_EQ(Sampler(2, gpu::SamplerState::BorderColor), 0u);
    // Out-of-range stages are refused, not written past the cache.
    renderDevice->SetSampler(8, 1, 1);
    renderDevice->SetSampler(-1, 1, 1);
}

TEST_F(OvRenderDeviceTest, RepeatedSamplerCallSendsNothing)
{
    ASSERT_TRUE(Create());
    renderDevice->SetSampler(3, 1, 1);
    // Someone else changed the device behind the cache: the cache still believes point/clamp.
    Device().SetSamplerState(3, gpu::SamplerState::MinFilter, uint32_t(gpu::TextureFilter::Linear));
    Device().SetSamplerState(3, gpu::SamplerState::AddressU, uint32_t(gpu::TextureAddress::Wrap));
    // The same arguments as before, so the cache swallows the call and the device keeps the
    // foreign linear and wrap. Code that sets sampler states directly must clear the cache for
    // SetSampler to take effect again.
    renderDevice->SetSampler(3, 1, 1);
    EXPECT_EQ(Sampler(3, gpu::SamplerState::MinFilter), uint32_t(gpu::TextureFilter::Linear));
    EXPECT_EQ(Sampler(3, gpu::SamplerState::AddressU), uint32_t(gpu::TextureAddress::Wrap));
    renderDevice->ClearSamplerCache();
    renderDevice->SetSampler(3, 1, 1);
    EXPECT_EQ(Sampler(3, gpu::SamplerState::MinFilter), uint32_t(gpu::TextureFilter::Point));
    EXPECT_EQ(Sampler(3, gpu::SamplerState::AddressU), uint32_t(gpu::TextureAddress::Clamp));
}

TEST_F(OvRenderDeviceTest, ScissorIsClampedToTheBackBuffer)
{
    ASSERT_TRUE(Create(800, 600));
    // The largest coordinate is the size minus one, 799 and 599. A rectangle wholly outside
    // collapses to an empty one at that corner instead of being rejected.
    const struct
    {
        gpu::Rect in, out;
    } cases[] = {
        {{10, 20, 100, 200}, {10, 20, 100, 200}},
        {{300, 10, 100, 50}, {300, 10, 300, 50}},  // right of the left edge becomes zero width
        {{-5, -5, 900, 700}, {0, 0, 799, 599}},
        {{900, 700, 950, 750}, {799, 599, 799, 599}},
    };
    for (const auto& test : cases)
    {
        renderDevice->SetScissor(test.in);
        const gpu::Rect& rect = Device().GetScissorRect();
        EXPECT_EQ(rect.left, test.out.left);
        EXPECT_EQ(rect.top, test.out.top);
        EXPECT_EQ(rect.right, test.out.right);
        EXPECT_EQ(rect.bottom, test.out.bottom);
        // SetScissor also switches the test on, in the field and on the device alike; no separate
        // enable call is needed.
        EXPECT_TRUE(renderDevice->scissorEnabled);
        EXPECT_EQ(Device().GetRenderState(gpu::RenderState::ScissorTestEnable), 1u);
    }
    renderDevice->DisableScissor();
    EXPECT_FALSE(renderDevice->scissorEnabled);
    EXPECT_EQ(Device().GetRenderState(gpu::RenderState::ScissorTestEnable), 0u);
}

TEST_F(OvRenderDeviceTest, FogReachesStatesAndSharedParameters)
{
    ASSERT_TRUE(Create());
    std::vector<float> applied;
    renderDevice->links.applyFog = [&applied](const float color[4], float start, float end, float minimum,
                                              float maximum) {
        applied = {color[0], color[1], color[2], color[3], start, end, minimum, maximum};
    };
    // Two components lie outside 0 to 1 on purpose. The packed state clamps and rounds them: 1.2
    // gives FF, 0.5 gives 80, -1 gives 00 and the alpha 0.25 gives 40, hence 0x40FF8000. The
    // shader link receives the four values unclamped.
    const float color[4] = {1.2f, 0.5f, -1.0f, 0.25f};
    renderDevice->SetFog(true, color, 100.0f, 500.0f, 0.1f, 0.9f);
    EXPECT_TRUE(renderDevice->fogActive);
    renderDevice->EnableFog();
    EXPECT_EQ(Device().GetRenderState(gpu::RenderState::FogEnable), 1u);
    EXPECT_EQ(Device().GetRenderState(gpu::RenderState::FogColor), 0x40FF8000u);
    // Render states are 32-bit integers, so the distance is stored as the bits of a float and has
    // to be turned back before comparing.
    EXPECT_EQ(gpu::BitsFloat(Device().GetRenderState(gpu::RenderState::FogEnd)), 500.0f);
    renderDevice->ApplyFogToShaders();
    EXPECT_EQ(applied, (std::vector<float>{1.2f, 0.5f, -1.0f, 0.25f, 100.0f, 500.0f, 0.1f, 0.9f}));
    renderDevice->DisableFog();
    EXPECT_FALSE(renderDevice->fogActive);
    // Two separate flags: DisableFog clears fogActive and the device state but leaves fogEnabled
    // standing.
    EXPECT_TRUE(renderDevice->fogEnabled);
    EXPECT_EQ(Device().GetRenderState(gpu::RenderState::FogEnable), 0u);
}

TEST_F(OvRenderDeviceTest, CameraSetsSharedValuesAndEndsTheProjectionRebuild)
{
    ASSERT_TRUE(Create(1024, 768));
    std::vector<std::pair<std::string, float>> shared;
    // Keeps only the first component, so AmbientColor shows up as its red value, 0.05.
    renderDevice->links.setSharedFloats = [&shared](const char* name, const float* values, int32_t) {
        shared.emplace_back(name, values[0]);
    };
    renderDevice->links.totalTime = [] { return 12.5f; };
    renderDevice->bloomScale = 0.5f;
    // Switched on only so that SetCamera can be seen switching it off.
    renderDevice->EnableStencil();
    OvCameraTransforms camera;
    camera.view.m[3][0] = 7.0f;
    renderDevice->SetCamera(&camera);
    EXPECT_FALSE(renderDevice->stencilEnabled);
    EXPECT_EQ(renderDevice->cameraTransforms.view.m[3][0], 7.0f);
    EXPECT_TRUE(renderDevice->projectionRebuild) << "the first camera after a change still rebuilds";
    // The first camera only sets this flag. The second finds it set and ends the rebuild, so the
    // projection counts as changed for one whole camera pass after creation.
    EXPECT_TRUE(renderDevice->cameraSeen);
    // The refraction strength is divided by the height: 3 / 768, about 0.0039. The order of the
    // list is part of the check.
    const std::vector<std::pair<std::string, float>> expected = {
        {"ElapsedTime", 12.5f}, {"AmbientColor", 0.05f}, {"BloomScale", 0.5f}, {"ResWidth", 1024.0f},
        {"ResHeight", 768.0f},  {"RefractionStrength", 3.0f / 768.0f},       {"RefractionSpeed", 0.01f}};
    EXPECT_EQ(shared, expected);
    renderDevice->SetCamera(&camera);
    EXPECT_FALSE(renderDevice->projectionRebuild);

    shared.clear();
    // Without refraction its strength and speed are no longer sent, which leaves five of the seven
    // values.
    renderDevice->refraction = 0;
    renderDevice->SetCamera(&camera);
    EXPECT_EQ(shared.size(), 5u);
    renderDevice->SetCamera(nullptr);  // nothing to take
    EXPECT_EQ(shared.size(), 5u);
}

TEST_F(OvRenderDeviceTest, SwitchDefaults)
{
    // Create hasn't run, so these are the values the constructor leaves. Some switches are
    // pointers and are read through a dereference.
    const OvRenderDevice& d = *renderDevice;
    EXPECT_EQ(d.motionBlurMode, 2);
    EXPECT_FLOAT_EQ(*d.pixelMotionBlur, 0.05f);
    EXPECT_FLOAT_EQ(*d.refractionStrength, 3.0f);
    EXPECT_FLOAT_EQ(*d.refractionSpeed, 0.01f);
    EXPECT_FLOAT_EQ(d.filmGrainStrength, 0.2f);
    EXPECT_EQ(d.refraction, 1);
    EXPECT_EQ(d.refractionOverride, 0);
    EXPECT_EQ(d.bloomMode, 1);
    EXPECT_EQ(d.dofRange, 200.0f);
    EXPECT_EQ(d.dofFocalDistance, 10.0f);
    EXPECT_EQ(d.dofMaxBlur, 4.0f);
    EXPECT_EQ(d.ambientColor[3], 1.0f);
    EXPECT_EQ(d.particlesEnabled, 0);
    EXPECT_EQ(d.reflectionQuality, 2);
    EXPECT_EQ(d.shaderQuality, 1);
    EXPECT_EQ(d.anisotropy, 1);
    EXPECT_FLOAT_EQ(d.aspectRatio, 1.0f);
    EXPECT_EQ(OvReferenceWidth, 1024);
}

TEST_F(OvRenderDeviceTest, LookAtAndPerspectiveAreLeftHanded)
{
    // Twice as wide as high, so the device's own aspect ratio is 2.
    ASSERT_TRUE(Create(1600, 800));
    OvMatrix view;
    // The eye stands at z = -10 and looks along +z. A point at z = 5 is 15 ahead and must come out
    // with a positive z, while +x stays on the right; a right-handed view would flip the sign of
    // z.
    renderDevice->MatrixLookAt(view, {0, 0, -10}, {0, 0, 0}, {0, 1, 0});
    const OvVector3 ahead = OvTransformCoord({0, 0, 5}, view);
    EXPECT_FLOAT_EQ(ahead.z, 15.0f);
    const OvVector3 right = OvTransformCoord({3, 0, 0}, view);
    EXPECT_FLOAT_EQ(right.x, 3.0f);

    OvMatrix projection, explicitAspect;
    // An aspect of 0 stands for the device's own, so this must match the call with an explicit 2.
    renderDevice->MatrixPerspective(projection, 1.5707964f, 1.0f, 101.0f, 0.0f);
    renderDevice->MatrixPerspective(explicitAspect, 1.5707964f, 1.0f, 101.0f, 2.0f);
    EXPECT_FLOAT_EQ(projection.m[0][0], explicitAspect.m[0][0]);
    // The angle is 90 degrees, so the scale is 1 / tan(45 degrees) = 1, divided by the aspect of
    // 2.
    EXPECT_NEAR(projection.m[0][0], 0.5f, 1e-6f);
    // Near maps to depth 0, far to 1.
    EXPECT_NEAR(OvTransformCoord({0, 0, 1}, projection).z, 0.0f, 1e-6f);
    EXPECT_NEAR(OvTransformCoord({0, 0, 101}, projection).z, 1.0f, 1e-6f);
}

}  // namespace
