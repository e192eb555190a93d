/*
 * Loads materials by name, keeps them in one map, and applies their textures and texture animation
 * for drawing. GetMaterial looks up the lower-cased name and on a miss lets LoadMaterial read the
 * record, fix it up, resolve shader and textures, and have ValidateTextureSlots drop what cannot
 * be used. BindTextures and AnimateTextureMatrix then pass the result to the render device and the
 * shader manager. What GetMaterial fetches while a keep-loaded scope is open gets marked
 * persistent, and Release keeps marked materials unless forced.
 */
#include "Engine/render/OvMaterial.h"

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvVirtualFileSystem.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/render/OvResourceCache.h"
#include "Engine/render/OvShader.h"
#include "Engine/render/OvTexture.h"

#include <algorithm>
#include <cmath>
#include <limits>

OvMaterialManager gMaterialManager;

namespace
{
// The 15-bit generator the stored animations were tuned against.
int32_t NextRandom()
{
    // The state is unsigned so that overflow wraps. All materials draw from this one sequence,
    // whose first value is 2745024 >> 16 = 41.
    static uint32_t state = 1;
    state = state * 214013u + 2531011u;
    return static_cast<int32_t>((state >> 16) & 0x7FFF);
}

// Whole ticks of a rate over a time; NaN and values beyond the integers count as 0.
int64_t Ticks(float rate, float time)
{
    const double ticks = double(rate) * double(time);
    // Converting a value outside the range of int64_t is undefined, so the limit sits just below
    // its maximum of about 9.22e18.
    if (!std::isfinite(ticks) || std::fabs(ticks) > 9.0e18)
        return 0;
    return static_cast<int64_t>(ticks);
}

OvMatrix Translation(float x, float y)
{
    OvMatrix m;
    m.m[3][0] = x;
    m.m[3][1] = y;
    return m;
}

// The flipbook cell of a frame: u scaled by p0, v by p1, moved to the frame's column and row.
OvMatrix FlipbookCell(const float* p, int64_t frame)
{
    const float inverse = p[0] > 0.0f ? 1.0f / p[0] : 1.0f;
    // With p0 = 0.25 and p1 = 0.5 there are 4 columns, so frame 5 is column 1, row 1 and moves by
    // 0.25, 0.5. At least 1 column is kept, because the modulo and division below need a nonzero
    // divisor.
    const int64_t columns = std::max<int64_t>(inverse < 1e9f ? static_cast<int64_t>(inverse) : 1, 1);
    OvMatrix m;
    m.m[0][0] = p[0];
    m.m[1][1] = p[1];
    m.m[3][0] = float(frame % columns) * p[0];
    m.m[3][1] = float(frame / columns) * p[1];
    return m;
}

bool Contains(const OvString& text, const char* part) { return text.Find(OvString(part)) >= 0; }

void ClearSlot(OvMaterial& material, int32_t slot)
{
    material.textureNames[slot].Resize(0);
    material.textures[slot] = nullptr;
}

void WarnWrongKind(const OvMaterial& material, int32_t slot, const char* kind)
{
    OvDebugTrace("WARNING: Wrong Texture Type (must be %s): Material [%s], Texture %d => [%s]\n", kind, material.name.Text(), slot,
                 material.textureNames[slot].Text());
}

void SetStage(int32_t stage, const OvTexture* texture, const OvTexture** cache)
{
    // The cache must mirror what the device holds: a stale entry would skip a needed call. Without
    // a cache the texture is always set.
    if (cache) {
        if (cache[stage] == texture)
            return;
        cache[stage] = texture;
    }
    gRenderDevice.SetTexture(stage, texture);
}
} // namespace

uint32_t OvKeepLoadedFlag() { return gTextureManager.keepLoadedScopes > 0 ? 1u : 0u; }

void OvMaterial::SetDefaults()
{
    // Assigning through the base resets the stored fields only; the members that loading and
    // animation fill are reset one by one below.
    static_cast<OvMaterialRecord&>(*this) = OvMaterialRecord();
    randomFlipbookTick = -1;
    randomFlipbookFrame = 0;
    persistentFlags = 0;
    textureMatrix = OvMatrix::Identity();
    name.Resize(0);
    std::fill(std::begin(textures), std::end(textures), nullptr);
    shader = gShaderManager.colorOnly;
}

