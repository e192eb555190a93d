// A long multi-column list on the real OpenGL device: scrolled by wheel and bar, clipped to its
// view, sorted by a header click, its selected row in the selection colour. The last frame is
// kept as "ui_multilist.ppm" in the build's bin folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Engine/ui/OvUIButton.h"
#include "Engine/ui/OvUIMultiList.h"
#include "Engine/ui/OvUIScrollBar.h"
#include "Engine/ui/OvUIScrollFrame.h"
#include "Engine/ui/OvUIText.h"
#include "UIGlTestSupport.h"

namespace
{
constexpr int32_t kAtlasWidth = 256, kAtlasHeight = 128;
constexpr uint32_t kGrey = 0xFF404040u, kBlue = 0xFF0000C0u, kGreen = 0xFF008000u, kYellow = 0xFFC0C000u,
                   kWhite = 0xFFFFFFFFu, kCyan = 0xFF00C0C0u;
constexpr uint32_t kOrange = 0xFF8000u;  // the selected row, as read back

// The list "Board" at (100, 96), 400 x 312: headers 24 high, rows of 24 in a view from 120 to 408,
// its vertical bar 18 wide at the right edge; 40 rows, so the content overhangs by 672 pixels.
class OvUIListGl : public UIGlTest
{
protected:
    // Solid 64 x 64 blocks; each piece is cut from the inside of its block.
    OvTexture* MakeAtlas()
    {
        std::vector<uint32_t> texels(size_t(kAtlasWidth) * kAtlasHeight, 0u);
        const uint32_t blocks[2][4] = {{kGrey, kBlue, kGreen, kYellow}, {kWhite, kCyan, 0u, 0u}};
        for (int32_t y = 0; y < kAtlasHeight; ++y)
            for (int32_t x = 0; x < kAtlasWidth; ++x)
                texels[size_t(y) * kAtlasWidth + x] = blocks[y / 64][x / 64];
        return MakeTexture(kAtlasWidth, kAtlasHeight, texels);
    }
    void SetPieces()
    {
        *atlasWidth = kAtlasWidth;
        *atlasHeight = kAtlasHeight;
        for (const char* part : {"TopLeft", "Top", "TopRight", "Left", "Background", "Right", "BottomLeft", "Bottom",
                                 "BottomRight"})
            pieces.Set(std::string("MultiList") + part, 8, 8, 4, 4);
        for (const char* state : {"_Normal", "_Over", "_Clicked"})
        {
            pieces.Set(std::string("MultiListHeaderButton") + state, 72, 8, 48, 24);
            pieces.Set(std::string("VScrollBarUpButton") + state, 200, 8, 18, 24);
            pieces.Set(std::string("VScrollBarDownButton") + state, 200, 8, 18, 24);
            pieces.Set(std::string("VScrollBarThumb") + state, 8, 72, 18, 48);
            pieces.Set(std::string("HScrollBarLeftButton") + state, 200, 8, 16, 24);
        }
        pieces.Set("VScrollBarSegment", 136, 8, 18, 8);
        pieces.Set("HeaderBarSplitterNormal", 72, 72, 2, 8);
    }
    static void SetKey(const char* key, const char* value) { *OvConfig::GetString(key, OvString()) = value; }

