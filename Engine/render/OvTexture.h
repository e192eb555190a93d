#pragma once

#include <cstdint>
#include <vector>

#include "Engine/foundation/OvHashMap.h"
#include "Engine/foundation/OvString.h"
#include "platform/gpu/Device.h"

class OvFileStream;
class OvVirtualFileSystem;

// Usage bits and pools as the texture records and callers give them.
constexpr uint32_t OvUsageRenderTarget = 0x1;
constexpr uint32_t OvUsageDynamic = 0x200;
constexpr int32_t OvPoolDefault = 0;
constexpr int32_t OvPoolManaged = 1;

// Kinds as the texture container stores them.
constexpr int32_t OvTextureKindCube = 1;
constexpr int32_t OvTextureKindVolume = 2;
constexpr int32_t OvTextureKind2D = 3;

// One device texture (2-D, cube or volume) with its name, sizes and detail level. The detail
// level shrinks sides above 32 texels to a quarter or a half; persistent textures keep full size.
class OvTexture
{
public:
    OvTexture() = default;
    virtual ~OvTexture();
    OvTexture(const OvTexture&) = delete;
    OvTexture& operator=(const OvTexture&) = delete;

    bool Create(int32_t width, int32_t height, platform::gpu::Format format, uint32_t usage, int32_t pool,
                int32_t levels);
    // Level or own level 3 means "keep".
    bool Load(OvVirtualFileSystem& fileSystem, const OvString& name, int32_t level, int32_t ownLevel,
              int32_t maximumSize);
    // The texture container at the stream's position, up to its end.
    bool LoadFromStream(OvFileStream& stream, int32_t ownLevel, int32_t maximumSize);
    void Reload(int32_t level, int32_t ownLevel);
    void SetFullDetail(int32_t ownLevel);
    void MarkPersistent(bool flag) { persistent |= flag ? 1 : 0; }
    // Level 0 of a 2-D texture; the pitch of a compressed format counts one pixel row of its blocks.
    bool Lock(uint8_t** bits, int32_t* size, int32_t* pitch);
    void Unlock();
    // The version-4 container with the texture as DDS.
    bool Save(OvFileStream& stream);
    void Downscale(int32_t maximumSide);
    void Release();  // the device texture

    platform::gpu::TextureHandle DeviceTexture() const { return texture; }

    int32_t kind = 0;
    int32_t detailLevel = 2;
    int32_t minimumLevel = 0;
    platform::gpu::TextureHandle texture;
    uint8_t fromPackage = 0;
    uint8_t reloadable = 0;
    uint8_t noMipmaps = 0;
    platform::gpu::Format format = platform::gpu::Format::Unknown;
    uint32_t usage = 0;
    int32_t pool = OvPoolManaged;
    int32_t width = 0, height = 0, depth = 0;
    float invWidth = 0.0f, invHeight = 0.0f, invDepth = 0.0f;
    uint8_t valid = 0;
    uint8_t persistent = 0;
    OvString name;
    uint32_t fileTime[2] = {0, 0};
    uint8_t downscaleAllowed = 1;

private:
    bool CreateFromImage(const uint8_t* bytes, size_t size, int32_t storedWidth, int32_t storedHeight,
                         int32_t storedDepth, int32_t maximumSize);
    bool LoadRawRows(OvFileStream& stream, int32_t storedWidth, int32_t storedHeight);
    void SetSize(int32_t newWidth, int32_t newHeight, int32_t newDepth);
    OvVirtualFileSystem* loadedFrom = nullptr;
};

// Caches textures by lower-cased name, hands out the two default textures, makes anonymous ones
// for targets and atlases, and applies the global detail level.
class OvTextureManager
{
public:
    OvTextureManager() = default;
    virtual ~OvTextureManager();
    OvTextureManager(const OvTextureManager&) = delete;
    OvTextureManager& operator=(const OvTextureManager&) = delete;

    bool Initialize();
    OvTexture* GetTexture(const OvString& name, bool reload, int32_t maximumSize, bool wantDefault);
    OvTexture* CreateTexture(int32_t width, int32_t height, platform::gpu::Format format, uint32_t usage, int32_t pool,
                             int32_t levels, bool registered);
    OvTexture* CreateEmptyTexture(bool registered);
    void ReleaseTexture(OvTexture* texture, bool force);
    void ReleaseAll(bool all);
    void SetDetailLevel(int32_t level);
    int32_t Count() const { return textures.Count(); }

    OvHashMap<OvTexture*> textures;
    int32_t detailLevel = 2;
    OvTexture* defaultBlack = nullptr;
    OvTexture* defaultWhite = nullptr;
    // Test support ("KORV_TEST_MARK_MISSING_TEXTURES"): one magenta texel that a missing texture
    // gets in place of the black default, so that a screenshot shows it. Null otherwise.
    OvTexture* missingStandIn = nullptr;
    // Open keep-loaded scopes: textures fetched while one is open survive purges.
    int32_t keepLoadedScopes = 0;
    // Where textures load from; the current file system when null.
    OvVirtualFileSystem* fileSystem = nullptr;

private:
    void Register(OvTexture* texture);
    void Forget(OvTexture* texture);
    OvTexture* CreateSolidTexture(uint32_t argb);
    OvVirtualFileSystem* FileSystem() const;
};

// Textures fetched while one lives are kept loaded.
class OvKeepLoadedScope
{
public:
    explicit OvKeepLoadedScope(OvTextureManager& manager) : manager(manager) { ++manager.keepLoadedScopes; }
    ~OvKeepLoadedScope() { --manager.keepLoadedScopes; }
    OvKeepLoadedScope(const OvKeepLoadedScope&) = delete;
    OvKeepLoadedScope& operator=(const OvKeepLoadedScope&) = delete;

private:
    OvTextureManager& manager;
};

extern OvTextureManager gTextureManager;

struct OvDdsImage;
// The version-4 texture container of an image: the record `OvTexture::Save` writes and the
// content builder packs. False when the image cannot be stored as DDS.
bool OvBuildTextureContainer(const OvDdsImage& image, int32_t minimumLevel, const uint32_t fileTime[2],
                             bool noMipmaps, std::vector<uint8_t>& out);

// A side after the detail scale: sides of 32 texels or less keep their size.
int32_t OvScaledTextureSide(int32_t side, int32_t detailLevel);
