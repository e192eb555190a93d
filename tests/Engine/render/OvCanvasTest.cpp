// The 2-D canvas over the recording device: batches end exactly where the texture or the blend
// mode changes or the buffer is full, the blend table, the texel-exact coordinates and rotated
// corners, the text queue's copies and its grouping by atlas, and the font host's atlases.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "CanvasTestSupport.h"

namespace gpu = platform::gpu;
using namespace render_test;

namespace
{

// The recorded draws hold blend factors as plain integers. Quads of mode 1 are expected with
// InvSrcAlpha and quads of mode 2 with One, so this value tells normal from additive draws in the
// lists below.
constexpr uint32_t kInvSrcAlpha = uint32_t(gpu::Blend::InvSrcAlpha);
constexpr uint32_t kOne = uint32_t(gpu::Blend::One);

class OvCanvasTest : public CanvasFixture
{
};

TEST_F(OvCanvasTest, ConsecutiveQuadsOfOneKeyShareADrawAndAnyChangeEndsIt)
{
    StartFrame();
    OvTexture* a = MakeTexture(16, 16);
    OvTexture* b = MakeTexture(16, 16);
    ASSERT_TRUE(a && b);
    const uint32_t white = Id(gTextureManager.defaultWhite);
    struct Quad
    {
        OvTexture* texture;
        int32_t blend;
    };
    // One row of the table: the quads in the order they are drawn, and the draws they must end up
    // as.
    struct Case
    {
        const char* name;
        std::vector<Quad> quads;
        std::vector<RecordedDraw> draws;
    };
    // Each expected draw begins with its index count, 6 per quad, so neighbours that share a key
    // show up as a larger count. In the blend change row, one quad of mode 1 gives 6, and the two
    // of mode 2 after it share a draw of 12.
    const Case cases[] = {
        {"A B A B: never regrouped", {{a, 1}, {b, 1}, {a, 1}, {b, 1}},
         {{6, Id(a), kInvSrcAlpha, 0}, {6, Id(b), kInvSrcAlpha, 0}, {6, Id(a), kInvSrcAlpha, 0}, {6, Id(b), kInvSrcAlpha, 0}}},
        {"A A B B", {{a, 1}, {a, 1}, {b, 1}, {b, 1}}, {{12, Id(a), kInvSrcAlpha, 0}, {12, Id(b), kInvSrcAlpha, 0}}},
        {"blend change on one texture", {{a, 1}, {a, 2}, {a, 2}}, {{6, Id(a), kInvSrcAlpha, 0}, {12, Id(a), kOne, 0}}},
        {"untextured draws with the white default", {{nullptr, 2}, {nullptr, 2}}, {{12, white, kOne, 0}}},
        // Unknown modes blend as normal but still form their own key.
        {"modes 0 and 7 blend as normal", {{a, 0}, {a, 7}}, {{6, Id(a), kInvSrcAlpha, 0}, {6, Id(a), kInvSrcAlpha, 0}}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        gCanvas.Begin();
        // Draws() is compared with this case's list alone, so the mark has to be set again for
        // every case, before its first quad.
        Mark();
        for (const Quad& quad : test.quads)
            gCanvas.DrawQuad(0, 0, 8, 8, 0xFFFFFFFFu, quad.texture, quad.blend);
        // A batch is drawn when the key changes or the buffer fills. The last one of a case meets
        // neither and needs this flush to be recorded.
        gCanvas.FlushAll();
        EXPECT_EQ(Draws(), test.draws);
        // Depth test back on and blending off once the canvas is done.
        EXPECT_EQ(Device().GetRenderState(gpu::RenderState::ZEnable), 1u);
        EXPECT_EQ(Device().GetRenderState(gpu::RenderState::AlphaBlendEnable), 0u);
    }
    // These two states stay set after the flush, unlike the depth test and blending. The last case
    // drew with modes 0 and 7, so this also shows that unknown modes use SrcAlpha as their source
    // factor.
    EXPECT_EQ(Device().GetRenderState(gpu::RenderState::SrcBlend), uint32_t(gpu::Blend::SrcAlpha));
    EXPECT_EQ(Device().GetSamplerState(6, gpu::SamplerState::AddressU), uint32_t(gpu::TextureAddress::Clamp));
}

TEST_F(OvCanvasTest, TheBufferHoldsAThousandAndTwentyFourQuadsPerDraw)
{
    StartFrame();
    // The position encodes the quad's number, so a vertex read back later tells which quad wrote
    // it.
    for (int quad = 0; quad < 1025; ++quad)
        gCanvas.DrawQuad(quad % 100, quad / 100, 4, 4, 0xFF00FF00u, nullptr, 1);
    // The full buffer drew at the 1025th quad, which starts again at the front.
    EXPECT_EQ(gCanvas.next, 1);
    EXPECT_EQ(gCanvas.batchStart, 0);
    // The last quad has number 1024, and 1024 % 100 = 24. Quad 0 had x = 0 here, so 24 proves that
    // its slot was reused.
    EXPECT_EQ(gCanvas.vertices[0].x, 24.0f);
    gCanvas.FlushAll();
    const std::vector<RecordedDraw> draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].indices, 6 * 1024);
    EXPECT_EQ(draws[1].indices, 6);

