/*
 * Loads, creates, rescales and saves GPU textures, and keeps a table of them by name. A load runs
 * from GetTexture through Load to LoadFromStream, which reads the container's fields, and on to
 * CreateFromImage or LoadRawRows, which make the GPU texture. Detail levels 0 to 2 stand for a
 * quarter, half and full side length, and minimumLevel is the floor for a texture's detailLevel.
 * The table owns the textures in it, and the manager's default textures are pointers to such
 * entries.
 */
#include "Engine/render/OvTexture.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvFileStream.h"
#include "Engine/foundation/OvVirtualFileSystem.h"
#include "Engine/render/OvDds.h"
#include "Engine/render/OvRenderDevice.h"
#include "platform/system/System.h"

namespace gpu = platform::gpu;

OvTextureManager gTextureManager;

namespace
{

constexpr float kDetailScale[3] = {0.25f, 0.5f, 1.0f};
constexpr int32_t kMaxImageBytes = 256 * 1024 * 1024;
constexpr int32_t kMaxSide = 16384;

// Image bytes of every load go through one growing buffer.
std::vector<uint8_t>& ScratchBuffer()
{
    // The buffer never shrinks, so it can be larger than the current image and the image's byte
    // count must travel with it. The next load overwrites it, so loads must not overlap.
    static std::vector<uint8_t> buffer;
    return buffer;
}

gpu::Device* Device() { return gRenderDevice.GetDevice(); }

gpu::Usage UsageOf(uint32_t usage)
{
    if (usage & OvUsageRenderTarget)
        return gpu::Usage::RenderTarget;
    return (usage & OvUsageDynamic) ? gpu::Usage::Dynamic : gpu::Usage::Static;
}

int32_t ClampLevel(int32_t level) { return std::clamp(level, 0, 2); }

// The levels to upload for one face, starting at the wanted size: a stored mip of exactly that
// size, else a resampled copy (32-bit formats), else the smallest stored mip not below it.
struct FaceLevels
{
    int32_t width = 0, height = 0;
    std::vector<std::vector<uint8_t>> levels;
};

// Take a 256 x 256 image with all its mips. A wanted 128 x 128 matches level 1, and the chain
// starts there. A wanted 100 x 100 matches nothing: a 32-bit image is resampled from level 0,
// while a compressed one starts at its 128 x 128 level.
FaceLevels PickLevels(const OvDdsImage& image, int32_t face, int32_t wantWidth, int32_t wantHeight, bool fullChain)
{
    FaceLevels result;
    int32_t first = -1;
    for (int32_t level = 0; level < image.levels; ++level)
        if (image.LevelWidth(level) == wantWidth && image.LevelHeight(level) == wantHeight)
            first = level;
    const bool compressed = gpu::IsCompressed(image.format);
    if (first < 0 && compressed)
    {
        // Each later level that still covers both wanted sides replaces the choice. Level 0 stays
        // when even the full image is too small.
        first = 0;
        for (int32_t level = 0; level < image.levels; ++level)
            if (image.LevelWidth(level) >= wantWidth && image.LevelHeight(level) >= wantHeight)
                first = level;
    }
    if (first >= 0)
    {
        result.width = image.LevelWidth(first);
        result.height = image.LevelHeight(first);
        for (int32_t level = first; level < image.levels; ++level)
            result.levels.push_back(image.Level(face, level));
    }
    else
    {
        result.width = wantWidth;
        result.height = wantHeight;
        result.levels.push_back(
            OvResample32(image.Level(face, 0).data(), image.width, image.height, wantWidth, wantHeight));
    }
    const int32_t chain = gpu::FullMipCount(result.width, result.height);
    if (!fullChain)
        result.levels.resize(1);
    else if (!compressed)
        while (int32_t(result.levels.size()) < chain)
        {
            // Missing mips are made by halving the last one.
            const int32_t n = int32_t(result.levels.size());
            // With n levels present, the last one is the top size shifted right by n - 1. From 8 x
            // 2 come 4 x 1, 2 x 1 and 1 x 1, the shorter side being held at 1.
            const int32_t w = std::max(1, result.width >> (n - 1)), h = std::max(1, result.height >> (n - 1));
            result.levels.push_back(
                OvResample32(result.levels.back().data(), w, h, std::max(1, w / 2), std::max(1, h / 2)));
        }
    result.levels.resize(std::min<size_t>(result.levels.size(), size_t(chain)));
    return result;
}

}  // namespace

