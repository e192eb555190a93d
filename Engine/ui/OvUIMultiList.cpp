/*
 * Builds, fills, selects in and sorts a table whose cells are labels found again by name instead
 * of through a stored grid. SetColumns empties the table and builds the headers; AddRow then
 * copies each header's x and width into a new row of labels inside the scroll frame. A row's
 * number lives only in its cells' names, so removing and sorting rows means renaming and moving
 * labels. Mouse releases come back through the static handlers, which climb the parent chain to
 * the list. A change of rowCount is followed by ContentChanged, which passes the new height to the
 * scroll frame.
 */
#include "Engine/ui/OvUIMultiList.h"

#include <cstring>

#include "Engine/foundation/OvDebug.h"
#include "Engine/ui/OvUIButton.h"
#include "Engine/ui/OvUIMain.h"
#include "Engine/ui/OvUIRect.h"
#include "Engine/ui/OvUIScrollBar.h"
#include "Engine/ui/OvUIScrollFrame.h"
#include "Engine/ui/OvUIText.h"

namespace
{
// Width of a column that has a title but no entry in columnWidths: 30 of the 1024 reference
// pixels, about 0.029.
constexpr float kDefaultColumnWidth = 30.0f / OvUIMain::kReferenceWidth;
constexpr float kTextOffset = 6.0f / OvUIMain::kReferenceWidth;
constexpr int32_t kLeftMiddle = 4;

// Takes its text by value, so the caller's string stays as it was and calls can nest: "List$" with
// 2, then "$" and 5, gives "List$2$5".
OvString WithNumber(OvString text, int32_t number)
{
    text.AppendNumber(static_cast<uint32_t>(number), 1, 10, true);
    return text;
}

// The number after the last "$" of a part's name: its row (cells) or column (headers).
int32_t TrailingNumber(const OvUIComponent* part)
{
    // For the cell "List$2$5" this is 5, its row; for the header "List$2" it is 2, its column.
    return part->name.FieldFromEnd('$', 0).ToInt(10);
}

float HeaderHeight()
{
    // The atlas piece's pixel height becomes a fraction of 768 and is then scaled to the UI box:
    // 24 pixels give 0.03125 times mappingScaleY.
    const OvUIMain& ui = OvUIMain::Get();
    return ui.ScreenToBoxHeight(static_cast<float>(ui.GetAtlasEntry("MultiListHeaderButton_Normal").height) /
                                OvUIMain::kReferenceHeight);
}

void SetTextStyle(OvUIText& text, const OvString& fontName, int32_t fontSize)
{
    // Headers and cells share this style, so a title and the texts under it start at the same
    // 6-pixel inset. The font fields are in place before UpdateFont runs.
    text.fontName = fontName;
    text.fontSize = fontSize;
    text.UpdateFont();
    text.flags = kLeftMiddle;
    text.SetOffsetX(kTextOffset);
}

// Byte-wise on unsigned bytes: -1, 0 or 1.
int CompareBytes(const OvString& a, const OvString& b)
{
    // Only the shared length is compared, which keeps memcmp inside both texts. When that part is
    // equal the shorter text comes first, as "ab" before "abc".
    const int32_t shorter = a.Length() < b.Length() ? a.Length() : b.Length();
    const int result = std::memcmp(a.Text(), b.Text(), static_cast<size_t>(shorter));
    if (result != 0)
        return result < 0 ? -1 : 1;
    return a.Length() == b.Length() ? 0 : (a.Length() < b.Length() ? -1 : 1);
}

// Whether the row of key `row` goes before the entry of key `entry`.
bool GoesBefore(const OvString& row, const OvString& entry, bool numeric, bool ascending)
{
    // More digits mean a larger number, so "9" goes before "10" ascending although its first byte
    // is higher. This holds only without leading zeros: "007" would count as larger than "10".
    if (numeric && row.Length() != entry.Length())
        return ascending ? row.Length() < entry.Length() : row.Length() > entry.Length();
    const int order = CompareBytes(row, entry);
    // The strict test leaves a later equal row behind the earlier one; the >= of the descending
    // case puts it in front, which reverses ties.
    return ascending ? order < 0 : order >= 0;
}
}  // namespace

OvUIMultiList::OvUIMultiList(OvUIComponent* parent, const OvString& name, float x, float y, float width,
                             float height, const std::vector<float>& widths)
    : OvUIComponent(parent, name), columnWidths(widths)
{
    // Set first: the scroll frame's place and the SetRect call below both use it.
    headerHeight = HeaderHeight();
    scrollFrame = new OvUIScrollFrame(this, name.ConcatText("$ScrollFrame"), 0.0f, headerHeight, width,
                                      height - headerHeight);
    frame = new OvUINinePartRect(this, "MultiList", 0.0f, 0.0f, width, height);
    splitter = new OvUIRect(this, "HeaderBarSplitterNormal", 0.0f, 0.0f, 0.0f, 0.0f, false);
    // Runs last because it dereferences the scroll frame, the frame and the splitter. It also
    // gives the splitter its real size.
    SetRect(x, y, width, height);
}

