/*
 * Exercises how meshes and their materials are loaded, cached, resolved, released and drawn, using
 * records on disk and a recording device. SetUp writes the records, and a test may add or remove
 * some before StartWithMeshes brings up the device with the material and mesh managers hooked into
 * its start-up. The tests then work on the global managers and inspect pointers, traces and
 * recorded calls. Because those managers outlive a fixture, TearDown has to empty them.
 */
#include "Engine/render/OvMesh.h"

#include "Engine/foundation/OvDebug.h"
#include "Engine/render/OvMaterial.h"
#include "Engine/render/OvShader.h"
#include "tests/Engine/render/OvRecordFixture.h"
#include "tests/Engine/render/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
using render_test::RenderFixture;

bool HasTrace(const OvDebugTraceCapture& capture, const std::string& text)
{
    const auto& traces = capture.Traces();
    return std::find(traces.begin(), traces.end(), text) != traces.end();
}

// Two quads side by side, one subset each.
OvMeshData TwoQuads(const char* first, const char* second)
{
    OvMeshData mesh;
    for (int quad = 0; quad < 2; ++quad)
        for (int corner = 0; corner < 4; ++corner) {
            OvMeshVertex v{};
            // x runs from 0 to 1 in the first quad and from 2 to 3 in the second: quad 1, corner 3
            // lies at (3, 1), which gives the bounds their maximum of 3.
            v.position[0] = float(quad * 2 + corner % 2);
            v.position[1] = float(corner / 2);
            v.normal[2] = -1.0f;
            mesh.vertices.push_back(v);
        }
    mesh.indices = {0, 2, 1, 1, 2, 3, 4, 6, 5, 5, 6, 7};
    mesh.faceAttributes = {0, 0, 1, 1};
    EXPECT_TRUE(BuildAttributeTable(mesh));
    for (auto& preset : mesh.presetNames) {
        preset[0] = first;
        preset[1] = second;
    }
    return mesh;
}

class OvMeshTest : public RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        // This becomes the default material, which stands in for names that cannot be found. The
        // box written below is the default mesh.
        WriteMaterialRecord("Materials.Editor.Light", [](OvMaterialRecord& r) { r.shaderName = "Shaders.Default.ColorOnly"; });
        WriteMaterialRecord("Materials.Test.Plain", [](OvMaterialRecord& r) { r.shaderName = "Shaders.Default.ColorOnly"; });
        WriteMaterialRecord("Materials.Test.Mirror", [](OvMaterialRecord& r) {
            r.shaderName = "Shaders.Default.ColorOnly";
            r.dynamicReflection = 1;
        });
        WriteMesh("MapEditor.Geometry.Box", TwoQuads("Materials.Test.Plain", "Materials.Test.Plain"));
        WriteMesh("Meshes.Test.Pair", TwoQuads("Materials.Test.Plain", "Materials.Test.Mirror"));
    }

    void TearDown() override
    {
        // Meshes go before the materials they point to, and both while the base fixture is still
        // up. The file system pointers are borrowed from this fixture, so they are reset to keep
        // the next test from using a stale one.
        gMeshManager.ReleaseAll(true);
        gMaterialManager.ReleaseAll(true);
        gMeshManager.fileSystem = nullptr;
        gMaterialManager.fileSystem = nullptr;
        RenderFixture::TearDown();
    }

    void WriteMaterialRecord(const std::string& identifier, const std::function<void(OvMaterialRecord&)>& fill)
    {
        OvMaterialRecord record;
        fill(record);
        // The :: is needed because the member function of the same name hides the global one.
        WriteFile(identifier, "material", OvRecordBytes([&](OvFileStream& out) { ::WriteMaterialRecord(out, record); }));
    }
    void WriteMesh(const std::string& identifier, const OvMeshData& mesh)
    {
        WriteFile(identifier, "mesh", OvRecordBytes([&](OvFileStream& out) { EXPECT_TRUE(WriteMeshRecord(out, mesh)); }));
    }

    // Starts the device with the material and mesh managers in its start-up, reading the folder.
    bool StartWithMeshes()
    {
        OvRenderDeviceLinks& links = gRenderDevice.links;
        OvAddMaterialAndMeshLinks(links);
        // The original link is copied before it is replaced; a wrapper that called
        // links.initMaterials would call itself without end. The wrapper sets the file systems
        // first, so that the materials loaded during start-up are found in the test folder.
        const std::function<bool()> initMaterials = links.initMaterials;
        links.initMaterials = [&, initMaterials] {
            gMaterialManager.fileSystem = files.get();
            gMeshManager.fileSystem = files.get();
            return initMaterials();
        };
        const bool started = Start();
        // The device is global and the wrapper captures this fixture, so the links are dropped
        // whether or not the start succeeded.
        links.initMaterials = nullptr;
        links.initMeshes = nullptr;
        return started;
    }
};