// Sides up to 32 are left alone. A side of 256 becomes 64 at level 0 and 128 at level 1; a side of
// 40 becomes 10 at level 0, so results can fall below 32.
int32_t OvScaledTextureSide(int32_t side, int32_t level)
{
    if (side <= 32)
        return side;
    return std::max(1, int32_t(float(side) * kDetailScale[ClampLevel(level)]));
}

OvTexture::~OvTexture() { Release(); }

// Drops the GPU texture but keeps name, levels and source, which Reload needs. The handle is
// cleared even without a device, so a second call has nothing to destroy.
void OvTexture::Release()
{
    if (texture && Device())
        Device()->DestroyTexture(texture);
    texture = {};
    valid = 0;
}

void OvTexture::SetSize(int32_t newWidth, int32_t newHeight, int32_t newDepth)
{
    width = newWidth;
    height = newHeight;
    depth = newDepth;
    invWidth = width != 0 ? 1.0f / float(width) : 0.0f;
    invHeight = height != 0 ? 1.0f / float(height) : 0.0f;
    invDepth = depth != 0 ? 1.0f / float(depth) : 0.0f;
}

// The old texture goes first, so a failure leaves the object empty. The size is used without
// detail scaling, hence both levels become 2. Reload ignores the result, because no file could
// bring its pixels back.
bool OvTexture::Create(int32_t newWidth, int32_t newHeight, gpu::Format newFormat, uint32_t newUsage, int32_t newPool,
                       int32_t levels)
{
    Release();
    if (!Device() || newWidth < 1 || newHeight < 1)
        return false;
    texture = Device()->CreateTexture(
        {gpu::TextureKind::Texture2D, newFormat, newWidth, newHeight, 1, std::max(levels, 0), UsageOf(newUsage)});
    if (!texture)
        return false;
    kind = OvTextureKind2D;
    minimumLevel = 2;
    detailLevel = 2;
    format = newFormat;
    usage = newUsage;
    pool = newPool;
    noMipmaps = levels == 1 ? 1 : 0;
    SetSize(newWidth, newHeight, 1);
    valid = 1;
    reloadable = 0;
    return true;
}

// With `level` 0 and `ownLevel` 1 the detail becomes 1, since the minimum wins. With `ownLevel` 3
// a minimum stored in the container is applied later, in LoadFromStream, and can raise the detail
// once more.
bool OvTexture::Load(OvVirtualFileSystem& fileSystem, const OvString& newName, int32_t level, int32_t ownLevel,
                     int32_t maximumSize)
{
    // 3 keeps the field as it is.
    if (level != 3)
        detailLevel = ClampLevel(level);
    if (ownLevel != 3)
        minimumLevel = ClampLevel(ownLevel);
    detailLevel = std::max(detailLevel, minimumLevel);
    name = newName;
    reloadable = 1;
    loadedFrom = &fileSystem;
    if (!fileSystem.OpenRead(newName, ResourceType::Texture))
        return false;
    // `ownLevel` is passed on unclamped, because LoadFromStream still has to tell 3 from 2.
    const bool loaded = LoadFromStream(fileSystem.Stream(), ownLevel, maximumSize);
    fileSystem.CloseRead();
    if (!loaded)
        OvDebugTrace("texture %s: the container cannot be read\n", newName.Text());
    return loaded;
}

