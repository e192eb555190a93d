/*
 * Joins a one-row box, made of two atlas pieces, a button and a text, with a topmost list window
 * whose children are the items. A release on the box or its button goes to Toggle; one on an item
 * goes to ChooseItem, which selects it and tells the owner. Layout keeps the closed and the open
 * height ready for Toggle and CloseList to switch between. An item's index is held only as the
 * number at the end of its name.
 */
#include "Engine/ui/OvUIComboBox.h"

#include <string>

#include "Engine/ui/OvUIButton.h"
#include "Engine/ui/OvUIMain.h"
#include "Engine/ui/OvUIRect.h"
#include "Engine/ui/OvUIText.h"

namespace
{
// Items are labels of the list window, which is a child of the combo box.
OvUIComboBox* OwnerOf(OvUIComponent* item)
{
    if (!item || !item->parent)
        return nullptr;
    return dynamic_cast<OvUIComboBox*>(item->parent->parent);
}

void ChooseItem(int32_t, OvUIComponent* item)
{
    OvUIComboBox* combo = OwnerOf(item);
    if (!combo)
        return;
    combo->BringToFront();
    combo->SelectItem(static_cast<OvUILabel*>(item));
    combo->Toggle();
    // Selection and closing come first, so the owner reads the new state here. The call is last
    // because the owner may refill the list through SetItems, which destroys the item. It is also
    // raised when the chosen item was already selected.
    if (combo->OnSelectionChanged)
        combo->OnSelectionChanged(combo);
}

void ShowItemBar(OvUIComponent* item)
{
    static_cast<OvUILabel*>(item)->transparent = 0;
}

void HideItemBar(OvUIComponent* item)
{
    static_cast<OvUILabel*>(item)->transparent = 1;
}

void ToggleFromButton(int32_t, OvUIComponent* button)
{
    if (auto* combo = dynamic_cast<OvUIComboBox*>(button->parent))
        combo->Toggle();
}
}  // namespace

OvUIComboBox::OvUIComboBox(OvUIComponent* parent, const OvString& name, float x, float y, float width, float height)
    : OvUIComponent(parent, name)
{
    OvUIMain& ui = OvUIMain::Get();
    fadeSpeed = 10.0f;
    relRect = {x, y, width, height};
    // The base class's version, because this class's own would replace the height by rowHeight,
    // which is read from the atlas only further down.
    OvUIComponent::Layout();
    editLeft = new OvUIRect(this, "ComboboxEditLeft", 0.0f, 0.0f, 0.0f, 0.0f, false);
    editMiddle = new OvUIRect(this, "ComboboxEditMiddle", 0.0f, 0.0f, 0.0f, 0.0f, false);
    // The builders look the parent up by the name given here, so the base constructor must already
    // have made this combo box findable.
    button = ui.CreateSkinButton(name.ConcatText("$Button"), OvString(), name, "ComboboxButton");
    button->OnMouseUp = ToggleFromButton;
    list = ui.CreateWindow(name.ConcatText("$List"), OvString(), name, 0, 0, 0, 0);
    list->SetTopmost(true);
    list->showTitle = 0;
    list->visible = 0;
    text = new OvUIText(this, OvString(), 0.0f, 0.0f, 0.0f, 0.0f);
    text->flags = 4;
    rowHeight = OvUIAtlasHeight("ComboboxButton_Normal");
    SetRect(x, y, width, height);
    // Again now that the list exists: the window builder gave it the windows' speed.
    SetFadeSpeed(10.0f);
}

OvUIComboBox::~OvUIComboBox()
{
    delete text;
    delete editLeft;
    delete editMiddle;
}

void OvUIComboBox::SetFadeSpeed(float speed)
{
    OvUIComponent::SetFadeSpeed(speed);
    if (list)
        list->SetFadeSpeed(speed);
}

// The height argument does not last: Layout sets one row or the open height. The middle piece
// takes the width left over: a box 0.30 wide with a 0.02 left piece and a 0.05 button leaves 0.23,
// and the button starts at 0.25. Existing items keep the width they were added with.
void OvUIComboBox::SetRect(float x, float y, float width, float height)
{
    relRect = {x, y, width, height};
    const float leftWidth = OvUIAtlasWidth("ComboboxEditLeft");
    const float buttonWidth = OvUIAtlasWidth("ComboboxButton_Normal");
    const float middleWidth = width - leftWidth - buttonWidth;
    editLeft->SetRect(0.0f, 0.0f, leftWidth, rowHeight);
    editMiddle->SetRect(leftWidth, 0.0f, middleWidth, rowHeight);
    button->SetRect(width - buttonWidth, 0.0f, buttonWidth, rowHeight);
    list->SetRect(0.0f, rowHeight, width, static_cast<float>(ItemCount()) * rowHeight);
    text->SetRect(leftWidth, 0.0f, middleWidth, rowHeight);
    Layout();
}