    static int32_t RowTop(int32_t row, int32_t offset) { return 120 + row * 24 - offset; }
    void Wheel(int32_t x, int32_t y, int32_t wheel)
    {
        OvUIMain& ui = OvUIMain::Get();
        ui.QueueMouseMove(x, y, wheel);
        ui.ProcessEvents();
    }
    void Click(int32_t x, int32_t y)
    {
        OvUIMain& ui = OvUIMain::Get();
        ui.QueueMouseMove(x, y, 0);
        ui.QueueMouseButtonDown(0);
        ui.QueueMouseButtonUp(0);
        ui.ProcessEvents();
    }
};

TEST_F(OvUIListGl, ALongListScrollsClipsSortsAndShowsItsSelection)
{
    ASSERT_TRUE(gRenderDevice.Create(sys::GetNativeWindow().handle, 1024, 768, 0, 0, false, 1, 2, true))
        << gRenderDevice.lastError.Text();
    OvConfig::LoadFrom(*archive, OvString());  // the fonts; the pieces below replace any of the sample's
    SetPieces();
    SetKey("UI.Components.Board", "x,100,96,400,312,#FFFF8000");
    SetKey("UI.Components.Board$ColumnWidths", "240,140");
    *OvConfig::GetInt("UI.Components.Board$Font", 0) = 24;
    OvUIMain& ui = OvUIMain::Get();
    ui.Init();
    ui.arrowVisible = 0;
    OvTexture* atlas = MakeAtlas();
    ASSERT_NE(atlas, nullptr);
    ui.atlasTexture = atlas;

    OvUIMultiList* list = ui.CreateMultiListFromConfig("Board", "");
    list->SetColumns({"Pilot", "Points"}, {0, 1});
    list->SetHeadersEnabled(1);
    for (int32_t i = 0; i < 40; ++i)
    {
        const std::string name = "Pilot " + std::to_string(i);
        // A permutation of 0..39: sorted by points, pilot i lands on row (17 i) mod 40.
        const std::string points = std::to_string(i * 17 % 40);
        list->AddRow({name.c_str(), points.c_str()});
    }
    OvUIVScrollBar* bar = list->scrollFrame->verticalBar;
    ASSERT_EQ(bar->visible, 1);
    ASSERT_NE(list->GetCell(0, 0)->text->font, nullptr);

    // Row 1 selected: its colour in its place, the row above without it.
    Click(300, RowTop(1, 0) + 12);
    DrawFrameWithPointerAt(700, 600);
    EXPECT_EQ(Pixel(300, RowTop(1, 0) + 12), kOrange);
    EXPECT_NE(Pixel(300, RowTop(0, 0) + 12), kOrange);
    EXPECT_EQ(Pixel(491, 120 + 24 + 24), kWhite & 0xFFFFFF);  // the thumb at the top of the track

    // Row 12 lies just below the view: selected, it leaves no ink outside the list.
    list->ClearSelection();
    list->SelectCell(0, 12);
    DrawFrameWithPointerAt(700, 600);
    EXPECT_EQ(Pixel(300, RowTop(12, 0) + 12), 0u);
    EXPECT_EQ(Pixel(300, 407), kGrey & 0xFFFFFF);  // the view's last line shows the frame

    // A wheel step over the rows: 0.1 of the overhang, 67 pixels.
    Wheel(300, 200, -1);
    DrawFrameWithPointerAt(300, 200);
    EXPECT_FLOAT_EQ(bar->position, 0.1f);
    EXPECT_EQ(Pixel(300, RowTop(12, 67) + 12), kOrange);
    EXPECT_EQ(Pixel(300, RowTop(12, 0) + 12), 0u);

    // The bar's down arrow: 0.2, 134 pixels.
    Click(491, 96 + 312 - 12);
    DrawFrameWithPointerAt(700, 600);
    EXPECT_FLOAT_EQ(bar->position, 0.2f);
    EXPECT_EQ(Pixel(300, RowTop(12, 134) + 12), kOrange);

    // Sorted by points, pilot 12 (4 points) moves to row 4, scrolled above the view: clipped there.
    Click(100 + 240 + 70, 108);
    EXPECT_EQ(list->sortColumn, 1);
    EXPECT_EQ(list->GetSelectedRow(), 4);
    EXPECT_EQ(list->GetCell(0, 4)->text->text, OvString("Pilot 12"));
    DrawFrameWithPointerAt(700, 600);
    EXPECT_EQ(Pixel(300, RowTop(4, 134) + 12), 0u);  // above the list
    EXPECT_NE(Pixel(300, 130), kOrange);

    // Back to the top with two wheel steps away from the user.
    Wheel(300, 200, 1);
    Wheel(300, 200, 1);
    DrawFrameWithPointerAt(300, 200);
    EXPECT_NEAR(bar->position, 0.0f, 1e-6);
    EXPECT_EQ(Pixel(300, RowTop(4, 0) + 12), kOrange);
    const std::filesystem::path shot =
        std::filesystem::path(std::getenv("KORV_TEST_BIN") ? std::getenv("KORV_TEST_BIN") : KORV_BUILD_BIN_DIR) /
        "ui_multilist.ppm";
    Screenshot(shot.string().c_str());
}
}  // namespace