// The first number's sign tells the layouts apart. Zero or more is the image size of the legacy
// layout; a negative one is the negated size, followed by a version. So -5000 and then 4 mean
// version 4 with 5000 image bytes. Legacy and versions 0 to 2 store the image ahead of the other
// fields, versions 3 and 4 behind them, so the order of reads in each branch must not change.
bool OvTexture::LoadFromStream(OvFileStream& stream, int32_t ownLevel, int32_t maximumSize)
{
    const int32_t first = stream.ReadInt32();
    int32_t version = 0;
    int32_t imageSize = first;
    bool legacy = first >= 0;
    if (!legacy)
    {
        // INT32_MIN has no positive counterpart in 32 bits, so negating it would overflow.
        if (first == INT32_MIN)
            return false;
        imageSize = -first;
        version = stream.ReadInt32();
        if (version < 0 || version > 4)
            return false;
    }
    // Tested before readImage grows the buffer, so a false size in the container costs no memory.
    if (imageSize > kMaxImageBytes || int64_t(imageSize) > stream.Remaining())
        return false;

    std::vector<uint8_t>& image = ScratchBuffer();
    auto readImage = [&] {
        if (image.size() < size_t(imageSize))
            image.resize(size_t(imageSize));
        return stream.Read(image.data(), imageSize) == imageSize;
    };

    int32_t storedKind = 0, storedFormat = 0, storedWidth = 0, storedHeight = 0, storedDepth = 0, storedLevel = -1;
    bool hasImage = true;
    if (legacy || version <= 2)
    {
        if (!readImage())
            return false;
        // The string and the bare ReadInt32 calls skip stored fields that are not used; without
        // them the later fields would be read from the wrong place.
        OvString ignored;
        stream.ReadString(ignored);
        storedKind = stream.ReadInt32();
        storedFormat = stream.ReadInt32();
        stream.ReadInt32();
        stream.ReadInt32();
        storedWidth = stream.ReadInt32();
        storedHeight = stream.ReadInt32();
        storedDepth = stream.ReadInt32();
        if (!legacy && version >= 1)
            storedLevel = stream.ReadInt32();
        if (!legacy && version == 2)
        {
            fileTime[0] = uint32_t(stream.ReadInt32());
            fileTime[1] = uint32_t(stream.ReadInt32());
        }
    }
    else
    {
        storedKind = stream.ReadInt32();
        storedFormat = stream.ReadInt32();
        if (version == 3)
        {
            stream.ReadInt32();
            stream.ReadInt32();
        }
        storedWidth = stream.ReadInt32();
        storedHeight = stream.ReadInt32();
        storedDepth = stream.ReadInt32();
        storedLevel = stream.ReadInt32();
        fileTime[0] = uint32_t(stream.ReadInt32());
        fileTime[1] = uint32_t(stream.ReadInt32());
        noMipmaps = stream.ReadU8();
        // A version 3 texture that is 2D and has no mipmaps holds plain pixel rows, which
        // LoadRawRows reads from the stream's current place.
        hasImage = !(version == 3 && noMipmaps && storedKind == OvTextureKind2D);
        if (hasImage && !readImage())
            return false;
    }

    if (storedLevel >= 0)
    {
        minimumLevel = ownLevel == 3 ? ClampLevel(storedLevel) : ClampLevel(ownLevel);
        detailLevel = std::max(detailLevel, minimumLevel);
    }
    const bool kindAccepted = storedKind == OvTextureKind2D || storedKind == OvTextureKindCube ||
                              (storedKind == OvTextureKindVolume && version == 4 && !legacy);
    if (!kindAccepted)
        return false;
    if (storedWidth < 1 || storedHeight < 1 || storedWidth > kMaxSide || storedHeight > kMaxSide)
        return false;
    // Set before either path runs: CreateFromImage branches on `kind`, and LoadRawRows computes
    // its row sizes from `format`.
    kind = storedKind;
    format = gpu::Format(storedFormat);
    if (!hasImage)
        return LoadRawRows(stream, storedWidth, storedHeight);
    return CreateFromImage(image.data(), size_t(imageSize), storedWidth, storedHeight, std::max(storedDepth, 1),
                           maximumSize);
}

bool OvTexture::LoadRawRows(OvFileStream& stream, int32_t storedWidth, int32_t storedHeight)
{
    Release();
    const int32_t pitch = stream.ReadInt32();
    if (pitch <= 0 || int64_t(pitch) * storedHeight > stream.Remaining() || gpu::BytesPerElement(format) == 0)
        return false;
    if (!Create(storedWidth, storedHeight, format, 0, OvPoolManaged, 1))
        return false;
    // Create has just set minimumLevel to 2 and reloadable to 0; both are put right once the rows
    // are in.
    const int32_t keptMinimum = minimumLevel;
    kind = OvTextureKind2D;
    uint8_t* bits = nullptr;
    int32_t size = 0, lockedPitch = 0;
    if (!Lock(&bits, &size, &lockedPitch))
        return false;
    const int32_t rows = gpu::RowCount(format, storedHeight);
    const int32_t rowBytes = gpu::RowPitch(format, storedWidth);
    std::vector<uint8_t> row(static_cast<size_t>(pitch));
    // Compressed formats have fewer block rows than pixel rows: at a height of 64 only the first
    // 16 rows are copied. The others are still read, which takes the stream to the end of the
    // data.
    for (int32_t y = 0; y < storedHeight; ++y)
    {
        stream.Read(row.data(), pitch);
        if (y < rows)
            std::memcpy(bits + size_t(y) * size_t(rowBytes), row.data(), size_t(std::min(pitch, rowBytes)));
    }
    Unlock();
    minimumLevel = keptMinimum;
    noMipmaps = 1;
    reloadable = 1;
    fromPackage = 1;
    return true;
}

