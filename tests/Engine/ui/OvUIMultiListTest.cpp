// The multi-column list on the fake host: built from its keys, driven through the input queue.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/ui/OvUIButton.h"
#include "Engine/ui/OvUIMultiList.h"
#include "Engine/ui/OvUIScrollBar.h"
#include "Engine/ui/OvUIScrollFrame.h"
#include "Engine/ui/OvUIText.h"
#include "UIListTestSupport.h"

namespace
{
std::vector<int32_t> rowsSeenOnRelease;
std::vector<int32_t> keysSeen;
int doubleClicks = 0;

void RecordRelease(int32_t, OvUIComponent* component)
{
    rowsSeenOnRelease.push_back(static_cast<OvUIMultiList*>(component)->GetSelectedRow());
}
void RecordKey(int32_t key, OvUIComponent*) { keysSeen.push_back(key); }
void CountDoubleClick(OvUIComponent*) { ++doubleClicks; }

// "Scores" at (100, 96), 400 x 312 pixels: headers 24 high over a view of 288 (12 rows of 24),
// columns of 200 and 100 pixels.
class UIMultiLists : public UIListTest
{
protected:
    void SetUp() override
    {
        UIListTest::SetUp();
        rowsSeenOnRelease.clear();
        keysSeen.clear();
        doubleClicks = 0;
        SetString("UI.Components.Scores", "x,100,96,400,312,0");
        SetString("UI.Components.Scores$ColumnWidths", "200,100,0,60");
        SetInt("UI.Components.Scores$Font", 24);
    }
    OvUIMultiList* Build(const std::vector<std::vector<const char*>>& rows, const std::vector<uint8_t>& numeric = {})
    {
        OvUIMultiList* built = ui.CreateMultiListFromConfig("Scores", "");
        built->SetColumns({"Name", "Points"}, numeric);
        std::uintptr_t value = 1;
        for (const auto& row : rows)
        {
            std::vector<OvString> texts(row.begin(), row.end());
            built->AddRow(texts, {value, value * 10});
            ++value;
        }
        return built;
    }
    // The texts of a column from the top row down.
    std::vector<std::string> Column(OvUIMultiList* list, int32_t column)
    {
        std::vector<std::string> texts;
        for (int32_t row = 0; row < list->rowCount; ++row)
        {
            OvUILabel* cell = list->GetCell(column, row);
            texts.push_back(cell ? cell->text->text.Text() : "<none>");
        }
        return texts;
    }
    // The screen centre of a cell row (the list unscrolled) and of a header.
    static int32_t RowY(int32_t row) { return 96 + 24 + row * 24 + 12; }
    static int32_t HeaderX(int32_t column) { return column == 0 ? 200 : 350; }
};

TEST_F(UIMultiLists, TheBuilderReadsWidthsUpToTheFirstZeroTheFontAndTheRowColour)
{
    SetInt("UI.List.SelectedColor", static_cast<int32_t>(0xFF112233u));
    struct Case
    {
        const char* value;
        uint32_t colour;
    };
    for (const Case c : {Case{"x,100,96,400,312,0", 0xFF112233u}, Case{"x,100,96,400,312,#8000FF00", 0x8000FF00u}})
    {
        SetString("UI.Components.Scores", c.value);
        OvUIMultiList* list = ui.CreateMultiListFromConfig("Scores", "");
        EXPECT_EQ(OvUIColorToArgb(list->selectionColor), c.colour) << c.value;
        ASSERT_EQ(list->columnWidths.size(), 2u);
        EXPECT_FLOAT_EQ(list->columnWidths[1], RelX(100));
        EXPECT_EQ(list->fontSize, 24);
        EXPECT_EQ(list->scrollFrame->viewPixels.y, 24);
        EXPECT_EQ(list->scrollFrame->viewPixels.height, 288);
    }
}

TEST_F(UIMultiLists, WithoutColumnWidthsOnlyTheFrameIsDrawn)
{
    SetString("UI.Components.Scores$ColumnWidths", "0,50");
    OvUIMultiList* list = ui.CreateMultiListFromConfig("Scores", "");
    EXPECT_TRUE(list->columnWidths.empty());
    list->AddRow({"lost"});  // no columns: no cells
    EXPECT_EQ(list->GetCell(0, 0), nullptr);
    Render();
    EXPECT_EQ(host.images.size(), 9u);  // the nine frame pieces, no splitter, no header
}

TEST_F(UIMultiLists, CellsAreLabelsNamedByColumnAndRowUnderTheHeaders)
{
    OvUIMultiList* list = Build({{"Ann", "9"}, {"Bob", "12"}});
    OvUILabel* cell = list->GetCell(1, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(ui.FindComponent("Scores$1$1"), cell);
    EXPECT_EQ(cell->parent, list->scrollFrame);
    EXPECT_EQ(cell->GetScreenX(), 300);
    EXPECT_EQ(cell->GetScreenY(), 96 + 24 + 24);
    EXPECT_EQ(cell->pixelRect.width, 100);
    EXPECT_EQ(cell->pixelRect.height, 24);
    EXPECT_EQ(cell->userData, 20u);
    EXPECT_EQ(cell->text->flags, 4);
    EXPECT_EQ(cell->text->fontSize, 24);
    EXPECT_EQ(ui.FindComponent("Scores$1")->enabled, 0);  // headers start disabled
    EXPECT_EQ(list->GetCell(2, 0), nullptr);
    list->SetCellText("Bea", 0, 1);
    list->SetCellText("nobody", 0, 7);
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"Ann", "Bea"}));
}

