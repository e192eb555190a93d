#pragma once

#include <cstdint>
#include <vector>

#include "Engine/foundation/OvString.h"
#include "Engine/ui/OvUIComponent.h"

class OvUIButton;
class OvUILabel;
class OvUIRect;
class OvUIText;
class OvUIWindow;

// A one-line drop-down selector: a field ("ComboboxEditLeft", "ComboboxEditMiddle") showing the
// chosen item's text, a drop-down button "<name>$Button" at its right end and a list window
// "<name>$List" below it. The list is topmost, has no title and fades in and out; its items are
// labels "<name>$List$Item <n>", numbered from 0 in the order of adding, that show a blue bar
// while the pointer is over them. The row height is the atlas height of "ComboboxButton_Normal"
// (fixed when the combo box is built); the combo box is one row high while the list is closed and
// (items + 1) rows while it is open, so its own rectangle covers the open list.
//
// A release on the button or the field opens or closes the list; a release on an item chooses it,
// closes the list and raises OnSelectionChanged; a release anywhere else closes it. Selecting in
// code raises nothing.
class OvUIComboBox : public OvUIComponent
{
public:
    OvUIComboBox(OvUIComponent* parent, const OvString& name, float x, float y, float width, float height);
    ~OvUIComboBox() override;

    // Also the list window's.
    void SetFadeSpeed(float speed) override;
    void SetRect(float x, float y, float width, float height) override;
    void Layout() override;
    void HandleMouseUp(int32_t button) override;
    void Render() override;
    void HandleMouseReleased(OvUIComponent* component) override;

    // An item with the next number; with `select` it becomes the selection (raising nothing).
    OvUILabel* AddItem(const OvString& itemText, uint32_t value, uint8_t select);
    // Replaces every item, numbered from 0 again, with value 0; the selection is cleared and the
    // shown text stays until the caller selects.
    void SetItems(const std::vector<OvString>& texts);
    // Shows the item's text; null shows the empty text.
    void SelectItem(OvUILabel* item);
    // Item `index` when it exists, else item `fallback` (when >= 0 and it exists), else nothing.
    void SelectIndex(int32_t index, int32_t fallback);
    // The number after the last blank of the selected item's name; -1 without a selection.
    int32_t GetSelectedIndex() const;
    // The item of that number, or null.
    OvUILabel* FindItem(int32_t index) const;
    int32_t ItemCount() const;
    bool IsListOpen() const;
    // Opens a closed list, closes an open, opening or closing one; brings the combo box to the front.
    void Toggle();

    OvUIText* text = nullptr;
    OvUIRect* editLeft = nullptr;
    OvUIRect* editMiddle = nullptr;
    OvUIButton* button = nullptr;
    OvUIWindow* list = nullptr;
    OvUINotifyCallback OnSelectionChanged = nullptr;
    int32_t openPixelHeight = 0;
    int32_t rowPixelHeight = 0;
    float openHeight = 0.0f;
    float rowHeight = 0.0f;
    OvUILabel* selectedItem = nullptr;

private:
    void CloseList();
    OvString ItemName(int32_t index) const;
};
