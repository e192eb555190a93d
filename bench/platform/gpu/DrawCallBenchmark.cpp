// What the state layer costs on llvmpipe: many small draws with state changes against the same
// triangles in one draw, and a frame of screen-space quads drawn from memory. Each iteration ends
// with a one-pixel read-back, so the time includes the driver finishing the frame.

#include "platform/gpu/Device.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

using namespace platform::gpu;

// Measures draw submission through a Device on a hidden window. GetScene makes the device, effect
// and triangle grid once, and the benchmarks share them. Three of them bracket their draws with
// Begin and End; the compile benchmark makes its own effect and opens the pass itself. Every timed
// iteration that completes goes through Finish, so queued work is paid for inside the iteration
// that caused it.
constexpr int kWidth = 1280, kHeight = 720;
// Must stay a multiple of the 100 grid columns, since the buffer is filled by whole rows and the
// draws count on this many triangles.
constexpr int kTriangles = 10000;

// Positions are given in pixels and turned into clip space by the vertex stage. Tint is the one
// parameter the benchmarks set, which makes it the cheap change between draws.
constexpr const char* kEffect = R"(
@common
uniform vec4 Tint;
@vertex
layout(location = KORV_ATTR_POSITION0) in vec4 Position;
layout(location = KORV_ATTR_COLOR0) in vec4 Color;
out vec4 vColor;
void main() {
    vColor = Color;
    gl_Position = korvPixelToClip(Position);
}
@fragment
in vec4 vColor;
void main() { korvOutput(vColor * Tint); }
@technique Default
@pass
)";

// The field order and the 20-byte size match the XYZRHW and Diffuse layout: four floats, then a
// 32-bit colour. The size is also passed as the stride, so a new field needs a new layout.
struct Vertex {
    float x, y, z, rhw;
    std::uint32_t color;
};

// The handles mean something only to this device, so they are kept together with it. A tint of -1
// marks a parameter not yet looked up.
struct Scene {
    std::unique_ptr<Device> device;
    EffectHandle effect;
    int tint = -1;
    BufferHandle triangles;
    VertexLayoutHandle layout;
};

// The static initialiser runs on the first call only, and its result is kept even when it is null:
// after a failed start every later benchmark skips without trying again. The scene is never
// deleted, so the device stays valid until the process ends.
Scene* GetScene() {
    static Scene* scene = [] {
        // Lets the benchmark run on a machine without a display, but leaves a driver chosen in the
        // environment alone. The hint has to be set before SDL_Init, which picks the driver.
        if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return static_cast<Scene*>(nullptr);
        SDL_Window* window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        std::string error;
        auto* s = new Scene;
        s->device = CreateGlDevice(window, PresentSettings{kWidth, kHeight, 0, false}, &error);
        if (!s->device) return static_cast<Scene*>(nullptr);
        s->effect = s->device->CreateEffect(kEffect, &error);
        s->tint = s->device->FindParameter(s->effect, "Tint");
        // Small triangles on a grid covering the screen once.
        std::vector<Vertex> vertices;
        int columns = 100, rows = kTriangles / columns;
        // A cell is 12.8 by 7.2 pixels, and its triangle fills the upper left half. Column 1 of
        // row 2 has its corners at (12.8, 14.4), (25.6, 14.4) and (12.8, 21.6).
        float cw = float(kWidth) / float(columns), ch = float(kHeight) / float(rows);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                float x = float(c) * cw, y = float(r) * ch;
                // Column and row go into separate bytes. At 99 they give 198, so neither spills
                // into the next byte.
                std::uint32_t color = 0xFF000000u | std::uint32_t(c * 2) << 16 | std::uint32_t(r * 2) << 8 | 0x80u;
                vertices.push_back({x, y, 0, 1, color});
                vertices.push_back({x + cw, y, 0, 1, color});
                vertices.push_back({x, y + ch, 0, 1, color});
            }
        s->triangles = s->device->CreateVertexBuffer(vertices.size() * sizeof(Vertex), Usage::Static, vertices.data());
        s->layout = s->device->LayoutForFvf(fvf::XYZRHW | fvf::Diffuse);
        return s;
    }();
    return scene;
}

// The pixel's value is not used: the read cannot return until the drawing before it is done, and
// one pixel keeps the copy itself small.
void Finish(Device& device) {
    std::vector<std::uint8_t> pixel;
    device.ReadPixels(device.BackBuffer(), Rect{0, 0, 1, 1}, &pixel);
}

// Leaves the effect's pass open on the shared grid. The caller then sets its parameters, calls
// CommitChanges and draws, and must close with End.
void Begin(Scene& s) {
    s.device->SetRenderState(RenderState::ZEnable, 0);
    s.device->SetRenderState(RenderState::CullMode, std::uint32_t(Cull::None));
    s.device->Clear(true, 0xFF000000u, false, 0, false, 0);
    s.device->SetVertexLayout(s.layout);
    s.device->SetStreamSource(s.triangles, 0, sizeof(Vertex));
    s.device->BeginEffect(s.effect, 0);
    s.device->BeginPass(0);
}

// Closes the pass before the effect, the reverse of Begin, and only then waits for the frame.
void End(Scene& s) {
    s.device->EndPass();
    s.device->EndEffect();
    Finish(*s.device);
}