// Decodes the image, picks levels for each face, then creates and fills the texture. The
// container's sizes say what is wanted, but the format comes from the image. A failed upload
// releases the texture, so a partly filled one is never kept.
bool OvTexture::CreateFromImage(const uint8_t* bytes, size_t size, int32_t storedWidth, int32_t storedHeight,
                                int32_t storedDepth, int32_t maximumSize)
{
    Release();
    fromPackage = 0;
    gpu::Device* device = Device();
    OvDdsImage image;
    std::string error;
    if (!device || !OvReadDds(bytes, size, image, error))
    {
        if (!error.empty())
            OvDebugTrace("texture %s: %s\n", name.Text(), error.c_str());
        return false;
    }
    // A `maximumSize` of 0 sets no bound. Otherwise the bound comes before the detail scaling:
    // 1024 with a maximum of 512 ends at 128 on level 0. Persistent textures skip the scaling.
    auto limit = [&](int32_t side) {
        if (maximumSize > 0)
            side = std::min(side, maximumSize);
        return persistent ? side : OvScaledTextureSide(side, detailLevel);
    };
    // Never above the image's own size: scaling a small image up to the 16384 sides a lying
    // container claims would take gigabytes for nothing.
    auto fit = [&](int32_t storedSide, int32_t imageSide) { return std::min(limit(storedSide), imageSide); };
    const bool fullChain = !noMipmaps;
    gpu::TextureDesc desc;
    desc.format = image.format;
    std::vector<FaceLevels> faces;
    if (kind == OvTextureKind2D)
    {
        if (image.kind != gpu::TextureKind::Texture2D)
            return false;
        faces.push_back(PickLevels(image, 0, fit(storedWidth, image.width), fit(storedHeight, image.height), fullChain));
        desc.kind = gpu::TextureKind::Texture2D;
    }
    else if (kind == OvTextureKindCube)
    {
        if (storedWidth != storedHeight || image.kind != gpu::TextureKind::Cube)
            return false;
        // All six faces are picked with the same sizes and get equal chains, so the first face can
        // describe the whole texture below.
        for (int32_t face = 0; face < 6; ++face)
            faces.push_back(PickLevels(image, face, fit(storedWidth, image.width), fit(storedWidth, image.height), fullChain));
        desc.kind = gpu::TextureKind::Cube;
    }
    else
    {
        // Volumes keep the stored chain: only a stored level of the wanted size is picked.
        if (image.kind != gpu::TextureKind::Volume)
            return false;
        // `fit` is not needed because nothing is resampled here: when no level matches, the chain
        // starts at level 0 in its stored size.
        const int32_t wantWidth = limit(storedWidth), wantHeight = limit(storedHeight), wantDepth = limit(storedDepth);
        int32_t first = 0;
        for (int32_t level = 0; level < image.levels; ++level)
            if (image.LevelWidth(level) == wantWidth && image.LevelHeight(level) == wantHeight &&
                image.LevelDepth(level) == wantDepth)
                first = level;
        FaceLevels levels;
        levels.width = image.LevelWidth(first);
        levels.height = image.LevelHeight(first);
        for (int32_t level = first; level < (fullChain ? image.levels : first + 1); ++level)
            levels.levels.push_back(image.Level(0, level));
        faces.push_back(std::move(levels));
        desc.kind = gpu::TextureKind::Volume;
        desc.depth = image.LevelDepth(first);
    }
    desc.width = faces[0].width;
    desc.height = faces[0].height;
    desc.levels = int32_t(faces[0].levels.size());
    texture = device->CreateTexture(desc);
    if (!texture)
        return false;
    for (size_t face = 0; face < faces.size(); ++face)
        for (size_t level = 0; level < faces[face].levels.size(); ++level)
        {
            const std::vector<uint8_t>& data = faces[face].levels[level];
            if (!device->UpdateTexture(texture, int(face), int(level), data.data(), data.size()))
            {
                Release();
                return false;
            }
        }
    format = image.format;
    usage = 0;
    pool = OvPoolManaged;
    SetSize(desc.width, desc.height, desc.kind == gpu::TextureKind::Volume ? desc.depth : 1);
    valid = 1;
    fromPackage = 1;
    return true;
}

