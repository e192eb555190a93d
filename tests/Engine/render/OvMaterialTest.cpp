/*
 * Runs the material manager against files in a test folder and checks loading, caching, reloading,
 * purging and texture binding, then checks the texture matrix of each animation mode. The fixture
 * writes the shaders, textures and default material that the tests share; a test adds its own
 * files, calls StartWithMaterials and only then asks the manager for materials. Shader, texture
 * and material managers are globals, so the fixture has to empty the material manager after each
 * test. The animation tests need no device or files and work on plain OvMaterial objects.
 */
#include "Engine/render/OvMaterial.h"

#include "Engine/foundation/OvDebug.h"
#include "Engine/render/OvMesh.h"
#include "tests/Engine/render/OvRecordFixture.h"
#include "tests/Engine/render/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
using render_test::RenderFixture;

// Matches a whole trace, so the text passed in needs the closing newline as well.
bool HasTrace(const OvDebugTraceCapture& capture, const std::string& text)
{
    const auto& traces = capture.Traces();
    return std::find(traces.begin(), traces.end(), text) != traces.end();
}

// The render device on a recording platform device, with the material manager reading the
// fixture's folder.
class OvMaterialTest : public RenderFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first, since the files below go into the folder it provides. The
        // light material is the manager's default, without which Initialize fails.
        RenderFixture::SetUp();
        WriteShader("Shaders.Default.Default", kPlainEffect);
        WriteShader("Shaders.Default.AlphaFalloff", kPlainEffect);
        WriteMaterial("Materials.Editor.Light", [](OvMaterialRecord& r) { r.shaderName = "Shaders.Default.ColorOnly"; });
        WriteTexture("Textures.Test.Rock", TextureRecord(render_test::MakeImage(4, 4, 1), 2));
        WriteTexture("Textures.Test.DefaultGray1x1", TextureRecord(render_test::MakeImage(1, 1, 1), 2));
        WriteTexture("Textures.Test.Sky", TextureRecord(render_test::MakeImage(4, 4, 1, platform::gpu::TextureKind::Cube), 2));
    }

    void TearDown() override
    {
        // The manager outlives the test, so its materials go while the base fixture still stands,
        // and its raw pointer to the fixture's file system is cleared before that object is
        // destroyed.
        gMaterialManager.ReleaseAll(true);
        gMaterialManager.fileSystem = nullptr;
        RenderFixture::TearDown();
    }

    // The callback runs after the default shader name is set and may replace it; fields it leaves
    // alone keep the record's defaults. Dots in the identifier become folders, so
    // Materials.Test.Gone is stored as Materials/Test/Gone.material.
    void WriteMaterial(const std::string& identifier, const std::function<void(OvMaterialRecord&)>& fill)
    {
        OvMaterialRecord record;
        record.shaderName = "Shaders.Default.Default";
        fill(record);
        WriteFile(identifier, "material", OvRecordBytes([&](OvFileStream& out) { WriteMaterialRecord(out, record); }));
    }

    // The file system has to be set between the two steps, because Initialize already loads the
    // default material from it. A false result means that the device or the manager did not start.
    bool StartWithMaterials()
    {
        if (!Start())
            return false;
        gMaterialManager.fileSystem = files.get();
        return gMaterialManager.Initialize();
    }
};

