// The text element, the window, the button and the label, and their builders, on the fake host
// with a fixture configuration.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Engine/ui/OvUIButton.h"
#include "Engine/ui/OvUIText.h"
#include "UITestSupport.h"

namespace
{
// Configuration strings set for one test and emptied afterwards.
class FixtureKeys
{
public:
    // Runs when the fixture object is destroyed, after TearDown, so the strings stay set during
    // the base teardown. They are emptied, not put back to an earlier value as the ints and bools
    // are.
    ~FixtureKeys()
    {
        for (auto& [key, value] : strings)
            *value = OvString();
    }
    void Set(const std::string& key, const char* text)
    {
        // GetString hands back a pointer to the stored setting, so writing through it changes what
        // later lookups of the key read.
        OvString* value = OvConfig::GetString(OvString(key.c_str()), OvString());
        *value = text;
        // Keyed by name, so setting one key repeatedly, as the numeric field cases do, leaves a
        // single entry to empty.
        strings[key] = value;
    }
    // A "UI.Components." value.
    void Component(const std::string& name, const char* text) { Set("UI.Components." + name, text); }

private:
    std::map<std::string, OvString*> strings;
};

class UIWidgets : public UITest
{
protected:
    void TearDown() override
    {
        for (auto& [value, previous] : ints)
            *value = previous;
        for (auto& [value, previous] : bools)
            *value = previous;
        UITest::TearDown();
        DeleteAllFonts();  // the cached fonts the texts fetched
    }
    void SetInt(const char* key, int32_t value)
    {
        int32_t* setting = OvConfig::GetInt(key, 0);
        // The old value has to be saved before the write below, since TearDown restores from this
        // pair.
        ints.push_back({setting, *setting});
        *setting = value;
    }
    void SetBool(const char* key, bool value)
    {
        uint8_t* setting = OvConfig::GetBool(key, false);
        bools.push_back({setting, *setting});
        *setting = value ? 1 : 0;
    }
    // Draws one middle layer frame into emptied records, so that counts and indexes such as
    // host.texts[0] refer to this frame alone.
    void Render()
    {
        host.draws.clear();
        host.texts.clear();
        host.images.clear();
        ui.RenderMiddleLayer();
    }
    // Turns a pixel position on the 1024 x 768 reference grid into the fraction widgets store: 412
    // becomes 412 / 1024, about 0.402.
    float RelX(int32_t pixels) const { return static_cast<float>(pixels) / 1024.0f; }
    float RelY(int32_t pixels) const { return static_cast<float>(pixels) / 768.0f; }

