// What meshes cost: reading a record of the largest size a record may have (59,999 vertices,
// 19,999 faces) per MB, stored in the drawing form and in an old form that needs conversion and
// tangents; and drawing such a mesh on llvmpipe, ended by a one-pixel read-back so that the
// driver finishes the frame.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Engine/foundation/OvFileStream.h"
#include "Engine/render/OvMesh.h"
#include "Engine/render/OvRenderDevice.h"
#include "platform/system/System.h"

namespace
{

namespace gpu = platform::gpu;

constexpr int kVertices = 59999, kFaces = 19999;

// Faces spread over the screen in clip space, each a small triangle of its own three vertices
// (the last vertices unused), attributes in four subsets.
OvMeshData LargestMesh()
{
    OvMeshData mesh;
    for (int v = 0; v < kVertices; ++v) {
        OvMeshVertex vertex{};
        const int face = v / 3, corner = v % 3;
        const float x = -0.95f + 1.9f * float(face % 141) / 141.0f, y = -0.95f + 1.9f * float(face / 141) / 142.0f;
        vertex.position[0] = x + (corner == 1 ? 0.012f : 0.0f);
        vertex.position[1] = y + (corner == 2 ? 0.012f : 0.0f);
        vertex.position[2] = 0.5f;
        vertex.normal[2] = -1.0f;
        vertex.uv0[0] = vertex.position[0];
        vertex.uv0[1] = -vertex.position[1];
        mesh.vertices.push_back(vertex);
    }
    for (int f = 0; f < kFaces; ++f) {
        // Clockwise on screen: the front face.
        mesh.indices.insert(mesh.indices.end(), {uint16_t(f * 3), uint16_t(f * 3 + 2), uint16_t(f * 3 + 1)});
        mesh.faceAttributes.push_back(uint32_t(f * 4 / kFaces));
    }
    BuildAttributeTable(mesh);
    return mesh;
}

std::string RecordPath(const char* what) { return (std::filesystem::temp_directory_path() / ("korv-mesh-bench-" + std::to_string(getpid()) + what)).string(); }

// The same mesh as a version-13 record: 64-byte vertices with a binormal, 32-bit indices, bounds.
void WriteVersion13(OvFileStream& out, const OvMeshData& mesh)
{
    out.WriteInt32(13);
    out.WriteInt32(int32_t(mesh.vertices.size()));
    out.WriteInt32(int32_t(mesh.faceAttributes.size()));
    const float binormal[3] = {0, 1, 0};
    for (const OvMeshVertex& v : mesh.vertices) {
        out.WriteBytes(&v, 44);
        out.WriteVector3(binormal);
        out.WriteBytes(v.uv1, 8);
    }
    for (uint16_t index : mesh.indices)
        out.WriteInt32(index);
    out.WriteBytes(mesh.faceAttributes.data(), int32_t(mesh.faceAttributes.size() * 4));
    out.WriteU8(0);
    for (int32_t value : {64, 0, 0})
        out.WriteInt32(value);
    out.WriteFloat(1.0f);
    out.WriteFloat(5.0f);
    out.WriteInt32(2);
    out.WriteInt32(mesh.subsetCount);
    out.WriteBytes(mesh.attributes, mesh.subsetCount * int32_t(sizeof(OvAttributeRange)));
    for (int32_t i = 0; i < kMeshPresetCount * mesh.subsetCount; ++i)
        out.WriteString("Materials.Bench.Plain");
}

void ReadRecord(benchmark::State& state, bool old)
{
    const OvMeshData mesh = LargestMesh();
    const std::string path = RecordPath(old ? "-13.mesh" : "-14.mesh");
    {
        OvFileStream out;
        if (!out.OpenWrite(path.c_str()))
            return state.SkipWithError("cannot write the record");
        if (old)
            WriteVersion13(out, mesh);
        else
            WriteMeshRecord(out, mesh);
    }
    const int64_t bytes = int64_t(std::filesystem::file_size(path));
    OvFileStream in;
    OvMeshData read;
    for (auto _ : state) {
        in.OpenRead(path.c_str());
        if (!ReadMeshRecord(in, "Bench.Meshes.Largest", read))
            return state.SkipWithError("the record did not read");
        in.Close();
        benchmark::DoNotOptimize(read.bounds.radius);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    std::filesystem::remove(path);
}

void ReadDrawingFormRecord(benchmark::State& state) { ReadRecord(state, false); }
BENCHMARK(ReadDrawingFormRecord)->Unit(benchmark::kMillisecond);

void ReadOldRecordWithConversionAndTangents(benchmark::State& state) { ReadRecord(state, true); }
BENCHMARK(ReadOldRecordWithConversionAndTangents)->Unit(benchmark::kMillisecond);

constexpr const char* kEffect = R"(
@vertex
layout(location = KORV_ATTR_POSITION0) in vec3 Position;
layout(location = KORV_ATTR_NORMAL0) in vec3 Normal;
layout(location = KORV_ATTR_TEXCOORD0) in vec2 TexCoord;
out vec3 vColour;
void main() {
    vColour = vec3(TexCoord * 0.5 + 0.5, -Normal.z);
    gl_Position = korvClip(vec4(Position, 1.0));
}
@fragment
in vec3 vColour;
void main() { korvOutput(vec4(vColour, 1.0)); }
@technique Default
@pass
)";

void DrawLargestMeshOnLlvmpipe(benchmark::State& state)
{
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::system::WindowDesc desc;
    desc.width = 1280;
    desc.height = 720;
    desc.show = false;
    if (!platform::system::GetNativeWindow().handle && !platform::system::CreateWindow(desc))
        return state.SkipWithError("no window");
    // Only the device: the mesh draws through an effect of its own, without the managers' content.
    gRenderDevice.links = OvRenderDeviceLinks();
    if (!gRenderDevice.Create(platform::system::GetNativeWindow().handle, 1280, 720, 0, 0, false, 1, 2, true))
        return state.SkipWithError("no GL device");
    gpu::Device& device = *gRenderDevice.GetDevice();
    std::string error;
    const gpu::EffectHandle effect = device.CreateEffect(kEffect, &error);
    {
        OvMesh mesh;
        mesh.SetMeshData(LargestMesh());
        for (auto _ : state) {
            gRenderDevice.Clear(true, 0xFF000000u, true, 1.0f, true, 0);
            device.BeginEffect(effect, 0);
            device.BeginPass(0);
            for (int32_t subset = 0; subset < mesh.SubsetCount(); ++subset)
                mesh.DrawSubset(subset, 0.0f);
            device.EndPass();
            device.EndEffect();
            std::vector<uint8_t> pixel;
            device.ReadPixels(device.BackBuffer(), gpu::Rect{640, 360, 641, 361}, &pixel);
        }
        state.SetItemsProcessed(state.iterations() * kFaces);
    }
    gMeshManager.ReleaseAll(true);
    device.DestroyEffect(effect);
    gRenderDevice.Shutdown();
}
BENCHMARK(DrawLargestMeshOnLlvmpipe)->Unit(benchmark::kMillisecond);

}  // namespace