void OvMaterial::MarkPersistent(uint32_t flags)
{
    if (flags == 0)
        return;
    persistentFlags |= flags;
    // Marks just the textures present now, so this has to follow loading; GetMaterial calls it
    // again after each load and each cache hit.
    for (OvTexture* texture : textures)
        if (texture)
            texture->MarkPersistent(true);
}

void OvMaterial::ValidateTextureSlots()
{
    if (Contains(textureNames[1], ".DefaultNormalMapBlue1x1"))
        ClearSlot(*this, 1);
    if (Contains(textureNames[2], ".DefaultBlack1x1"))
        ClearSlot(*this, 2);
    // A slot 3 placeholder stands for a plain glow strength, so the texture is replaced by a
    // number: gray becomes 0.5. Shaders with AlphaFalloff in their name keep both the texture and
    // the stored glowAmount.
    if (!(shader && Contains(shader->name, "AlphaFalloff"))) {
        if (Contains(textureNames[3], ".DefaultGray1x1")) {
            ClearSlot(*this, 3);
            glowAmount = 0.5f;
        } else if (Contains(textureNames[3], ".DefaultBlack1x1")) {
            ClearSlot(*this, 3);
            glowAmount = 0.0f;
        } else if (Contains(textureNames[3], ".DefaultWhite1x1") || Contains(textureNames[3], ".DefaultWhiteGlow4x4")) {
            ClearSlot(*this, 3);
            glowAmount = 1.0f;
        }
    }
    for (int32_t slot = 0; slot < kMaterialTextureSlots; ++slot) {
        OvTexture* texture = textures[slot];
        if (!texture)
            continue;
        const int32_t wanted = slot == 4 ? OvTextureKindCube : slot == 5 ? OvTextureKindVolume : OvTextureKind2D;
        if (texture->kind == wanted)
            continue;
        WarnWrongKind(*this, slot, slot == 4 ? "CUBE" : slot == 5 ? "3D" : "2D");
        textures[slot] = nullptr;
    }
}

void OvMaterial::BindTextures(int32_t mask, const OvTexture** stageCache, int32_t baseStage) const
{
    // Bound whatever the mask says, with black for a missing texture. The other slots bind null
    // when empty, which also clears what an earlier draw left there.
    SetStage(baseStage, textures[0] ? textures[0] : gTextureManager.defaultBlack, stageCache);
    if (mask & kMaskBump)
        SetStage(1, textures[1], stageCache);
    if (mask & kMaskSpecular)
        SetStage(2, textures[2], stageCache);
    if (mask & kMaskGlow)
        SetStage(3, textures[3], stageCache);
    if (mask & (kMaskEnvironment | kMaskWater)) {
        const int32_t quality = gRenderDevice.reflectionQuality;
        const OvTexture* live = quality >= 2 && dynamicReflection && gMaterialManager.liveReflectionCube
                                    ? gMaterialManager.liveReflectionCube()
                                    : nullptr;
        // Without the live cube (its target could not be made) a dynamic reflector falls back to
        // its own cube, and to none rather than to whatever cube an earlier draw left on stage 4.
        SetStage(4, live ? live : textures[4], stageCache);
    }
    if (mask & kMaskWater)
        SetStage(5, textures[5], stageCache);
}