OvUIMultiList::~OvUIMultiList()
{
    // The list lays out, draws and deletes these two itself.
    delete frame;
    delete splitter;
}

float OvUIMultiList::RowHeight() const
{
    // Worked out from fontSize on each call, 14 / 768 or about 0.018 by default. Settle fontSize
    // before adding rows, since cells already built keep their old height.
    return static_cast<float>(fontSize) / OvUIMain::kReferenceHeight;
}

OvString OvUIMultiList::CellName(int32_t column, int32_t row) const
{
    return WithNumber(WithNumber(name.ConcatText("$"), column).ConcatText("$"), row);
}

OvString OvUIMultiList::HeaderName(int32_t column) const
{
    return WithNumber(name.ConcatText("$"), column);
}

void OvUIMultiList::SetRect(float x, float y, float width, float height)
{
    // The parts are placed relative to the list, so x and y go to the base class only.
    frame->SetRect(0.0f, 0.0f, width, height);
    const float splitterWidth = static_cast<float>(splitter->normal.width) / OvUIMain::kReferenceWidth;
    splitter->SetRect(0.0f, 0.0f, splitterWidth, height);
    // The view starts under the headers: a list 0.5 high with headers of 0.03 leaves 0.47 for the
    // rows.
    scrollFrame->SetViewRect(0.0f, headerHeight, width, height - headerHeight);
    scrollFrame->SetContentWidth(width);  // never wider than the view: no horizontal bar
    OvUIComponent::SetRect(x, y, width, height);
}

void OvUIMultiList::Layout()
{
    OvUIComponent::Layout();
    // Null while the constructor builds the parts.
    if (frame)
        frame->Layout();
    if (splitter)
        splitter->Layout();
    if (scrollFrame)
        scrollFrame->Layout();
}

void OvUIMultiList::Render()
{
    if (!OvUIMain::Get().IsDrawnInCurrentLayer(this))
        return;
    if (drawFrame)
        frame->Render();
    RenderChildren();
    // Over the headers and the cells, at every boundary between columns.
    float x = 0.0f;
    // Copied before the loop because one splitter is moved to each boundary in turn. Widths of
    // 0.1, 0.2 and 0.3 draw it at 0.1 and 0.3, with none after the last column.
    const OvUIRelativeRect piece = splitter->relRect;
    for (size_t i = 0; i + 1 < columnWidths.size(); ++i)
    {
        x += columnWidths[i];
        splitter->SetRect(x, piece.y, piece.width, piece.height);
        splitter->Render();
    }
}

void OvUIMultiList::SetColumns(const std::vector<OvString>& titles, const std::vector<uint8_t>& numeric)
{
    OvUIMain& ui = OvUIMain::Get();
    columnTitles.clear();
    numericColumns.clear();
    // The cells go, and with them the selection and the rows: new rows start again at row 0.
    selectedCells.clear();
    selectedTexts.clear();
    // The loop ends because DestroyNow takes the component out of its parent's children at once,
    // even when the deletion itself waits for a running handler.
    while (!scrollFrame->children.empty())
        ui.DestroyNow(scrollFrame->children.front());
    rowCount = 0;
    ContentChanged();

    headerHeight = HeaderHeight();
    float x = 0.0f;
    for (size_t i = 0; i < titles.size(); ++i)
    {
        const int32_t column = static_cast<int32_t>(i);
        columnTitles.push_back(titles[i]);
        numericColumns.push_back(i < numeric.size() ? numeric[i] : 0);
        const float width = i < columnWidths.size() ? columnWidths[i] : kDefaultColumnWidth;
        OvUIButton* header = OvUICreateOwnedSkinButton(this, HeaderName(column), titles[i], "MultiListHeaderButton");
        header->SetRect(x, 0.0f, width, headerHeight);
        SetTextStyle(*header->caption, fontName, fontSize);
        header->OnMouseUp = HeaderReleased;
        header->enabled = headersEnabled;
        x += width;
    }
    // Headers of an earlier, longer set of columns would stay over the new ones.
    DestroyHeadersFrom(ColumnCount());
}

void OvUIMultiList::DestroyHeadersFrom(int32_t column)
{
    OvUIMain& ui = OvUIMain::Get();
    for (;; ++column)
    {
        OvUIComponent* header = ui.FindComponent(HeaderName(column));
        // Stops at the first number without a header of this list, so headers must be numbered
        // without gaps. The parent test spares a component of another owner that holds the same
        // name.
        if (!header || header->parent != this)
            return;
        ui.DestroyNow(header);
    }
}