TEST_F(OvMaterialTest, ManagerCachesByNameAndFallsBackToTheDefault)
{
    WriteMaterial("Materials.Test.Rock", [](OvMaterialRecord& r) { r.textureNames[0] = "Textures.Test.Rock"; });
    ASSERT_TRUE(StartWithMaterials());
    OvMaterial* fallback = gMaterialManager.defaultMaterial;
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->shader, gShaderManager.colorOnly);
    // Counted after the start, so the default material is included and the later checks see only
    // what the lookups add.
    const int32_t cached = gMaterialManager.materials.Count();

    EXPECT_EQ(gMaterialManager.GetMaterial("", false, true), fallback);
    EXPECT_EQ(gMaterialManager.materials.Count(), cached);
    OvMaterial* rock = gMaterialManager.GetMaterial("Materials.Test.Rock", false, true);
    ASSERT_NE(rock, fallback);
    // Lookup ignores case, and the material keeps the spelling under which it was first loaded.
    EXPECT_EQ(gMaterialManager.GetMaterial("MATERIALS.test.rock", false, true), rock);
    EXPECT_EQ(rock->name, "Materials.Test.Rock");
    ASSERT_NE(rock->textures[0], nullptr);
    EXPECT_EQ(rock->shader, gShaderManager.GetShader("Shaders.Default.Default", false, false));

    OvDebugTraceCapture traces;
    EXPECT_EQ(gMaterialManager.GetMaterial("Materials.Test.Nothing", false, true), fallback);
    EXPECT_TRUE(HasTrace(traces, "MISSING MATERIAL: Materials.Test.Nothing\n"));
    // The last argument chooses between the default material and null when nothing can be loaded.
    // The count below shows that a missing name leaves no cache entry: only the rock material was
    // added.
    EXPECT_EQ(gMaterialManager.GetMaterial("Materials.Test.Nothing", false, false), nullptr);
    EXPECT_EQ(gMaterialManager.materials.Count(), cached + 1);

    // A reload reads into the same object, so pointers held elsewhere stay valid.
    WriteMaterial("Materials.Test.Rock", [](OvMaterialRecord& r) { r.glowAmount = 0.75f; });
    files->Scan();
    EXPECT_EQ(gMaterialManager.GetMaterial("Materials.Test.Rock", true, true), rock);
    EXPECT_FLOAT_EQ(rock->glowAmount, 0.75f);
}

TEST_F(OvMaterialTest, CorruptRecordsAndFailedReloadsGiveTheDefault)
{
    // The file holds just the version number 27, so the read fails at the very next field.
    WriteFile("Materials.Test.Cut", "material", render_test::Bytes32(27));
    WriteMaterial("Materials.Test.Gone", [](OvMaterialRecord&) {});
    ASSERT_TRUE(StartWithMaterials());
    OvDebugTraceCapture traces;
    EXPECT_EQ(gMaterialManager.GetMaterial("Materials.Test.Cut", false, true), gMaterialManager.defaultMaterial);
    EXPECT_TRUE(HasTrace(traces, "Corrupt material Materials.Test.Cut: the record ends early\n"));

    OvMaterial* gone = gMaterialManager.GetMaterial("Materials.Test.Gone", false, true);
    ASSERT_NE(gone->shader, nullptr);
    // The file vanishes while its material is cached, which makes the forced reload below fail.
    std::filesystem::remove(root / "Materials" / "Test" / "Gone.material");
    EXPECT_EQ(gMaterialManager.GetMaterial("Materials.Test.Gone", true, false), nullptr);
    EXPECT_EQ(gone->shader, nullptr); // still cached, drawn by nobody until it loads again
    // An ordinary lookup is answered from the cache even after a failed reload, so a caller can
    // receive a material whose shader is null.
    EXPECT_EQ(gMaterialManager.GetMaterial("Materials.Test.Gone", false, false), gone);
}

TEST_F(OvMaterialTest, DefaultMaterialIsNeededToStart)
{
    std::filesystem::remove_all(root / "Materials");
    EXPECT_FALSE(StartWithMaterials());
}