void OvEvaluateTextureAnimation(OvMaterial& material, float t, const std::function<int32_t()>& random)
{
    const float* p = material.animation;
    OvMatrix& out = material.textureMatrix;
    switch (static_cast<TextureAnimMode>(material.animationMode)) {
    case TextureAnimMode::None:
        out = OvMatrix::Identity();
        break;
    case TextureAnimMode::Scroll:
        out = Translation(p[0] * t, p[1] * t);
        break;
    case TextureAnimMode::Rotate: {
        // p0 counts turns per second: 0.25 at t = 1 is a quarter turn.
        const float angle = p[0] * t * 6.2831855f;
        OvMatrix rotation;
        rotation.m[0][0] = std::cos(angle);
        rotation.m[0][1] = std::sin(angle);
        rotation.m[1][0] = -std::sin(angle);
        rotation.m[1][1] = std::cos(angle);
        // Row vectors apply the leftmost matrix first: move the pivot p1, p2 to the origin, turn,
        // move it back.
        out = OvMatrixMultiply(OvMatrixMultiply(Translation(-p[1], -p[2]), rotation), Translation(p[1], p[2]));
        break;
    }
    case TextureAnimMode::FixedMatrix:
        break;
    case TextureAnimMode::Flipbook:
    case TextureAnimMode::RandomFlipbook: {
        // The frame count is also the divisor below, so 0, a fraction under 1, NaN or a huge value
        // ends in the identity matrix.
        const int64_t n = std::isfinite(p[2]) && std::fabs(p[2]) < 2.0e9f ? static_cast<int64_t>(p[2]) : 0;
        if (n == 0) {
            out = OvMatrix::Identity();
            break;
        }
        // A rate of 10 at t = 1.25 gives 12 ticks, which is frame 4 of 8.
        int64_t frame = Ticks(p[3], t) % n;
        if (material.animationMode == int32_t(TextureAnimMode::RandomFlipbook)) {
            // A new cell is drawn only when the tick changes, so repeated calls within one tick
            // show the same cell. The scaling keeps it below n: 32767 * 8 / 32768 is 7.
            if (frame != material.randomFlipbookTick) {
                material.randomFlipbookTick = static_cast<int32_t>(frame);
                material.randomFlipbookFrame = static_cast<int32_t>(int64_t(random()) * n / 32768);
            }
            frame = material.randomFlipbookFrame;
        }
        out = FlipbookCell(p, frame);
        material.animation[4] = t;
        break;
    }
    case TextureAnimMode::RandomOffset: {
        // r is 0 about once in a thousand calls: that call gets no offset instead of a division by 0.
        const int32_t r = random() * 1000 / 32768;
        out = r == 0 ? OvMatrix::Identity() : Translation(p[0] / float(r), p[0] / float(r));
        break;
    }
    case TextureAnimMode::Pulse: {
        const float s = std::fabs(p[0] - p[1]) * std::cos(t * 1.5707964f) + 0.5f * std::fabs(p[1] - p[0]);
        out = OvMatrix::Identity();
        for (int i = 0; i < 3; ++i)
            out.m[i][i] = s;
        break;
    }
    case TextureAnimMode::ScaleAndScroll:
        out = Translation(p[0] * t, p[1] * t);
        // The scale is set after the translation is made, so the scroll offset is not scaled.
        out.m[0][0] = p[2];
        out.m[1][1] = p[3];
        break;
    }
}

void OvMaterial::AnimateTextureMatrix(float time)
{
    OvEvaluateTextureAnimation(*this, time, NextRandom);
    gShaderManager.SetTextureMatrix(textureMatrix);
}

bool LoadMaterial(OvMaterial& material, OvVirtualFileSystem& fileSystem, const OvString& materialName)
{
    // A failed load leaves no shader, texture or name from before, but does not touch the stored
    // fields.
    const auto fail = [&] {
        material.shader = nullptr;
        std::fill(std::begin(material.textures), std::end(material.textures), nullptr);
        material.name.Resize(0);
        return false;
    };
    if (!fileSystem.OpenRead(materialName, ResourceType::Material))
        return fail();
    OvMaterialRecord record;
    // Read into a local record, so a record that ends early never reaches the material. The file
    // is closed before the result is checked, which covers both outcomes.
    const bool read = ReadMaterialRecord(fileSystem.Stream(), record);
    fileSystem.CloseRead();
    if (!read) {
        OvDebugTrace("Corrupt material %s: the record ends early\n", materialName.Text());
        return fail();
    }
    ApplyMaterialRecordFixups(record);
    static_cast<OvMaterialRecord&>(material) = record;
    material.name = materialName;

    // Resolved before the slots are validated, because ValidateTextureSlots looks at the shader's
    // name.
    material.shader = gShaderManager.GetShader(material.shaderName, false, true);
    if (!material.shader) {
        OvDebugTrace("MISSING SHADER: Material %s: %s\n", material.name.Text(), material.shaderName.Text());
        material.shader = gShaderManager.colorOnly;
    }
    for (int32_t slot = 0; slot < kMaterialTextureSlots; ++slot) {
        OvString& textureName = material.textureNames[slot];
        material.textures[slot] = nullptr;
        if (textureName == " ")
            textureName.Resize(0);
        if (textureName.IsEmpty())
            continue;
        material.textures[slot] = gTextureManager.GetTexture(textureName, false, gMaterialManager.maxTextureSize[slot], false);
        if (!material.textures[slot])
        {
            OvDebugTrace("MISSING TEXTURE: Material [%s], Texture %d => [%s]\n", material.name.Text(), slot, textureName.Text());
            material.textures[slot] = gTextureManager.missingStandIn;  // null outside test runs
        }
    }
    material.ValidateTextureSlots();
    // Comes after the record is copied in, so these blend values win over the stored ones.
    if (material.shaderName == "Shaders.Default.ParticleSystem") {
        material.shader = gShaderManager.newParticleSystem ? gShaderManager.newParticleSystem : material.shader;
        material.blendClass = 2;
        material.sourceBlend = 5;
        material.destinationBlend = 2;
    }
    return true;
}

