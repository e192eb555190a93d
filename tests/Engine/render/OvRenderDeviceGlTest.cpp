// The render device on the real OpenGL device (llvmpipe, SDL's offscreen driver in the harness):
// it starts on the game window, clears to its colour inside the frame and presents.

#include "Engine/render/OvRenderDevice.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/system/System.h"

namespace gpu = platform::gpu;

namespace
{

TEST(OvRenderDeviceGl, StartsClearsAndPresentsOnTheGameWindow)
{
    namespace sys = platform::system;
    sys::UseBackend(sys::Backend::Native);
    sys::WindowDesc desc;
    desc.title = "render device test";
    desc.width = 320;
    desc.height = 240;
    desc.show = false;
    ASSERT_TRUE(sys::CreateWindow(desc));
    ASSERT_NE(sys::GetNativeWindow().handle, nullptr);

    OvRenderDevice renderDevice;
    renderDevice.links.isForeground = [] { return true; };
    ASSERT_TRUE(renderDevice.Create(sys::GetNativeWindow().handle, 320, 240, 0, 0, false, 1, 2, true))
        << renderDevice.lastError.Text();
    EXPECT_TRUE(renderDevice.supportsPs30);

    std::vector<std::uint8_t> corner, centre;
    renderDevice.clearColor = 0xFF3366CCu;
    renderDevice.renderCallback = [&] {
        gpu::Device& device = *renderDevice.GetDevice();
        device.ReadPixels(device.BackBuffer(), gpu::Rect{0, 0, 1, 1}, &corner);
        device.ReadPixels(device.BackBuffer(), gpu::Rect{160, 120, 161, 121}, &centre);
    };
    renderDevice.RenderFrame();
    EXPECT_EQ(corner, (std::vector<std::uint8_t>{0xCC, 0x66, 0x33, 0xFF}));
    EXPECT_EQ(centre, corner);

    // A mode change keeps the device drawing, at the new size.
    ASSERT_TRUE(renderDevice.ChangeMode(200, 100, 0, 0, false, 1));
    renderDevice.clearColor = 0xFF00FF00u;
    renderDevice.RenderFrame();
    EXPECT_EQ(centre.size(), 4u);
    EXPECT_EQ(corner, (std::vector<std::uint8_t>{0x00, 0xFF, 0x00, 0xFF}));
    int width = 0, height = 0;
    renderDevice.GetDevice()->SurfaceSize(renderDevice.GetDevice()->BackBuffer(), &width, &height);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 100);
    renderDevice.Shutdown();
    // The window stays: closing it would unload the GL driver, whose own leaks the leak checker
    // could then no longer tell from ours.
}

}  // namespace