TEST_F(OvMaterialTest, TextureSlotsAndPlaceholders)
{
    // One space in slot 1 counts as no texture and gives no trace, while the two spaces in slot 2
    // are looked up as a name and reported missing. The cube is refused in slot 0 but accepted in
    // slot 4.
    WriteMaterial("Materials.Test.Slots", [](OvMaterialRecord& r) {
        r.textureNames[0] = "Textures.Test.Sky"; // a cube in a 2-D slot
        r.textureNames[1] = " ";
        r.textureNames[2] = "  ";
        r.textureNames[3] = "Textures.Test.DefaultGray1x1";
        r.textureNames[4] = "Textures.Test.Sky";
        r.glowAmount = 0.2f;
    });
    // Has the same gray texture and glow as the material above but another shader. Here both are
    // kept, whereas above the slot name is cleared and the glow rises from 0.2 to 0.5.
    WriteMaterial("Materials.Test.Falloff", [](OvMaterialRecord& r) {
        r.shaderName = "Shaders.Default.AlphaFalloff";
        r.textureNames[3] = "Textures.Test.DefaultGray1x1";
        r.glowAmount = 0.2f;
    });
    WriteMaterial("Materials.Test.NoShader", [](OvMaterialRecord& r) { r.shaderName = "Shaders.Test.Missing"; });
    ASSERT_TRUE(StartWithMaterials());

    OvDebugTraceCapture traces;
    OvMaterial* slots = gMaterialManager.GetMaterial("Materials.Test.Slots", false, true);
    EXPECT_TRUE(slots->textureNames[1].IsEmpty());
    EXPECT_TRUE(HasTrace(traces, "MISSING TEXTURE: Material [Materials.Test.Slots], Texture 2 => [  ]\n"));
    EXPECT_TRUE(HasTrace(traces, "WARNING: Wrong Texture Type (must be 2D): Material [Materials.Test.Slots], Texture 0 => [Textures.Test.Sky]\n"));
    EXPECT_EQ(slots->textures[0], nullptr);
    EXPECT_EQ(slots->textureNames[0], "Textures.Test.Sky");
    EXPECT_NE(slots->textures[4], nullptr);
    EXPECT_TRUE(slots->textureNames[3].IsEmpty());
    EXPECT_FLOAT_EQ(slots->glowAmount, 0.5f);
    // Runs before further materials are loaded, so only traces of the slots material are searched.
    for (const std::string& trace : traces.Traces())
        EXPECT_EQ(trace.find("Texture 1 "), std::string::npos) << trace;

    OvMaterial* falloff = gMaterialManager.GetMaterial("Materials.Test.Falloff", false, true);
    EXPECT_NE(falloff->textures[3], nullptr);
    EXPECT_FLOAT_EQ(falloff->glowAmount, 0.2f);

    OvMaterial* noShader = gMaterialManager.GetMaterial("Materials.Test.NoShader", false, true);
    EXPECT_EQ(noShader->shader, gShaderManager.colorOnly);
    EXPECT_TRUE(HasTrace(traces, "MISSING SHADER: Shaders.Test.Missing\n")); // the shader manager's own

    // Slot 0 dropped: the default texture takes stage 0. With a cache, a second bind sets nothing.
    const OvTexture* cache[kMaterialStages] = {};
    // The cache starts with null entries, so this first bind has to reach the device.
    slots->BindTextures(kMaskEnvironment, cache, 0);
    EXPECT_EQ(Device().GetTexture(0), gTextureManager.defaultBlack->texture);
    EXPECT_EQ(Device().GetTexture(4), slots->textures[4]->texture);
    // Clears the stage behind the cache's back. The second bind finds its texture already noted in
    // the cache and leaves the stage empty, which shows that the device call was skipped.
    Device().SetTexture(0, {});
    slots->BindTextures(kMaskEnvironment, cache, 0);
    EXPECT_FALSE(Device().GetTexture(0));
}

TEST_F(OvMaterialTest, PurgeKeepsPersistentMaterialsButDropsTheirLooseTextures)
{
    WriteMaterial("Materials.Test.Kept", [](OvMaterialRecord& r) { r.textureNames[0] = "Textures.Test.Rock"; });
    WriteMaterial("Materials.Test.Loose", [](OvMaterialRecord&) {});
    ASSERT_TRUE(StartWithMaterials());
    OvMaterial* kept = nullptr;
    {
        // The inner block ends the scope before the loose material is loaded; otherwise that one
        // would be marked to stay as well.
        OvKeepLoadedScope keep(gTextureManager);
        kept = gMaterialManager.GetMaterial("Materials.Test.Kept", false, true);
    }
    kept->textures[0]->persistent = 0; // as if another material had loaded it outside the scope
    gMaterialManager.GetMaterial("Materials.Test.Loose", false, true);
    gMaterialManager.ReleaseAll(false);
    EXPECT_EQ(gMaterialManager.GetMaterial("Materials.Test.Kept", false, false), kept);
    // The purge frees the texture and also clears the slot, so the surviving material holds no
    // pointer to a released object.
    EXPECT_EQ(kept->textures[0], nullptr);
    EXPECT_NE(gMaterialManager.defaultMaterial, nullptr);
    EXPECT_EQ(gMaterialManager.materials.Count(), 2); // the default material and the kept one
}