    FixtureKeys keys;
    std::vector<std::pair<int32_t*, int32_t>> ints;  // with the values they had
    std::vector<std::pair<uint8_t*, uint8_t>> bools;
};

// ---- Builders ----------------------------------------------------------------------------------

TEST_F(UIWidgets, LabelFontSizeFromItsKeyReachesTheDrawnText)
{
    // After field 0 come x, y, width and height in reference pixels. The font size has its own key
    // with a "$Font" suffix.
    keys.Component("Sized", "x,10,10,200,40");
    SetInt("UI.Components.Sized$Font", 20);
    ui.CreateLabelFromConfig("Sized", "big", "", -1);
    Render();
    ASSERT_EQ(host.texts.size(), 1u);
    EXPECT_NE(host.texts[0].font.find(":20"), std::string::npos) << host.texts[0].font;
}

TEST_F(UIWidgets, NumericFieldsReadAsTheConfigurationReadsIntegers)
{
    // Field 0 of a label is never read; letters count as digits; decimal wraps in 32 bits.
    struct Case
    {
        const char* value;
        const char* shadow;
        float x;
        uint32_t shadowColour;
    };
    // In "abc" the letters count 10, 11 and 12 but the base stays ten: 10 * 100 + 11 * 10 + 12 =
    // 1122. The decimal 4279246896 exceeds a signed 32-bit integer and wraps to the bits of
    // 0xFF102030, the same colour the "#" form gives in hexadecimal.
    const Case cases[] = {
        {"ignored,abc,0,10,10", "2,3,4279246896", 1122.0f / 1024.0f, 0xFF102030u},
        {"9999,100,0,10,10", "2,3,#FF102030", 100.0f / 1024.0f, 0xFF102030u},
        {"", "0,0,#80FFFFFF", 0.0f, 0x80FFFFFFu},
    };
    for (const Case& c : cases)
    {
        keys.Component("Field", c.value);
        keys.Set("UI.Components.Field$Shadow", c.shadow);
        OvUILabel* label = ui.CreateLabelFromConfig("Field", "t", "", -1);
        EXPECT_FLOAT_EQ(label->relRect.x, c.x) << c.value;
        // Holds for the "0,0" case as well: having a shadow value turns the shadow on, even when
        // its offset is zero.
        EXPECT_TRUE(label->text->shadowed);
        EXPECT_EQ(OvUIColorToArgb(label->text->shadowColor), c.shadowColour) << c.shadow;
    }
}

TEST_F(UIWidgets, ButtonTakesItsSkinsSizePiecesAndCaptionSettings)
{
    AtlasPieces atlas;
    // The widths 30, 31 and 32 differ so that the checks below can tell which piece ended up in
    // which button state.
    atlas.Set("Button_Blue_Normal", 0, 0, 30, 10);
    atlas.Set("Button_Blue_Over", 0, 10, 31, 10);
    atlas.Set("Button_Blue_Clicked", 0, 20, 32, 10);
    ui.Init();  // the pieces are read with the atlas
    // A button's value gives only skin, x and y. The size comes from the skin's own keys, which
    // are not set yet, so this first button shows the 100 x 100 fallback.
    keys.Component("Go", "Blue,412,300");
    OvUIButton* plain = ui.CreateButtonFromConfig("Go", "Go", "", nullptr);
    EXPECT_FLOAT_EQ(plain->relRect.x, RelX(412));
    EXPECT_FLOAT_EQ(plain->relRect.y, RelY(300));
    EXPECT_FLOAT_EQ(plain->relRect.width, RelX(100));
    EXPECT_FLOAT_EQ(plain->relRect.height, RelY(100));
    EXPECT_EQ(plain->skin->normal.width, 30);
    EXPECT_EQ(plain->skin->over.width, 31);
    EXPECT_EQ(plain->skin->clicked.width, 32);

    SetInt("UI.Button_Blue.Width", 150);
    SetInt("UI.Button_Blue.Height", 40);
    SetInt("UI.Button_Blue.TextFont", 18);
    // The cast keeps the bit pattern: the setting is a signed integer, and the colour must come
    // back as the same 0xFF102030.
    SetInt("UI.Button_Blue.TextColorNormal", static_cast<int32_t>(0xFF102030u));
    OvUIButton* sized = ui.CreateButtonFromConfig("Go", "Go", "", nullptr);
    EXPECT_EQ(sized->pixelRect.width, 150);
    EXPECT_EQ(sized->pixelRect.height, 40);
    EXPECT_EQ(sized->caption->fontSize, 18);
    // Checks the font actually fetched as well as the stored size, since the two are separate
    // fields.
    EXPECT_NE(std::string(sized->caption->font->spec.Text()).find(":18"), std::string::npos);
    EXPECT_EQ(OvUIColorToArgb(sized->caption->color), 0xFF102030u);
}

TEST_F(UIWidgets, ParentsAndNamesOfBuiltWidgets)
{
    OvUILabel* underRoot = ui.CreateLabelFromConfig("Top", "", "", -1);
    EXPECT_EQ(underRoot->parent, ui.Root());
    EXPECT_EQ(underRoot->pixelRect.width, 0);  // no value: zero size, silently

    // An unknown parent name differs from an empty one, which means the root: the label gets no
    // parent, yet it can still be found by name.
    OvUILabel* orphan = ui.CreateLabelFromConfig("Orphan", "", "No such parent", -1);
    EXPECT_EQ(orphan->parent, nullptr);
    EXPECT_EQ(ui.FindComponent("Orphan"), orphan);

    ui.CreateLabelFromConfig("Twice", "", "Top", -1);
    OvUILabel* second = ui.CreateLabelFromConfig("Twice", "", "Top", -1);
    EXPECT_EQ(ui.FindComponent("Twice"), second);
    // One child, not two: building a second label under a name already in use replaces the first
    // in its parent's list as well as in the lookup.
    EXPECT_EQ(underRoot->children.size(), 1u);
}

TEST_F(UIWidgets, FullScreenWidgetSpansTheWholeBackBuffer)
{
    // Must be set before StartUI. At 768 high a 4:3 box is 1024 wide, which leaves 256 pixels, or
    // a border of 128 on each side; the full screen label has to start at 0 and cover both.
    host.screenWidth = 1280;  // wider than 4:3: the UI box is centred with borders
    StartUI();
    keys.Component("Shade", "0,0,0,1024,768");
    SetBool("UI.Components.Shade$FullScreen", true);
    OvUILabel* shade = ui.CreateLabelFromConfig("Shade", "", "", -1);
    EXPECT_EQ(shade->GetScreenX(), 0);
    EXPECT_EQ(shade->pixelRect.width, 1280);
    EXPECT_EQ(shade->pixelRect.height, 768);
}

// ---- Window ------------------------------------------------------------------------------------

TEST_F(UIWidgets, TitleBarOnTheRightSitsAboveTheWindowAndFollowsResizes)
{
    keys.Component("Win", "0,100,100,400,300,1");
    OvUIWindow* window = ui.CreateWindowFromConfig("Win", "Caption", "");
    // The bar is 100 wide and ends flush with the window's right edge: 400 - 100 = 300. Its
    // position is relative to the window, so a y of minus its height puts it directly above.
    EXPECT_FLOAT_EQ(window->titleBar->relRect.x, RelX(300));
    EXPECT_FLOAT_EQ(window->titleBar->relRect.y, -RelY(100));
    Render();
    // The title bar on the screen's reference grid: (400, 0), 100 x 100; the caption centred in it.
    EXPECT_EQ(window->titleBar->screenRect.x, 400);
    EXPECT_EQ(window->titleBar->screenRect.y, 0);
    ASSERT_FALSE(host.texts.empty());
    EXPECT_EQ(host.texts[0].x, 400);
    EXPECT_EQ(host.texts[0].width, 100);
    EXPECT_EQ(host.texts[0].flags, 5);

    window->SetRect(RelX(100), RelY(100), RelX(600), RelY(300));
    EXPECT_FLOAT_EQ(window->titleBar->relRect.x, RelX(500));
    EXPECT_FLOAT_EQ(window->frame->relRect.width, RelX(600));
    // Doubling the back buffer doubles the pixel sizes: 600 becomes 1200 and the bar's 500 becomes
    // 1000. The bar's pixelRect leaves out the window's own offset, unlike the screenRect checked
    // earlier.
    ui.OnResize(2048, 1536);
    EXPECT_EQ(window->frame->pixelRect.width, 1200);
    EXPECT_EQ(window->titleBar->pixelRect.x, 1000);
}

TEST_F(UIWidgets, EachWindowFlushesWhatWasQueuedBeforeIt)
{
    AtlasPieces atlas;
    atlas.SetFrame("Window", 8);
    atlas.Set("Titlebar", 0, 0, 8, 8);
    ui.Init();
    keys.Component("Back", "0,100,100,300,200");
    keys.Component("Front", "0,150,150,300,200");
    ui.CreateWindowFromConfig("Back", "Back", "");
    ui.CreateWindowFromConfig("Front", "Front", "");
    Render();
    // The later window flushes the earlier one's caption before drawing its own pieces.
    std::vector<std::string> order;
    // Keeps flushes and texts only; the image draws between them don't matter for the order under
    // test.
    for (const std::string& draw : host.draws)
        if (draw == "flush" || draw.rfind("text", 0) == 0)
            order.push_back(draw);
    const std::vector<std::string> expected = {"flush", "text Back", "flush", "text Front", "flush"};
    EXPECT_EQ(order, expected);
    // Checked on the unfiltered list, because the filtered one could not show a piece drawn ahead
    // of the first flush.
    EXPECT_EQ(host.draws.front(), "flush");
}

TEST_F(UIWidgets, WindowBuildersFrameTheWindowAndStyleTheCaption)
{
    AtlasPieces atlas;
    atlas.Set("Plate", 0, 0, 40, 20);
    ui.Init();
    keys.Component("Framed", "Plate,10,10,300,200");
    OvUIWindow* framed = ui.CreateWindowFromConfig("Framed", "T", "");
    EXPECT_NE(framed->frame, nullptr);  // field 0 is not read for a framed window
    EXPECT_EQ(framed->pictureFrame, nullptr);
    EXPECT_EQ(framed->caption->fontSize, ui.captionFontSize);
    EXPECT_EQ(OvUIColorToArgb(framed->caption->color), static_cast<uint32_t>(ui.captionColor));

    keys.Component("Pictured", "Plate,10,10,300,200");
    // The same value string as above, but this builder does read field 0, as the name of the atlas
    // piece to use as the picture. The piece keeps its width of 40 while the picture frame takes
    // the window's 300.
    OvUIWindow* pictured = ui.CreateImageWindowFromConfig("Pictured", "T", "");
    EXPECT_EQ(pictured->frame, nullptr);
    ASSERT_NE(pictured->pictureFrame, nullptr);
    EXPECT_EQ(pictured->pictureFrame->normal.width, 40);
    EXPECT_EQ(pictured->pictureFrame->pixelRect.width, 300);
}

TEST_F(UIWidgets, CreateWindowKeepsTheTextDefaults)
{
    OvUIWindow* list = ui.CreateWindow("List", "", "", 10, 20, 200, 100);
    EXPECT_EQ(list->pixelRect.x, 10);
    EXPECT_EQ(list->pixelRect.height, 100);
    EXPECT_EQ(list->frame->pixelRect.width, 200);  // the frame has the window's size from the start
    EXPECT_EQ(list->frame->pixelRect.height, 100);
    // A window made directly from pixel values keeps size 14 and opaque white, where the
    // configuration builder applies the manager's caption size and colour.
    EXPECT_EQ(list->caption->fontSize, 14);
    EXPECT_EQ(OvUIColorToArgb(list->caption->color), 0xFFFFFFFFu);
}

// ---- Text and label ----------------------------------------------------------------------------

TEST_F(UIWidgets, EmptyLabelDrawsOnlyItsBackground)
{
    auto* label = new OvUILabel(ui.Root(), "Back", "", RelX(10), RelY(20), RelX(200), RelY(30), 0, 0, 0, 0, 0, 0, 1);
    Render();
    EXPECT_TRUE(host.images.empty());
    EXPECT_TRUE(host.texts.empty());

    // The label starts out transparent, which is why the first frame held no image. With this
    // cleared, the background is a quad without a texture, in drawColor, even though the text is
    // empty.
    label->transparent = 0;
    label->drawColor = {0.0f, 1.0f, 0.0f, 1.0f};
    Render();
    ASSERT_EQ(host.images.size(), 1u);
    EXPECT_EQ(host.images[0].texture, nullptr);
    EXPECT_EQ(host.images[0].colour, 0xFF00FF00u);
    EXPECT_EQ(host.images[0].width, 200);
    EXPECT_TRUE(host.texts.empty());
}

TEST_F(UIWidgets, ShadowComesFirstAndTextFadesWithItsOwnerKeepingItsColour)
{
    auto* label =
        new OvUILabel(ui.Root(), "Faded", "hi", RelX(10), RelY(20), RelX(200), RelY(30), 1, RelX(2), RelY(3), 0, 0, 0,
                      1.0f);
    label->text->color = {1.0f, 0.0f, 0.0f, 1.0f};
    // The owner's alpha scales that of the text, shadow and outline: 0.5 of 255 rounds to 0x80.
    // The text's red stays as it was set.
    label->drawColor.a = 0.5f;
    Render();
    ASSERT_EQ(host.texts.size(), 2u);
    EXPECT_EQ(host.texts[0].colour, 0x80000000u);  // the shadow, moved by its offset
    EXPECT_EQ(host.texts[0].x - host.texts[1].x, 2);
    EXPECT_EQ(host.texts[0].y - host.texts[1].y, 3);
    EXPECT_EQ(host.texts[1].colour, 0x80FF0000u);
    EXPECT_EQ(host.texts[1].x, 10 + 4);  // the label's text offset
    EXPECT_EQ(host.texts[1].flags, 20);

    // Moving the label keeps its text's rectangle.
    label->SetRect(RelX(50), RelY(60), RelX(400), RelY(90));
    // The label is now 400 wide, but its text still has the 200 it was built with, so resizing a
    // label does not change the width its text is laid out in.
    EXPECT_EQ(label->text->pixelRect.width, 200);

    label->text->outlined = 1;
    label->text->shadowed = 0;
    Render();
    ASSERT_EQ(host.texts.size(), 1u);
    EXPECT_TRUE(host.texts[0].outlined);
    EXPECT_EQ(host.texts[0].outlineColour, 0x80000000u);
}

TEST_F(UIWidgets, MeasuringAWrappedTextGivesFractionsOfTheBox)
{
    FixedFont font;
    // With an advance of 10, a 200 pixel line holds 20 characters. Two words and a space need 21,
    // so each word takes its own line.
    auto* label = new OvUILabel(ui.Root(), "Measured", "aaaaaaaaaa bbbbbbbbbb cccccccccc", 0, 0, RelX(200), RelY(30),
                                0, 0, 0, 0, 0, 0, 1);
    label->text->font = &font;
    float width = 0, height = 0;
    label->text->MeasureText(width, height);
    EXPECT_FLOAT_EQ(height, RelY(48));  // three lines of 16
    // These flags measure the text without wrapping: 32 characters, spaces included, at 10 each
    // give 320 on a single line of 16, wider than the label itself.
    label->text->flags = 4;
    label->text->MeasureText(width, height);
    EXPECT_FLOAT_EQ(width, RelX(320));
    EXPECT_FLOAT_EQ(height, RelY(16));
}

// ---- Button ------------------------------------------------------------------------------------

namespace
{
// The callbacks are plain functions with no state of their own, so they count in these globals,
// which the test resets before use.
int ups = 0;
int clicks = 0;
void CountUp(int32_t, OvUIComponent*) { ++ups; }
void CountClick(int32_t, OvUIComponent*) { ++clicks; }
}  // namespace

TEST_F(UIWidgets, ReleaseAnywhereAfterAPressRunsOnMouseUpOnceAndNeverOnClick)
{
    ups = clicks = 0;
    keys.Component("Press", "Red,100,100");  // a skin with no size keys: 100 x 100
    OvUIButton* button = ui.CreateButtonFromConfig("Press", "Press", "", CountUp);
    button->OnClick = CountClick;
    ui.QueueMouseMove(150, 150, 0);
    ui.QueueMouseButtonDown(0);
    Process();  // queued moves collapse into the last one: the press lands first
    // Far outside the button, which covers 100 to 200 on both axes. The release still reaches it
    // because the press landed there.
    ui.QueueMouseMove(900, 700, 0);
    ui.QueueMouseButtonUp(0);
    Process();
    EXPECT_EQ(ups, 1);

    // A disabled button ignores a full click inside its bounds, so the count stays at 1 from the
    // earlier release.
    button->enabled = 0;
    Click(150, 150);
    Process();
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(clicks, 0);
}
}  // namespace
