// What the engine's state helpers cost over the device on llvmpipe: 10,000 small draws, each
// toggling blending, stencil and a sampler through the render device, against the same triangles
// in one draw. Each iteration ends with a one-pixel read-back, so the driver finishes the frame.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "Engine/foundation/OvDataFile.h"
#include "Engine/render/OvMaterial.h"
#include "Engine/render/OvMesh.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/render/OvShader.h"
#include "Engine/render/OvTexture.h"
#include "platform/system/System.h"

// The packed archive beside the executables: the device starts with its shaders and textures.
OvDataFile* BenchArchive()
{
    // The archive is opened on the first call and later calls return the same object. It is not
    // deleted, so the pointers stored in the managers stay valid even while the exit handler shuts
    // the device down.
    static OvDataFile* archive = [] {
        const char* bin = std::getenv("KORV_TEST_BIN");
        // An empty variable counts as unset, and both fall back to the build's own binary
        // directory.
        if (!bin || !*bin)
            bin = KORV_BUILD_BIN_DIR;
        return new OvDataFile(OvString((std::filesystem::path(bin) / "Packages.dat").string().c_str()));
    }();
    return archive;
}

namespace
{

namespace gpu = platform::gpu;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kTriangles = 10000;

// The vertex stage takes positions in pixels and converts them to clip space, and the fragment
// stage outputs the interpolated vertex colour, so no texture is sampled in either benchmark.
constexpr const char* kEffect = R"(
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
void main() { korvOutput(vColor); }
@technique Default
@pass
)";

// The member order has to match the vertex format chosen in Begin: four position floats, then one
// packed 32-bit colour, 20 bytes in all. Begin passes sizeof(Vertex) as the stride, so an added
// member also changes how the buffer is stepped.
struct Vertex
{
    float x, y, z, rhw;
    uint32_t color;
};

struct Scene
{
    OvRenderDevice& renderDevice = gRenderDevice;
    gpu::EffectHandle effect;
    gpu::BufferHandle triangles;
};

// The window, device, effect and vertex buffer are built once, on first use. A failure is
// remembered too: the static then holds null, and later callers skip their benchmark without a
// second attempt.
Scene* GetScene()
{
    static Scene* scene = [] {
        // With neither variable set there is no display to open a window on, so the offscreen
        // driver is requested. The final 0 tells setenv not to replace an existing value.
        if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY"))
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
        platform::system::WindowDesc desc;
        desc.width = kWidth;
        desc.height = kHeight;
        desc.show = false;
        if (!platform::system::CreateWindow(desc))
            return static_cast<Scene*>(nullptr);
        auto* s = new Scene;
        gTextureManager.fileSystem = BenchArchive();
        gShaderManager.fileSystem = BenchArchive();
        // The device starts the material and mesh managers too, which load their defaults from here.
        gMaterialManager.fileSystem = BenchArchive();
        gMeshManager.fileSystem = BenchArchive();
        // Creation starts the managers, so their file systems have to be assigned before this
        // call.
        if (!s->renderDevice.Create(platform::system::GetNativeWindow().handle, kWidth, kHeight, 0, 0, false, 1, 2,
                                    true))
            return static_cast<Scene*>(nullptr);
        // Shut down while the managers the device's links reach still exist (before the globals go).
        std::atexit([] { gRenderDevice.Shutdown(); });
        gpu::Device& device = *s->renderDevice.GetDevice();
        std::string error;
        s->effect = device.CreateEffect(kEffect, &error);
        std::vector<Vertex> vertices;
        // The grid is 100 by 100 cells of 12.8 by 7.2 pixels. Each triangle fills the upper left
        // half of its own cell, so none overlap; row 2, column 3 starts at (38.4, 14.4).
        const int columns = 100, rows = kTriangles / columns;
        const float cw = float(kWidth) / float(columns), ch = float(kHeight) / float(rows);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
            {
                const float x = float(c) * cw, y = float(r) * ch;
                // Red follows the column and green the row. Both reach at most 198, so neither
                // spills into the neighbouring byte. Row 2, column 3 gives 0xFF060480.
                const uint32_t color = 0xFF000000u | uint32_t(c * 2) << 16 | uint32_t(r * 2) << 8 | 0x80u;
                vertices.push_back({x, y, 0, 1, color});
                vertices.push_back({x + cw, y, 0, 1, color});
                vertices.push_back({x, y + ch, 0, 1, color});
            }
        s->triangles = device.CreateVertexBuffer(vertices.size() * sizeof(Vertex), gpu::Usage::Static, vertices.data());
        return s;
    }();
    return scene;
}