    // A batch opened mid-buffer draws from its own first quad with indices counted from it.
    gCanvas.Begin();
    Mark();
    gCanvas.DrawQuad(0, 0, 4, 4, 0xFFFFFFFFu, nullptr, 1);
    gCanvas.DrawQuad(10, 20, 4, 4, 0xFFFFFFFFu, nullptr, 2);
    // The start is counted in quads, not vertices: the change from mode 1 to mode 2 closed the
    // batch in slot 0, and the new one begins in slot 1. BatchVertices() therefore has to point 4
    // vertices into the buffer, at the quad with x = 10.
    EXPECT_EQ(gCanvas.batchStart, 1);
    EXPECT_EQ(gCanvas.BatchVertices()[0].x, 10.0f);
    // Two triangles per quad over top-left, top-right, bottom-left and bottom-right, with 4 added
    // for each further quad. Because the indices count from the batch's first vertex, one table
    // serves a batch at any position, and a full buffer's highest index is 4 * 1024 - 1 = 4095,
    // well within 16 bits.
    const uint16_t pattern[] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
    EXPECT_EQ(std::memcmp(gCanvas.indices, pattern, sizeof(pattern)), 0);
}

TEST_F(OvCanvasTest, AMovieFrameAlwaysStartsABatchAndTheQuadAfterItDrawsWhite)
{
    StartFrame();
    // A bare device texture that the texture manager does not know, so the test has to destroy it
    // itself at the end.
    const gpu::TextureHandle frame = Device().CreateTexture({gpu::TextureKind::Texture2D, gpu::Format::X8R8G8B8, 320, 240,
                                                             1, 1, gpu::Usage::Dynamic});
    ASSERT_TRUE(frame);
    const uint32_t white = Id(gTextureManager.defaultWhite);
    gCanvas.DrawQuad(0, 0, 8, 8, 0xFFFFFFFFu, nullptr, 1);
    gCanvas.DrawVideoFrame(0, 0, 320, 240, 0.0f, 0.0f, 1.0f, 1.0f, 0xFFFFFFFFu, frame, 1);
    // Same texture and same blend mode as the call before, yet it must not join that batch: two
    // draws of 6 are expected, not one of 12.
    gCanvas.DrawVideoFrame(0, 0, 320, 240, 0.0f, 0.0f, 1.0f, 1.0f, 0xFFFFFFFFu, frame, 1);
    // If this untextured quad joined the open movie batch, it would show the movie frame instead
    // of plain white.
    gCanvas.DrawQuad(0, 0, 8, 8, 0xFFFFFFFFu, nullptr, 1);
    gCanvas.FlushAll();
    const std::vector<RecordedDraw> expected = {{6, white, kInvSrcAlpha, 0},
                                                {6, frame.id, kInvSrcAlpha, 0},
                                                {6, frame.id, kInvSrcAlpha, 0},
                                                {6, white, kInvSrcAlpha, 0}};
    EXPECT_EQ(Draws(), expected);
    // The frame's texel offsets come from the device texture's size.
    const CanvasVertex* quad = gCanvas.vertices + 4 * 2;
    EXPECT_FLOAT_EQ(quad[0].u, 1.0f / 640.0f);
    EXPECT_FLOAT_EQ(quad[3].v, 1.0f + 1.0f / 480.0f);
    Device().DestroyTexture(frame);
}

