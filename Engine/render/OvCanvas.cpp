/*
 * Turns flat drawing calls into screen-space quads in one fixed array of 1024 and draws them in
 * batches. A draw call reserves four vertices through Queue, which flushes the open batch when
 * texture, raw handle or blend mode changes, and then fills them at once. Texts take a longer
 * path: they wait in a list until FlushAll, where their fonts send glyphs back through the font
 * host as ordinary quads. Begin has to come before a frame's quads and FlushAll after them. The
 * render device reaches all this through the link table filled at the end.
 */
#include "Engine/render/OvCanvas.h"

#include <cmath>
#include <cstring>

#include "Engine/foundation/OvDebug.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/render/OvShader.h"
#include "Engine/render/OvTexture.h"

namespace gpu = platform::gpu;

// The host keeps a reference to the canvas, so the canvas is defined first: objects of one source
// file are constructed in order of definition and destroyed in reverse.
OvCanvas gCanvas;
OvCanvasFontHost gCanvasFontHost(gCanvas);

namespace
{

float ChannelOf(uint32_t colour, int shift) { return float((colour >> shift) & 0xFFu) / 255.0f; }

// A quad's corners in the canvas's vertex order: top-left, top-right, bottom-left, bottom-right.
struct Corners
{
    float x[4];
    float y[4];
};

Corners AxisAligned(float x, float y, float width, float height)
{
    return {{x, x + width, x, x + width}, {y, y, y + height, y + height}};
}

// Turns the quad about its centre by an angle in radians. The halves are folded into c and s, so
// each corner is the centre plus or minus half extents. With y pointing down, a positive angle
// turns clockwise on screen: a 4 by 2 quad at (0, 0) turned by a quarter has its top-left corner
// at (3, -1).
Corners Rotated(float x, float y, float width, float height, float angle)
{
    const float c = std::cos(angle) / 2.0f;
    const float s = std::sin(angle) / 2.0f;
    const float cx = x + width / 2.0f;
    const float cy = y + height / 2.0f;
    return {{cx - c * width + s * height, cx + c * width + s * height, cx - c * width - s * height,
             cx + c * width - s * height},
            {cy - s * width - c * height, cy + s * width - c * height, cy - s * width + c * height,
             cy + s * width + c * height}};
}

void WriteQuad(CanvasVertex* out, const Corners& corners, uint32_t colour, float uLeft, float vTop, float uRight,
               float vBottom)
{
    const float u[4] = {uLeft, uRight, uLeft, uRight};
    const float v[4] = {vTop, vTop, vBottom, vBottom};
    // z is 0 and rhw is 1 because the positions are already in screen space and need no
    // perspective divide.
    for (int corner = 0; corner < 4; ++corner)
        out[corner] = {corners.x[corner], corners.y[corner], 0.0f, 1.0f, colour, u[corner], v[corner]};
}

// The offsets that put texel centres on pixel centres: the sub-rectangle [first, last] of a
// texture whose texel size is `texel`, drawn over `pixels` pixels.
void TexelSpan(float first, float last, float texel, int32_t pixels, float& from, float& to)
{
    // For the whole of a 256-texel texture over 256 pixels, from is 1/512 and to is 1 + 1/512. The
    // step per pixel is then exactly 1/256, so pixel i samples the centre of texel i.
    const float span = last - first;
    from = first + texel / 2.0f;
    // A quad of zero pixels leaves out the per-pixel term instead of dividing by zero.
    to = (pixels != 0 ? span / float(pixels) : 0.0f) + from + span - texel;
}

gpu::Device* Device() { return gRenderDevice.GetDevice(); }

}  // namespace

// The cast drops the fraction: a width of 1920 gives 5.625 and so 5 pixels, and a width below 342
// gives no offset at all.
int32_t OvCanvasShadowOffsetX(int32_t backBufferWidth) { return int32_t(std::trunc(3.0 * backBufferWidth / 1024.0)); }
int32_t OvCanvasShadowOffsetY(int32_t backBufferHeight) { return int32_t(std::trunc(3.0 * backBufferHeight / 768.0)); }

