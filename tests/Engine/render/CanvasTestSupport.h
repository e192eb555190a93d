#pragma once
// The program's render device on a recording platform device with the canvas and render-target
// links installed, and the draws the recording saw with the texture and blending of each.

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "Engine/render/OvCanvas.h"
#include "Engine/render/OvRenderTarget.h"
#include "RenderTestSupport.h"

namespace render_test
{

// One draw of the recording: its index count and the stage-6 texture and blending it drew with.
struct RecordedDraw
{
    int indices = 0;
    uint32_t texture = 0;
    uint32_t destBlend = 0;
    uint32_t depthTest = 0;

    bool operator==(const RecordedDraw&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const RecordedDraw& draw)
{
    return out << "{" << draw.indices << " indices, texture " << draw.texture << ", dest blend " << draw.destBlend
               << ", depth test " << draw.depthTest << "}";
}

class CanvasFixture : public RenderFixture
{
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        savedLinks = gRenderDevice.links;
        OvAddCanvasLinks(gRenderDevice.links);
        OvAddRenderTargetLinks(gRenderDevice.links);
        WriteShader("Shaders.Default.2D", kPlainEffect);
    }
    void TearDown() override
    {
        gRenderTargetManager.DeleteAll();
        RenderFixture::TearDown();
        gRenderDevice.links = savedLinks;
        OvSetFontHost(nullptr);
        OvBackBufferWidth = OvReferenceWidth;
        OvBackBufferHeight = OvReferenceHeight;
    }

    // Starts the device and opens a canvas frame.
    void StartFrame(int32_t width = 1024, int32_t height = 768)
    {
        ASSERT_TRUE(Start(width, height));
        gCanvas.Begin();
        Mark();
    }
    // Draws() reports the draws from here on.
    void Mark() { mark = recording->calls.size(); }

    // The draws since the mark. States are sent only when they change, so their values are
    // followed through the whole recording from the device's defaults.
    std::vector<RecordedDraw> Draws() const
    {
        std::vector<RecordedDraw> draws;
        RecordedDraw state;
        state.depthTest = 1;
        for (size_t index = 0; index < recording->calls.size(); ++index)
        {
            const std::string& call = recording->calls[index];
            unsigned value = 0;
            int count = 0;
            if (std::sscanf(call.c_str(), "Texture 6 %u", &value) == 1)
                state.texture = value;
            else if (std::sscanf(call.c_str(), "RenderState DestBlend %u", &value) == 1)
                state.destBlend = value;
            else if (std::sscanf(call.c_str(), "RenderState ZEnable %u", &value) == 1)
                state.depthTest = value;
            else if (std::sscanf(call.c_str(), "Draw TriangleList %d indexed", &count) == 1)
            {
                if (index < mark)
                    continue;
                draws.push_back(state);
                draws.back().indices = count;
            }
        }
        return draws;
    }

    OvTexture* MakeTexture(int32_t width, int32_t height)
    {
        return gTextureManager.CreateTexture(width, height, platform::gpu::Format::A8R8G8B8, 0, OvPoolManaged, 1, true);
    }
    static uint32_t Id(const OvTexture* texture) { return texture->DeviceTexture().id; }

    OvRenderDeviceLinks savedLinks;
    size_t mark = 0;
};

}  // namespace render_test
