// The UI's share of a menu frame: a frame's input (a poll's move, a few keys, a click) processed
// against a tree of windows and buttons, then the tick and the three layers.

#include <benchmark/benchmark.h>

#include "Engine/ui/OvUIHost.h"
#include "Engine/ui/OvUIMain.h"

namespace
{
class QuietHost final : public OvUIHost
{
public:
    void GetBackBufferSize(int32_t& width, int32_t& height) override
    {
        width = 1920;
        height = 1080;
    }
    void GetCursorPosition(int32_t& x, int32_t& y) override { x = y = 0; }
};

// `windows` windows of 20 buttons each, spread over the box, one of them topmost.
void BuildMenu(OvUIMain& ui, int32_t windows)
{
    for (int32_t w = 0; w < windows; ++w)
    {
        OvString name("Window ");
        name.AppendNumber(static_cast<uint32_t>(w), 1, 10, false);
        auto* window = new OvUIComponent(ui.Root(), name);
        window->SetRect((w % 4) * 0.25f, (w / 4 % 4) * 0.25f, 0.24f, 0.24f);
        for (int32_t b = 0; b < 20; ++b)
        {
            OvString buttonName = name.ConcatText("$Button ");
            buttonName.AppendNumber(static_cast<uint32_t>(b), 1, 10, false);
            auto* button = new OvUIComponent(window, buttonName);
            button->SetRect((b % 4) * 0.05f, (b / 4) * 0.04f, 0.045f, 0.035f);
        }
        if (w == 0)
            window->SetTopmost(true);
    }
}

void UIFrame(benchmark::State& state)
{
    QuietHost host;
    OvUIHost* previous = OvSetUIHost(&host);
    OvUIMain& ui = OvUIMain::Get();
    ui.Init();
    BuildMenu(ui, static_cast<int32_t>(state.range(0)));
    int32_t frame = 0;
    for (auto _ : state)
    {
        const int32_t x = 240 + (frame * 37) % 1440;
        const int32_t y = (frame * 53) % 1080;
        ui.QueueKeyDown(30);
        ui.QueueKeyDown(-97);
        ui.QueueMouseMove(x, y, 0);
        if (frame % 10 == 0)
        {
            ui.QueueMouseButtonDown(0);
            ui.QueueMouseButtonUp(0);
        }
        ui.ProcessEvents();
        ui.Tick(0.016f);
        ui.RenderBackLayer();
        ui.RenderMiddleLayer();
        ui.RenderFrontLayer();
        ++frame;
    }
    ui.Shutdown();
    OvSetUIHost(previous);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(UIFrame)->Arg(4)->Arg(16)->Arg(64);
}  // namespace
