// The combo box: opening and closing its list, choosing items, selecting in code, heights and
// draw order, and its builders.

#include <gtest/gtest.h>

#include <string>

#include "Engine/ui/OvUIButton.h"
#include "Engine/ui/OvUIComboBox.h"
#include "Engine/ui/OvUIText.h"
#include "UIControlsSupport.h"

namespace
{
int changes = 0;
OvUIComponent* changed = nullptr;
void RecordChange(OvUIComponent* component)
{
    ++changes;
    changed = component;
}

// A combo box at (100, 100), 200 wide, with rows of 24 pixels and a button of 24, holding
// "Alpha", "Beta" and "Gamma". Its field runs from x 108 to 276, the button from 276 to 300, and
// item n of the open list from y 124 + 24 n.
class UIComboBox : public UIControls
{
protected:
    void SetUp() override
    {
        UIControls::SetUp();
        changes = 0;
        changed = nullptr;
        pieces.Set("ComboboxButton_Normal", 0, 0, 24, 24);
        pieces.Set("ComboboxEditLeft", 0, 32, 8, 24);
        pieces.Set("ComboboxEditMiddle", 16, 32, 8, 24);
    }
    OvUIComboBox* MakeCombo(OvUIComponent* parent)
    {
        auto* combo = new OvUIComboBox(parent, "Combo", RelX(100), RelY(100), RelX(200), 0.0f);
        for (const char* item : {"Alpha", "Beta", "Gamma"})
            combo->AddItem(item, 0, 0);
        combo->OnSelectionChanged = RecordChange;
        return combo;
    }
    // Opened with a release on the field, then fully faded in.
    void Open(OvUIComboBox* combo)
    {
        ClickAt(150, 110);
        ui.Tick(1.0f);
        ASSERT_TRUE(combo->list->visible && combo->list->enabled);
    }
    static int32_t ItemY(int32_t n) { return 124 + 24 * n + 12; }
};

TEST_F(UIComboBox, ChoosingAnItemShowsItsTextClosesTheListAndRaisesTheCallbackOnce)
{
    OvUIComboBox* combo = MakeCombo(ui.Root());
    EXPECT_FALSE(combo->list->visible);
    // The drop-down button opens it too.
    ClickAt(288, 110);
    ui.Tick(1.0f);
    ASSERT_TRUE(combo->list->visible && combo->list->enabled);

    // The item under the pointer shows its blue bar.
    ui.QueueMouseMove(150, ItemY(1), 0);
    Process();
    auto* beta = static_cast<OvUILabel*>(ui.FindComponent("Combo$List$Item 1"));
    ASSERT_NE(beta, nullptr);
    EXPECT_EQ(beta->transparent, 0);

    ClickAt(150, ItemY(1));
    EXPECT_STREQ(combo->text->text.Text(), "Beta");
    EXPECT_EQ(combo->GetSelectedIndex(), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(changed, combo);
    EXPECT_EQ(combo->list->visibilityFadeDirection, -1);  // closing
    EXPECT_EQ(combo->pixelRect.height, 24);
    ui.Tick(1.0f);
    EXPECT_FALSE(combo->list->visible);
    ui.QueueMouseMove(600, 600, 0);
    Process();
    EXPECT_EQ(beta->transparent, 1);
    EXPECT_EQ(changes, 1);
}

TEST_F(UIComboBox, AReleaseElsewhereClosesTheListWithoutAChoice)
{
    OvUIComboBox* combo = MakeCombo(ui.Root());
    combo->SelectIndex(2, -1);
    Open(combo);
    ClickAt(600, 600);
    EXPECT_EQ(combo->list->visibilityFadeDirection, -1);
    ui.Tick(1.0f);
    EXPECT_FALSE(combo->list->visible);
    EXPECT_EQ(changes, 0);
    EXPECT_STREQ(combo->text->text.Text(), "Gamma");
    EXPECT_EQ(combo->GetSelectedIndex(), 2);

    // Opening another combo box closes this one.
    auto* other = new OvUIComboBox(ui.Root(), "Other", RelX(100), RelY(300), RelX(200), 0.0f);
    other->AddItem("Only", 0, 0);
    Open(combo);
    ClickAt(150, 310);
    EXPECT_EQ(combo->list->visibilityFadeDirection, -1);
    EXPECT_EQ(other->list->visibilityFadeDirection, 1);
    EXPECT_EQ(changes, 0);
}

TEST_F(UIComboBox, SelectIndexFallsBackOnlyToAnItemThatExists)
{
    OvUIComboBox* combo = MakeCombo(ui.Root());
    struct Case
    {
        int32_t index, fallback, selected;
        const char* text;
    };
    const Case cases[] = {
        {1, 0, 1, "Beta"},  {5, 0, 0, "Alpha"}, {5, -1, -1, ""},
        {-1, 2, 2, "Gamma"}, {-3, -1, -1, ""},  {7, 9, -1, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.index) + " falling back to " + std::to_string(c.fallback));
        combo->SelectIndex(2, -1);
        combo->SelectIndex(c.index, c.fallback);
        EXPECT_EQ(combo->GetSelectedIndex(), c.selected);
        EXPECT_STREQ(combo->text->text.Text(), c.text);
    }
    EXPECT_EQ(changes, 0);  // selecting in code raises nothing
}

TEST_F(UIComboBox, SetItemsKeepsTheShownTextAndNumbersTheNewItemsFromZero)
{
    OvUIComboBox* combo = MakeCombo(ui.Root());
    combo->SelectIndex(2, -1);
    combo->SetItems({"One", "Two"});
    EXPECT_STREQ(combo->text->text.Text(), "Gamma");
    EXPECT_EQ(combo->GetSelectedIndex(), -1);
    EXPECT_EQ(combo->ItemCount(), 2);
    EXPECT_EQ(ui.FindComponent("Combo$List$Item 2"), nullptr);
    OvUILabel* two = combo->FindItem(1);
    ASSERT_NE(two, nullptr);
    EXPECT_STREQ(two->text->text.Text(), "Two");
    EXPECT_EQ(combo->list->pixelRect.height, 48);
    EXPECT_EQ(combo->openPixelHeight, 72);

    // The select flag of AddItem selects without the callback; the item keeps its value.
    OvUILabel* three = combo->AddItem("Three", 33, 1);
    EXPECT_EQ(combo->GetSelectedIndex(), 2);
    EXPECT_EQ(three->userData, 33u);
    EXPECT_EQ(three->GetScreenY(), 124 + 48);
    EXPECT_EQ(changes, 0);
}

namespace
{
OvUIComboBox* rebuilt = nullptr;
void RebuildOnChange(OvUIComponent* component)
{
    rebuilt = static_cast<OvUIComboBox*>(component);
    rebuilt->SetItems({"Fresh"});
}
}  // namespace

TEST_F(UIComboBox, TheSelectionCallbackMayReplaceTheItemsItWasRaisedFrom)
{
    OvUIComboBox* combo = MakeCombo(ui.Root());
    combo->OnSelectionChanged = RebuildOnChange;
    Open(combo);
    ClickAt(150, ItemY(0));
    EXPECT_EQ(rebuilt, combo);
    EXPECT_EQ(combo->ItemCount(), 1);
    EXPECT_STREQ(combo->text->text.Text(), "Alpha");
    EXPECT_EQ(combo->GetSelectedIndex(), -1);
}

TEST_F(UIComboBox, TheListNeedsATenthOfASecondToOpenAndCannotBeChosenFromBefore)
{
    OvUIComboBox* combo = MakeCombo(ui.Root());
    EXPECT_FLOAT_EQ(combo->list->fadeSpeed, 10.0f);
    ClickAt(150, 110);
    ui.Tick(0.05f);
    EXPECT_FALSE(combo->list->enabled);
    // Half faded in: a release over an item lands on the combo box, which closes the list again.
    ClickAt(150, ItemY(0));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(combo->list->visibilityFadeDirection, -1);

    ui.Tick(1.0f);
    ClickAt(150, 110);
    ui.Tick(0.05f);
    ui.Tick(0.05f);
    EXPECT_TRUE(combo->list->enabled);
    EXPECT_FLOAT_EQ(combo->list->visibilityFade, 1.0f);
}

TEST_F(UIComboBox, AToggleBringsTheComboBoxToTheFrontAndSizesItToTheList)
{
    auto* window = new OvUIComponent(ui.Root(), "Page");
    window->SetRect(0, 0, 1, 1);
    OvUIComboBox* combo = MakeCombo(window);
    // Built after the combo box, so in front of it, and over the list's area.
    pieces.Set("CoverPiece", 100, 200, 4, 4);
    auto* cover = new SkinnedComponent(window, "Cover", "CoverPiece", false);
    cover->SetRect(RelX(100), RelY(130), RelX(200), RelY(100));
    ASSERT_EQ(window->Children().front(), cover);
    EXPECT_EQ(combo->pixelRect.height, 24);

    Open(combo);
    EXPECT_EQ(window->Children().front(), combo);
    EXPECT_EQ(combo->pixelRect.height, 4 * 24);
    // Hit before the cover and drawn after it.
    ui.QueueMouseMove(150, ItemY(1), 0);
    Process();
    EXPECT_EQ(ui.Hover(), combo->FindItem(1));
    Render();
    const float coverLeft = 100 / 512.0f;
    size_t coverAt = host.images.size(), barAt = 0;
    for (size_t i = 0; i < host.images.size(); ++i)
    {
        if (host.images[i].left == coverLeft && host.images[i].texture)
            coverAt = i;
        if (!host.images[i].texture && host.images[i].y == 124 + 24)
            barAt = i;  // the hovered item's blue bar
    }
    ASSERT_LT(coverAt, host.images.size());
    EXPECT_GT(barAt, coverAt);

    // Closing: one row again, also when laid out again while the list fades out.
    ClickAt(288, 110);
    window->Relayout();
    EXPECT_EQ(combo->pixelRect.height, 24);
    ui.Tick(1.0f);
    window->Relayout();
    EXPECT_EQ(combo->pixelRect.height, 24);
    EXPECT_FLOAT_EQ(combo->relRect.height, RelY(24));
}

TEST_F(UIComboBox, WithoutTheButtonPieceTheRowsHaveNoHeightAndNothingBreaks)
{
    pieces.Set("ComboboxButton_Normal", 0, 0, 0, 0);
    OvUIComboBox* combo = MakeCombo(ui.Root());
    EXPECT_FLOAT_EQ(combo->rowHeight, 0.0f);
    EXPECT_EQ(combo->pixelRect.height, 0);
    combo->Toggle();
    ui.Tick(1.0f);
    EXPECT_EQ(combo->pixelRect.height, 0);
    Render();
    ClickAt(150, 100);
    combo->SelectIndex(0, -1);
    EXPECT_EQ(combo->GetSelectedIndex(), 0);
}

TEST_F(UIComboBox, BuildersTakeTheWidthFontFadeAndRowPlace)
{
    SetString("UI.Components.Setting", "x,100,200,300,999");
    SetInt("UI.Components.Setting$Font", 18);
    SetInt("UI.Components.Setting$DeltaY", 25);
    SetFloat("UI.Fade.ComboBox", 4.0f);
    OvUIComboBox* combo = ui.CreateComboBoxFromConfig("Setting", "", RecordChange);
    EXPECT_EQ(combo->GetScreenX(), 100);
    EXPECT_EQ(combo->GetScreenY(), 200);
    EXPECT_EQ(combo->pixelRect.width, 300);
    EXPECT_EQ(combo->pixelRect.height, 24);  // one row, whatever field 4 holds
    EXPECT_FLOAT_EQ(combo->fadeSpeed, 4.0f);
    EXPECT_FLOAT_EQ(combo->list->fadeSpeed, 4.0f);
    EXPECT_EQ(combo->OnSelectionChanged, RecordChange);
    OvUILabel* item = combo->AddItem("Item", 0, 0);
    EXPECT_EQ(combo->text->fontSize, 18);
    EXPECT_EQ(item->text->fontSize, 18);
    EXPECT_EQ(item->pixelRect.width, 300);

    OvUIComboBox* row = ui.CreateComboBoxRowFromConfig("Setting", "", 3, nullptr);
    EXPECT_STREQ(row->name.Text(), "Setting 3");
    EXPECT_EQ(row->GetScreenY(), 275);
    EXPECT_EQ(row->text->fontSize, 18);
    EXPECT_NE(ui.FindComponent("Setting 3$List"), nullptr);
    EXPECT_EQ(row->AddItem("x", 0, 1), row->selectedItem);
    EXPECT_EQ(row->GetSelectedIndex(), 0);  // the blank in the combo box's own name is not the last
}
}  // namespace