void ManySmallDrawsWithStateChanges(benchmark::State& state) {
    Scene* s = GetScene();
    if (!s) return state.SkipWithError("no GL device");
    const float tints[2][4] = {{1, 1, 1, 1}, {1, 0.5f, 0.5f, 1}};
    for (auto _ : state) {
        Begin(*s);
        for (int i = 0; i < kTriangles; ++i) {
            // The low bit flips on each draw, so both the blend switch and the tint differ from
            // the draw before and neither change is redundant.
            s->device->SetRenderState(RenderState::AlphaBlendEnable, std::uint32_t(i & 1));
            s->device->SetFloats(s->effect, s->tint, tints[i & 1], 4);
            s->device->CommitChanges();
            // Each triangle has three vertices of its own, so draw 2 starts at vertex 6.
            s->device->DrawPrimitive(Primitive::TriangleList, i * 3, 1);
        }
        End(*s);
    }
    state.SetItemsProcessed(state.iterations() * kTriangles);
}
BENCHMARK(ManySmallDrawsWithStateChanges)->Unit(benchmark::kMillisecond);

void SameTrianglesInOneDraw(benchmark::State& state) {
    Scene* s = GetScene();
    if (!s) return state.SkipWithError("no GL device");
    const float tint[4] = {1, 1, 1, 1};
    for (auto _ : state) {
        Begin(*s);
        s->device->SetFloats(s->effect, s->tint, tint, 4);
        s->device->CommitChanges();
        s->device->DrawPrimitive(Primitive::TriangleList, 0, kTriangles);
        End(*s);
    }
    // Counts triangles just as the many-draw benchmark does, so the two rates compare directly.
    state.SetItemsProcessed(state.iterations() * kTriangles);
}
BENCHMARK(SameTrianglesInOneDraw)->Unit(benchmark::kMillisecond);

// 2,000 screen-space quads from memory in batches of 1,024, as a 2-D overlay draws them.
void QuadsFromMemory(benchmark::State& state) {
    Scene* s = GetScene();
    if (!s) return state.SkipWithError("no GL device");
    // The quads do not fit one batch: the first takes 1,024 and the second the remaining 976.
    constexpr int kQuads = 2000, kBatch = 1024;
    std::vector<Vertex> quads;
    for (int i = 0; i < kQuads; ++i) {
        // Fifty columns of 25 pixels and forty rows of 18 fill 1250 by 720. Each quad is one pixel
        // smaller than its cell both ways; quad 51 starts at (25, 18).
        float x = float(i % 50) * 25.0f, y = float(i / 50) * 18.0f;
        std::uint32_t color = 0x80FFFFFFu;
        quads.push_back({x, y, 0, 1, color});
        quads.push_back({x + 24, y, 0, 1, color});
        quads.push_back({x, y + 17, 0, 1, color});
        quads.push_back({x + 24, y + 17, 0, 1, color});
    }
    std::vector<std::uint16_t> indices;
    for (int q = 0; q < kBatch; ++q) {
        // Indices count from the start of a batch, so one list serves every batch. The highest is
        // 1,024 * 4 - 1 = 4,095, well within 16 bits.
        auto b = std::uint16_t(q * 4);
        // The two triangles share the diagonal between the second and third corners: quad 1 gives
        // 4, 5, 6 and 6, 5, 7.
        indices.insert(indices.end(), {b, std::uint16_t(b + 1), std::uint16_t(b + 2), std::uint16_t(b + 2),
                                       std::uint16_t(b + 1), std::uint16_t(b + 3)});
    }
    const float tint[4] = {1, 1, 1, 1};
    for (auto _ : state) {
        Begin(*s);
        s->device->SetRenderState(RenderState::AlphaBlendEnable, 1);
        s->device->SetRenderState(RenderState::SrcBlend, std::uint32_t(Blend::SrcAlpha));
        s->device->SetRenderState(RenderState::DestBlend, std::uint32_t(Blend::InvSrcAlpha));
        s->device->SetFloats(s->effect, s->tint, tint, 4);
        s->device->CommitChanges();
        for (int first = 0; first < kQuads; first += kBatch) {
            int count = std::min(kBatch, kQuads - first);
            // The second batch passes 3,904 vertices and 1,952 triangles, starting at quads[4096].
            s->device->DrawIndexedPrimitiveUP(Primitive::TriangleList, count * 4, count * 2, indices.data(),
                                              IndexFormat::U16, &quads[std::size_t(first) * 4], sizeof(Vertex));
        }
        End(*s);
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(QuadsFromMemory)->Unit(benchmark::kMillisecond);

// A permutation's first use: parse, compile, link and draw once with a technique made afresh.
void FirstUseCompileOfAPermutation(benchmark::State& state) {
    Scene* s = GetScene();
    if (!s) return state.SkipWithError("no GL device");
    const std::string text = std::string(R"(@permutations D DV
@common
uniform vec4 PerPixelLightsPosition[4];
uniform vec4 PerPixelLightsColor[4];
)") + kEffect;
    for (auto _ : state) {
        std::string error, log;
        EffectHandle effect = s->device->CreateEffect(text, &error);
        // The name joins the technique "Default" with the permutation "DV" declared at the head of
        // the text.
        int technique = s->device->FindTechnique(effect, "DefaultDV");
        if (!s->device->CompileTechnique(effect, technique, &log)) return state.SkipWithError(log.c_str());
        // The driver finishes its code generation at the first draw, so one is part of the cost.
        s->device->SetVertexLayout(s->layout);
        s->device->SetStreamSource(s->triangles, 0, sizeof(Vertex));
        s->device->BeginEffect(effect, technique);
        s->device->BeginPass(0);
        s->device->DrawPrimitive(Primitive::TriangleList, 0, 1);
        s->device->EndPass();
        s->device->EndEffect();
        Finish(*s->device);
        // Destroying the effect makes the next iteration start from the text again and keeps
        // effects from piling up.
        s->device->DestroyEffect(effect);
    }
}
BENCHMARK(FirstUseCompileOfAPermutation)->Unit(benchmark::kMillisecond);

}  // namespace
