/*
 * Keeps triangle meshes as CPU data with matching device buffers, draws them by subset and caches
 * them by name. GetMesh loads a mesh it does not have yet through LoadMesh, which reads the
 * record, computes the bounds and makes the buffers. Materials are looked up separately by
 * ResolvePreset, from the preset names. Buffers are tied to the device they were made on: drawing,
 * updating and destroying them first compares that device with the current one. The manager owns
 * the cached meshes and deletes them in Release, so pointers from GetMesh end there.
 */
#include "Engine/render/OvMesh.h"

#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvVirtualFileSystem.h"
#include "Engine/render/OvMaterial.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/render/OvResourceCache.h"
#include "Engine/render/OvTexture.h"

#include <utility>

namespace gpu = platform::gpu;

OvMeshManager gMeshManager;

OvMesh::~OvMesh() { ReleaseBuffers(); }

void OvMesh::CopyFrom(const OvMesh& other)
{
    // The old buffers and material pointers belong to the geometry being replaced, so the presets
    // have to be resolved again for the copy. persistentFlags is left as it was.
    ReleaseBuffers();
    ForgetMaterials(false);
    data = other.data;
    hasGeometry = other.hasGeometry;
    name = other.name;
    ComputeBounds();
    if (hasGeometry)
        CacheBuffers();
}

void OvMesh::SetMeshData(OvMeshData&& meshData)
{
    // Materials resolved earlier stay in place, so new preset names take effect once a preset is
    // resolved with force or ForgetMaterials has run.
    ReleaseBuffers();
    data = std::move(meshData);
    hasGeometry = true;
    ComputeBounds();
    CacheBuffers();
}

void OvMesh::ComputeBounds() { data.bounds = ComputeMeshBounds(data.vertices); }

bool OvMesh::CacheBuffers()
{
    ReleaseBuffers();
    gpu::Device* device = gRenderDevice.GetDevice();
    if (!device || !hasGeometry || data.vertices.empty() || data.indices.empty())
        return false;
    vertexBuffer = device->CreateVertexBuffer(data.vertices.size() * sizeof(OvMeshVertex), gpu::Usage::Static, data.vertices.data());
    indexBuffer = device->CreateIndexBuffer(data.indices.size() * 2, gpu::IndexFormat::U16, gpu::Usage::Static, data.indices.data());
    // Set even if one of the two buffers failed, so that ReleaseBuffers can still destroy the
    // other; DrawSubset needs both.
    bufferDevice = device;
    return vertexBuffer && indexBuffer;
}

void OvMesh::ReleaseBuffers()
{
    // Buffers of a device that has since gone are gone with it.
    if (bufferDevice && bufferDevice == gRenderDevice.GetDevice()) {
        if (vertexBuffer)
            bufferDevice->DestroyBuffer(vertexBuffer);
        if (indexBuffer)
            bufferDevice->DestroyBuffer(indexBuffer);
    }
    AbandonBuffers();
}

void OvMesh::AbandonBuffers()
{
    vertexBuffer = {};
    indexBuffer = {};
    bufferDevice = nullptr;
}

void OvMesh::DrawSubset(int32_t subset, float)
{
    gpu::Device* device = gRenderDevice.GetDevice();
    if (subset < 0 || subset >= data.subsetCount || !device || device != bufferDevice || !vertexBuffer || !indexBuffer)
        return;
    const OvAttributeRange& range = data.attributes[subset];
    if (range.faceCount == 0)
        return;
    device->SetVertexLayout(gMeshManager.VertexLayout());
    device->SetStreamSource(vertexBuffer, 0, sizeof(OvMeshVertex));
    device->SetIndices(indexBuffer);
    // Three indices per face: a range starting at face 10 starts at index 30.
    device->DrawIndexedPrimitive(gpu::Primitive::TriangleList, 0, static_cast<int>(range.faceStart * 3), static_cast<int>(range.faceCount));
}