TEST_F(OvMeshTest, ManagerLoadsCachesAndFallsBackToTheBox)
{
    // Version 4 followed by two zero counts: the header is complete, so the refusal is due to the
    // version and not to a cut record.
    std::vector<uint8_t> old = render_test::Bytes32(4);
    render_test::Append32(old, 0);
    render_test::Append32(old, 0);
    WriteFile("Meshes.Test.Old", "mesh", old);
    ASSERT_TRUE(StartWithMeshes());
    OvMesh* box = gMeshManager.defaultMesh;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(gMeshManager.initialised, 1);
    EXPECT_TRUE(box->vertexBuffer);

    OvMesh* pair = gMeshManager.GetMesh("Meshes.Test.Pair", false);
    ASSERT_NE(pair, box);
    EXPECT_EQ(gMeshManager.GetMesh("meshes.TEST.pair", false), pair);
    EXPECT_EQ(pair->GetVertexCount(), 8u);
    EXPECT_EQ(pair->GetFaceCount(), 4u);
    EXPECT_EQ(pair->GetIndexSize(), 2u);
    EXPECT_EQ(pair->GetVertexSize(), 52u);
    EXPECT_FLOAT_EQ(pair->Bounds().boxMax[0], 3.0f);
    EXPECT_EQ(gMeshManager.GetMesh("", false), box);

    OvDebugTraceCapture traces;
    EXPECT_EQ(gMeshManager.GetMesh("Meshes.Test.Missing", false), box);
    EXPECT_TRUE(HasTrace(traces, "MISSING MESH: Meshes.Test.Missing\n"));
    EXPECT_EQ(gMeshManager.GetMesh("Meshes.Test.Old", false), box);
    EXPECT_TRUE(HasTrace(traces, "Invalid version of mesh Meshes.Test.Old\n"));
}

TEST_F(OvMeshTest, DefaultBoxIsNeededToStart)
{
    // The dots of an identifier become folders, so this removes the box's record before start-up
    // asks for it. The box is itself the fallback for missing meshes, so nothing can replace it.
    std::filesystem::remove_all(root / "MapEditor" / "Geometry");
    EXPECT_FALSE(StartWithMeshes());
    gRenderDevice.Shutdown();
}