TEST_F(OvCanvasTest, QuadsPutTexelCentresOnPixelCentres)
{
    StartFrame();
    OvTexture* texture = MakeTexture(64, 32);
    ASSERT_NE(texture, nullptr);
    gCanvas.DrawQuad(100, 50, 64, 32, 0x80FF0000u, texture, 1);
    // Quads fill the buffer in order, 4 vertices each: this one has 0 to 3, the sub-rectangle
    // below 4 to 7 and the zero-sized quad 8 to 11.
    const CanvasVertex* quad = gCanvas.vertices;
    // Top-left, top-right, bottom-left, bottom-right.
    const float positions[4][2] = {{100, 50}, {164, 50}, {100, 82}, {164, 82}};
    for (int corner = 0; corner < 4; ++corner)
    {
        EXPECT_EQ(quad[corner].x, positions[corner][0]);
        EXPECT_EQ(quad[corner].y, positions[corner][1]);
        EXPECT_EQ(quad[corner].z, 0.0f);
        EXPECT_EQ(quad[corner].rhw, 1.0f);
        EXPECT_EQ(quad[corner].colour, 0x80FF0000u);
    }
    // Half a texel is added to both edges: 0.5 / 64 = 1/128 across and 0.5 / 32 = 1/64 down. Pixel
    // 100 then samples at 0.5 / 64, the centre of texel 0, and pixel 163 at 63.5 / 64, the centre
    // of texel 63.
    EXPECT_FLOAT_EQ(quad[0].u, 1.0f / 128.0f);
    EXPECT_FLOAT_EQ(quad[1].u, 1.0f + 1.0f / 128.0f);
    EXPECT_FLOAT_EQ(quad[0].v, 1.0f / 64.0f);
    EXPECT_FLOAT_EQ(quad[2].v, 1.0f + 1.0f / 64.0f);

    // A sub-rectangle: the right half of the texture over 32 pixels.
    gCanvas.DrawImage(0, 0, 32, 32, 0.5f, 0.0f, 1.0f, 1.0f, 0xFFFFFFFFu, texture, 1);
    EXPECT_FLOAT_EQ(quad[4].u, 0.5f + 1.0f / 128.0f);
    // The two 1/64 terms cancel, which leaves 1 + 1/128. The offset is half a texel of the whole
    // 64-wide texture, even though only half of it is drawn.
    EXPECT_FLOAT_EQ(quad[5].u, 0.5f / 32.0f + 0.5f + 1.0f / 128.0f + 0.5f - 1.0f / 64.0f);

    // A zero-sized quad keeps finite coordinates.
    gCanvas.DrawQuad(0, 0, 0, 0, 0xFFFFFFFFu, texture, 1);
    // Vertices 9 and 11 are the right-hand corners, where a division by the zero width or height
    // would show up as infinity or NaN.
    EXPECT_TRUE(std::isfinite(quad[9].u) && std::isfinite(quad[11].v));
}

