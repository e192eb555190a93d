#pragma once

#include <cstdint>
#include <vector>

#include "Engine/foundation/OvString.h"
#include "Engine/ui/OvUIComponent.h"

class OvUILabel;
class OvUINinePartRect;
class OvUIRect;
class OvUIScrollFrame;

// A table: header buttons "<name>$<column>" over a scroll frame "<name>$ScrollFrame" holding one
// label per cell, a nine-part "MultiList" frame around everything and a splitter at every column
// boundary. Cells are found by name, "<name>$<column>$<row>" (decimal from 0), so the list keeps
// no table of them; list names therefore hold no "$". A click on a cell selects its whole row and
// passes on to the list's OnMouseUp; a click on an enabled header sorts by that column, a second
// one reverses the order. Headers are disabled until SetHeadersEnabled. Rows are font size / 768
// high (14 until the builder sets the size).
class OvUIMultiList : public OvUIComponent
{
public:
    OvUIMultiList(OvUIComponent* parent, const OvString& name, float x, float y, float width, float height,
                  const std::vector<float>& columnWidths);
    ~OvUIMultiList() override;

    void SetRect(float x, float y, float width, float height) override;
    void Layout() override;
    void Render() override;

    // New header buttons, one per title; `numeric` flags compare a column as numbers when sorting
    // (missing flags are 0). Every row goes: cells, selection and count.
    void SetColumns(const std::vector<OvString>& titles, const std::vector<uint8_t>& numeric = {});
    // A row of cells, one text per column (missing texts are empty) and each cell's userData from
    // `values` (missing values are 0). Nothing is built before SetColumns.
    void AddRow(const std::vector<OvString>& texts = {}, const std::vector<std::uintptr_t>& values = {});
    OvUILabel* GetCell(int32_t column, int32_t row);
    // Nothing when the cell does not exist.
    void SetCellText(const OvString& text, int32_t column, int32_t row);
    void ClearSelection();
    // Adds the cell's row to the selection without clearing it first.
    void SelectCell(int32_t column, int32_t row);
    OvUILabel* GetFirstSelectedCell() const;
    // -1 when nothing is selected.
    int32_t GetSelectedRow() const;
    // Later rows move up into the gap; nothing when nothing is selected.
    void RemoveSelectedRow();
    void SetColumnEnabled(uint8_t enabledFlag, int32_t column);
    void SetHeadersEnabled(uint8_t enabledFlag);
    // The same column again reverses the order. Equal keys keep their row order ascending and come
    // out reversed descending; numeric columns order by key length first (non-negative integers).
    void SortByColumn(int32_t column, uint8_t numeric);

    int32_t ColumnCount() const { return static_cast<int32_t>(columnTitles.size()); }
    float RowHeight() const;
    OvString CellName(int32_t column, int32_t row) const;
    OvString HeaderName(int32_t column) const;

    std::vector<float> columnWidths;
    OvUIScrollFrame* scrollFrame = nullptr;
    float headerHeight = 0.0f;
    OvUINinePartRect* frame = nullptr;
    OvUIRect* splitter = nullptr;
    std::vector<OvUILabel*> selectedCells;  // in column order
    std::vector<OvString> selectedTexts;
    uint8_t rowSelection = 1;  // 0: a click selects the one cell
    std::vector<OvString> columnTitles;
    std::vector<uint8_t> numericColumns;
    int32_t rowCount = 0;
    int32_t fontSize = 14;
    OvString fontName = "*";
    float contentHeight = 0.0f;
    uint8_t headersEnabled = 0;
    uint8_t ascending = 1;
    int32_t sortColumn = -1;
    OvUIColor selectionColor = {1.0f, 0.0f, 0.0f, 1.0f};
    uint8_t drawFrame = 1;

private:
    static void HeaderReleased(int32_t button, OvUIComponent* component);
    static void CellReleased(int32_t button, OvUIComponent* component);

    void SelectRowOf(OvUILabel* cell);
    void DestroyHeadersFrom(int32_t column);
    void ContentChanged();
    OvString SortKey(int32_t column, int32_t row);
};