TEST(OvTextureAnimation, ModesGiveTheirMatrices)
{
    struct Case {
        const char* what;
        int32_t mode;
        float p[5];
        float t;
        int32_t random;
        float want[4][4];
    };
    // Offsets stand in the last row. Flipbook: time 1.6 at 4 frames a second gives frame 6 of 8; a
    // width of 0.25 makes four columns, so column 2, row 1 and offset (0.5, 0.5). With zero width,
    // frame 4 mod 3 = 1 lands in row 1 of a single column. The quarter turn carries the offset (1,
    // 0), which leaves the point (0.5, 0.5) in place. In mode 8 the scroll is not scaled: 1 x 0.5
    // stays 0.5 despite the scale of 3.
    const Case cases[] = {
        {"none", 0, {1, 1, 1, 1, 0}, 2.0f, 0, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
        {"scroll at 0", 1, {0.5f, 2, 0, 0, 0}, 0.0f, 0, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
        {"scroll", 1, {0.5f, 2, 0, 0, 0}, 2.0f, 0, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 4, 0, 1}}},
        {"rotate a quarter about the middle", 2, {0.25f, 0.5f, 0.5f, 0, 0}, 1.0f, 0,
         {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 1}}},
        {"flipbook", 4, {0.25f, 0.5f, 8, 4, 0}, 1.6f, 0, {{0.25f, 0, 0, 0}, {0, 0.5f, 0, 0}, {0, 0, 1, 0}, {0.5f, 0.5f, 0, 1}}},
        {"flipbook of no frames", 4, {0.25f, 0.5f, 0, 4, 0}, 1.6f, 0, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
        {"flipbook of zero width", 4, {0, 0.5f, 3, 4, 0}, 1.0f, 0, {{0, 0, 0, 0}, {0, 0.5f, 0, 0}, {0, 0, 1, 0}, {0, 0.5f, 0, 1}}},
        {"random offset", 5, {2, 0, 0, 0, 0}, 1.0f, 3277, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0.02f, 0.02f, 0, 1}}},
        {"random offset of r = 0", 5, {2, 0, 0, 0, 0}, 1.0f, 20, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
        {"pulse", 6, {3, 1, 0, 0, 0}, 0.0f, 0, {{3, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 3, 0}, {0, 0, 0, 1}}},
        {"scale and scroll", 8, {1, 2, 3, 4, 0}, 0.5f, 0, {{3, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 1, 0}, {0.5f, 1, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new material for each case, since evaluation writes into the material and one case
        // could otherwise colour the next.
        OvMaterial material;
        material.animationMode = c.mode;
        std::copy_n(c.p, 5, material.animation);
        // The random source is passed in as a callable, so each case fixes its number and the
        // result can be repeated.
        OvEvaluateTextureAnimation(material, c.t, [&] { return c.random; });
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                EXPECT_NEAR(material.textureMatrix.m[row][column], c.want[row][column], 1e-5f) << row << "," << column;
    }
}

TEST(OvTextureAnimation, FixedMatrixStaysAndRandomFlipbookHoldsItsFrameWithinATick)
{
    OvMaterial material;
    material.animationMode = 3;
    // A value no evaluation would produce here, so finding it unchanged shows that mode 3 leaves
    // the matrix alone.
    material.textureMatrix.m[3][0] = 7.0f;
    OvEvaluateTextureAnimation(material, 1.0f, [] { return 0; });
    EXPECT_FLOAT_EQ(material.textureMatrix.m[3][0], 7.0f);

    material.animationMode = 7;
    const float p[5] = {0.5f, 0.5f, 4, 1, 0};
    std::copy_n(p, 5, material.animation);
    // The number is scaled from a range of 32768: 24576 / 32768 x 4 frames = 3, which in a two by
    // two sheet is column 1, row 1.
    int32_t next = 3 * 8192; // frame 3 of 4
    OvEvaluateTextureAnimation(material, 0.2f, [&] { return next; });
    EXPECT_FLOAT_EQ(material.textureMatrix.m[3][0], 0.5f); // column 1
    EXPECT_FLOAT_EQ(material.textureMatrix.m[3][1], 0.5f); // row 1
    // The fifth animation value is state, not input: it keeps the time of the last pick. While it
    // was still 0, the first evaluation picked a frame at once.
    EXPECT_FLOAT_EQ(material.animation[4], 0.2f);
    // The lambdas capture this variable by reference, so any new pick from here on would give
    // frame 0 and show up as a row offset of 0.
    next = 0;
    OvEvaluateTextureAnimation(material, 0.9f, [&] { return next; }); // same tick: same frame
    EXPECT_FLOAT_EQ(material.textureMatrix.m[3][1], 0.5f);
    OvEvaluateTextureAnimation(material, 1.1f, [&] { return next; }); // next tick: a new frame
    EXPECT_FLOAT_EQ(material.textureMatrix.m[3][1], 0.0f);
}
} // namespace