TEST_F(OvCanvasTest, RotatedQuadsTurnAboutTheirCentreWithPlainCoordinates)
{
    StartFrame();
    // A quarter turn of a 40 x 20 box centred on (120, 110).
    gCanvas.DrawRotatedImage(100.0f, 100.0f, 40.0f, 20.0f, float(M_PI / 2), 0.25f, 0.0f, 0.75f, 1.0f, 0xFFFFFFFFu,
                             nullptr, 1);
    // The top-left corner lies at (-20, -10) from the centre. A quarter turn maps (x, y) to (-y,
    // x), giving (10, -20) and so (130, 90). The texture coordinates are passed through without
    // the half-texel offset of upright quads.
    const float expected[4][4] = {// x, y, u, v
                                  {130, 90, 0.25f, 0.0f},
                                  {130, 130, 0.75f, 0.0f},
                                  {110, 90, 0.25f, 1.0f},
                                  {110, 130, 0.75f, 1.0f}};
    for (int corner = 0; corner < 4; ++corner)
    {
        SCOPED_TRACE(corner);
        // Positions get a tolerance because the sine and cosine of a float quarter turn are not
        // exact; the texture coordinates are not computed from the angle and must match exactly.
        EXPECT_NEAR(gCanvas.vertices[corner].x, expected[corner][0], 1e-4);
        EXPECT_NEAR(gCanvas.vertices[corner].y, expected[corner][1], 1e-4);
        EXPECT_EQ(gCanvas.vertices[corner].u, expected[corner][2]);
        EXPECT_EQ(gCanvas.vertices[corner].v, expected[corner][3]);
    }
    gCanvas.DrawRotatedQuad(0.0f, 0.0f, 10.0f, 10.0f, 0.0f, 0xFFFFFFFFu, nullptr, 1);
    // Vertex 7 is the bottom-right corner of the second quad. With no turn it lies at x + width,
    // and its coordinate is the plain 1.0, the full texture.
    EXPECT_EQ(gCanvas.vertices[7].x, 10.0f);
    EXPECT_EQ(gCanvas.vertices[7].u, 1.0f);
}

// ---- Text --------------------------------------------------------------------------------

class OvCanvasTextTest : public CanvasFixture
{
protected:
    struct Queued
    {
        int32_t x, y;
        uint32_t colour;
    };
    // Flattens the queue, in drawing order, into whole numbers that can be compared exactly.
    static std::vector<Queued> Queue()
    {
        std::vector<Queued> out;
        for (const CanvasText& item : gCanvas.textQueue)
        {
            // The queue keeps colour channels as floats from 0 to 1. Rounding brings back the
            // original byte, where cutting off could land one too low.
            auto byte = [](float value) { return uint32_t(std::lround(value * 255.0f)); };
            out.push_back({item.x, item.y, byte(item.alpha) << 24 | byte(item.red) << 16 | byte(item.green) << 8 |
                                               byte(item.blue)});
        }
        return out;
    }
    OvFont font;
};