OvCanvas::OvCanvas()
{
    // The index pattern depends only on a quad's place in its batch, so it is written once and
    // every batch draws from its start.
    for (int32_t quad = 0; quad < kCapacity; ++quad)
    {
        // Quad 1 gets 4, 5, 6, 6, 5, 7: two triangles sharing the edge from top-right to
        // bottom-left. The highest index is 4095, well inside 16 bits.
        const uint16_t b = uint16_t(4 * quad);
        const uint16_t pattern[6] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1),
                                     uint16_t(b + 3)};
        std::memcpy(indices + 6 * quad, pattern, sizeof(pattern));
    }
}

OvCanvas::~OvCanvas() = default;

// Succeeds even without the shader. Flush then skips its draw but still closes each batch, so the
// drawing calls go on working without output.
bool OvCanvas::Initialize()
{
    shader = gShaderManager.GetShader(OvString("Shaders.Default.2D"), false, true);
    if (!shader)
        OvDebugTrace("canvas: no shader \"Shaders.Default.2D\"; nothing flat will be drawn\n");
    initialized = 1;
    return true;
}

// Blend mode 0 is neither of the named modes, so the next quad drawn with one of them cannot match
// the cleared key.
void OvCanvas::ClearBatchKey()
{
    texture = nullptr;
    rawTexture = {};
    blendMode = 0;
}

// Drops quads that were not flushed. Setting next to the capacity makes the first Queue take its
// wrap branch and start at slot 0. Queued texts are left alone.
void OvCanvas::Begin()
{
    next = capacity;
    ClearBatchKey();
    batchStart = 0;
    batchCount = 0;
}

// Draws the open batch with the key stored in the members, then opens an empty batch behind it.
// The bookkeeping at the end also runs when nothing can be drawn, so undrawable quads are dropped
// rather than kept for later.
void OvCanvas::Flush()
{
    gpu::Device* device = Device();
    if (shader && batchCount > 0 && device)
    {
        // A raw handle wins over a texture. With neither, the white texture is bound so that a
        // plain coloured quad still has something to sample.
        if (rawTexture)
            gRenderDevice.SetRawTexture(6, rawTexture);
        else
            gRenderDevice.SetTexture(6, texture ? texture : gTextureManager.defaultWhite);
        gRenderDevice.SetSampler(6, 3, 1);
        gRenderDevice.SetAlphaBlend(true);
        gRenderDevice.SetRenderState(gpu::RenderState::SrcBlend, uint32_t(gpu::Blend::SrcAlpha));
        gRenderDevice.SetRenderState(gpu::RenderState::DestBlend, uint32_t(blendMode == OvCanvasBlendAdditive
                                                                                 ? gpu::Blend::One
                                                                                 : gpu::Blend::InvSrcAlpha));
        // Flat quads ignore depth, so their order alone decides what covers what. Depth testing is
        // turned on again and blending off after the draw, while the two blend factors stay as set
        // here.
        gRenderDevice.SetRenderState(gpu::RenderState::ZEnable, 0);
        shader->Begin(0);
        shader->BeginPass(0);
        shader->CommitChanges();
        device->SetVertexLayout(device->LayoutForFvf(kVertexFormat));
        // The vertex pointer already starts at the batch's first quad, which is why the indices
        // can start at 0 each time. Three quads make 12 vertices and 6 triangles.
        device->DrawIndexedPrimitiveUP(gpu::Primitive::TriangleList, 4 * batchCount, 2 * batchCount, indices,
                                       gpu::IndexFormat::U16, BatchVertices(), int(sizeof(CanvasVertex)));
        shader->EndPass();
        shader->End();
        gRenderDevice.SetRenderState(gpu::RenderState::ZEnable, 1);
        gRenderDevice.SetAlphaBlend(false);
    }
    // The next batch continues where this one ended: after ten quads it starts at slot 10. A full
    // array sends it back to 0, matching the wrap in Queue.
    batchStart = next >= capacity ? 0 : next;
    batchCount = 0;
}

