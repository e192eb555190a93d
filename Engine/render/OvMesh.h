#pragma once

// Static triangle meshes in the world vertex format, split into up to 16 subsets each drawn with
// one material, with 30 material presets; and their cache. A mesh keeps its CPU data (for physics,
// the map writer and locks) beside the device buffers it draws from.

#include "Engine/foundation/OvHashMap.h"
#include "Engine/foundation/OvString.h"
#include "Engine/render/OvMeshData.h"
#include "platform/gpu/Device.h"

#include <cstdint>

class OvMaterial;
class OvVirtualFileSystem;

class OvMesh {
public:
    OvMesh() = default;
    virtual ~OvMesh();
    OvMesh(const OvMesh&) = delete;
    OvMesh& operator=(const OvMesh&) = delete;

    // Geometry, subsets, preset names and name of `other`, with buffers of its own; resolved
    // materials are not copied.
    virtual void CopyFrom(const OvMesh& other);

    // Takes the geometry (and, when asked, its attribute table and presets) and makes the device
    // buffers; without a device the mesh keeps its CPU data only.
    void SetMeshData(OvMeshData&& meshData);
    void ComputeBounds();
    // (Re)creates the vertex and index buffers from the CPU data.
    bool CacheBuffers();
    void ReleaseBuffers();
    // Forgets the buffers without touching the device (which may be gone at program exit).
    void AbandonBuffers();

    // Draws subset `subset` (an attribute-table entry) through the pass begun last.
    void DrawSubset(int32_t subset, float distance);

    // Preset 30 resolves every preset; above 30 only traces.
    void ResolvePresetMaterials(int32_t subset, int32_t preset, bool useOverride, const OvString& overrideName, bool force);
    void ResolvePreset(int32_t preset, bool force);
    void MarkPersistent(uint32_t flags);
    // Forgets every resolved material, or only the non-persistent ones.
    void ForgetMaterials(bool onlyNonPersistent);

    // The CPU copy: writes through the pointer reach the device at unlock.
    void* LockVertexBuffer(uint32_t flags);
    void UnlockVertexBuffer();
    void* LockIndexBuffer(uint32_t flags);
    void UnlockIndexBuffer();
    uint32_t GetVertexSize() const { return sizeof(OvMeshVertex); }
    uint32_t GetIndexSize() const { return hasGeometry ? 2 : 0; }
    uint32_t GetVertexCount() const { return hasGeometry ? data.VertexCount() : 0; }
    uint32_t GetFaceCount() const { return hasGeometry ? data.FaceCount() : 0; }
    int32_t SubsetCount() const { return data.subsetCount; }
    const OvMeshData& Data() const { return data; }
    const OvMeshBounds& Bounds() const { return data.bounds; }

    OvString name;
    uint32_t persistentFlags = 0;
    OvMaterial* materials[kMeshPresetCount][kMeshMaxSubsets] = {};
    uint8_t resolved[kMeshPresetCount][kMeshMaxSubsets] = {};
    // Bit i: the material of subset i in that preset uses dynamic reflection.
    uint32_t reflectionMasks[kMeshPresetCount] = {};
    platform::gpu::BufferHandle vertexBuffer, indexBuffer;

private:
    friend bool LoadMesh(OvMesh& mesh, OvVirtualFileSystem& fileSystem, const OvString& name, bool fromPackage);

    OvMeshData data;
    bool hasGeometry = false;
    platform::gpu::Device* bufferDevice = nullptr; // the device the buffers belong to
};

// Reads one "mesh" record into `mesh` (its name becomes `name`). Not from the package means a
// ".x" file, which this engine does not read: that fails with a trace.
bool LoadMesh(OvMesh& mesh, OvVirtualFileSystem& fileSystem, const OvString& name, bool fromPackage);

class OvMeshManager {
public:
    OvMeshManager() = default;
    virtual ~OvMeshManager();
    OvMeshManager(const OvMeshManager&) = delete;
    OvMeshManager& operator=(const OvMeshManager&) = delete;

    bool Initialize();
    // Never null once the default mesh exists: what cannot be loaded gives the default box.
    OvMesh* GetMesh(const OvString& meshName, bool reload);
    bool Release(OvMesh* mesh, bool force);
    void ReleaseAll(bool force);

    // The world vertex layout on the current device, made on first use.
    platform::gpu::VertexLayoutHandle VertexLayout();

    uint8_t initialised = 0;
    OvHashMap<OvMesh*> meshes; // lower-cased name
    OvMesh* defaultMesh = nullptr;
    OvVirtualFileSystem* fileSystem = nullptr; // the current file system when null

private:
    OvVirtualFileSystem* FileSystem() const;
    platform::gpu::VertexLayoutHandle vertexLayout;
    const platform::gpu::Device* layoutDevice = nullptr;
};

extern OvMeshManager gMeshManager;

struct OvRenderDeviceLinks;
// Fills the device's start-up entries for the material and mesh managers.
void OvAddMaterialAndMeshLinks(OvRenderDeviceLinks& links);