TEST_F(OvCanvasTextTest, CopiesOfOutlinedAndShadowedTexts)
{
    OvString text("Lap 2");
    // A text without a font is dropped at once and never reaches the queue.
    gCanvas.DrawText(nullptr, text, 0, 0, 100, 20, 0xFFFFFFFFu, 0, 1.0f);
    EXPECT_TRUE(gCanvas.textQueue.IsEmpty());

    gCanvas.DrawTextOutlined(&font, text, 10, 20, 100, 20, 0xFFFFFFFFu, 0xFF000000u, CanvasText::kCentreX, 2.0f);
    const std::vector<Queued> outlined = Queue();
    ASSERT_EQ(outlined.size(), 5u);
    // Four copies in the outline colour go one pixel out along the diagonals, and the text itself
    // comes last so that it lies on top. The scale of 2 does not widen the outline.
    const int32_t offsets[5][2] = {{9, 19}, {11, 19}, {9, 21}, {11, 21}, {10, 20}};
    for (int copy = 0; copy < 5; ++copy)
    {
        EXPECT_EQ(outlined[copy].x, offsets[copy][0]);
        EXPECT_EQ(outlined[copy].y, offsets[copy][1]);
        EXPECT_EQ(outlined[copy].colour, copy < 4 ? 0xFF000000u : 0xFFFFFFFFu);
    }
    EXPECT_EQ(gCanvas.textQueue.Back().flags, CanvasText::kCentreX);
    EXPECT_EQ(gCanvas.textQueue.Back().scale, 2.0f);
    gCanvas.textQueue.Clear();

    struct Screen
    {
        int32_t width, height, offset;
    };
    // The offsets fit 3 pixels at 1024 x 768, scaled with the screen and cut to a whole number:
    // 1280 x 960 gives 3.75 and so 3, 800 x 600 gives 2.34 and so 2. All sizes are 4:3, so they do
    // not show whether width or height decides.
    for (const Screen& screen : {Screen{1024, 768, 3}, Screen{1280, 960, 3}, Screen{2048, 1536, 6}, Screen{800, 600, 2}})
    {
        SCOPED_TRACE(screen.width);
        OvBackBufferWidth = screen.width;
        OvBackBufferHeight = screen.height;
        gCanvas.DrawTextShadowed(&font, text, 10, 20, 0, 0, 0x80C08040u, 0, 0, 1.0f);
        const std::vector<Queued> shadowed = Queue();
        ASSERT_EQ(shadowed.size(), 2u);
        EXPECT_EQ(shadowed[0].x, 10 + screen.offset);
        EXPECT_EQ(shadowed[0].y, 20 + screen.offset);
        // The shadow colour was passed as 0, so it is derived from the text: C0, 80 and 40 become
        // 30, 20 and 10.
        EXPECT_EQ(shadowed[0].colour, 0x80302010u);  // a quarter of the colour, the same alpha
        EXPECT_EQ(shadowed[1].colour, 0x80C08040u);
        gCanvas.textQueue.Clear();
    }
    // A shadow colour other than 0 is used as it is, without the quartering.
    gCanvas.DrawTextShadowed(&font, text, 0, 0, 0, 0, 0xFFFFFFFFu, 0xFF112233u, 0, 1.0f);
    EXPECT_EQ(Queue()[0].colour, 0xFF112233u);
    gCanvas.textQueue.Clear();
}

TEST_F(OvCanvasTextTest, FlushAllDrawsQuadsThenTextsGroupedByAtlas)
{
    StartFrame();
    OvSetFontHost(&gCanvasFontHost);
    // Two fonts with one glyph each on atlases of their own.
    OvFont other;
    OvTexture* atlases[2] = {MakeTexture(8, 8), MakeTexture(8, 8)};
    OvFont* fonts[2] = {&font, &other};
    for (int index = 0; index < 2; ++index)
    {
        ASSERT_NE(atlases[index], nullptr);
        // The fonts are filled in by hand, with a single 8 x 8 glyph each, so every letter A
        // becomes one quad on a known atlas.
        fonts[index]->built = 1;
        fonts[index]->texture = atlases[index];
        fonts[index]->lineHeight = 8;
        fonts[index]->glyphs[uint32_t('A')] = {0.0f, 0.0f, 1.0f, 1.0f, 0, 0, 0, 0, 8, 8};
    }
    OvTexture* picture = MakeTexture(4, 4);
    gCanvas.DrawQuad(0, 0, 4, 4, 0xFFFFFFFFu, picture, 1);
    gCanvas.DrawText(&font, OvString("AA"), 0, 0, 0, 0, 0xFFFFFFFFu, 0, 1.0f);
    gCanvas.DrawText(&other, OvString("A"), 0, 0, 0, 0, 0xFFFFFFFFu, 0, 1.0f);
    gCanvas.DrawText(&font, OvString("A"), 0, 0, 0, 0, 0xFFFFFFFFu, 0, 1.0f);
    gCanvas.FlushAll();
    // Unlike quads, texts are regrouped: the third text joins the first although another font was
    // queued between them, which makes 3 letters and 18 indices.
    const std::vector<RecordedDraw> expected = {
        {6, Id(picture), kInvSrcAlpha, 0}, {18, Id(atlases[0]), kInvSrcAlpha, 0}, {6, Id(atlases[1]), kInvSrcAlpha, 0}};
    EXPECT_EQ(Draws(), expected);
    EXPECT_TRUE(gCanvas.textQueue.IsEmpty());
    EXPECT_EQ(gCanvas.batchCount, 0);
    // The atlases came from MakeTexture and not from the fonts, so both pointers are dropped
    // before the fonts are destroyed.
    font.texture = other.texture = nullptr;
}

