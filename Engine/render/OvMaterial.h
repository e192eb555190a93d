#pragma once

// Materials: how one surface is drawn (effect, six textures, colour and scalars, blend class,
// fixed-function states, texture animation), read from "material" records, and the one cache of
// them. Meshes, models and the render passes get materials by name and keep plain pointers; the
// manager owns every material.

#include "Engine/foundation/OvHashMap.h"
#include "Engine/foundation/OvString.h"
#include "Engine/render/OvMaterialRecord.h"
#include "Engine/render/OvRenderMath.h"

#include <cstdint>
#include <functional>

class OvShader;
class OvTexture;
class OvVirtualFileSystem;

// Permutation-mask bits that decide which texture stages a draw reads.
inline constexpr int32_t kMaskWater = 1;     // W: slot 5 (and the cube of slot 4)
inline constexpr int32_t kMaskGlow = 2;      // G: slot 3
inline constexpr int32_t kMaskEnvironment = 16; // E: slot 4
inline constexpr int32_t kMaskBump = 32;     // B: slot 1
inline constexpr int32_t kMaskSpecular = 64; // S: slot 2
// Stages a material's textures go to (the stage cache holds this many).
inline constexpr int32_t kMaterialStages = 6;

// The stored fields (see OvMaterialRecord) and what loading resolves them to.
class OvMaterial : public OvMaterialRecord {
public:
    OvMaterial() { SetDefaults(); }
    virtual ~OvMaterial() = default;
    OvMaterial(const OvMaterial&) = delete;
    OvMaterial& operator=(const OvMaterial&) = delete;

    void SetDefaults();
    // ORs the keep-loaded bits in and hands them to every texture present; nothing for 0.
    void MarkPersistent(uint32_t flags);
    // Drops the authoring tools' 1x1 placeholders and textures of the wrong kind.
    void ValidateTextureSlots();
    // Sets the textures the permutation mask reads; `stageCache` (kMaterialStages entries, may be
    // null) skips stages that already hold the texture.
    void BindTextures(int32_t mask, const OvTexture** stageCache, int32_t baseStage) const;
    // Evaluates the texture animation at `time` seconds and hands the matrix to the shader manager.
    void AnimateTextureMatrix(float time);

    int32_t randomFlipbookTick = -1;
    int32_t randomFlipbookFrame = 0;
    uint32_t persistentFlags = 0;
    OvMatrix textureMatrix;
    OvString name;
    OvTexture* textures[kMaterialTextureSlots] = {};
    OvShader* shader = nullptr;
};

// The texture matrix of an animation mode at `time`. Modes 4 and 7 write the time to p4, mode 7
// keeps its tick and frame in the material; mode 3 and unknown modes leave `matrix` as it is.
// `random` gives values 0 to 32767.
void OvEvaluateTextureAnimation(OvMaterial& material, float time, const std::function<int32_t()>& random);

// Reads and resolves one record; false when it cannot be opened or read (shader and textures
// then null, the name empty).
bool LoadMaterial(OvMaterial& material, OvVirtualFileSystem& fileSystem, const OvString& name);

class OvMaterialManager {
public:
    OvMaterialManager() = default;
    virtual ~OvMaterialManager();
    OvMaterialManager(const OvMaterialManager&) = delete;
    OvMaterialManager& operator=(const OvMaterialManager&) = delete;

    // Loads the built-in materials; true when the default material exists.
    bool Initialize();
    // An empty name gives the default material. A material that cannot be loaded gives the default
    // material (with a trace) when `wantDefault`, else null.
    OvMaterial* GetMaterial(const OvString& materialName, bool reload, bool wantDefault);
    // True when the material left the map. A persistent material stays unless forced, losing only
    // its non-persistent textures.
    bool Release(OvMaterial* material, bool force);
    void ReleaseAll(bool force);

    OvHashMap<OvMaterial*> materials; // lower-cased name
    OvMaterial* defaultMaterial = nullptr;
    OvMaterial* selectionMaterial = nullptr;
    OvMaterial* defaultParticleSystem = nullptr;
    // Per texture slot, from "game.Render.MaxTextureSize0" to "...5" (0 when absent).
    int32_t maxTextureSize[kMaterialTextureSlots] = {};
    // Where materials load from; the current file system when null.
    OvVirtualFileSystem* fileSystem = nullptr;
    // The live reflection cube for materials with dynamic reflection: null while the reflection
    // renderer has no cube target. Empty until that renderer starts.
    std::function<const OvTexture*()> liveReflectionCube;

private:
    OvVirtualFileSystem* FileSystem() const;
};

extern OvMaterialManager gMaterialManager;

// Whether a keep-loaded scope is open: what is fetched inside one survives purges.
uint32_t OvKeepLoadedFlag();