void OvMesh::ResolvePresetMaterials(int32_t subset, int32_t preset, bool useOverride, const OvString& overrideName, bool force)
{
    if (preset > kMeshPresetCount || preset < 0) {
        OvDebugTrace("INVALID PRESET: %s => %d\n", name.Text(), preset);
        return;
    }
    if (subset < 0 || subset >= kMeshMaxSubsets)
        return;
    const int32_t first = preset == kMeshPresetCount ? 0 : preset;
    const int32_t last = preset == kMeshPresetCount ? kMeshPresetCount - 1 : preset;
    for (int32_t p = first; p <= last; ++p) {
        if (resolved[p][subset] && !force)
            continue;
        OvString& stored = data.presetNames[p][subset];
        OvString materialName = useOverride ? overrideName : stored;
        // A name cut short by its own end mark counts as empty: the manager then gives the default.
        if (!materialName.IsEmpty() && materialName[0] == '\0')
            materialName.Resize(0);
        OvMaterial* material = gMaterialManager.GetMaterial(materialName, false, false);
        // A missing material does not fail the call: the default stands in, and the stored name
        // stays as it was unless an override asked for another, so the wanted name is not lost.
        // When a material is found, its own name is stored.
        if (!material) {
            OvDebugTrace("MISSING MATERIAL: Mesh [%s], Preset %d, Attribute %d => [%s]\n", name.Text(), p, subset, materialName.Text());
            material = gMaterialManager.defaultMaterial;
            if (useOverride)
                stored = overrideName;
        } else {
            stored = material->name;
        }
        materials[p][subset] = material;
        // Both branches write the bit, so one left by an earlier material is corrected; subset 3
        // has the bit value 8.
        const uint32_t bit = 1u << subset;
        if (material && material->dynamicReflection)
            reflectionMasks[p] |= bit;
        else
            reflectionMasks[p] &= ~bit;
        resolved[p][subset] = 1;
    }
}

void OvMesh::ResolvePreset(int32_t preset, bool force)
{
    for (int32_t subset = 0; subset < data.subsetCount; ++subset)
        ResolvePresetMaterials(subset, preset, false, OvString(), force);
}

void OvMesh::MarkPersistent(uint32_t flags)
{
    if (flags == 0)
        return;
    // The flags add up, and they reach just the materials resolved by now, not those resolved
    // later.
    persistentFlags |= flags;
    for (auto& preset : materials)
        for (OvMaterial* material : preset)
            if (material)
                material->MarkPersistent(flags);
}

void OvMesh::ForgetMaterials(bool onlyNonPersistent)
{
    for (int32_t p = 0; p < kMeshPresetCount; ++p)
        for (int32_t i = 0; i < kMeshMaxSubsets; ++i) {
            OvMaterial*& material = materials[p][i];
            // Empty slots fall through as well and are marked unresolved, so the next
            // ResolvePreset tries them again. The materials themselves are not deleted.
            if (onlyNonPersistent && material && material->persistentFlags != 0)
                continue;
            material = nullptr;
            resolved[p][i] = 0;
        }
}

void* OvMesh::LockVertexBuffer(uint32_t) { return hasGeometry ? data.vertices.data() : nullptr; }
void OvMesh::UnlockVertexBuffer()
{
    // Uploads the whole array, whatever part was written. Bounds are not recomputed here, so
    // ComputeBounds is needed after positions change.
    if (bufferDevice && vertexBuffer && bufferDevice == gRenderDevice.GetDevice())
        bufferDevice->UpdateBuffer(vertexBuffer, 0, data.vertices.data(), data.vertices.size() * sizeof(OvMeshVertex));
}
void* OvMesh::LockIndexBuffer(uint32_t) { return hasGeometry ? data.indices.data() : nullptr; }
void OvMesh::UnlockIndexBuffer()
{
    if (bufferDevice && indexBuffer && bufferDevice == gRenderDevice.GetDevice())
        bufferDevice->UpdateBuffer(indexBuffer, 0, data.indices.data(), data.indices.size() * 2);
}

bool LoadMesh(OvMesh& mesh, OvVirtualFileSystem& fileSystem, const OvString& meshName, bool fromPackage)
{
    mesh.name = meshName;
    // The mesh is emptied before anything can fail, so a false return leaves it with the new name
    // and no geometry.
    mesh.ReleaseBuffers();
    mesh.data.Clear();
    mesh.hasGeometry = false;
    mesh.ForgetMaterials(false);
    if (!fromPackage) {
        OvDebugTrace("Cannot load X Files\n");
        return false;
    }
    if (!fileSystem.OpenRead(meshName, ResourceType::Mesh))
        return false;
    const bool read = ReadMeshRecord(fileSystem.Stream(), meshName, mesh.data);
    fileSystem.CloseRead();
    if (!read)
        return false;
    mesh.hasGeometry = true;
    mesh.ComputeBounds();
    mesh.CacheBuffers();
    return true;
}