// Acts only when the resulting level differs. With minimum and current level both 1, a request for
// 0 is raised to 1 and nothing happens, while a request for 2 loads the file again. Passing 3
// twice makes Load keep the levels set here.
void OvTexture::Reload(int32_t level, int32_t ownLevel)
{
    if (!reloadable)
        return;
    if (ownLevel != 3)
        minimumLevel = ClampLevel(ownLevel);
    const int32_t newLevel = std::max(ClampLevel(level), minimumLevel);
    if (newLevel == detailLevel)
        return;
    detailLevel = newLevel;
    Release();
    if (loadedFrom)
        Load(*loadedFrom, name, 3, 3, 0);
}

// Can raise the detail to `ownLevel` but never lowers it, since Reload takes the larger value. An
// object with neither a file nor a texture only notes level 2.
void OvTexture::SetFullDetail(int32_t ownLevel)
{
    if (!reloadable && !valid)
    {
        minimumLevel = 2;
        detailLevel = 2;
        return;
    }
    Reload(detailLevel, ownLevel);
}

// The outputs are written only on success, and Unlock must follow. The pitch counts bytes per
// pixel row even for compressed formats: a block row of 128 bytes at height 64 gives a pitch of 32
// and a size of 2048.
bool OvTexture::Lock(uint8_t** bits, int32_t* size, int32_t* pitch)
{
    if (!texture || kind != OvTextureKind2D || !Device())
        return false;
    int rowPitch = 0;
    void* memory = Device()->LockTexture(texture, 0, &rowPitch);
    if (!memory)
        return false;
    // A row of compressed blocks covers four pixel rows.
    const int32_t pixelPitch = gpu::IsCompressed(format) ? rowPitch / 4 : rowPitch;
    *bits = static_cast<uint8_t*>(memory);
    *pitch = pixelPitch;
    *size = height * pixelPitch;
    return true;
}

void OvTexture::Unlock()
{
    if (texture && Device())
        Device()->UnlockTexture(texture);
}

// The container is built in memory first, so a texture that cannot be read back or encoded leaves
// the stream untouched.
bool OvTexture::Save(OvFileStream& stream)
{
    gpu::Device* device = Device();
    const gpu::TextureDesc* desc = device && texture ? device->Describe(texture) : nullptr;
    if (!desc)
        return false;
    OvDdsImage image;
    image.kind = desc->kind;
    image.format = desc->format;
    image.width = desc->width;
    image.height = desc->height;
    image.depth = desc->depth;
    image.levels = desc->levels;
    for (int32_t face = 0; face < image.FaceCount(); ++face)
        for (int32_t level = 0; level < image.levels; ++level)
        {
            image.levelData.emplace_back();
            if (!device->ReadTexture(texture, face, level, &image.levelData.back()))
                return false;
        }
    std::vector<uint8_t> bytes;
    const bool stored = OvBuildTextureContainer(image, minimumLevel, fileTime, noMipmaps != 0, bytes);
    if (stored)
        stream.WriteBytes(bytes.data(), int32_t(bytes.size()));
    return stored;
}

