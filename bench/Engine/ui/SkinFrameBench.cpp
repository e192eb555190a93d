// A menu-like frame of skinned widgets on llvmpipe: 10 windows with nine-part frames holding 19
// three-state buttons each (200 widgets), ticked and drawn through the three layers onto the
// program's canvas. Reports the draw calls of the frame; each iteration ends with a one-pixel
// read-back, so the driver finishes the frame.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDataFile.h"
#include "Engine/render/OvCanvas.h"
#include "Engine/render/OvMaterial.h"
#include "Engine/render/OvMesh.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/render/OvShader.h"
#include "Engine/render/OvTexture.h"
#include "Engine/ui/OvUIHost.h"
#include "Engine/ui/OvUIMain.h"
#include "Engine/ui/OvUIRect.h"
#include "platform/system/System.h"

namespace
{
namespace gpu = platform::gpu;

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;

// A window drawing its frame, or a button drawing its three-state skin, before its children.
class SkinnedWidget final : public OvUIComponent
{
public:
    // Exactly one of the two skins is created, chosen by the window flag. Its rectangle starts at
    // 0, 0 with the widget's own size, because the skin is placed relative to the widget.
    SkinnedWidget(OvUIComponent* parent, const OvString& name, bool window, float x, float y, float w, float h)
        : OvUIComponent(parent, name)
    {
        SetRect(x, y, w, h);
        if (window)
            frame = new OvUINinePartRect(this, "Window", 0.0f, 0.0f, w, h);
        else
            skin = new OvUIRect(this, "Button_Default", 0.0f, 0.0f, w, h, true);
    }
    // The widget owns its skin. The pointer that was not used is still null, and deleting null
    // does nothing.
    ~SkinnedWidget() override
    {
        delete frame;
        delete skin;
    }
    void Render() override
    {
        // Rendering runs once per layer, and this test lets the widget draw in its own layer only.
        // Returning here also skips the children, since they are reached through RenderChildren
        // below.
        if (!OvUIMain::Get().IsDrawnInCurrentLayer(this))
            return;
        if (frame)
            frame->Render();
        if (skin)
            skin->Render();
        RenderChildren();
    }

private:
    OvUINinePartRect* frame = nullptr;
    OvUIRect* skin = nullptr;
};

// Stores a piece's atlas rectangle as four integers in the configuration, written through the
// pointers GetInt returns. For the piece MouseArrow the first key is UITextureMap.MouseArrow.XPos.
void SetPiece(const std::string& piece, int32_t x, int32_t y, int32_t width, int32_t height)
{
    const std::string section = "UITextureMap." + piece;
    *OvConfig::GetInt(OvString((section + ".XPos").c_str()), 0) = x;
    *OvConfig::GetInt(OvString((section + ".YPos").c_str()), 0) = y;
    *OvConfig::GetInt(OvString((section + ".Width").c_str()), 0) = width;
    *OvConfig::GetInt(OvString((section + ".Height").c_str()), 0) = height;
}

// Runs the setup once and remembers the outcome, so a failed start is not retried. Success also
// requires the canvas to have its shader, not just a created device.
bool StartDevice()
{
    static const bool started = [] {
        if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY"))
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
        platform::system::WindowDesc desc;
        desc.width = kWidth;
        desc.height = kHeight;
        desc.show = false;
        if (!platform::system::CreateWindow(desc))
            return false;
        const char* bin = std::getenv("KORV_TEST_BIN");
        if (!bin || !*bin)
            bin = KORV_BUILD_BIN_DIR;
        // The managers keep this address after the setup has returned, so the archive needs static
        // storage.
        static OvDataFile archive(OvString((std::filesystem::path(bin) / "Packages.dat").string().c_str()));
        gTextureManager.fileSystem = &archive;
        gShaderManager.fileSystem = &archive;
        gMaterialManager.fileSystem = &archive;
        gMeshManager.fileSystem = &archive;
        if (!gRenderDevice.Create(platform::system::GetNativeWindow().handle, kWidth, kHeight, 0, 0, false, 1, 2, true))
            return false;
        return gCanvas.shader != nullptr;
    }();
    return started;
}

// The atlas pieces are configured before the widgets that name them are built, and the UI is
// initialized before widgets are attached to its root. Setup and shutdown stay outside the timed
// loop.
void SkinnedMenuFrame(benchmark::State& state)
{
    if (!StartDevice())
        return state.SkipWithError("no GL device or canvas shader");
    const char* frameParts[] = {"TopLeft", "Top", "TopRight", "Left", "Background", "Right",
                                "BottomLeft", "Bottom", "BottomRight"};
    // The nine frame parts form a 3 by 3 grid of 16-pixel squares starting at y 16. Part 5, Right,
    // lands at x 32, y 32.
    for (int i = 0; i < 9; ++i)
        SetPiece(std::string("Window") + frameParts[i], (i % 3) * 16, 16 + (i / 3) * 16, 16, 16);
    // The widgets ask for Button_Default, and the three state names extend that base. Their
    // rectangles are 32 high and stacked without gaps at y 112, 144 and 176.
    SetPiece("Button_Default_Normal", 0, 112, 128, 32);
    SetPiece("Button_Default_Over", 0, 144, 128, 32);
    SetPiece("Button_Default_Clicked", 0, 176, 128, 32);
    SetPiece("MouseArrow", 448, 0, 32, 32);

    // The benchmark runs with no host. The previous one is kept and put back at the end, so other
    // benchmarks in the process find it unchanged.
    OvUIHost* previous = OvSetUIHost(nullptr);
    OvUIMain& ui = OvUIMain::Get();
    ui.Init();
    // The atlas must be large enough for the rectangles set above; the rightmost, MouseArrow, ends
    // at x 480 of 512.
    ui.atlasTexture = gTextureManager.CreateTexture(512, 1024, gpu::Format::A8R8G8B8, 0, OvPoolManaged, 1, true);
    // Five windows fit in a row, so window 7 sits at 0.4, 0.5. The sizes are slightly smaller than
    // the steps, which keeps the windows from touching.
    for (int32_t w = 0; w < 10; ++w)
    {
        OvString name("Window ");
        name.AppendNumber(static_cast<uint32_t>(w), 1, 10, false);
        auto* window = new SkinnedWidget(ui.Root(), name, true, (w % 5) * 0.2f, (w / 5) * 0.5f, 0.19f, 0.48f);
        for (int32_t b = 0; b < 19; ++b)
        {
            // The button name is built from the window's name, so buttons with the same number in
            // different windows stay distinct.
            OvString buttonName = name.ConcatText("$Button ");
            buttonName.AppendNumber(static_cast<uint32_t>(b), 1, 10, false);
            // Buttons are 0.022 high at steps of 0.024. The last begins at 0.452 and ends at
            // 0.474, still inside the window's height of 0.48.
            new SkinnedWidget(window, buttonName, false, 0.01f, 0.02f + b * 0.024f, 0.17f, 0.022f);
        }
    }
    gpu::Device& device = *gRenderDevice.GetDevice();
    int drawCalls = 0;
    for (auto _ : state)
    {
        ui.Tick(0.016f);
        device.Clear(true, 0xFF000000u, true, 1.0f, true, 0);
        ui.RenderBackLayer();
        // The canvas is begun and flushed between the back and middle layers, so what it holds is
        // drawn over the first and under the second.
        gCanvas.Begin();
        gCanvas.FlushAll();
        ui.RenderMiddleLayer();
        ui.RenderFrontLayer();
        // Taken after the last layer and before the frame is presented. Each iteration overwrites
        // the value, so the reported counter is that of the final frame and not a sum.
        drawCalls = device.Statistics().drawCalls;
        std::vector<uint8_t> pixel;
        device.ReadPixels(device.BackBuffer(), gpu::Rect{0, 0, 1, 1}, &pixel);
        device.Present();
    }
    state.counters["draw calls"] = drawCalls;
    // The UI is shut down while the null host is still installed, and only then does the earlier
    // host return.
    ui.Shutdown();
    OvSetUIHost(previous);
}
BENCHMARK(SkinnedMenuFrame)->Unit(benchmark::kMillisecond);
}  // namespace
