// The check box: flipping on a release with the press's capture, drawing one piece, its builder.

#include <gtest/gtest.h>

#include "Engine/ui/OvUICheckBox.h"
#include "UIControlsSupport.h"

namespace
{
int ups = 0;
int tickedSeen = -1;
// Notes the tick state at the moment of the call, so a test can tell whether the flip came before
// the callback. The cast holds because the tests hand this function to check boxes alone.
void RecordUp(int32_t, OvUIComponent* component)
{
    ++ups;
    tickedSeen = static_cast<OvUICheckBox*>(component)->ticked;
}

class UICheckBox : public UIControls
{
protected:
    void SetUp() override
    {
        UIControls::SetUp();
        ups = 0;
        tickedSeen = -1;
        // The pieces start at different atlas x positions, 16 and 48, and the drawing test tells
        // them apart by that.
        pieces.Set("CheckboxNormal", 16, 0, 20, 20);
        pieces.Set("CheckboxMark", 48, 0, 20, 20);
        // The box runs from 100 to 120 both ways, so a pointer at 110 is inside it and one at 600
        // is outside.
        box = new OvUICheckBox(ui.Root(), "Box", "Checkbox", RelX(100), RelY(100), RelX(20), RelY(20));
        box->OnMouseUp = RecordUp;
    }
    OvUICheckBox* box = nullptr;
};

TEST_F(UICheckBox, AReleaseFlipsOnlyAfterAPressOnTheEnabledBox)
{
    struct Case
    {
        const char* name;
        int32_t pressX, releaseX;
        bool enabled;
        bool flips;
    };
    const Case cases[] = {
        {"press on, release on", 110, 110, true, true},
        {"press on, release elsewhere: the press holds the capture", 110, 600, true, true},
        {"press elsewhere, release on", 600, 110, true, false},
        {"disabled", 110, 110, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        box->ticked = 0;
        box->enabled = c.enabled ? 1 : 0;
        ups = 0;
        // -1 means the callback did not run, which 0 or 1 could not say.
        tickedSeen = -1;
        PressAt(c.pressX, 110);
        ReleaseAt(c.releaseX, 110);
        EXPECT_EQ(box->ticked, c.flips ? 1 : 0);
        // OnMouseUp already sees the new state.
        EXPECT_EQ(ups, c.flips ? 1 : 0);
        EXPECT_EQ(tickedSeen, c.flips ? 1 : -1);
    }
    // The last case leaves the box disabled and unticked, so it is enabled again before two clicks
    // take it from 0 to 1 and back to 0.
    box->enabled = 1;
    ClickAt(110, 110);
    ClickAt(110, 110);
    EXPECT_EQ(box->ticked, 0);  // and back
}

TEST_F(UICheckBox, DrawsTheMarkPieceAloneWhenTickedAndWritingTheStateRaisesNothing)
{
    ui.Tick(0.0f);
    Render();
    EXPECT_EQ(ImagesAtAtlasX(16).size(), 1u);
    EXPECT_TRUE(ImagesAtAtlasX(48).empty());

    // The field is written directly, without a setter, and the next Render has to pick it up.
    box->ticked = 1;
    Render();
    EXPECT_TRUE(ImagesAtAtlasX(16).empty());
    ASSERT_EQ(ImagesAtAtlasX(48).size(), 1u);
    const DrawnImage mark = ImagesAtAtlasX(48)[0];
    EXPECT_EQ(mark.x, 100);
    EXPECT_EQ(mark.width, 20);
    EXPECT_EQ(ups, 0);
}

TEST_F(UICheckBox, BuilderPlacesTheBoxSetsItsCallbackAndFade)
{
    SetString("UI.Components.Built", "ignored,300,200,24,24");
    SetFloat("UI.Fade.CheckBox", 7.0f);
    // The settings must be in place before this call reads them. The click at (310, 210) falls
    // inside the 24 pixel square at (300, 200).
    OvUICheckBox* built = ui.CreateCheckBoxFromConfig("Built", "", RecordUp);
    EXPECT_EQ(built->Parent(), ui.Root());
    EXPECT_EQ(built->GetScreenX(), 300);
    EXPECT_EQ(built->pixelRect.height, 24);
    EXPECT_FLOAT_EQ(built->fadeSpeed, 7.0f);
    ClickAt(310, 210);
    EXPECT_EQ(built->ticked, 1);
    EXPECT_EQ(ups, 1);
}
}  // namespace