void OvUIMultiList::ContentChanged()
{
    // Twenty rows of size 14 make 280 / 768, about 0.365.
    contentHeight = static_cast<float>(rowCount) * RowHeight();
    scrollFrame->SetContentHeight(contentHeight);
}

void OvUIMultiList::AddRow(const std::vector<OvString>& texts, const std::vector<std::uintptr_t>& values)
{
    OvUIMain& ui = OvUIMain::Get();
    const float rowHeight = RowHeight();
    for (int32_t column = 0; column < ColumnCount(); ++column)
    {
        const size_t at = static_cast<size_t>(column);
        OvUIRelativeRect place;
        if (OvUIComponent* header = ui.FindComponent(HeaderName(column)))
            place = header->relRect;
        else
            OvDebugTrace("UI: list \"%s\" has no header %d; its cell has no width\n", name.Text(), column);
        auto* cell = new OvUILabel(scrollFrame, CellName(column, rowCount), at < texts.size() ? texts[at] : OvString(),
                                   place.x, static_cast<float>(rowCount) * rowHeight, place.width, rowHeight, 0, 0.0f,
                                   0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        SetTextStyle(*cell->text, fontName, fontSize);
        cell->OnMouseUp = CellReleased;
        cell->OnDoubleClick = OnDoubleClick;  // as it is now: later changes reach later rows only
        // Wheel moves, keys and releases reach the scroll frame and, through it, the list.
        cell->bubbleMouseMove = 1;
        cell->bubbleKeyDown = 1;
        cell->bubbleMouseUp = 1;
        cell->userData = at < values.size() ? values[at] : 0;
    }
    // Raised only after the loop, because the new cells take their names and y from the old count:
    // with two rows present, the new one is row 2 and starts at 28 / 768 for size 14.
    ++rowCount;
    ContentChanged();
}

OvUILabel* OvUIMultiList::GetCell(int32_t column, int32_t row)
{
    // The registry covers the whole UI, so the parent test rejects a component elsewhere that
    // bears the same name.
    OvUIComponent* component = OvUIMain::Get().FindComponent(CellName(column, row));
    if (!component || component->parent != scrollFrame)
        return nullptr;
    return dynamic_cast<OvUILabel*>(component);
}

void OvUIMultiList::SetCellText(const OvString& text, int32_t column, int32_t row)
{
    // Only the label changes: selectedTexts keeps the text copied at selection, and a sorted list
    // is not sorted again.
    if (OvUILabel* cell = GetCell(column, row))
        cell->text->text = text;
}

void OvUIMultiList::ClearSelection()
{
    // Follows the stored pointers, so the selection must be emptied before its cells are
    // destroyed, as SetColumns and RemoveSelectedRow do.
    for (OvUILabel* cell : selectedCells)
        cell->transparent = 1;
    selectedCells.clear();
    selectedTexts.clear();
}

void OvUIMultiList::SelectCell(int32_t column, int32_t row)
{
    if (OvUILabel* cell = GetCell(column, row))
        SelectRowOf(cell);
}

void OvUIMultiList::SelectRowOf(OvUILabel* cell)
{
    const int32_t row = TrailingNumber(cell);
    for (int32_t column = 0; column < ColumnCount(); ++column)
    {
        OvUILabel* rowCell = GetCell(column, row);
        // Without whole-row selection only the cell itself is highlighted.
        if (!rowCell || (!rowSelection && rowCell != cell))
            continue;
        // The highlight is an opaque label in selectionColor; ClearSelection undoes it through the
        // transparent flag alone and leaves baseColor.
        rowCell->transparent = 0;
        rowCell->baseColor = selectionColor;
        selectedCells.push_back(rowCell);
        selectedTexts.push_back(rowCell->text->text);
    }
}

OvUILabel* OvUIMultiList::GetFirstSelectedCell() const
{
    return selectedCells.empty() ? nullptr : selectedCells.front();
}

int32_t OvUIMultiList::GetSelectedRow() const
{
    // Read from the cell's present name, so after a sort it gives the row's new place without any
    // update of the selection.
    return selectedCells.empty() ? -1 : TrailingNumber(selectedCells.front());
}

void OvUIMultiList::RemoveSelectedRow()
{
    const int32_t removed = GetSelectedRow();
    if (removed < 0)
        return;
    // The cells about to go are the highlighted ones.
    selectedCells.clear();
    selectedTexts.clear();
    OvUIMain& ui = OvUIMain::Get();
    for (int32_t column = 0; column < ColumnCount(); ++column)
        ui.DestroyNow(GetCell(column, removed));
    // Rows must go in rising order, each taking the name the row before it has just given up: with
    // row 1 of four removed, row 2 becomes 1, then row 3 becomes 2. Each cell also moves up by its
    // own height.
    for (int32_t row = removed + 1; row < rowCount; ++row)
        for (int32_t column = 0; column < ColumnCount(); ++column)
        {
            OvUILabel* cell = GetCell(column, row);
            if (!cell)
                continue;
            cell->Rename(CellName(column, row - 1));
            const OvUIRelativeRect place = cell->relRect;
            cell->SetRect(place.x, place.y - place.height, place.width, place.height);
        }
    --rowCount;
    ContentChanged();
}

void OvUIMultiList::SetColumnEnabled(uint8_t enabledFlag, int32_t column)
{
    // Reaches existing cells only; nothing is stored for rows added later.
    for (int32_t row = 0; row < rowCount; ++row)
        if (OvUILabel* cell = GetCell(column, row))
            cell->enabled = enabledFlag;
}

void OvUIMultiList::SetHeadersEnabled(uint8_t enabledFlag)
{
    // Kept so that SetColumns can give the same state to headers it builds later.
    headersEnabled = enabledFlag;
    OvUIMain& ui = OvUIMain::Get();
    for (int32_t column = 0; column < ColumnCount(); ++column)
        if (OvUIComponent* header = ui.FindComponent(HeaderName(column)))
            header->enabled = enabledFlag;
}

OvString OvUIMultiList::SortKey(int32_t column, int32_t row)
{
    // A missing cell sorts as an empty text, which comes first when ascending.
    OvUILabel* cell = GetCell(column, row);
    return cell ? cell->text->text : OvString();
}

void OvUIMultiList::SortByColumn(int32_t column, uint8_t numeric)
{
    // The first sort is ascending, as sortColumn starts at -1. The direction is updated even when
    // the list has no rows.
    ascending = column == sortColumn ? !ascending : 1;
    sortColumn = column;
    if (rowCount <= 0)
        return;

    // Insertion from the front: a row goes before the first entry it beats, else at the end.
    std::vector<int32_t> order{0};
    // keys[i] is the text of row order[i], so both vectors must take each insertion at the same
    // index.
    std::vector<OvString> keys{SortKey(column, 0)};
    for (int32_t row = 1; row < rowCount; ++row)
    {
        const OvString key = SortKey(column, row);
        size_t at = 0;
        // Numeric and ascending, the keys "10", "9", "2" turn order from {0} into {1, 0} and then
        // {2, 1, 0}. Compared as text they end as {0, 2, 1}.
        while (at < order.size() && !GoesBefore(key, keys[at], numeric != 0, ascending != 0))
            ++at;
        order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), row);
        keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(at), key);
    }

    // Two passes, so no name is held twice: temporary names first, then the final ones.
    OvUIMain& ui = OvUIMain::Get();
    const float rowHeight = RowHeight();
    auto temporaryName = [this](int32_t place, int32_t cellColumn) {
        // Place comes before column here, the reverse of CellName, so between the passes a cell's
        // last number is not its row.
        return WithNumber(WithNumber(name.ConcatText("TMPName$"), place).ConcatText("$"), cellColumn);
    };
    for (int32_t each = 0; each < ColumnCount(); ++each)
        for (size_t place = 0; place < order.size(); ++place)
        {
            // Still found under its old row number. The y is settled in this pass, so the second
            // one only renames.
            OvUILabel* cell = GetCell(each, order[place]);
            if (!cell)
                continue;
            cell->Rename(temporaryName(static_cast<int32_t>(place), each));
            const OvUIRelativeRect rect = cell->relRect;
            cell->SetRect(rect.x, static_cast<float>(place) * rowHeight, rect.width, rect.height);
        }
    for (int32_t each = 0; each < ColumnCount(); ++each)
        for (size_t place = 0; place < order.size(); ++place)
            if (OvUIComponent* cell = ui.FindComponent(temporaryName(static_cast<int32_t>(place), each)))
                cell->Rename(CellName(each, static_cast<int32_t>(place)));
}

void OvUIMultiList::HeaderReleased(int32_t, OvUIComponent* component)
{
    auto* list = dynamic_cast<OvUIMultiList*>(component->parent);
    if (!list)
        return;
    const int32_t column = TrailingNumber(component);
    const size_t at = static_cast<size_t>(column);
    list->SortByColumn(column, at < list->numericColumns.size() ? list->numericColumns[at] : 0);
}

void OvUIMultiList::CellReleased(int32_t, OvUIComponent* component)
{
    // A cell's parent is the scroll frame, whose parent is the list.
    OvUIComponent* frameOfCell = component->parent;
    auto* list = frameOfCell ? dynamic_cast<OvUIMultiList*>(frameOfCell->parent) : nullptr;
    auto* cell = dynamic_cast<OvUILabel*>(component);
    if (!list || !cell)
        return;
    // Cleared first because SelectRowOf only adds to the selection.
    list->ClearSelection();
    list->SelectRowOf(cell);
}
