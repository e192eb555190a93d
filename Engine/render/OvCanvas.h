#pragma once

// The 2-D canvas: everything flat on the screen (widgets, HUD pictures, movie frames, logos, text)
// as screen-space quads in back-buffer pixels, with D3D9 pixel centres (integer coordinates are
// pixel centres). Consecutive quads with the same texture and blend mode form one batch and one
// draw; a change of either ends the batch, and quads are never regrouped, so the painter's order
// holds. Texts are queued and drawn at `FlushAll`, grouped by glyph atlas.
//
// Main thread only.

#include <cstdint>

#include "Engine/foundation/OvList.h"
#include "Engine/foundation/OvString.h"
#include "Engine/render/CanvasText.h"
#include "Engine/render/OvFont.h"
#include "platform/gpu/Device.h"

class OvShader;
class OvTexture;
struct OvRenderDeviceLinks;

// Blend modes of the canvas; any other value draws as normal.
constexpr int32_t OvCanvasBlendNormal = 1;    // source alpha, inverse source alpha
constexpr int32_t OvCanvasBlendAdditive = 2;  // source alpha, one

// A pre-transformed vertex: XYZRHW | DIFFUSE | TEX1.
struct CanvasVertex
{
    float x = 0.0f, y = 0.0f, z = 0.0f, rhw = 1.0f;
    uint32_t colour = 0;  // ARGB
    float u = 0.0f, v = 0.0f;
};
static_assert(sizeof(CanvasVertex) == 28);

class OvCanvas
{
public:
    static constexpr int32_t kCapacity = 1024;
    static constexpr uint32_t kVertexFormat =
        platform::gpu::fvf::XYZRHW | platform::gpu::fvf::Diffuse | platform::gpu::fvf::Tex1;

    OvCanvas();
    virtual ~OvCanvas();
    OvCanvas(const OvCanvas&) = delete;
    OvCanvas& operator=(const OvCanvas&) = delete;

    bool Initialize();
    void Begin();
    void Flush();
    void FlushAll();

    void DrawQuad(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour, OvTexture* texture,
                  int32_t blendMode);
    void DrawImage(int32_t x, int32_t y, int32_t width, int32_t height, float uLeft, float vTop, float uRight,
                   float vBottom, uint32_t colour, OvTexture* texture, int32_t blendMode);
    void DrawRotatedQuad(float x, float y, float width, float height, float angle, uint32_t colour,
                         OvTexture* texture, int32_t blendMode);
    void DrawRotatedImage(float x, float y, float width, float height, float angle, float uLeft, float vTop,
                          float uRight, float vBottom, uint32_t colour, OvTexture* texture, int32_t blendMode);
    void DrawVideoFrame(int32_t x, int32_t y, int32_t width, int32_t height, float uLeft, float vTop, float uRight,
                        float vBottom, uint32_t colour, platform::gpu::TextureHandle frame, int32_t blendMode);

    void DrawText(OvFont* font, const OvString& text, int32_t x, int32_t y, int32_t width, int32_t height,
                  uint32_t colour, int32_t flags, float scale);
    void DrawTextOutlined(OvFont* font, const OvString& text, int32_t x, int32_t y, int32_t width, int32_t height,
                          uint32_t colour, uint32_t outlineColour, int32_t flags, float scale);
    void DrawTextShadowed(OvFont* font, const OvString& text, int32_t x, int32_t y, int32_t width, int32_t height,
                          uint32_t colour, uint32_t shadowColour, int32_t flags, float scale);

    // Device loss, reset and shut-down, forwarded to the font cache.
    void OnLostDevice();
    void OnResetDevice();
    void Release();

    // The quads of the open batch, first to last (four vertices each).
    const CanvasVertex* BatchVertices() const { return vertices + 4 * batchStart; }

    OvShader* shader = nullptr;
    OvList<CanvasText> textQueue;
    CanvasVertex vertices[4 * kCapacity];
    uint16_t indices[6 * kCapacity];
    OvTexture* texture = nullptr;
    platform::gpu::TextureHandle rawTexture;
    int32_t blendMode = 0;
    int32_t batchStart = 0;
    int32_t batchCount = 0;
    int32_t capacity = kCapacity;
    int32_t next = kCapacity;
    uint8_t initialized = 0;

private:
    // Starts a batch for the key when it differs (or when `always`), and returns the quad's
    // four vertices.
    CanvasVertex* Queue(OvTexture* quadTexture, platform::gpu::TextureHandle quadRawTexture, int32_t quadBlendMode,
                        bool always);
    void ClearBatchKey();
};

// The shadow of `DrawTextShadowed`: 3 reference pixels scaled to the back buffer.
int32_t OvCanvasShadowOffsetX(int32_t backBufferWidth);
int32_t OvCanvasShadowOffsetY(int32_t backBufferHeight);

// The fonts' host over the texture manager, the render device's screen size and the canvas.
class OvCanvasFontHost : public OvFontHost
{
public:
    explicit OvCanvasFontHost(OvCanvas& canvas) : canvas(canvas) {}
    void GetScreenSize(int32_t& width, int32_t& height) override;
    OvTexture* CreateAtlasTexture(const OvFontAtlasImage& image) override;
    void ReleaseAtlasTexture(OvTexture* texture) override;
    void QueueGlyph(OvTexture* texture, const OvGlyphQuad& quad) override;

private:
    OvCanvas& canvas;
};

extern OvCanvas gCanvas;
extern OvCanvasFontHost gCanvasFontHost;

// Fills the device's canvas entries (start-up, frame, logos, loss, reset, shut-down) with the
// program's canvas and installs its font host.
void OvAddCanvasLinks(OvRenderDeviceLinks& links);