OvMaterialManager::~OvMaterialManager() { ReleaseAll(true); }

OvVirtualFileSystem* OvMaterialManager::FileSystem() const { return fileSystem ? fileSystem : GetFileSystem(); }

bool OvMaterialManager::Initialize()
{
    // Read here rather than at construction: the settings are loaded by then.
    for (int32_t slot = 0; slot < kMaterialTextureSlots; ++slot) {
        OvString key("game.Render.MaxTextureSize");
        key.AppendNumber(uint32_t(slot), 1, 10, false);
        maxTextureSize[slot] = *OvConfig::GetInt(key, 0);
    }
    OvKeepLoadedScope keep(gTextureManager);
    // Fetched first, because the two after it fall back to defaultMaterial. On a first run its own
    // fallback is still null, so a failed load makes Initialize return false.
    defaultMaterial = GetMaterial("Materials.Editor.Light", false, true);
    selectionMaterial = GetMaterial("Materials.Editor.Selection", false, true);
    defaultParticleSystem = GetMaterial("MapEditor.Materials.DefaultParticleSystem", false, true);
    return defaultMaterial != nullptr;
}

OvMaterial* OvMaterialManager::GetMaterial(const OvString& materialName, bool reload, bool wantDefault)
{
    if (materialName.IsEmpty())
        return defaultMaterial;
    // The key ignores case, while the file system gets the name as it was asked for.
    const OvString key = materialName.ToLower();
    const uint32_t keep = OvKeepLoadedFlag();
    OvMaterial* material = nullptr;
    const bool cached = materials.Find(key, material);
    if (cached && !reload) {
        material->MarkPersistent(keep);
        return material;
    }
    if (!cached)
        material = new OvMaterial();
    OvVirtualFileSystem* files = FileSystem();
    if (!files || !LoadMaterial(*material, *files, materialName)) {
        // Only an object made by this call is deleted; a cached one is still in the map and in use
        // through plain pointers.
        if (!cached)
            delete material;
        if (!wantDefault)
            return nullptr;
        OvDebugTrace("MISSING MATERIAL: %s\n", materialName.Text());
        return defaultMaterial;
    }
    material->MarkPersistent(keep);
    // Inserted only after a successful load, so a missing material is tried again on the next
    // request.
    if (!cached)
        materials.Insert(key, material);
    return material;
}

bool OvMaterialManager::Release(OvMaterial* material, bool force)
{
    if (materials.Count() == 0 || !material)
        return false;
    if (!force && material->persistentFlags != 0) {
        for (OvTexture*& texture : material->textures)
            if (texture && !texture->persistent)
                texture = nullptr;
        return false;
    }
    // The map entry and the named pointers go before the delete, or GetMaterial could return freed
    // memory. With defaultMaterial gone, an empty name gives null.
    OvRemoveCachedValue(materials, material);
    if (material == defaultMaterial)
        defaultMaterial = nullptr;
    if (material == selectionMaterial)
        selectionMaterial = nullptr;
    if (material == defaultParticleSystem)
        defaultParticleSystem = nullptr;
    delete material;
    return true;
}

void OvMaterialManager::ReleaseAll(bool force)
{
    for (OvMaterial* material : OvCachedValues(materials))
        Release(material, force);
}