TEST_F(OvMeshTest, PresetsResolveLazilyWithReflectionMasks)
{
    ASSERT_TRUE(StartWithMeshes());
    OvMesh* pair = gMeshManager.GetMesh("Meshes.Test.Pair", false);
    pair->ResolvePreset(3, false);
    OvMaterial* mirror = gMaterialManager.GetMaterial("Materials.Test.Mirror", false, false);
    EXPECT_EQ(pair->materials[3][1], mirror);
    // The mask has one bit per subset: the mirror is subset 1, which gives 1 << 1 = 2. Preset 4
    // names the same materials but stays unresolved until it is asked for.
    EXPECT_EQ(pair->reflectionMasks[3], 2u);
    EXPECT_EQ(pair->materials[4][1], nullptr);

    pair->ResolvePresetMaterials(0, 30, false, OvString(), false);
    for (int32_t preset = 0; preset < kMeshPresetCount; ++preset)
        EXPECT_NE(pair->materials[preset][0], nullptr) << preset;

    OvDebugTraceCapture traces;
    pair->ResolvePresetMaterials(0, 31, false, OvString(), false);
    EXPECT_TRUE(HasTrace(traces, "INVALID PRESET: Meshes.Test.Pair => 31\n"));

    // The arguments start with the subset, then the preset. Replacing the mirror with an unknown
    // name puts the default material in its place and takes the mask from 2 to 0, while the
    // unknown name stays in presetNames.
    pair->ResolvePresetMaterials(1, 3, true, "Materials.Test.Nowhere", true);
    EXPECT_TRUE(HasTrace(traces, "MISSING MATERIAL: Mesh [Meshes.Test.Pair], Preset 3, Attribute 1 => [Materials.Test.Nowhere]\n"));
    EXPECT_EQ(pair->materials[3][1], gMaterialManager.defaultMaterial);
    EXPECT_EQ(pair->reflectionMasks[3], 0u);
    EXPECT_EQ(pair->Data().presetNames[3][1], "Materials.Test.Nowhere");

    // A subset that names no material draws with the default one, quietly.
    OvDebugTraceCapture quiet;
    pair->ResolvePresetMaterials(1, 5, true, OvString(), true);
    EXPECT_TRUE(quiet.Traces().empty());
    EXPECT_EQ(pair->materials[5][1], gMaterialManager.defaultMaterial);
    EXPECT_EQ(pair->Data().presetNames[5][1], "Materials.Editor.Light");
}

TEST_F(OvMeshTest, PurgeForgetsLooseMaterialsOfPersistentMeshes)
{
    ASSERT_TRUE(StartWithMeshes());
    OvMesh* pair = nullptr;
    {
        OvKeepLoadedScope keep(gTextureManager);
        pair = gMeshManager.GetMesh("Meshes.Test.Pair", false);
    }
    OvMesh* loose = gMeshManager.GetMesh("MapEditor.Geometry.Box", false);
    pair->ResolvePreset(0, false); // outside the scope: the materials are not persistent
    ASSERT_NE(pair->materials[0][1], nullptr);
    // Loaded inside the keep scope, the mesh survives an unforced release, but it must let go of
    // materials that are not persistent. Pointer and resolved flag are cleared together, so the
    // next ResolvePreset looks the material up again instead of relying on a stale pointer.
    EXPECT_FALSE(gMeshManager.Release(pair, false));
    EXPECT_EQ(pair->materials[0][1], nullptr);
    EXPECT_EQ(pair->resolved[0][1], 0);
    pair->ResolvePreset(0, false);
    EXPECT_NE(pair->materials[0][1], nullptr);
    EXPECT_EQ(loose, gMeshManager.defaultMesh); // the box was loaded inside the start-up scope
    const int32_t cached = gMeshManager.meshes.Count();
    EXPECT_TRUE(gMeshManager.Release(pair, true));
    EXPECT_EQ(gMeshManager.meshes.Count(), cached - 1);
}

TEST_F(OvMeshTest, DrawSubsetDrawsItsAttributeRange)
{
    ASSERT_TRUE(StartWithMeshes());
    OvMesh* pair = gMeshManager.GetMesh("Meshes.Test.Pair", false);
    OvShader* shader = gShaderManager.colorOnly;
    ASSERT_TRUE(shader->SelectTechnique(0, false));
    shader->Begin(0);
    shader->BeginPass(0);
    // Clearing after the pass has begun keeps calls made during its set-up out of the counts.
    recording->ClearCalls();
    pair->DrawSubset(1, 0.0f);
    pair->DrawSubset(2, 0.0f); // past the table: nothing
    pair->DrawSubset(-1, 0.0f);
    shader->EndPass();
    shader->End();
    EXPECT_EQ(recording->Count("Draw TriangleList 6 indexed"), 1); // two faces of three indices
    EXPECT_EQ(recording->Count("Draw"), 1);
}
} // namespace