// The returned vertices still hold old data, and the quad already counts as part of the batch, so
// the caller must fill all four before the next Queue or Flush.
CanvasVertex* OvCanvas::Queue(OvTexture* quadTexture, gpu::TextureHandle quadRawTexture, int32_t quadBlendMode,
                              bool always)
{
    if (always || quadTexture != texture || !(quadRawTexture == rawTexture) || quadBlendMode != blendMode)
        Flush();
    // The open batch has to be drawn before slot 0 is reused, or its quads would be overwritten.
    // Flush sees next at the capacity and sets batchStart to 0, so both agree after the wrap.
    if (next >= capacity)
    {
        Flush();
        next = 0;
    }
    CanvasVertex* quad = vertices + 4 * next;
    ++next;
    ++batchCount;
    // The key is stored only after the flushes above, because Flush reads these members to draw
    // the previous batch.
    texture = quadTexture;
    rawTexture = quadRawTexture;
    blendMode = quadBlendMode;
    return quad;
}

void OvCanvas::DrawQuad(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour, OvTexture* quadTexture,
                        int32_t quadBlendMode)
{
    DrawImage(x, y, width, height, 0.0f, 0.0f, 1.0f, 1.0f, colour, quadTexture, quadBlendMode);
}

void OvCanvas::DrawImage(int32_t x, int32_t y, int32_t width, int32_t height, float uLeft, float vTop, float uRight,
                         float vBottom, uint32_t colour, OvTexture* quadTexture, int32_t quadBlendMode)
{
    // Without a texture the texel counts as the whole 0 to 1 range, so sampling stays near the
    // middle: over 100 pixels u runs from 0.5 to 0.51.
    const float tu = quadTexture ? quadTexture->invWidth : 1.0f;
    const float tv = quadTexture ? quadTexture->invHeight : 1.0f;
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
    TexelSpan(uLeft, uRight, tu, width, left, right);
    TexelSpan(vTop, vBottom, tv, height, top, bottom);
    WriteQuad(Queue(quadTexture, {}, quadBlendMode, false), AxisAligned(float(x), float(y), float(width), float(height)),
              colour, left, top, right, bottom);
}

void OvCanvas::DrawRotatedQuad(float x, float y, float width, float height, float angle, uint32_t colour,
                               OvTexture* quadTexture, int32_t quadBlendMode)
{
    DrawRotatedImage(x, y, width, height, angle, 0.0f, 0.0f, 1.0f, 1.0f, colour, quadTexture, quadBlendMode);
}

void OvCanvas::DrawRotatedImage(float x, float y, float width, float height, float angle, float uLeft, float vTop,
                                float uRight, float vBottom, uint32_t colour, OvTexture* quadTexture,
                                int32_t quadBlendMode)
{
    // The coordinates are used as given. The half-texel shift of DrawImage is left out here.
    WriteQuad(Queue(quadTexture, {}, quadBlendMode, false), Rotated(x, y, width, height, angle), colour, uLeft, vTop,
              uRight, vBottom);
}

void OvCanvas::DrawVideoFrame(int32_t x, int32_t y, int32_t width, int32_t height, float uLeft, float vTop,
                              float uRight, float vBottom, uint32_t colour, gpu::TextureHandle frame,
                              int32_t quadBlendMode)
{
    float tu = 1.0f, tv = 1.0f;
    // The handle carries no size of its own, so the texel size comes from the device's
    // description. An empty handle, no device or an empty description keeps the size of 1.
    const gpu::TextureDesc* desc = frame && Device() ? Device()->Describe(frame) : nullptr;
    if (desc && desc->width > 0 && desc->height > 0)
    {
        tu = 1.0f / float(desc->width);
        tv = 1.0f / float(desc->height);
    }
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
    TexelSpan(uLeft, uRight, tu, width, left, right);
    TexelSpan(vTop, vBottom, tv, height, top, bottom);
    // The decoder refills a movie's texture between frames under the same handle, so a frame never
    // joins the batch before it.
    WriteQuad(Queue(nullptr, frame, quadBlendMode, true), AxisAligned(float(x), float(y), float(width), float(height)),
              colour, left, top, right, bottom);
}

