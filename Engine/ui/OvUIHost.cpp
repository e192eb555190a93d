/*
 * Forwards the UI's drawing, texture and cursor requests to the engine's canvas, render device and
 * texture manager, and chooses which host answers them. UI code asks OvGetUIHost at the moment of
 * use and gets the installed host or, without one, the engine's. Quads and texts go to the canvas
 * queue and appear at FlushAll, whereas the scissor calls go straight to the render device. The
 * link function connects the device to the UI manager's three layers.
 */
#include "Engine/ui/OvUIHost.h"

#include "Engine/foundation/OvEngine.h"
#include "Engine/render/OvCanvas.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/render/OvTexture.h"
#include "Engine/ui/OvUIMain.h"

namespace
{
OvUIHost engineHost;
// Null stands for the engine's host. The pointer is not owned, so an installed host must outlive
// its use here.
OvUIHost* currentHost = nullptr;
}  // namespace

void OvUIHost::GetBackBufferSize(int32_t& width, int32_t& height)
{
    // The render device's size, also when no engine runs it (tools and tests draw through it too).
    width = OvBackBufferWidth;
    height = OvBackBufferHeight;
}

void OvUIHost::GetCursorPosition(int32_t& x, int32_t& y)
{
    OvEngine::Get().GetCursorPosition(x, y);
}

OvTexture* OvUIHost::GetTexture(const OvString& name)
{
    // Lives until the function returns, so the load on the next line happens inside the scope.
    OvKeepLoadedScope keep(gTextureManager);
    return gTextureManager.GetTexture(name, false, 0, true);
}

void OvUIHost::SetFullDetail(OvTexture* texture)
{
    if (texture)
        texture->SetFullDetail(2);
}

void OvUIHost::DrawImage(int32_t x, int32_t y, int32_t width, int32_t height, float left, float top, float right,
                         float bottom, uint32_t colour, OvTexture* texture, int32_t blendMode)
{
    gCanvas.DrawImage(x, y, width, height, left, top, right, bottom, colour, texture, blendMode);
}

void OvUIHost::DrawQuad(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour, OvTexture* texture,
                        int32_t blendMode)
{
    gCanvas.DrawQuad(x, y, width, height, colour, texture, blendMode);
}

void OvUIHost::DrawVideoFrame(int32_t x, int32_t y, int32_t width, int32_t height, float left, float top,
                              float right, float bottom, uint32_t colour, platform::gpu::TextureHandle frame,
                              int32_t blendMode)
{
    gCanvas.DrawVideoFrame(x, y, width, height, left, top, right, bottom, colour, frame, blendMode);
}

void OvUIHost::DrawText(OvFont* font, const OvString& text, int32_t x, int32_t y, int32_t width, int32_t height,
                        uint32_t colour, int32_t flags, float scale)
{
    gCanvas.DrawText(font, text, x, y, width, height, colour, flags, scale);
}

void OvUIHost::DrawTextOutlined(OvFont* font, const OvString& text, int32_t x, int32_t y, int32_t width,
                                int32_t height, uint32_t colour, uint32_t outlineColour, int32_t flags, float scale)
{
    gCanvas.DrawTextOutlined(font, text, x, y, width, height, colour, outlineColour, flags, scale);
}

void OvUIHost::FlushAll()
{
    gCanvas.FlushAll();
}

void OvUIHost::SetScissor(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // Does not pass through the canvas queue, so FlushAll is the means of separating quads queued
    // before a clip change from those queued after it.
    gRenderDevice.SetScissor(platform::gpu::Rect{left, top, right, bottom});
}

void OvUIHost::DisableScissor()
{
    gRenderDevice.DisableScissor();
}

void OvAddUILinks(OvRenderDeviceLinks& links)
{
    // Each entry looks the manager up when it is called and holds no pointer to it. The entries
    // can stay set after Shutdown, because the layer functions check `initialized` themselves.
    links.uiBackLayer = [] { OvUIMain::Get().RenderBackLayer(); };
    links.uiMiddleLayer = [] { OvUIMain::Get().RenderMiddleLayer(); };
    links.uiFrontLayer = [] { OvUIMain::Get().RenderFrontLayer(); };
}

OvUIHost* OvSetUIHost(OvUIHost* host)
{
    // The result may be null, meaning the engine's host was in use; passing it back in restores
    // exactly that state.
    OvUIHost* previous = currentHost;
    currentHost = host;
    return previous;
}

OvUIHost& OvGetUIHost()
{
    // Resolved at each call, so a reference kept across OvSetUIHost would still name the earlier
    // host.
    return currentHost ? *currentHost : engineHost;
}