// Produces the version 4 layout: ten 32-bit fields, low byte first, and one flag byte, 41 bytes in
// all, then the DDS data. The field order must match what LoadFromStream reads.
bool OvBuildTextureContainer(const OvDdsImage& image, int32_t minimumLevel, const uint32_t fileTime[2],
                             bool noMipmaps, std::vector<uint8_t>& out)
{
    std::vector<uint8_t> dds;
    if (!OvWriteDds(image, dds))
        return false;
    out.clear();
    auto put = [&out](uint32_t value) {
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(value >> (8 * i)));
    };
    const int32_t kind = image.kind == gpu::TextureKind::Cube     ? OvTextureKindCube
                         : image.kind == gpu::TextureKind::Volume ? OvTextureKindVolume
                                                                  : OvTextureKind2D;
    put(uint32_t(-int32_t(dds.size())));
    put(4);
    put(uint32_t(kind));
    put(uint32_t(image.format));
    put(uint32_t(image.width));
    put(uint32_t(image.height));
    put(uint32_t(image.kind == gpu::TextureKind::Volume ? image.depth : 1));
    put(uint32_t(minimumLevel));
    put(fileTime[0]);
    put(fileTime[1]);
    out.push_back(noMipmaps ? 1 : 0);
    out.insert(out.end(), dds.begin(), dds.end());
    return true;
}

// Each side is capped separately, so 1024 x 256 with a maximum of 512 becomes 512 x 256. Only
// uncompressed formats with four bytes per pixel can be resampled.
void OvTexture::Downscale(int32_t maximumSide)
{
    if (persistent || maximumSide <= 0 || !downscaleAllowed || kind != OvTextureKind2D || !texture)
        return;
    const int32_t newWidth = std::min(width, maximumSide), newHeight = std::min(height, maximumSide);
    if (newWidth == width && newHeight == height)
        return;
    gpu::Device* device = Device();
    std::vector<uint8_t> level0;
    if (gpu::BytesPerElement(format) != 4 || gpu::IsCompressed(format) || !device->ReadTexture(texture, 0, 0, &level0))
    {
        OvDebugTrace("texture %s: cannot be downscaled in its format\n", name.Text());
        return;
    }
    // The pixels are scaled in memory before Release destroys the texture they came from.
    const std::vector<uint8_t> scaled = OvResample32(level0.data(), width, height, newWidth, newHeight);
    gpu::TextureHandle replacement = device->CreateTexture(
        {gpu::TextureKind::Texture2D, format, newWidth, newHeight, 1, noMipmaps ? 1 : 0, UsageOf(usage)});
    Release();
    if (!replacement)
        return;
    device->UpdateTexture(replacement, 0, 0, scaled.data(), scaled.size());
    if (!noMipmaps)
        device->GenerateMipmaps(replacement);
    texture = replacement;
    valid = 1;
    SetSize(newWidth, newHeight, 1);
}

// ---- Manager ----------------------------------------------------------------------------------

OvTextureManager::~OvTextureManager() { ReleaseAll(true); }

OvVirtualFileSystem* OvTextureManager::FileSystem() const { return fileSystem ? fileSystem : GetFileSystem(); }

bool OvTextureManager::Initialize()
{
    OvKeepLoadedScope keep(*this);
    // Black comes first because GetTexture falls back on it. On a first run a missing black finds
    // that fallback still null, and the result is false. The marker texture is made last; made
    // earlier, it would be returned for a missing black and hide the failure.
    defaultBlack = GetTexture("MapEditor.Textures.DefaultBlack1x1", false, 0, true);
    defaultWhite = GetTexture("MapEditor.Textures.DefaultWhite1x1", false, 0, true);
    if (platform::system::TestSupportSwitch("MARK_MISSING_TEXTURES") && !missingStandIn)
        missingStandIn = CreateSolidTexture(0xFFFF00FFu);
    // A missing white comes back as the black stand-in, which would turn every untextured quad black.
    return defaultBlack && defaultWhite && defaultWhite != defaultBlack;
}

// Keys are in lower case, so names differing only in case share one texture. A cached texture is
// reloaded in place, and pointers to it stay valid. Failed loads are not entered, so the next
// request tries the file again. With `wantDefault` false a failure gives null.
OvTexture* OvTextureManager::GetTexture(const OvString& textureName, bool reload, int32_t maximumSize, bool wantDefault)
{
    if (textureName.Length() == 0)
        return defaultBlack;
    OvTexture* const failure = wantDefault ? (missingStandIn ? missingStandIn : defaultBlack) : nullptr;
    const OvString key = textureName.ToLower();
    const bool keep = keepLoadedScopes > 0;
    OvTexture* cached = nullptr;
    if (textures.Find(key, cached) && cached)
    {
        cached->MarkPersistent(keep);
        if (reload)
            cached->Load(*FileSystem(), textureName, 3, 3, maximumSize);
        return cached;
    }
    OvVirtualFileSystem* files = FileSystem();
    OvTexture* texture = new OvTexture;
    if (!files || !texture->Load(*files, textureName, detailLevel, 3, maximumSize))
    {
        delete texture;
        if (wantDefault)
            OvDebugTrace("MISSING TEXTURE: %s\n", textureName.Text());
        return failure;
    }
    texture->MarkPersistent(keep);
    textures.Insert(key, texture);
    return texture;
}

