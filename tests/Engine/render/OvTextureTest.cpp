// Textures: the DDS reader and writer, every layout of the texture container, detail scaling,
// the manager's cache, defaults and purges, and refusal of lying files.

#include <gtest/gtest.h>

#include "Engine/foundation/OvDebug.h"
#include "RenderTestSupport.h"

namespace gpu = platform::gpu;
using namespace render_test;

namespace
{

// Builds texture files byte by byte, writes them where the texture manager looks, and compares the
// loaded texture's fields and pixels with what went in. OldRecord wraps a DDS image in the older
// container layouts: a positive first word is the image size with no version, a negative one is
// the negated size followed by the version. Damaged input must end in null or the black default,
// depending on the last argument of GetTexture. Loads also depend on the manager's detail level
// and on the persistent flag, which tests set before the fetch.
class OvTextureTest : public RenderFixture
{
protected:
    // The legacy layout and versions 0 to 3 around an image: fields as the container stores them.
    static std::vector<uint8_t> OldRecord(int32_t version, const std::vector<uint8_t>& image, int32_t kind,
                                          int32_t width, int32_t height, int32_t level = 0)
    {
        std::vector<uint8_t> out;
        const int32_t size = int32_t(image.size());
        if (version < 0)
            Append32(out, size);
        else
        {
            Append32(out, -size);
            Append32(out, version);
        }
        // These seven fields are the same in each layout, but their place differs, so the lambda
        // is run at the point where the layout wants them.
        auto tail = [&] {
            Append32(out, kind);
            Append32(out, int32_t(gpu::Format::A8R8G8B8));
            Append32(out, 0);
            Append32(out, 0);
            Append32(out, width);
            Append32(out, height);
            Append32(out, 1);
        };
        // Up to version 2 the image comes first and its fields follow; from version 3 on the
        // fields come first, so a reader knows them before it meets the pixels.
        if (version <= 2)
        {
            Append(out, image);
            out.insert(out.end(), {4, 0, 'o', 'l', 'd', '!', 0});  // the ignored name
            tail();
            // The layouts grow at the end: the legacy one and version 0 stop after the common
            // fields, version 1 adds the minimum level and version 2 the two halves of the file
            // time.
            if (version >= 1)
                Append32(out, level);
            if (version == 2)
            {
                Append32(out, 0x1234);
                Append32(out, 0x5678);
            }
        }
        else
        {
            tail();
            Append32(out, level);
            Append32(out, 0x1234);
            Append32(out, 0x5678);
            // The noMipmaps byte. Zero means that a DDS image follows; one would mean a pitch and
            // raw rows.
            out.push_back(0);
            Append(out, image);
        }
        return out;
    }
};

TEST_F(OvTextureTest, DdsRoundTripsPlainCompressedCubeAndVolume)
{
    OvDdsImage plain = MakeImage(8, 4, 4);
    OvDdsImage cube = MakeImage(4, 4, 3, gpu::TextureKind::Cube);
    OvDdsImage volume = MakeImage(4, 4, 1, gpu::TextureKind::Volume);
    volume.depth = 2;
    // Two slices of 4 x 4 pixels at 4 bytes make 128 bytes. Resizing keeps the first 64 and fills
    // the second slice with 0x7F, so the slices can be told apart.
    volume.levelData[0].resize(4 * 4 * 2 * 4, 0x7F);
    OvDdsImage dxt;
    dxt.format = gpu::Format::DXT5;
    dxt.width = 8;
    dxt.height = 8;
    dxt.levels = 4;
    // Each level is filled with its own number, so levels read back in the wrong order would not
    // compare equal. ImageSize accounts for whole blocks: the 2 x 2 and 1 x 1 levels still take
    // one 16-byte block each.
    for (int32_t level = 0; level < 4; ++level)
        dxt.levelData.emplace_back(gpu::ImageSize(gpu::Format::DXT5, dxt.LevelWidth(level), dxt.LevelHeight(level)),
                                   uint8_t(level + 1));
    for (const OvDdsImage* image : {&plain, &cube, &volume, &dxt})
    {
        OvDdsImage back;
        std::string error;
        const std::vector<uint8_t> file = Dds(*image);
        ASSERT_TRUE(OvReadDds(file.data(), file.size(), back, error)) << error;
        EXPECT_EQ(back.kind, image->kind);
        EXPECT_EQ(back.format, image->format);
        EXPECT_EQ(back.width, image->width);
        EXPECT_EQ(back.height, image->height);
        EXPECT_EQ(back.depth, image->depth);
        EXPECT_EQ(back.levels, image->levels);
        EXPECT_EQ(back.levelData, image->levelData);
    }
}

TEST_F(OvTextureTest, LyingDdsFilesAreRefused)
{
    const std::vector<uint8_t> good = Dds(MakeImage(8, 8, 4));
    // Returns a changed copy, so each case starts from the same valid file and differs from it in
    // one 32-bit word.
    auto patched = [&](size_t offset, uint32_t value) {
        std::vector<uint8_t> file = good;
        std::memcpy(file.data() + offset, &value, 4);
        return file;
    };
    // Offsets count from the start of the file, magic included: height at 12, width at 16, mip
    // count at 28. An 8 x 8 image has at most four levels (8, 4, 2, 1), so a count of 9 cannot be
    // true. The data cut is a single byte, the smallest shortage there is.
    const struct
    {
        const char* what;
        std::vector<uint8_t> file;
    } cases[] = {
        {"empty", {}},
        {"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 60)},
        {"data cut", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"magic", patched(0, 0x12345678u)},
        {"huge width", patched(16, 0x7FFFFFFFu)},
        {"negative height", patched(12, 0xFFFFFFF0u)},
        {"mips beyond the chain", patched(28, 9)},
        {"unknown four-cc", patched(80, gpu::FourCC('A', 'T', 'I', '2')) },
        {"header size", patched(4, 100)},
    };
    for (const auto& test : cases)
    {
        std::vector<uint8_t> file = test.file;
        // This case needs two words changed together, which the helper cannot do: the flags must
        // say that a four-cc is present, or the name at offset 84 would not be looked at.
        if (std::string(test.what) == "unknown four-cc")
        {
            const uint32_t fourCC = 4;
            std::memcpy(file.data() + 80, &fourCC, 4);  // pixel-format flags: four-cc
            const uint32_t name = gpu::FourCC('A', 'T', 'I', '2');
            std::memcpy(file.data() + 84, &name, 4);
        }
        OvDdsImage image;
        std::string error;
        EXPECT_FALSE(OvReadDds(file.data(), file.size(), image, error)) << test.what;
        EXPECT_FALSE(error.empty()) << test.what;
        // A refused file leaves no levels behind, not even those that came before the damage.
        EXPECT_TRUE(image.levelData.empty()) << test.what;
    }
}

TEST_F(OvTextureTest, EveryContainerLayoutLoads)
{
    const std::vector<uint8_t> image = Dds(MakeImage(4, 4, 3));
    // Kind 3 loads in each version from legacy to 3, while kinds 2 and 7 are refused whatever the
    // layout. The version 5 record has the byte layout of version 3, so its number alone is what
    // gets it refused. The file time is 0 where the layout has no field for it.
    const struct
    {
        const char* name;
        int32_t version;
        int32_t kind;
        bool loads;
        uint32_t fileTimeLow;
    } cases[] = {
        {"Tests.Layouts.Legacy", -1, 3, true, 0},   {"Tests.Layouts.V0", 0, 3, true, 0},
        {"Tests.Layouts.V1", 1, 3, true, 0},        {"Tests.Layouts.V2", 2, 3, true, 0x1234},
        {"Tests.Layouts.V3", 3, 3, true, 0x1234},   {"Tests.Layouts.LegacyVolume", -1, 2, false, 0},
        {"Tests.Layouts.V3Volume", 3, 2, false, 0}, {"Tests.Layouts.V5", 5, 3, false, 0},
        {"Tests.Layouts.V2Kind7", 2, 7, false, 0},
    };
    for (const auto& test : cases)
        WriteTexture(test.name, OldRecord(test.version, image, test.kind, 4, 4));
    ASSERT_TRUE(Start());
    for (const auto& test : cases)
    {
        // The last argument is false so that a refusal shows up as null; with true the black
        // default would come back and look like a loaded texture.
        OvTexture* texture = gTextureManager.GetTexture(test.name, false, 0, false);
        EXPECT_EQ(texture != nullptr, test.loads) << test.name;
        if (!texture)
            continue;
        EXPECT_EQ(texture->width, 4) << test.name;
        EXPECT_EQ(texture->kind, 3) << test.name;
        EXPECT_TRUE(texture->valid) << test.name;
        EXPECT_FLOAT_EQ(texture->invWidth, 0.25f);
        EXPECT_EQ(texture->fileTime[0], test.fileTimeLow) << test.name;
    }
}

TEST_F(OvTextureTest, Version3RawRowsFillLevelZero)
{
    std::vector<uint8_t> record;
    Append32(record, -1);  // S: unused by raw rows
    Append32(record, 3);
    // In order: kind, format, two zeros, width 2, height 2, one, minimum level 2, and the two
    // halves of the file time.
    for (int32_t value : {3, int32_t(gpu::Format::A8R8G8B8), 0, 0, 2, 2, 1, 2, 0, 0})
        Append32(record, value);
    record.push_back(1);  // noMipmaps: raw rows follow
    Append32(record, 12);  // a pitch wider than the row: each row takes what fits
    // A row is 2 pixels * 4 bytes = 8 bytes, and the 0x55555555 word pads it to the pitch of 12.
    // The four pixels differ, row 1 being 0xFF000100 and 0xFF000101, so swapped rows or padding
    // taken for pixels would show.
    for (uint32_t row : {0u, 1u})
    {
        Append32(record, int32_t(0xFF000000u | row << 8));
        Append32(record, int32_t(0xFF000001u | row << 8));
        Append32(record, 0x55555555);
    }
    WriteTexture("Tests.Raw.Rows", record);
    ASSERT_TRUE(Start());
    OvTexture* texture = gTextureManager.GetTexture("Tests.Raw.Rows", false, 0, false);
    ASSERT_NE(texture, nullptr);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(Device().ReadTexture(texture->texture, 0, 0, &bytes));
    // Level zero comes back without padding: 16 bytes, not the 24 stored in the file.
    std::vector<uint8_t> expected;
    for (uint32_t row : {0u, 1u})
    {
        Append32(expected, int32_t(0xFF000000u | row << 8));
        Append32(expected, int32_t(0xFF000001u | row << 8));
    }
    EXPECT_EQ(bytes, expected);
    EXPECT_TRUE(texture->noMipmaps);
    EXPECT_EQ(texture->minimumLevel, 2);
}

TEST_F(OvTextureTest, DetailLevelScalesLargeSidesUnlessPersistentOrStoredFull)
{
    WriteTexture("Tests.Detail.Wide", TextureRecord(MakeImage(256, 64, 9), 0));
    WriteTexture("Tests.Detail.Tall", TextureRecord(MakeImage(32, 512, 10), 0));
    WriteTexture("Tests.Detail.Kept", TextureRecord(MakeImage(256, 64, 9), 0));
    // One level with a minimum level of 2 and the noMipmaps flag: this is the record that stays at
    // full size whatever the detail level.
    WriteTexture("Tests.Detail.Full", TextureRecord(MakeImage(256, 64, 1), 2, true));
    ASSERT_TRUE(Start());
    // Set as a plain field before anything is fetched, so the loads below use it; SetDetailLevel,
    // used at the end, also reloads textures that are already there.
    gTextureManager.detailLevel = 0;
    OvTexture* wide = gTextureManager.GetTexture("Tests.Detail.Wide", false, 0, false);
    OvTexture* tall = gTextureManager.GetTexture("Tests.Detail.Tall", false, 0, false);
    OvTexture* full = gTextureManager.GetTexture("Tests.Detail.Full", false, 0, false);
    OvTexture* kept = nullptr;
    {
        // Fetches made while this scope object lives mark their textures persistent.
        OvKeepLoadedScope keep(gTextureManager);
        kept = gTextureManager.GetTexture("Tests.Detail.Kept", true, 0, false);
    }
    ASSERT_TRUE(wide && tall && kept && full);
    // Level 0 divides a large side by four, and each side is judged alone: 256 x 64 becomes 64 x
    // 16, while in 32 x 512 the 32 is small enough to stay and just the 512 shrinks to 128.
    EXPECT_EQ(wide->width, 64);
    EXPECT_EQ(wide->height, 16);
    EXPECT_EQ(tall->width, 32);
    EXPECT_EQ(tall->height, 128);
    EXPECT_EQ(full->width, 256);
    EXPECT_EQ(full->height, 64);
    // The chain is counted from the reduced size: 64, 32, 16, 8, 4, 2, 1.
    EXPECT_EQ(Device().Describe(wide->texture)->levels, 7);  // its own full chain
    EXPECT_EQ(Device().Describe(full->texture)->levels, 1);
    // The persistent flag came with the fetch: a reload inside the scope keeps the full size.
    EXPECT_TRUE(kept->persistent);
    kept->Load(*files, "Tests.Detail.Kept", 3, 3, 0);
    EXPECT_EQ(kept->width, 256);

    // A maximum size limits before the detail scale.
    OvTexture* limited = gTextureManager.GetTexture("Tests.Detail.Wide", true, 128, false);
    // A texture reload fills the same object, so pointers held elsewhere stay valid. Shader
    // reloads differ: they make a new object.
    EXPECT_EQ(limited, wide);
    // 256 is cut to 128 and then divided by four, giving 32. The other order would give 64, which
    // the maximum of 128 would leave alone.
    EXPECT_EQ(wide->width, 32);

    // Back to full detail: only what is not persistent reloads.
    gTextureManager.SetDetailLevel(2);
    EXPECT_EQ(tall->height, 512);
    // Setting the level that is already in force must not load anything, so the number of created
    // textures stays where it was.
    const int recorded = recording->Count("CreateTexture");
    gTextureManager.SetDetailLevel(2);
    EXPECT_EQ(recording->Count("CreateTexture"), recorded);
}

TEST_F(OvTextureTest, SavedContainerReadsBackItsFields)
{
    ASSERT_TRUE(Start());
    OvTexture* texture = gTextureManager.CreateTexture(16, 8, gpu::Format::A8R8G8B8, 0, OvPoolManaged, 1, true);
    ASSERT_NE(texture, nullptr);
    const OvDdsImage image = MakeImage(16, 8, 1);
    ASSERT_TRUE(Device().UpdateTexture(texture->texture, 0, 0, image.levelData[0].data(), image.levelData[0].size()));
    // Set by hand to values that differ from each other, so fields lost or swapped in the file
    // would be noticed.
    texture->minimumLevel = 1;
    texture->fileTime[0] = 77;
    texture->fileTime[1] = 88;
    const std::string path = (root / "saved.texture").string();
    {
        // The stream is closed before the file is opened again, so that the reader finds the
        // complete data.
        OvFileStream out;
        ASSERT_TRUE(out.OpenWrite(path.c_str()));
        ASSERT_TRUE(texture->Save(out));
        out.Close();
    }
    OvFileStream in;
    ASSERT_TRUE(in.OpenRead(path.c_str()));
    // A plain local object loaded straight from the stream, outside the manager, so no cached copy
    // can answer for the file.
    OvTexture back;
    ASSERT_TRUE(back.LoadFromStream(in, 3, 0));
    EXPECT_EQ(back.kind, 3);
    EXPECT_EQ(back.format, gpu::Format::A8R8G8B8);
    EXPECT_EQ(back.width, 16);
    EXPECT_EQ(back.height, 8);
    EXPECT_EQ(back.minimumLevel, 1);
    EXPECT_EQ(back.fileTime[0], 77u);
    EXPECT_EQ(back.fileTime[1], 88u);
    // The flag is the one that goes with a texture of a single level and raw rows.
    EXPECT_TRUE(back.noMipmaps);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(Device().ReadTexture(back.texture, 0, 0, &pixels));
    EXPECT_EQ(pixels, image.levelData[0]);
}

TEST_F(OvTextureTest, ManagerCachesByNameAndHandsOutDefaults)
{
    WriteTexture("Tests.Cache.Stone", TextureRecord(MakeImage(4, 4, 1), 0));
    ASSERT_TRUE(Start());
    ASSERT_NE(gTextureManager.defaultBlack, nullptr);
    ASSERT_NE(gTextureManager.defaultWhite, nullptr);
    EXPECT_TRUE(gTextureManager.defaultBlack->persistent);
    OvTexture* stone = gTextureManager.GetTexture("Tests.Cache.Stone", false, 0, true);
    // The cache finds a name in whatever case it is written.
    EXPECT_EQ(gTextureManager.GetTexture("TESTS.cache.stone", false, 0, true), stone);
    // An empty name gives the black default even though the last argument is false; a name that is
    // merely missing gives null in that case, as checked below.
    EXPECT_EQ(gTextureManager.GetTexture("", false, 0, false), gTextureManager.defaultBlack);
    {
        OvDebugTraceCapture capture;
        EXPECT_EQ(gTextureManager.GetTexture("Tests.Cache.Missing", false, 0, true), gTextureManager.defaultBlack);
        EXPECT_TRUE(capture.Contains("MISSING TEXTURE: Tests.Cache.Missing"));
    }
    {
        OvDebugTraceCapture capture;
        EXPECT_EQ(gTextureManager.GetTexture("Tests.Cache.Missing", false, 0, false), nullptr);
        EXPECT_FALSE(capture.Contains("MISSING TEXTURE"));
    }
    OvTexture* anonymous = gTextureManager.CreateTexture(8, 8, gpu::Format::A8R8G8B8, OvUsageDynamic, OvPoolDefault, 1, true);
    ASSERT_NE(anonymous, nullptr);
    EXPECT_EQ(anonymous->name.Length(), 13);  // "auto-" and eight hex digits
    OvTexture* kept = nullptr;
    {
        // Created inside the scope, this texture becomes persistent, unlike the anonymous one made
        // just before it.
        OvKeepLoadedScope keep(gTextureManager);
        kept = gTextureManager.CreateTexture(8, 8, gpu::Format::A8R8G8B8, 0, OvPoolManaged, 1, true);
    }
    const int32_t before = gTextureManager.Count();
    // False spares persistent textures. The stone and the anonymous texture are gone after this
    // call, so their pointers must not be used any more.
    gTextureManager.ReleaseAll(false);
    EXPECT_EQ(gTextureManager.Count(), before - 2);  // the stone and the plain anonymous one
    EXPECT_NE(gTextureManager.defaultBlack, nullptr);
    EXPECT_NE(gTextureManager.defaultWhite, nullptr);
    // Releasing one texture follows the same rule: false leaves a persistent texture in place, and
    // true removes it all the same.
    gTextureManager.ReleaseTexture(kept, false);
    EXPECT_EQ(gTextureManager.Count(), before - 2);
    gTextureManager.ReleaseTexture(kept, true);
    EXPECT_EQ(gTextureManager.Count(), before - 3);
}

TEST_F(OvTextureTest, LyingContainersGiveTheDefault)
{
    const std::vector<uint8_t> image = Dds(MakeImage(4, 4, 1));
    std::vector<uint8_t> truncated = TextureRecord(MakeImage(4, 4, 1), 0);
    truncated.erase(truncated.end() - 10, truncated.end());
    std::vector<uint8_t> hugeImage;
    // A negative first word announces a version, so this claims an image of nearly 2 GB in a
    // record that ends right after the version.
    Append32(hugeImage, -0x7FFFFFF0);
    Append32(hugeImage, 4);
    std::vector<uint8_t> badSize = OldRecord(2, image, 3, 0, 4);
    // The header agrees with itself, since 4000 pixels * 4 bytes is the pitch of 16000. The lie is
    // that its 4000 rows, 64,000,000 bytes, are not there.
    std::vector<uint8_t> rawLie;
    Append32(rawLie, -1);
    Append32(rawLie, 3);
    for (int32_t value : {3, int32_t(gpu::Format::A8R8G8B8), 0, 0, 4000, 4000, 1, 2, 0, 0})
        Append32(rawLie, value);
    rawLie.push_back(1);
    Append32(rawLie, 16000);  // rows far beyond the file
    // Cube faces must be square, and the container's fields say 4 x 8 although the image inside is
    // a proper 4 x 4 cube.
    std::vector<uint8_t> notSquareCube = OldRecord(2, Dds(MakeImage(4, 4, 1, gpu::TextureKind::Cube)), 1, 4, 8);
    // The one 32-bit value whose negation does not fit in 32 bits, so turning the stored size
    // positive needs care.
    std::vector<uint8_t> minIntSize = Bytes32(INT32_MIN);
    const struct
    {
        const char* name;
        std::vector<uint8_t> record;
    } cases[] = {
        {"Tests.Bad.Empty", {}},          {"Tests.Bad.Truncated", truncated}, {"Tests.Bad.HugeImage", hugeImage},
        {"Tests.Bad.ZeroWidth", badSize}, {"Tests.Bad.RawRows", rawLie},      {"Tests.Bad.Cube", notSquareCube},
        {"Tests.Bad.MinInt", minIntSize},
    };
    for (const auto& test : cases)
        WriteTexture(test.name, test.record);
    ASSERT_TRUE(Start());
    for (const auto& test : cases)
    {
        // A new capture for each row, so that the message of an earlier row cannot satisfy this
        // one.
        OvDebugTraceCapture capture;
        EXPECT_EQ(gTextureManager.GetTexture(test.name, false, 0, true), gTextureManager.defaultBlack) << test.name;
        EXPECT_TRUE(capture.Contains("MISSING TEXTURE")) << test.name;
    }
}

TEST_F(OvTextureTest, ContainerSidesAboveTheImageKeepTheImageSize)
{
    // A 4 x 4 image under a header claiming the largest sides: not scaled up to gigabytes.
    WriteTexture("Tests.Lie.Flat", OldRecord(2, Dds(MakeImage(4, 4, 1)), 3, 16384, 16384));
    // At the claimed size one face is 16384 * 16384 * 4 bytes = 1 GiB, and a cube has six of them.
    // The image's own size wins over the container's.
    WriteTexture("Tests.Lie.Cube", OldRecord(2, Dds(MakeImage(4, 4, 1, gpu::TextureKind::Cube)), 1, 16384, 16384));
    ASSERT_TRUE(Start());
    for (const char* name : {"Tests.Lie.Flat", "Tests.Lie.Cube"})
    {
        OvTexture* texture = gTextureManager.GetTexture(name, false, 0, false);
        ASSERT_NE(texture, nullptr) << name;
        EXPECT_EQ(texture->width, 4) << name;
        EXPECT_EQ(texture->height, 4) << name;
    }
}

TEST_F(OvTextureTest, LockPitchAndDownscale)
{
    ASSERT_TRUE(Start());
    // A row of DXT1 blocks covers four pixel rows: the pitch counts one of them.
    OvTexture* compressed = gTextureManager.CreateTexture(8, 8, gpu::Format::DXT1, 0, OvPoolManaged, 1, false);
    ASSERT_NE(compressed, nullptr);
    uint8_t* bits = nullptr;
    int32_t size = 0, pitch = 0;
    ASSERT_TRUE(compressed->Lock(&bits, &size, &pitch));
    // The 8 x 8 texture is two by two blocks of 8 bytes. A row of blocks is 16 bytes over four
    // pixel rows, which gives a pitch of 4, and pitch times height is 4 * 8 = 32, the whole size.
    EXPECT_EQ(pitch, 4);
    EXPECT_EQ(size, 32);
    compressed->Unlock();
    // Created with false as the last argument, the texture is not in the manager's list, so the
    // test owns it and deletes it.
    delete compressed;

    OvTexture* lightMap = gTextureManager.CreateTexture(64, 32, gpu::Format::A8R8G8B8, 0, OvPoolManaged, 0, false);
    ASSERT_NE(lightMap, nullptr);
    const OvDdsImage image = MakeImage(64, 32, 1);
    ASSERT_TRUE(Device().UpdateTexture(lightMap->texture, 0, 0, image.levelData[0].data(), image.levelData[0].size()));
    lightMap->Downscale(64);  // nothing above the maximum
    EXPECT_EQ(lightMap->width, 64);
    lightMap->Downscale(16);
    // Each side is cut to the maximum on its own, so 64 x 32 becomes 16 x 16 and the proportions
    // are not kept.
    EXPECT_EQ(lightMap->width, 16);
    EXPECT_EQ(lightMap->height, 16);
    EXPECT_FLOAT_EQ(lightMap->invWidth, 1.0f / 16.0f);
    EXPECT_TRUE(lightMap->valid);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(Device().ReadTexture(lightMap->texture, 0, 0, &pixels));
    EXPECT_EQ(pixels.size(), 16u * 16u * 4u);
    // Once persistent, a texture ignores Downscale: a maximum of 4 leaves it at 16.
    lightMap->MarkPersistent(true);
    lightMap->Downscale(4);
    EXPECT_EQ(lightMap->width, 16);
    delete lightMap;
}

TEST_F(OvTextureTest, MissingDefaultsEndDeviceCreation)
{
    // Other missing textures can be replaced by a default, but a default that is missing itself
    // has no replacement, so Start fails.
    std::filesystem::remove(root / "MapEditor/Textures/DefaultWhite1x1.texture");
    EXPECT_FALSE(Start());
}

}  // namespace