TEST_F(UIMultiLists, SortingOrdersNumbersByLengthAndTextsByBytes)
{
    struct Case
    {
        uint8_t numeric;
        std::vector<std::string> ascending;
        std::vector<std::string> descending;
    };
    const Case cases[] = {
        {1, {"9", "10", "100"}, {"100", "10", "9"}},
        {0, {"10", "100", "9"}, {"9", "100", "10"}},
    };
    for (const Case& c : cases)
    {
        OvUIMultiList* list = Build({{"a", "100"}, {"b", "9"}, {"c", "10"}});
        list->SortByColumn(1, c.numeric);
        EXPECT_EQ(Column(list, 1), c.ascending) << int(c.numeric);
        list->SortByColumn(1, c.numeric);
        EXPECT_EQ(Column(list, 1), c.descending) << int(c.numeric);
        // Whole rows move: names, places and values.
        for (int32_t row = 0; row < list->rowCount; ++row)
        {
            OvUILabel* name = list->GetCell(0, row);
            OvUILabel* points = list->GetCell(1, row);
            EXPECT_EQ(name->userData * 10, points->userData);
            EXPECT_EQ(name->GetScreenY(), 96 + 24 + row * 24);
        }
    }
}

TEST_F(UIMultiLists, EqualKeysKeepTheirOrderAscendingAndReverseDescending)
{
    OvUIMultiList* list = Build({{"b", "0"}, {"a", "1"}, {"b", "2"}, {"a", "3"}});
    list->SortByColumn(0, 0);
    EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"1", "3", "0", "2"}));
    list->SortByColumn(0, 0);
    EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"2", "0", "3", "1"}));
}

TEST_F(UIMultiLists, EnabledHeadersSortAndTheSameHeaderAgainReverses)
{
    OvUIMultiList* list = Build({{"b", "2"}, {"c", "1"}, {"a", "3"}}, {0, 1});
    Release(HeaderX(0), 108);
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"b", "c", "a"}));  // disabled: nothing
    EXPECT_EQ(list->sortColumn, -1);

    list->SetHeadersEnabled(1);
    Release(HeaderX(0), 108);
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"a", "b", "c"}));
    Release(HeaderX(0), 108);
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"c", "b", "a"}));
    Release(HeaderX(1), 108);
    EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(list->ascending, 1);
}

TEST_F(UIMultiLists, AReleaseOnACellSelectsItsRowBeforeTheListSeesIt)
{
    OvUIMultiList* list = Build({{"Ann", "9"}, {"Bob", "12"}, {"Cy", "7"}});
    list->OnMouseUp = RecordRelease;
    list->OnKeyDown = RecordKey;
    list->OnKeyUp = RecordKey;
    Release(150, RowY(2));
    EXPECT_EQ(rowsSeenOnRelease, std::vector<int32_t>{2});
    ASSERT_EQ(list->selectedCells.size(), 2u);
    EXPECT_EQ(list->GetFirstSelectedCell(), list->GetCell(0, 2));
    EXPECT_EQ(list->selectedTexts[1], OvString("7"));
    OvUILabel* points = list->GetCell(1, 2);
    EXPECT_EQ(points->transparent, 0);
    EXPECT_EQ(OvUIColorToArgb(points->baseColor), OvUIColorToArgb(list->selectionColor));

    // Keys pressed on the focused cell reach the list; their releases do not.
    ui.QueueKeyDown(28);
    ui.QueueKeyUp(28);
    Process();
    EXPECT_EQ(keysSeen, std::vector<int32_t>{28});

    Release(350, RowY(0));
    EXPECT_EQ(list->GetSelectedRow(), 0);
    EXPECT_EQ(points->transparent, 1);

    // A disabled column is not hit: the release reaches the list through the frame, selecting nothing.
    list->SetColumnEnabled(0, 0);
    Release(150, RowY(1));
    EXPECT_EQ(list->GetSelectedRow(), 0);
    EXPECT_EQ(rowsSeenOnRelease.size(), 3u);
}

