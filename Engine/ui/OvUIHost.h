#pragma once

#include <cstdint>

#include "Engine/foundation/OvString.h"
#include "platform/gpu/Device.h"

class OvFont;
class OvTexture;  // the texture manager's; the UI only holds and hands back the pointer

// What the UI needs of the render device, the texture manager and the 2-D canvas. The engine's
// host reads the back buffer and the cursor through the engine, textures through the texture
// manager and draws on the program's canvas. Tests install their own host.
class OvUIHost
{
public:
    virtual ~OvUIHost() = default;
    // The back-buffer size in pixels.
    virtual void GetBackBufferSize(int32_t& width, int32_t& height);
    // The cursor in back-buffer pixels.
    virtual void GetCursorPosition(int32_t& x, int32_t& y);
    // The cached or newly loaded texture of that name (no reload, no size limit), the default
    // texture when it cannot be loaded.
    // Loaded inside a keep-loaded scope: the atlas survives every purge.
    virtual OvTexture* GetTexture(const OvString& name);
    // Pins the texture to its full size (null does nothing).
    virtual void SetFullDetail(OvTexture* texture);
    // Queues one screen quad with those texture coordinates, ARGB colour and blend mode.
    virtual void DrawImage(int32_t x, int32_t y, int32_t width, int32_t height, float left, float top, float right,
                           float bottom, uint32_t colour, OvTexture* texture, int32_t blendMode);
    // Queues one screen quad over the whole texture (null: untextured).
    virtual void DrawQuad(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour, OvTexture* texture,
                          int32_t blendMode);
    // Queues one screen quad of a movie frame's texture.
    virtual void DrawVideoFrame(int32_t x, int32_t y, int32_t width, int32_t height, float left, float top,
                                float right, float bottom, uint32_t colour, platform::gpu::TextureHandle frame,
                                int32_t blendMode);
    // Queues a text in that box with the canvas text flags (1 centre, 2 right, 4 middle, 8 bottom,
    // 16 word wrap); drawn at the next flush.
    virtual void DrawText(OvFont* font, const OvString& text, int32_t x, int32_t y, int32_t width, int32_t height,
                          uint32_t colour, int32_t flags, float scale);
    virtual void DrawTextOutlined(OvFont* font, const OvString& text, int32_t x, int32_t y, int32_t width,
                                  int32_t height, uint32_t colour, uint32_t outlineColour, int32_t flags, float scale);
    // Draws everything queued on the canvas.
    virtual void FlushAll();
    // Clips later drawing to that back-buffer rectangle (top-left origin, right and bottom
    // exclusive), and switches the clip off again.
    virtual void SetScissor(int32_t left, int32_t top, int32_t right, int32_t bottom);
    virtual void DisableScissor();
};

struct OvRenderDeviceLinks;

// Points the device's three UI layer entries at the UI manager's layers.
void OvAddUILinks(OvRenderDeviceLinks& links);

// The host the UI uses from then on (null: the engine's host). Returns the one it replaces.
OvUIHost* OvSetUIHost(OvUIHost* host);
OvUIHost& OvGetUIHost();
