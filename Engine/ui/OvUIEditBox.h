#pragma once

#include <cstdint>
#include <vector>

#include "Engine/foundation/OvString.h"
#include "Engine/ui/OvUIComponent.h"

class OvUIRect;
class OvUIText;

// A one-line UTF-8 text entry: a field of three pieces ("EditBoxLeft", "EditBoxMiddle",
// "EditBoxRight"), a caret ("EditBoxCarat") and a selection brush ("TextSelectionBrush"), both
// drawn only while the box has the focus. Caret, anchor and pointer are byte indices that always
// fall on the start of a character; the selection lies between anchor and caret.
//
// Keys reach it as the UI manager's key-down events: keyboard codes for the editing keys
// (Escape 1, Backspace 14, Enter 28 and 156, Home 199, Left 203, Right 205, End 207, Delete 211;
// Shift extends the selection) and minus the code of a typed character. Enter raises OnAccept,
// Escape OnCancel; an editing key is then passed to the base key-up handling and its press is
// taken from the input devices, so screens polling the keyboard do not see it as well. Typed
// characters go through the base key-down handling, also when the text is full. Owners that
// write `text` call MoveCaretToEnd afterwards.
class OvUIEditBox : public OvUIComponent
{
public:
    OvUIEditBox(OvUIComponent* parent, const OvString& name, float x, float y, float width, float height);
    ~OvUIEditBox() override;

    void SetRect(float x, float y, float width, float height) override;
    void Layout() override;
    void HandleMouseDown(int32_t button) override;
    void HandleMouseUp(int32_t button) override;
    void HandleMouseMove(int32_t x, int32_t y, int32_t wheel) override;
    void HandleKeyDown(int32_t key) override;
    void HandleFocusGained() override { focused = 1; }
    void HandleFocusLost() override { focused = 0; }
    void Render() override;

    // The whole text selected with the caret at its end, so typing replaces it.
    void MoveCaretToEnd();
    // Clamps the caret, places the caret and selection pieces and rebuilds the midpoints; with
    // `moveAnchor` the selection collapses onto the caret.
    void UpdateCaret(bool moveAnchor);
    // Characters (code points) of the text.
    int32_t CharacterCount() const;

    OvUIClickCallback OnAccept = nullptr;
    OvUIClickCallback OnCancel = nullptr;
    OvUIText* text = nullptr;
    OvUIRect* leftPiece = nullptr;
    OvUIRect* middlePiece = nullptr;
    OvUIRect* rightPiece = nullptr;
    OvUIRect* caretPiece = nullptr;
    OvUIRect* selectionPiece = nullptr;
    int32_t maxCharacters = 30;
    uint8_t selecting = 0;
    uint8_t focused = 0;
    int32_t caretIndex = 0;
    int32_t anchorIndex = 0;
    int32_t pointerIndex = 0;
    // Per byte of the text: the screen x of the middle of the character holding it.
    std::vector<int32_t> characterMidpoints;

private:
    bool HandleEditingKey(int32_t key);
    void TypeCharacter(int32_t character);
    bool HasSelection() const { return anchorIndex != caretIndex; }
    int32_t SelectionStart() const;
    int32_t SelectionEnd() const;
    // Deletes bytes [start, end) and puts the caret at `start`.
    void DeleteRange(int32_t start, int32_t end);
    int32_t TextWidth(int32_t start, int32_t end) const;
    int32_t PointerIndexAt(int32_t x) const;
};
