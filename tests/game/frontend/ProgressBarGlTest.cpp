// The progress bar from the packed atlas on the real OpenGL device, read back along its middle
// row and its last rows.

#include "tests/Engine/ui/UIGlTestSupport.h"

#include "game/frontend/CProgressBar.h"

namespace
{
constexpr int32_t kLeft = 256, kTop = 300;

// 448 x 32 pixels: one atlas pixel per screen pixel.
class ProgressBarGl : public UIGlTest
{
protected:
    void DrawBar(CProgressBar& bar, float value)
    {
        bar.value = value;
        gRenderDevice.clearColor = 0xFF000000u;
        gRenderDevice.renderCallback = [&bar] { bar.Draw(); };
        gRenderDevice.RenderFrame();
        gRenderDevice.renderCallback = nullptr;
    }
    int Brightness(int x, int y)
    {
        const uint32_t pixel = Pixel(x, y);
        return int((pixel >> 16) & 0xFF);
    }
};

TEST_F(ProgressBarGl, FillsUpToTheValueAndShowsTheEmptyBarsLastRows)
{
    ASSERT_TRUE(gRenderDevice.Create(sys::GetNativeWindow().handle, 1024, 768, 0, 0, false, 1, 2, true))
        << gRenderDevice.lastError.Text();
    CProgressBar bar(false, false);
    ASSERT_NE(bar.atlas, nullptr);
    bar.x = kLeft / 1024.0f;
    bar.y = kTop / 768.0f;
    bar.width = 448.0f / 1024.0f;
    bar.height = 32.0f / 768.0f;
    const int middle = kTop + 16;

    DrawBar(bar, 0.0f);
    EXPECT_LT(Brightness(kLeft + 20, middle), 100);   // empty: dark
    EXPECT_LT(Brightness(kLeft + 400, middle), 100);
    EXPECT_GT(Brightness(kLeft + 200, kTop + 30), 140);  // the rim at atlas rows 66 and 67
    EXPECT_EQ(Brightness(kLeft + 200, kTop + 40), 0);    // nothing below the bar

    // Half: 0.5 x 432 + 8 = 224 filled pixels; the head reaches 16 pixels past them.
    DrawBar(bar, 0.5f);
    EXPECT_GT(Brightness(kLeft + 20, middle), 160);
    EXPECT_GT(Brightness(kLeft + 200, middle), 160);
    EXPECT_LT(Brightness(kLeft + 260, middle), 100);
    EXPECT_LT(Brightness(kLeft + 400, middle), 100);

    DrawBar(bar, 1.0f);
    EXPECT_GT(Brightness(kLeft + 20, middle), 160);
    EXPECT_GT(Brightness(kLeft + 440, middle), 160);
    EXPECT_EQ(Brightness(kLeft + 452, middle), 0);  // the bar ends at its width
    Screenshot(std::getenv("KORV_SCREENSHOT"));
}
}  // namespace