// The key comes from the low 32 bits of the address, such as auto-01a2b3c0, in lower-case digits
// like the keys GetTexture looks up.
void OvTextureManager::Register(OvTexture* texture)
{
    char key[32];
    std::snprintf(key, sizeof key, "auto-%08" PRIx32, uint32_t(reinterpret_cast<uintptr_t>(texture)));
    texture->name = key;
    textures.Insert(key, texture);
}

// An unregistered texture is in no table, so ReleaseTexture and ReleaseAll never find it and the
// caller has to delete it.
OvTexture* OvTextureManager::CreateTexture(int32_t newWidth, int32_t newHeight, gpu::Format format, uint32_t usage,
                                           int32_t pool, int32_t levels, bool registered)
{
    OvTexture* texture = new OvTexture;
    if (!texture->Create(newWidth, newHeight, format, usage, pool, levels))
    {
        delete texture;
        return nullptr;
    }
    texture->MarkPersistent(keepLoadedScopes > 0);
    if (registered)
        Register(texture);
    return texture;
}

OvTexture* OvTextureManager::CreateEmptyTexture(bool registered)
{
    OvTexture* texture = new OvTexture;
    texture->MarkPersistent(keepLoadedScopes > 0);
    if (registered)
        Register(texture);
    return texture;
}

// The search goes by pointer because a loaded texture's name keeps the case it was requested in,
// while its key is lower case.
void OvTextureManager::ReleaseTexture(OvTexture* texture, bool force)
{
    if (!texture || (texture->persistent && !force))
        return;
    for (const auto& entry : textures)
        if (entry.value == texture)
        {
            // The key is copied because Remove destroys the entry it belongs to; returning at once
            // avoids walking on through a changed table.
            const OvString key = entry.key;
            textures.Remove(key);
            Forget(texture);
            delete texture;
            return;
        }
}

// Clears the manager's own pointers to a doomed texture, which GetTexture would otherwise go on
// handing out.
void OvTextureManager::Forget(OvTexture* texture)
{
    for (OvTexture** known : {&defaultBlack, &defaultWhite, &missingStandIn})
        if (*known == texture)
            *known = nullptr;
}

OvTexture* OvTextureManager::CreateSolidTexture(uint32_t argb)
{
    OvKeepLoadedScope keep(*this);
    OvTexture* texture = CreateTexture(1, 1, gpu::Format::A8R8G8B8, 0, OvPoolManaged, 1, true);
    uint8_t* bits = nullptr;
    int32_t size = 0, pitch = 0;
    if (texture && texture->Lock(&bits, &size, &pitch))
    {
        std::memcpy(bits, &argb, sizeof argb);  // A8R8G8B8 is B, G, R, A in memory
        texture->Unlock();
    }
    return texture;
}

// Keys are gathered first, because removing entries during the walk would disturb it. Persistent
// textures stay unless `all` is set.
void OvTextureManager::ReleaseAll(bool all)
{
    std::vector<OvString> doomed;
    for (const auto& entry : textures)
        if (all || !entry.value || !entry.value->persistent)
            doomed.push_back(entry.key);
    for (const OvString& key : doomed)
    {
        OvTexture* texture = nullptr;
        if (textures.Remove(key, &texture))
        {
            Forget(texture);
            delete texture;
        }
    }
}

// Reload works on each texture in place and leaves the table unchanged during the walk. A texture
// with a minimum of 2 stays at 2 when the level drops to 0 and is not read again.
void OvTextureManager::SetDetailLevel(int32_t level)
{
    level = std::clamp(level, 0, 2);
    if (level == detailLevel)
        return;
    detailLevel = level;
    for (const auto& entry : textures)
        if (entry.value)
            entry.value->Reload(level, 3);
}