TEST_F(UIMultiLists, WithoutRowSelectionAReleaseSelectsOnlyItsCell)
{
    OvUIMultiList* list = Build({{"Ann", "9"}, {"Bob", "12"}});
    list->rowSelection = 0;
    list->OnMouseUp = RecordRelease;
    Release(350, RowY(1));
    ASSERT_EQ(list->selectedCells.size(), 1u);
    EXPECT_EQ(list->GetFirstSelectedCell(), list->GetCell(1, 1));
    EXPECT_EQ(list->GetSelectedRow(), 1);
    EXPECT_EQ(list->GetCell(0, 1)->transparent, 1);
    EXPECT_EQ(rowsSeenOnRelease, std::vector<int32_t>{1});
}

TEST_F(UIMultiLists, SelectionMovesWithItsRowWhenSorting)
{
    OvUIMultiList* list = Build({{"b", "1"}, {"c", "2"}, {"a", "3"}});
    list->SelectCell(0, 2);
    list->SortByColumn(0, 0);
    EXPECT_EQ(list->GetSelectedRow(), 0);
    EXPECT_EQ(list->GetCell(1, 0)->transparent, 0);
}

TEST_F(UIMultiLists, RemovingTheSelectedRowClosesTheGap)
{
    OvUIMultiList* list = Build({{"Ann", "1"}, {"Bob", "2"}, {"Cy", "3"}, {"Di", "4"}});
    list->RemoveSelectedRow();  // nothing selected: nothing removed
    EXPECT_EQ(list->GetSelectedRow(), -1);
    EXPECT_EQ(list->rowCount, 4);

    list->SelectCell(0, 1);
    list->RemoveSelectedRow();
    EXPECT_EQ(list->rowCount, 3);
    EXPECT_EQ(list->GetFirstSelectedCell(), nullptr);
    EXPECT_EQ(list->GetSelectedRow(), -1);
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"Ann", "Cy", "Di"}));
    EXPECT_EQ(list->GetCell(1, 2)->userData, 40u);
    EXPECT_EQ(list->GetCell(0, 2)->GetScreenY(), 96 + 24 + 48);
    EXPECT_EQ(ui.FindComponent("Scores$0$3"), nullptr);
    EXPECT_EQ(list->scrollFrame->pixelRect.height, 72);
}

TEST_F(UIMultiLists, DoubleClicksReachOnlyRowsAddedAfterTheCallbackWasSet)
{
    OvUIMultiList* list = Build({{"early", "1"}});
    list->OnDoubleClick = CountDoubleClick;
    list->AddRow({"late", "2"});
    for (int32_t row : {0, 1})
    {
        WheelMove(150, RowY(row), 0);
        ui.QueueDoubleClick();
        Process();
    }
    EXPECT_EQ(doubleClicks, 1);
}

TEST_F(UIMultiLists, NewColumnsStartTheRowsAgainAtRowZero)
{
    OvUIMultiList* list = Build({{"Ann", "1"}, {"Bob", "2"}, {"Cy", "3"}});
    list->SelectCell(0, 2);
    list->SetColumns({"Only"});
    EXPECT_EQ(list->rowCount, 0);
    EXPECT_EQ(list->GetSelectedRow(), -1);
    EXPECT_EQ(ui.FindComponent("Scores$1"), nullptr);  // the old second header went too
    list->AddRow({"first"});
    ASSERT_NE(list->GetCell(0, 0), nullptr);
    EXPECT_EQ(list->GetCell(0, 0)->GetScreenY(), 96 + 24);
    EXPECT_EQ(list->scrollFrame->pixelRect.height, 24);
}

TEST_F(UIMultiLists, WheelStepsOverRowsAndOverTheThumbScrollALongList)
{
    std::vector<std::vector<const char*>> rows(40, {"row", "0"});
    OvUIMultiList* list = Build(rows);
    OvUIVScrollBar* bar = list->scrollFrame->verticalBar;
    ASSERT_EQ(bar->visible, 1);
    EXPECT_EQ(bar->GetScreenX(), 500 - 18);
    WheelMove(150, RowY(3), -1);
    EXPECT_FLOAT_EQ(bar->position, 0.1f);
    ui.QueueWheel(-120);
    Process();
    EXPECT_FLOAT_EQ(bar->position, 0.22f);
    WheelMove(bar->thumb->GetScreenX() + 9, bar->thumb->GetScreenY() + 24, -1);
    EXPECT_FLOAT_EQ(bar->position, 0.32f);
    // 40 rows of 24 pixels seen through 288.
    EXPECT_EQ(list->GetCell(0, 0)->GetScreenY(), 96 + 24 - static_cast<int32_t>(672 * bar->position));

    list->AddRow({"one more", "1"});
    EXPECT_EQ(bar->position, 0.0f);  // every added row scrolls back to the top
}
}  // namespace