void OvUIComboBox::Layout()
{
    const OvUIMain& ui = OvUIMain::Get();
    // One row for the box plus one for each item: 4 items at 20 pixels a row give an open height
    // of 100.
    const int32_t rows = ItemCount() + 1;
    rowPixelHeight = ui.RelativeToPixelY(rowHeight);
    openPixelHeight = rows * rowPixelHeight;
    openHeight = static_cast<float>(rows) * rowHeight;
    const bool open = IsListOpen();
    relRect.height = open ? openHeight : rowHeight;
    OvUIComponent::Layout();
    pixelRect.height = open ? openPixelHeight : rowPixelHeight;
    // Null while the constructor's first layout runs.
    if (editLeft)
        editLeft->Layout();
    if (editMiddle)
        editMiddle->Layout();
    if (text)
        text->Layout();
}

void OvUIComboBox::HandleMouseUp(int32_t mouseButton)
{
    Toggle();
    OvUIComponent::HandleMouseUp(mouseButton);
}

void OvUIComboBox::Render()
{
    if (!OvUIMain::Get().IsDrawnInCurrentLayer(this))
        return;
    editLeft->Render();
    editMiddle->Render();
    text->Render();
    // The list is topmost: drawn in the topmost pass, not here.
    RenderChildren();
}

void OvUIComboBox::HandleMouseReleased(OvUIComponent* component)
{
    if (list && list->visible && !Contains(component))
        CloseList();
}

OvUILabel* OvUIComboBox::AddItem(const OvString& itemText, uint32_t value, uint8_t select)
{
    // The count before this item joins the list, so the first gets 0. The third has a name ending
    // in "$List$Item 2" and sits two rows down the list.
    const int32_t number = ItemCount();
    auto* item = new OvUILabel(list, ItemName(number), itemText, 0.0f, static_cast<float>(number) * rowHeight,
                               relRect.width, rowHeight, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    item->baseColor = {0.0f, 0.0f, 1.0f, 1.0f};
    item->text->fontName = text->fontName;
    item->text->fontSize = text->fontSize;
    item->text->UpdateFont();
    item->userData = value;
    item->OnMouseUp = ChooseItem;
    item->OnMouseEnter = ShowItemBar;
    item->OnMouseLeave = HideItemBar;
    list->SetRect(list->relRect.x, list->relRect.y, list->relRect.width, list->relRect.height + rowHeight);
    Layout();
    if (select)
        SelectItem(item);
    return item;
}

void OvUIComboBox::SetItems(const std::vector<OvString>& texts)
{
    // Cleared first, since it points at a label that is destroyed below.
    selectedItem = nullptr;
    OvUIMain& ui = OvUIMain::Get();
    // Through the UI manager: an item's own handler may be what called this.
    while (!list->children.empty())
        ui.DestroyNow(list->children.front());
    // AddItem adds one row's height each time, so the height starts again from 0.
    list->SetRect(list->relRect.x, list->relRect.y, list->relRect.width, 0.0f);
    Layout();
    for (const OvString& entry : texts)
        AddItem(entry, 0, 0);
}

void OvUIComboBox::SelectItem(OvUILabel* item)
{
    selectedItem = item;
    text->text = item ? item->text->text : OvString();
}

// With 4 items, an index of 7 and a fallback of 0 select item 0. If neither finds an item, the
// selection and the shown text are cleared. OnSelectionChanged is not raised.
void OvUIComboBox::SelectIndex(int32_t index, int32_t fallback)
{
    OvUILabel* item = index >= 0 ? FindItem(index) : nullptr;
    if (!item && fallback >= 0)
        item = FindItem(fallback);
    SelectItem(item);
}

int32_t OvUIComboBox::GetSelectedIndex() const
{
    if (!selectedItem)
        return -1;
    const OvString& itemName = selectedItem->name;
    // Scans back to the last space only, because the combo box's own name may hold spaces too:
    // "Mode 2$List$Item 11" yields 11.
    int32_t start = itemName.Length();
    while (start > 0 && itemName[start - 1] != ' ')
        --start;
    if (start == 0 || start == itemName.Length())
        return -1;
    for (int32_t i = start; i < itemName.Length(); ++i)
        if (itemName[i] < '0' || itemName[i] > '9')
            return -1;
    return itemName.Substring(start, itemName.Length()).ToInt(10);
}

OvUILabel* OvUIComboBox::FindItem(int32_t index) const
{
    OvUIComponent* found = OvUIMain::Get().FindComponent(ItemName(index));
    // A component of that name outside this list does not count as an item.
    if (!found || found->parent != list)
        return nullptr;
    return dynamic_cast<OvUILabel*>(found);
}

int32_t OvUIComboBox::ItemCount() const
{
    return list ? static_cast<int32_t>(list->children.size()) : 0;
}

bool OvUIComboBox::IsListOpen() const
{
    // A closing list is still visible, but the combo box is one row high again.
    return list && list->visible && list->visibilityFadeDirection >= 0;
}

void OvUIComboBox::Toggle()
{
    BringToFront();
    if (!list->visible)
    {
        list->StartFadeIn();
        // Layout has already worked out both open heights, so no new layout is needed here.
        relRect.height = openHeight;
        pixelRect.height = openPixelHeight;
    }
    else
        CloseList();
}

void OvUIComboBox::CloseList()
{
    list->StartFadeOut();
    // The box shrinks at once while the list is still fading, which matches what Layout sets when
    // IsListOpen is false.
    relRect.height = rowHeight;
    pixelRect.height = rowPixelHeight;
}

OvString OvUIComboBox::ItemName(int32_t index) const
{
    return name.ConcatText(("$List$Item " + std::to_string(index)).c_str());
}