// Only queues the text. The entry holds a bare font pointer that FlushAll follows, so the font
// must live until then. The colour is split into channels from 0 to 1: 0x80FF0000 becomes alpha
// 0.502 and red 1. A null font is ignored.
void OvCanvas::DrawText(OvFont* font, const OvString& text, int32_t x, int32_t y, int32_t width, int32_t height,
                        uint32_t colour, int32_t flags, float scale)
{
    if (!font)
        return;
    CanvasText& item = textQueue.PushBack();
    item.font = font;
    item.text = text;
    item.x = x;
    item.y = y;
    item.width = width;
    item.height = height;
    item.alpha = ChannelOf(colour, 24);
    item.red = ChannelOf(colour, 16);
    item.green = ChannelOf(colour, 8);
    item.blue = ChannelOf(colour, 0);
    item.flags = flags;
    item.scale = scale;
}

// Queues five entries: the outline one pixel off along each diagonal, then the text itself. All
// share one font and thus one atlas, so FlushAll keeps their order and the text lands on top.
void OvCanvas::DrawTextOutlined(OvFont* font, const OvString& text, int32_t x, int32_t y, int32_t width,
                                int32_t height, uint32_t colour, uint32_t outlineColour, int32_t flags, float scale)
{
    static constexpr int32_t offsets[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (const auto& offset : offsets)
        DrawText(font, text, x + offset[0], y + offset[1], width, height, outlineColour, flags, scale);
    DrawText(font, text, x, y, width, height, colour, flags, scale);
}

void OvCanvas::DrawTextShadowed(OvFont* font, const OvString& text, int32_t x, int32_t y, int32_t width,
                                int32_t height, uint32_t colour, uint32_t shadowColour, int32_t flags, float scale)
{
    // A shadow colour of 0 asks for one made from the text colour, with the same alpha and each
    // channel divided by four: 0xFFFF8040 gives 0xFF3F2010. The division comes before the shift
    // back, so no bits spill into the neighbouring channel.
    if (shadowColour == 0)
    {
        auto quarter = [colour](int shift) { return ((colour >> shift) & 0xFFu) / 4u << shift; };
        shadowColour = (colour & 0xFF000000u) | quarter(16) | quarter(8) | quarter(0);
    }
    DrawText(font, text, x + OvCanvasShadowOffsetX(OvBackBufferWidth), y + OvCanvasShadowOffsetY(OvBackBufferHeight),
             width, height, shadowColour, flags, scale);
    DrawText(font, text, x, y, width, height, colour, flags, scale);
}

void OvCanvas::FlushAll()
{
    // Pending quads go out first, so the texts lie above them.
    Flush();
    // All texts of one atlas in queue order, then those of the next atlas the queue meets.
    while (!textQueue.IsEmpty())
    {
        // The front item always matches its own atlas, so every pass removes at least one entry
        // and the loop ends. Fonts on atlases A, B, A draw as A, A, B, which means overlapping
        // texts of different atlases may not keep their queue order.
        const OvTexture* atlas = textQueue.Front().font->texture;
        for (CanvasText* item = textQueue.First(); item;)
        {
            if (item->font->texture != atlas)
            {
                item = textQueue.Next();
                continue;
            }
            item->font->DrawText(*item);
            textQueue.EraseCurrent();
            // The erase is relied on to leave the list at the following item, so Next is called
            // only on the path that skips an entry.
            item = textQueue.Current();
        }
    }
    Flush();
}

// The canvas draws from arrays inside the object and owns no device buffer to give up here.
void OvCanvas::OnLostDevice() {}

void OvCanvas::OnResetDevice()
{
    ClearBatchKey();
    // The atlases are sized for the screen: a new mode builds them again.
    RebuildAllFonts();
}

void OvCanvas::Release()
{
    // The queue is emptied before the fonts are deleted because its entries point at them. Begin
    // comes last and resets the batch state for a later Initialize.
    textQueue.Clear();
    DeleteAllFonts();
    shader = nullptr;
    initialized = 0;
    Begin();
}

// ---- Font host -------------------------------------------------------------------------------

void OvCanvasFontHost::GetScreenSize(int32_t& width, int32_t& height)
{
    width = OvBackBufferWidth;
    height = OvBackBufferHeight;
}

OvTexture* OvCanvasFontHost::CreateAtlasTexture(const OvFontAtlasImage& image)
{
    // The row copy below trusts these sizes, so an image whose texel count differs from width
    // times height is refused.
    if (image.width <= 0 || image.height <= 0 ||
        image.texels.size() != size_t(image.width) * size_t(image.height))
        return nullptr;
    OvKeepLoadedScope keep(gTextureManager);
    OvTexture* atlas = gTextureManager.CreateTexture(image.width, image.height, gpu::Format::A8R8G8B8, 0,
                                                     OvPoolManaged, 1, true);
    if (!atlas)
        return nullptr;
    uint8_t* bits = nullptr;
    int32_t size = 0, pitch = 0;
    if (!atlas->Lock(&bits, &size, &pitch) || pitch < image.width * 4)
    {
        OvDebugTrace("canvas: cannot fill a %dx%d glyph atlas\n", image.width, image.height);
        gTextureManager.ReleaseTexture(atlas, true);
        return nullptr;
    }
    // Rows are copied one by one because the locked pitch may exceed the row: an atlas 100 texels
    // wide copies 400 bytes per row, but each row starts pitch bytes after the last.
    for (int32_t row = 0; row < image.height; ++row)
        std::memcpy(bits + size_t(row) * pitch, image.texels.data() + size_t(row) * image.width,
                    size_t(image.width) * 4);
    atlas->Unlock();
    return atlas;
}

void OvCanvasFontHost::ReleaseAtlasTexture(OvTexture* atlas) { gTextureManager.ReleaseTexture(atlas, true); }

// Passes the glyph's plain edges, since DrawImage adds the half-texel shift. Consecutive glyphs of
// one atlas share a batch.
void OvCanvasFontHost::QueueGlyph(OvTexture* atlas, const OvGlyphQuad& quad)
{
    canvas.DrawImage(quad.x, quad.y, quad.width, quad.height, quad.uLeft, quad.vTop, quad.uRight, quad.vBottom,
                     quad.colour, atlas, OvCanvasBlendNormal);
}

// ---- Device links ----------------------------------------------------------------------------

void OvAddCanvasLinks(OvRenderDeviceLinks& links)
{
    links.initCanvas = [] {
        // The font host is installed before the canvas is initialized.
        OvSetFontHost(&gCanvasFontHost);
        return gCanvas.Initialize();
    };
    links.canvasBegin = [] { gCanvas.Begin(); };
    links.canvasFlush = [] { gCanvas.FlushAll(); };
    links.canvasDrawQuad = [](OvTexture* quadTexture, float x, float y, float width, float height, uint32_t colour,
                              int32_t blend) {
        // The casts cut towards zero: 10.9 becomes 10 and -0.5 becomes 0.
        gCanvas.DrawQuad(int32_t(x), int32_t(y), int32_t(width), int32_t(height), colour, quadTexture, blend);
    };
    links.canvasLost = [] { gCanvas.OnLostDevice(); };
    links.canvasReset = [] { gCanvas.OnResetDevice(); };
    links.canvasRelease = [] { gCanvas.Release(); };
}