TEST_F(OvCanvasTextTest, TheFontHostFillsAtlasesThroughTheTextureManager)
{
    StartFrame(1280, 720);
    int32_t width = 0, height = 0;
    gCanvasFontHost.GetScreenSize(width, height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);

    OvFontAtlasImage image;
    image.width = 3;
    image.height = 2;
    image.texels = {0x00FFFFFFu, 0x40FFFFFFu, 0x80FFFFFFu, 0xC0FFFFFFu, 0xFFFFFFFFu, 0x01FFFFFFu};
    const int32_t before = gTextureManager.Count();
    OvTexture* atlas = gCanvasFontHost.CreateAtlasTexture(image);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(gTextureManager.Count(), before + 1);
    EXPECT_TRUE(atlas->persistent);  // purges between races keep it
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(Device().ReadTexture(atlas->DeviceTexture(), 0, 0, &bytes));
    // 3 x 2 texels of 4 bytes, with no padding between the rows. Every texel has its own alpha, so
    // a swapped or skipped one fails the comparison.
    ASSERT_EQ(bytes.size(), 24u);
    EXPECT_EQ(std::memcmp(bytes.data(), image.texels.data(), 24), 0);
    gCanvasFontHost.ReleaseAtlasTexture(atlas);
    EXPECT_EQ(gTextureManager.Count(), before);

    // Images that do not hold their size are refused.
    image.texels.pop_back();
    // Five texels are left for a 3 x 2 image. The count checked below shows that a refused image
    // leaves no texture behind.
    EXPECT_EQ(gCanvasFontHost.CreateAtlasTexture(image), nullptr);
    EXPECT_EQ(gCanvasFontHost.CreateAtlasTexture(OvFontAtlasImage{}), nullptr);
    EXPECT_EQ(gTextureManager.Count(), before);
}

TEST_F(OvCanvasTest, TheDeviceFrameDrawsTheCanvasAndAResetClearsTheBatchKey)
{
    StartFrame();
    OvTexture* texture = MakeTexture(8, 8);
    EXPECT_EQ(gCanvas.initialized, 1);
    EXPECT_NE(gCanvas.shader, nullptr);
    gRenderDevice.links.isForeground = [] { return true; };
    // The callback does not flush; the draw recorded below shows that the device's frame does it.
    gRenderDevice.renderCallback = [texture] { gCanvas.DrawQuad(0, 0, 8, 8, 0xFFFFFFFFu, texture, 2); };
    gRenderDevice.RenderFrame();
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0], (RecordedDraw{6, Id(texture), kOne, 0}));
    gRenderDevice.renderCallback = nullptr;

    // Leaves an unflushed quad with a texture and mode 2 as the current key, so the mode change
    // has something to clear.
    gCanvas.DrawQuad(0, 0, 8, 8, 0xFFFFFFFFu, texture, 2);
    ASSERT_TRUE(gRenderDevice.ChangeMode(800, 600, 0, 0, false, 1));
    EXPECT_EQ(gCanvas.texture, nullptr);
    EXPECT_EQ(gCanvas.blendMode, 0);
    gRenderDevice.Shutdown();
    EXPECT_EQ(gCanvas.initialized, 0);
    EXPECT_EQ(gCanvas.shader, nullptr);
}

}  // namespace
