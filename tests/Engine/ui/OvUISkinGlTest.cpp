// A skinned frame drawn by the UI manager's layers through the program's canvas on the real
// OpenGL device (llvmpipe, SDL's offscreen driver in the harness), read back at sample pixels.
// With KORV_SCREENSHOT set, the frame goes to that file (PPM) for a look.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "Engine/foundation/OvDataFile.h"
#include "Engine/foundation/OvInput.h"
#include "Engine/foundation/OvLocalization.h"
#include "Engine/ui/OvUIButton.h"
#include "Engine/ui/OvUICheckBox.h"
#include "Engine/ui/OvUIComboBox.h"
#include "Engine/ui/OvUIEditBox.h"
#include "Engine/ui/OvUIPicture.h"
#include "Engine/ui/OvUIText.h"
#include "UIGlTestSupport.h"

namespace
{
constexpr int32_t kAtlasSide = 64;
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kYellow = 0xFFFFFF00u;

class OvUISkinGl : public UIGlTest
{
protected:
    void SetUp() override
    {
        UIGlTest::SetUp();
        *atlasWidth = kAtlasSide;
        *atlasHeight = kAtlasSide;
    }

    // The fixture atlas: texel (0, 0) transparent, solid 8 x 8 blocks for the frame's corners
    // (red), edges (green) and background (blue), and a 16 x 16 arrow whose left half is yellow
    // and whose right half is transparent.
    OvTexture* MakeAtlas()
    {
        std::vector<uint32_t> texels(kAtlasSide * kAtlasSide, 0u);
        auto fill = [&](int x0, int y0, int w, int h, uint32_t colour) {
            for (int y = y0; y < y0 + h; ++y)
                for (int x = x0; x < x0 + w; ++x)
                    texels[y * kAtlasSide + x] = colour;
        };
        fill(8, 8, 8, 8, kRed);
        fill(24, 8, 8, 8, kGreen);
        fill(40, 8, 8, 8, kBlue);
        fill(8, 32, 8, 16, kYellow);
        return MakeTexture(kAtlasSide, kAtlasSide, texels);
    }
};

TEST_F(OvUISkinGl, ANinePartWindowAndTheArrowReadBackTheirAtlasColours)
{
    ASSERT_TRUE(gRenderDevice.Create(sys::GetNativeWindow().handle, 1024, 768, 0, 0, false, 1, 2, true))
        << gRenderDevice.lastError.Text();
    for (const char* corner : {"TopLeft", "TopRight", "BottomLeft", "BottomRight"})
        pieces.Set(std::string("Frame") + corner, 8, 8, 8, 8);
    for (const char* edge : {"Top", "Left", "Right", "Bottom"})
        pieces.Set(std::string("Frame") + edge, 24, 8, 8, 8);
    pieces.Set("FrameBackground", 40, 8, 8, 8);
    pieces.Set("MouseArrow", 8, 32, 16, 16);

    OvUIMain& ui = OvUIMain::Get();
    ui.Init();  // installs the layers on the program's device
    OvTexture* atlas = MakeAtlas();
    ASSERT_NE(atlas, nullptr);
    ui.atlasTexture = atlas;  // before the widgets, which keep the atlas they were built with
    auto* window = new SkinnedComponent(ui.Root(), "Window", "Frame", true);
    window->SetRect(100 / 1024.0f, 100 / 768.0f, 300 / 1024.0f, 192 / 768.0f);
    DrawFrameWithPointerAt(600, 400);

    // Corners keep 8 pixels; the UI box is the whole 1024 x 768 back buffer.
    EXPECT_EQ(Pixel(103, 103), 0xFF0000u);  // top-left corner
    EXPECT_EQ(Pixel(396, 103), 0xFF0000u);  // top-right corner
    EXPECT_EQ(Pixel(396, 287), 0xFF0000u);  // bottom-right corner
    EXPECT_EQ(Pixel(250, 103), 0x00FF00u);  // top edge, stretched
    EXPECT_EQ(Pixel(103, 196), 0x00FF00u);  // left edge
    EXPECT_EQ(Pixel(250, 196), 0x0000FFu);  // background
    EXPECT_EQ(Pixel(99, 196), 0u);          // outside the frame
    EXPECT_EQ(Pixel(401, 196), 0u);
    // The arrow at the pointer, at atlas size, blended: its transparent half shows the clear colour.
    EXPECT_EQ(Pixel(603, 407), 0xFFFF00u);
    EXPECT_EQ(Pixel(612, 407), 0u);
    EXPECT_EQ(Pixel(603, 417), 0u);  // below its 16 pixels
}
TEST_F(OvUISkinGl, TheSampleSkinDrawsAWindowAButtonAndTheArrow)
{
    ASSERT_TRUE(gRenderDevice.Create(sys::GetNativeWindow().handle, 1024, 768, 0, 0, false, 1, 2, true))
        << gRenderDevice.lastError.Text();
    // Every ini file of the configuration folder: the atlas map is found with the rest.
    OvConfig::LoadFrom(*archive, OvString());
    ASSERT_STREQ(OvConfig::GetString("UITextureMap.General.Imagefile", OvString())->Text(), "UI.Skin.Atlas");
    OvUIMain& ui = OvUIMain::Get();
    ui.Init();
    ASSERT_NE(ui.atlasTexture, nullptr);
    EXPECT_EQ(ui.atlasTexture->width, 512);
    auto* window = new SkinnedComponent(ui.Root(), "Window", "Window", true);
    window->SetRect(200 / 1024.0f, 150 / 768.0f, 400 / 1024.0f, 300 / 768.0f);
    auto* button = new SkinnedComponent(window, "Window$Ok", "Button_Default", false, true);
    button->SetRect(136 / 1024.0f, 240 / 768.0f, 128 / 1024.0f, 32 / 768.0f);
    DrawFrameWithPointerAt(700, 500);

    auto blue = [](uint32_t rgb) { return (rgb & 0xFF) > ((rgb >> 16) & 0xFF) + 10; };
    EXPECT_TRUE(blue(Pixel(400, 250))) << std::hex << Pixel(400, 250);  // the translucent background
    EXPECT_GT(Pixel(200, 300) & 0xFF, 0xC0u) << std::hex << Pixel(200, 300);  // the bright left edge
    EXPECT_TRUE(blue(Pixel(400, 405))) << std::hex << Pixel(400, 405);  // the button
    EXPECT_EQ(Pixel(150, 300), 0u);                                     // outside the window
    EXPECT_EQ(Pixel(703, 508), 0xFFFFFFu);                              // inside the arrow
    EXPECT_EQ(Pixel(730, 505), 0u);                                     // its transparent corner
}

namespace
{
int sampleClicks = 0;
void CountSampleClick(int32_t, OvUIComponent*) { ++sampleClicks; }
}  // namespace

TEST_F(OvUISkinGl, TheSampleWindowFromItsKeysShowsItsTextsAndButtons)
{
    ASSERT_TRUE(gRenderDevice.Create(sys::GetNativeWindow().handle, 1024, 768, 0, 0, false, 1, 2, true))
        << gRenderDevice.lastError.Text();
    OvConfig::LoadFrom(*archive, OvString());
    OvUIMain& ui = OvUIMain::Get();
    ui.Init();
    OvLocalization& texts = OvLocalization::Instance();
    texts.Load();
    OvUIWindow* window =
        ui.CreateWindowFromConfig("SampleWindow", texts.Translate("UI: SAMPLE WINDOW"), "");
    OvUILabel* label = ui.CreateLabelFromConfig("SampleWindow$Label", texts.Translate("UI: SAMPLE TEXT"), "SampleWindow", -1);
    OvUIButton* ok = ui.CreateButtonFromConfig("SampleWindow$Ok", texts.Translate("UI: OK"), "SampleWindow",
                                               CountSampleClick);
    ui.CreateButtonFromConfig("SampleWindow$Cancel", texts.Translate("UI: CANCEL"), "SampleWindow", nullptr);
    ASSERT_NE(label->text->font, nullptr);
    ASSERT_FALSE(label->text->font->IsEmpty());
    EXPECT_EQ(ok->pixelRect.width, 128);

    // Hovered: the pointer over the Ok button, its "_Over" piece faded in.
    const int32_t okX = ok->GetScreenX() + 64;
    const int32_t okY = ok->GetScreenY() + 16;
    ui.QueueMouseMove(okX, okY, 0);
    ui.ProcessEvents();
    ui.Tick(1.0f);
    DrawFrameWithPointerAt(okX, okY);
    const std::filesystem::path shot =
        std::filesystem::path(std::getenv("KORV_TEST_BIN") ? std::getenv("KORV_TEST_BIN") : KORV_BUILD_BIN_DIR) /
        "ui_sample_window.ppm";
    Screenshot(shot.string().c_str());

    // Ink of the caption in the title bar: some pixel there is near the caption colour's brightness.
    auto inkIn = [&](int32_t x0, int32_t y0, int32_t w, int32_t h, auto test) {
        for (int32_t y = y0; y < y0 + h; y += 1)
            for (int32_t x = x0; x < x0 + w; x += 2)
                if (test(Pixel(x, y)))
                    return true;
        return false;
    };
    const int32_t titleX = window->titleBar->screenRect.x;
    const int32_t titleY = window->titleBar->screenRect.y;
    const uint32_t titleBackground = Pixel(titleX + 4, titleY + 4);
    EXPECT_TRUE(inkIn(titleX + 40, titleY + 8, 120, 16, [&](uint32_t p) { return p != titleBackground; }))
        << std::hex << titleBackground;
    // The label's yellowish text in its box.
    const int32_t labelX = label->GetScreenX();
    const int32_t labelY = label->GetScreenY();
    EXPECT_TRUE(inkIn(labelX + 4, labelY + 40, 200, 40, [](uint32_t p) {
        return ((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) > 0xC0 && (p & 0xFF) < 0xC0;
    }));

    // A click on the button runs its callback.
    sampleClicks = 0;
    ui.QueueMouseButtonDown(0);
    ui.QueueMouseButtonUp(0);
    ui.ProcessEvents();
    EXPECT_EQ(sampleClicks, 1);
}

TEST_F(OvUISkinGl, AComboBoxListOpensOverItsNeighboursACheckBoxTicksAndAnEditBoxTakesText)
{
    ASSERT_TRUE(gRenderDevice.Create(sys::GetNativeWindow().handle, 1024, 768, 0, 0, false, 1, 2, true))
        << gRenderDevice.lastError.Text();
    OvConfig::LoadFrom(*archive, OvString());
    // The controls cut from the sample atlas: the window's bright edge, its dark background and
    // the button's ends.
    pieces.Set("ComboboxButton_Normal", 104, 112, 24, 24);
    pieces.Set("ComboboxButton_Over", 104, 144, 24, 24);
    pieces.Set("ComboboxButton_Clicked", 104, 176, 24, 24);
    pieces.Set("ComboboxEditLeft", 0, 32, 8, 16);
    pieces.Set("ComboboxEditMiddle", 16, 32, 16, 16);
    pieces.Set("CheckboxNormal", 0, 16, 48, 48);
    pieces.Set("CheckboxMark", 8, 150, 16, 16);
    pieces.Set("EditBoxLeft", 0, 32, 6, 16);
    pieces.Set("EditBoxMiddle", 16, 32, 16, 16);
    pieces.Set("EditBoxRight", 42, 32, 6, 16);
    pieces.Set("EditBoxCarat", 0, 32, 2, 16);
    pieces.Set("TextSelectionBrush", 8, 150, 16, 16);
    OvUIMain& ui = OvUIMain::Get();
    ui.Init();
    ASSERT_NE(ui.atlasTexture, nullptr);

    auto* combo = new OvUIComboBox(ui.Root(), "Mode", 100 / 1024.0f, 100 / 768.0f, 300 / 1024.0f, 0.0f);
    for (const char* item : {"Single race", "Tournament", "Time trial"})
        combo->AddItem(item, 0, 0);
    combo->SelectIndex(0, -1);
    // A red panel built later, so in front of the combo box, lying where the list opens.
    auto* panel = new OvUILabel(ui.Root(), "Panel", "", 100 / 1024.0f, 140 / 768.0f, 300 / 1024.0f, 60 / 768.0f, 0, 0,
                                0, 0, 0, 0, 0);
    panel->transparent = 0;
    panel->baseColor = {1.0f, 0.0f, 0.0f, 1.0f};
    auto* check = new OvUICheckBox(ui.Root(), "Music", "Checkbox", 100 / 1024.0f, 300 / 768.0f, 24 / 1024.0f,
                                   24 / 768.0f);
    auto* edit = new OvUIEditBox(ui.Root(), "Player", 100 / 1024.0f, 400 / 768.0f, 300 / 1024.0f, 32 / 768.0f);
    DrawFrameWithPointerAt(700, 600);
    EXPECT_EQ(Pixel(250, 170), 0xFF0000u);  // the panel, while the list is closed
    const uint32_t unticked = Pixel(112, 312);

    // Tick the box; open the list; type a name into the box given the focus, select its first
    // two letters.
    auto clickAt = [&](int32_t x, int32_t y) {
        ui.QueueMouseMove(x, y, 0);
        ui.ProcessEvents();
        ui.QueueMouseButtonDown(0);
        ui.QueueMouseButtonUp(0);
        ui.ProcessEvents();
    };
    clickAt(112, 312);
    clickAt(388, 112);
    ui.SetFocus("Player");
    for (const char* letter = "Nova"; *letter; ++letter)
        ui.QueueKeyDown(-*letter);
    ui.QueueKeyDown(199);
    ui.ProcessEvents();
    OvInput::Get().shiftDown = 1;
    ui.QueueKeyDown(205);
    ui.QueueKeyDown(205);
    ui.ProcessEvents();
    OvInput::Get().shiftDown = 0;
    ui.Tick(1.0f);
    ui.QueueMouseMove(250, 160, 0);  // over the second item
    ui.ProcessEvents();
    ui.Tick(1.0f);
    DrawFrameWithPointerAt(250, 160);
    const std::filesystem::path shot =
        std::filesystem::path(std::getenv("KORV_TEST_BIN") ? std::getenv("KORV_TEST_BIN") : KORV_BUILD_BIN_DIR) /
        "ui_controls.ppm";
    Screenshot(shot.string().c_str());

    ASSERT_TRUE(combo->list->visible && combo->list->enabled);
    EXPECT_NE(Pixel(250, 145), 0xFF0000u);                      // the list covers the panel
    EXPECT_EQ(Pixel(250, 199), 0xFF0000u);                      // below the list the panel shows
    EXPECT_EQ(Pixel(380, 160), 0x0000FFu);                      // the hovered item's blue bar
    EXPECT_EQ(check->ticked, 1);
    EXPECT_NE(Pixel(112, 312), unticked);
    EXPECT_STREQ(edit->text->text.Text(), "Nova");
    EXPECT_EQ(edit->anchorIndex, 0);
    EXPECT_EQ(edit->caretIndex, 2);
    const int32_t caretX = edit->GetScreenX() + edit->caretPiece->pixelRect.x;
    EXPECT_GT(caretX, edit->GetScreenX() + 10);  // after the first two letters
    EXPECT_GT(Pixel(caretX, 416) & 0xFF, 0xC0u) << std::hex << Pixel(caretX, 416);  // the bright caret
}
}  // namespace

namespace
{
// A gallery of every kind of widget the toolkit builds from its keys, on the shipped skin.
const char kGalleryComponents[] =
    "[Components]\n"
    "Gallery_Window=0,40,60,440,330\n"
    "Gallery_Label=0,20,16,400,40\n"
    "Gallery_Label$Font=16\n"
    "Gallery_Label$Shadow=1,1,#FF000000\n"
    "Gallery_Normal=Default,20,80\n"
    "Gallery_Over=Default,160,80\n"
    "Gallery_Clicked=Default,300,80\n"
    "Gallery_Progress=0,20,140,400,20\n"
    "Gallery_Colour=0,20,180,120,60\n"
    "Gallery_Colour$Color=#FFC04040\n"
    "Gallery_Picture=0,160,180,120,120\n"
    "Gallery_Picture$Color=#FFFFFFFF\n"
    "Gallery_Image=MainMenuFrame,560,60,300,440\n"
    "Gallery_Menu=Menu,30,40\n"
    "Gallery_Dialog=0,120,520,400,180\n"
    "Gallery_Dialog$Text=0,20,20,360,90\n"
    "Gallery_Dialog$Yes=Default,56,124\n";
}  // namespace

TEST_F(OvUISkinGl, AGalleryOfEveryWidgetKindShowsItsSkinAndTexts)
{
    ASSERT_TRUE(gRenderDevice.Create(sys::GetNativeWindow().handle, 1024, 768, 0, 0, false, 1, 2, true))
        << gRenderDevice.lastError.Text();
    OvConfig::LoadFrom(*archive, OvString());
    OvConfig::LoadText("UI", kGalleryComponents, static_cast<int32_t>(sizeof kGalleryComponents - 1));
    OvUIMain& ui = OvUIMain::Get();
    ui.Init();
    ui.arrowVisible = 1;
    OvUIWindow* window = ui.CreateWindowFromConfig("Gallery_Window", "Framed window", "");
    OvUILabel* label = ui.CreateLabelFromConfig("Gallery_Label", "A label with a shadow", "Gallery_Window", -1);
    OvUIButton* normal = ui.CreateButtonFromConfig("Gallery_Normal", "Normal", "Gallery_Window", nullptr);
    OvUIButton* over = ui.CreateButtonFromConfig("Gallery_Over", "Over", "Gallery_Window", nullptr);
    OvUIButton* clicked = ui.CreateButtonFromConfig("Gallery_Clicked", "Clicked", "Gallery_Window", nullptr);
    ui.CreateProgressBarFromConfig("Gallery_Progress", "Gallery_Window")->SetValue(0.6f);
    ui.CreateColorFrameFromConfig("Gallery_Colour", "Gallery_Window");
    OvUIPicture* picture = ui.CreatePictureFromConfig("Gallery_Picture", "Gallery_Window");
    picture->texture = ui.atlasTexture;  // the skin itself, scaled down
    ui.CreateImageWindowFromConfig("Gallery_Image", "Image window", "");
    ui.CreateButtonFromConfig("Gallery_Menu", "Menu button", "Gallery_Image", nullptr);
    OvUIWindow* dialog = ui.CreateWindowFromConfig("Gallery_Dialog", "", "");
    dialog->showTitle = 0;
    ui.CreateLabelFromConfig("Gallery_Dialog$Text", "A centred question?", "Gallery_Dialog", 5);
    ui.CreateButtonFromConfig("Gallery_Dialog$Yes", "Yes", "Gallery_Dialog", nullptr);
    // Held in their states: the fades are what the pointer would have started.
    over->hoverFade = 1.0f;
    clicked->hoverFade = 1.0f;
    clicked->pressFade = 1.0f;
    ui.Tick(0.0f);
    DrawFrameWithPointerAt(900, 600);
    const char* bin = std::getenv("KORV_TEST_BIN");
    Screenshot((std::filesystem::path(bin && *bin ? bin : KORV_BUILD_BIN_DIR) / "ui_widget_gallery.ppm").string().c_str());

    auto centre = [&](OvUIComponent* c) { return Pixel(c->GetScreenX() + c->pixelRect.width / 2, c->GetScreenY() + 4); };
    const uint32_t n = centre(normal), o = centre(over), p = centre(clicked);
    EXPECT_NE(n, o);
    EXPECT_NE(n, p);
    EXPECT_NE(o, p);
    // Brightness of a pixel, to tell the three states apart: over is lighter, clicked darker.
    auto light = [](uint32_t rgb) { return ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF); };
    EXPECT_GT(light(o), light(n));
    EXPECT_LT(light(p), light(n));
    // The caption's dark ink on the light title bar, and the label's light ink on the window.
    const int32_t titleX = window->titleBar->screenRect.x, titleY = window->titleBar->screenRect.y;
    bool darkInk = false, lightInk = false;
    for (int32_t y = titleY + 6; y < titleY + 26 && !darkInk; ++y)
        for (int32_t x = titleX + 60; x < titleX + 200 && !darkInk; ++x)
            darkInk = light(Pixel(x, y)) < 3 * 0x70;
    for (int32_t y = label->GetScreenY(); y < label->GetScreenY() + 40 && !lightInk; ++y)
        for (int32_t x = label->GetScreenX() + 4; x < label->GetScreenX() + 200 && !lightInk; x += 1)
            lightInk = light(Pixel(x, y)) > 3 * 0xB0;
    EXPECT_TRUE(darkInk);
    EXPECT_TRUE(lightInk);
    EXPECT_EQ(Pixel(902, 604), 0xFFFFFFu);  // inside the arrow
}