// Leaves the effect and its pass open so that the caller can issue draws directly; each call needs
// a matching End. The setup is repeated per frame, so both benchmarks carry the same fixed cost.
void Begin(Scene& s)
{
    gpu::Device& device = *s.renderDevice.GetDevice();
    // With depth testing and culling off, neither draw order nor winding can reject a triangle,
    // and both benchmarks rasterize the same set.
    s.renderDevice.SetRenderState(gpu::RenderState::ZEnable, 0);
    s.renderDevice.SetRenderState(gpu::RenderState::CullMode, uint32_t(gpu::Cull::None));
    s.renderDevice.Clear(true, 0xFF000000u, true, 1.0f, true, 0);
    device.SetVertexLayout(device.LayoutForFvf(gpu::fvf::XYZRHW | gpu::fvf::Diffuse));
    device.SetStreamSource(s.triangles, 0, sizeof(Vertex));
    device.BeginEffect(s.effect, 0);
    device.BeginPass(0);
}

// Closes in the reverse order of Begin, the pass before its effect. The read-back comes last
// because it has to wait for the draws already submitted.
void End(Scene& s)
{
    gpu::Device& device = *s.renderDevice.GetDevice();
    device.EndPass();
    device.EndEffect();
    std::vector<uint8_t> pixel;
    device.ReadPixels(device.BackBuffer(), gpu::Rect{0, 0, 1, 1}, &pixel);
}

void ManySmallDrawsThroughTheStateHelpers(benchmark::State& state)
{
    Scene* s = GetScene();
    if (!s)
        return state.SkipWithError("no GL device");
    for (auto _ : state)
    {
        Begin(*s);
        for (int i = 0; i < kTriangles; ++i)
        {
            // The low two bits of i give a cycle of four: both off, blending only, stencil only,
            // both on. Blending therefore flips on every draw and stencil on every second one.
            s->renderDevice.SetAlphaBlend((i & 1) != 0);
            if (i & 2)
                s->renderDevice.EnableStencil();
            else
                s->renderDevice.DisableStencil();
            // The second argument alternates between 1 and 2, so consecutive draws never pass the
            // same sampler setting.
            s->renderDevice.SetSampler(0, 1 + (i & 1), 1);
            // The vertices are not indexed, so triangle i begins at vertex 3i; triangle 5 starts
            // at vertex 15.
            s->renderDevice.GetDevice()->DrawPrimitive(gpu::Primitive::TriangleList, i * 3, 1);
        }
        End(*s);
    }
    // Items are triangles here and in the single-draw benchmark, which makes the two rates
    // directly comparable.
    state.SetItemsProcessed(state.iterations() * kTriangles);
}
BENCHMARK(ManySmallDrawsThroughTheStateHelpers)->Unit(benchmark::kMillisecond);

// The baseline: the same Begin, End and vertex buffer, with no state change between triangles. The
// difference from the other benchmark is the cost of 10,000 separate draws and their state calls.
void SameTrianglesInOneDraw(benchmark::State& state)
{
    Scene* s = GetScene();
    if (!s)
        return state.SkipWithError("no GL device");
    for (auto _ : state)
    {
        Begin(*s);
        s->renderDevice.GetDevice()->DrawPrimitive(gpu::Primitive::TriangleList, 0, kTriangles);
        End(*s);
    }
    state.SetItemsProcessed(state.iterations() * kTriangles);
}
BENCHMARK(SameTrianglesInOneDraw)->Unit(benchmark::kMillisecond);

}  // namespace

// The device the render benchmarks share (one window, one GL context per process).
OvRenderDevice* BenchRenderDevice()
{
    // Passes on the null of a failed setup, which callers have to test before using the device.
    Scene* s = GetScene();
    return s ? &s->renderDevice : nullptr;
}