OvMeshManager::~OvMeshManager()
{
    // At program exit the render device may already be destroyed: its buffers went with it.
    for (OvMesh* mesh : OvCachedValues(meshes))
        mesh->AbandonBuffers();
    // The meshes now have a null bufferDevice, so their destructors do not ask gRenderDevice for
    // anything.
    ReleaseAll(true);
}

OvVirtualFileSystem* OvMeshManager::FileSystem() const { return fileSystem ? fileSystem : GetFileSystem(); }

gpu::VertexLayoutHandle OvMeshManager::VertexLayout()
{
    gpu::Device* device = gRenderDevice.GetDevice();
    if (device != layoutDevice) {
        // The offsets add up from the sizes: three floats take 12 bytes and two take 8, so the
        // last element, at 44, ends at 52.
        static const gpu::VertexElement elements[] = {
            {0, gpu::VertexType::Float3, gpu::VertexSemantic::Position, 0},
            {12, gpu::VertexType::Float3, gpu::VertexSemantic::Normal, 0},
            {24, gpu::VertexType::Float2, gpu::VertexSemantic::TexCoord, 0},
            {32, gpu::VertexType::Float3, gpu::VertexSemantic::Tangent, 0},
            {44, gpu::VertexType::Float2, gpu::VertexSemantic::TexCoord, 1},
        };
        vertexLayout = device ? device->CreateVertexLayout(elements) : gpu::VertexLayoutHandle{};
        layoutDevice = device;
    }
    return vertexLayout;
}

bool OvMeshManager::Initialize()
{
    {
        OvKeepLoadedScope keep(gTextureManager);
        // Cleared first because GetMesh answers a failed load with defaultMesh: a missing box then
        // gives null and a false result, not an old pointer.
        defaultMesh = nullptr;
        defaultMesh = GetMesh("MapEditor.Geometry.Box", false);
    }
    initialised = 1;
    return defaultMesh != nullptr;
}

OvMesh* OvMeshManager::GetMesh(const OvString& meshName, bool reload)
{
    if (meshName.IsEmpty())
        return defaultMesh;
    const OvString key = meshName.ToLower();
    const uint32_t keep = OvKeepLoadedFlag();
    OvMesh* mesh = nullptr;
    const bool cached = meshes.Find(key, mesh);
    if (cached && !reload) {
        mesh->MarkPersistent(keep);
        return mesh;
    }
    // A reload fills the cached object in place, so pointers already handed out stay valid.
    if (!cached)
        mesh = new OvMesh();
    OvVirtualFileSystem* files = FileSystem();
    if (!files || !LoadMesh(*mesh, *files, meshName, true)) {
        if (!cached)
            delete mesh;
        OvDebugTrace("MISSING MESH: %s\n", meshName.Text());
        return defaultMesh;
    }
    mesh->MarkPersistent(keep);
    if (!cached)
        meshes.Insert(key, mesh);
    return mesh;
}

bool OvMeshManager::Release(OvMesh* mesh, bool force)
{
    if (meshes.Count() == 0 || !mesh)
        return false;
    if (!force && mesh->persistentFlags != 0) {
        // A persistent mesh survives an unforced release but drops its pointers to non-persistent
        // materials, which are then resolved again on need.
        mesh->ForgetMaterials(true);
        return false;
    }
    // Taken out of the map before the delete, so that no lookup can find a dead pointer.
    OvRemoveCachedValue(meshes, mesh);
    if (mesh == defaultMesh)
        defaultMesh = nullptr;
    delete mesh;
    return true;
}

void OvMeshManager::ReleaseAll(bool force)
{
    for (OvMesh* mesh : OvCachedValues(meshes))
        Release(mesh, force);
    if (force) {
        // Shut-down: the next device makes its own layout.
        initialised = 0;
        vertexLayout = {};
        layoutDevice = nullptr;
    }
}

void OvAddMaterialAndMeshLinks(OvRenderDeviceLinks& links)
{
    links.initMaterials = [] { return gMaterialManager.Initialize(); };
    links.initMeshes = [] { return gMeshManager.Initialize(); };
}
