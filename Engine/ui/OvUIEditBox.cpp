/*
 * Implements a one-line text field with a caret, a selection and mouse and keyboard editing. The
 * text is UTF-8 and is held by the text piece; caretIndex and anchorIndex are byte offsets into
 * it, and the selection is the span between them. Handlers change the text or the caret and then
 * call UpdateCaret, which clamps both offsets, places the caret and selection pieces and rebuilds
 * the midpoints that turn a pointer position into an offset. Mouse moves store that offset in
 * pointerIndex, and presses and releases read it from there.
 */
#include "Engine/ui/OvUIEditBox.h"

#include <algorithm>

#include "Engine/foundation/OvInput.h"
#include "Engine/render/OvFont.h"
#include "Engine/ui/OvUIMain.h"
#include "Engine/ui/OvUIRect.h"
#include "Engine/ui/OvUIText.h"

namespace
{
// Keyboard codes of the editing keys.
constexpr int32_t kKeyEscape = 1;
constexpr int32_t kKeyBackspace = 14;
constexpr int32_t kKeyEnter = 28;
constexpr int32_t kKeyPadEnter = 156;
constexpr int32_t kKeyHome = 199;
constexpr int32_t kKeyLeft = 203;
constexpr int32_t kKeyRight = 205;
constexpr int32_t kKeyEnd = 207;
constexpr int32_t kKeyDelete = 211;

// A typed code that UTF-8 can carry: no control character, no half of a surrogate pair (which
// would put invalid text into names and saves), nothing past the last code point.
bool IsInsertable(int64_t character)
{
    // A tab (9) is refused and A (65) accepted. The two UTF-16 halves of a character past 0xFFFF
    // are refused one by one.
    if (character < 32 || character > 0x10FFFF)
        return false;
    return character < 0xD800 || character > 0xDFFF;
}
}  // namespace

OvUIEditBox::OvUIEditBox(OvUIComponent* parent, const OvString& name, float x, float y, float width, float height)
    : OvUIComponent(parent, name)
{
    text = new OvUIText(this, OvString(), 0.0f, 0.0f, 0.0f, 0.0f);
    text->flags = 4;
    leftPiece = new OvUIRect(this, "EditBoxLeft", 0.0f, 0.0f, 0.0f, 0.0f, false);
    middlePiece = new OvUIRect(this, "EditBoxMiddle", 0.0f, 0.0f, 0.0f, 0.0f, false);
    rightPiece = new OvUIRect(this, "EditBoxRight", 0.0f, 0.0f, 0.0f, 0.0f, false);
    caretPiece = new OvUIRect(this, "EditBoxCarat", 0.0f, 0.0f, 0.0f, 0.0f, false);
    // Has to stay the last piece created: Layout takes a non-null selectionPiece as the sign that
    // the other pieces exist.
    selectionPiece = new OvUIRect(this, "TextSelectionBrush", 0.0f, 0.0f, 0.0f, 0.0f, false);
    SetRect(x, y, width, height);
}

OvUIEditBox::~OvUIEditBox()
{
    // The box owns its six pieces directly and deletes them here; Layout and Render likewise reach
    // them by pointer.
    delete text;
    delete leftPiece;
    delete middlePiece;
    delete rightPiece;
    delete caretPiece;
    delete selectionPiece;
}

void OvUIEditBox::SetRect(float x, float y, float width, float height)
{
    const float leftWidth = OvUIAtlasWidth("EditBoxLeft");
    const float rightWidth = OvUIAtlasWidth("EditBoxRight");
    const float caretWidth = OvUIAtlasWidth("EditBoxCarat");
    // The end pieces keep their atlas widths and the middle takes the rest: a width of 0.5 with
    // ends of 0.0625 leaves 0.375.
    const float middleWidth = width - leftWidth - rightWidth;
    const float pixelY = 1.0f / OvUIMain::kReferenceHeight;
    leftPiece->SetRect(0.0f, 0.0f, leftWidth, height);
    middlePiece->SetRect(leftWidth, 0.0f, middleWidth, height);
    rightPiece->SetRect(leftWidth + middleWidth, 0.0f, rightWidth, height);
    text->SetRect(leftWidth, 0.0f, middleWidth, height);
    // Inset by 4 reference pixels at top and bottom: in a box 24 high the caret runs from 4 to 20.
    caretPiece->SetRect(leftWidth, 4.0f * pixelY, caretWidth, height - 8.0f * pixelY);
    selectionPiece->SetRect(0.0f, 4.0f * pixelY, 0.0f, height - 8.0f * pixelY);
    // Comes last because it triggers Layout, which needs the new rectangles of the pieces.
    OvUIComponent::SetRect(x, y, width, height);
}

void OvUIEditBox::Layout()
{
    OvUIComponent::Layout();
    // Null while the constructor's first layout runs.
    if (!selectionPiece)
        return;
    leftPiece->Layout();
    middlePiece->Layout();
    rightPiece->Layout();
    text->Layout();
    caretPiece->Layout();
    selectionPiece->Layout();
    // The pieces are back at their relative rectangles and the box may have moved: caret,
    // selection and midpoints follow.
    UpdateCaret(false);
}

void OvUIEditBox::Render()
{
    if (!OvUIMain::Get().IsDrawnInCurrentLayer(this))
        return;
    leftPiece->Render();
    middlePiece->Render();
    rightPiece->Render();
    text->Render();
    if (focused)
    {
        caretPiece->Render();
        selectionPiece->Render();
    }
    RenderChildren();
}

void OvUIEditBox::MoveCaretToEnd()
{
    // The anchor goes to the start, so the whole text becomes selected: with "abc" the selection
    // is 0 to 3 and the next typed character replaces it.
    anchorIndex = 0;
    caretIndex = text->text.Length();
    UpdateCaret(false);
}

int32_t OvUIEditBox::CharacterCount() const
{
    const OvString& value = text->text;
    int32_t count = 0;
    // Steps by code point, not byte: an a followed by a two-byte character counts as 2, though
    // Length is 3.
    for (int32_t index = 0; index < value.Length(); index = value.NextCodePointStart(index))
        ++count;
    return count;
}

int32_t OvUIEditBox::TextWidth(int32_t start, int32_t end) const
{
    // Without a font each width is 0, which leaves the caret at the left edge of the middle piece.
    if (!text->font || end <= start)
        return 0;
    int32_t width = 0;
    int32_t height = 0;
    text->font->GetTextExtent(text->text.Substring(start, end), width, height, 0);
    return width;
}

void OvUIEditBox::UpdateCaret(bool moveAnchor)
{
    const OvString& value = text->text;
    const int32_t length = value.Length();
    caretIndex = std::clamp(caretIndex, 0, length);
    // The owner may have shortened the text without moving the caret.
    anchorIndex = std::clamp(anchorIndex, 0, length);
    const int32_t middleX = middlePiece->pixelRect.x;
    const OvUIPixelRect caret = caretPiece->pixelRect;
    caretPiece->SetPixelRect(middleX + TextWidth(0, caretIndex), caret.y, caret.width, caret.height);
    // True collapses the selection onto the caret; false leaves the anchor, so the selection
    // stretches or shrinks with the caret. This must precede reading the selection bounds below.
    if (moveAnchor)
        anchorIndex = caretIndex;
    const int32_t start = SelectionStart();
    const int32_t end = SelectionEnd();
    selectionPiece->SetPixelRect(middleX + TextWidth(0, start), caret.y, TextWidth(start, end), caret.height);

    characterMidpoints.clear();
    // Midpoints are kept in screen pixels, the unit of the pointer, so they have to be rebuilt
    // when the box moves.
    int32_t x = GetScreenX() + middleX;
    for (int32_t index = 0; index < length;)
    {
        const int32_t next = value.NextCodePointStart(index);
        const int32_t width = TextWidth(index, next);
        // One entry per byte keeps the array index equal to the byte offset. From x 100, a
        // two-byte character 10 wide and a one-byte character 6 wide give 105, 105, 113.
        characterMidpoints.insert(characterMidpoints.end(), static_cast<size_t>(next - index), x + width / 2);
        x += width;
        index = next;
    }
}

int32_t OvUIEditBox::SelectionStart() const
{
    return std::min(anchorIndex, caretIndex);
}

int32_t OvUIEditBox::SelectionEnd() const
{
    return std::max(anchorIndex, caretIndex);
}

// Picks the character boundary nearest the pointer. With midpoints 105, 105, 113 an x of 104 gives
// 0, 107 gives 2 and 120 gives the text length, 3.
int32_t OvUIEditBox::PointerIndexAt(int32_t x) const
{
    int32_t previous = 0;
    for (size_t i = 0; i < characterMidpoints.size(); ++i)
    {
        // The bytes of one character share a midpoint, so only a character's first byte matches.
        if (previous <= x && x < characterMidpoints[i])
            return static_cast<int32_t>(i);
        previous = characterMidpoints[i];
    }
    return text->text.Length();
}

void OvUIEditBox::HandleMouseDown(int32_t button)
{
    if (button == 0)
        selecting = 1;
    // A press carries no position, so the offset from the latest move is used. Moving the anchor
    // along starts a new, empty selection here.
    caretIndex = pointerIndex;
    UpdateCaret(true);
    OvUIComponent::HandleMouseDown(button);
}

void OvUIEditBox::HandleMouseUp(int32_t button)
{
    selecting = 0;
    caretIndex = pointerIndex;
    // The anchor stays at the press, so the dragged range remains selected. The base handler runs
    // afterwards, so OnMouseUp sees the final caret.
    UpdateCaret(false);
    OvUIComponent::HandleMouseUp(button);
}

void OvUIEditBox::HandleMouseMove(int32_t x, int32_t y, int32_t wheel)
{
    pointerIndex = PointerIndexAt(x);
    if (selecting)
    {
        caretIndex = pointerIndex;
        UpdateCaret(false);
    }
    OvUIComponent::HandleMouseMove(x, y, wheel);
}

void OvUIEditBox::HandleKeyDown(int32_t key)
{
    // Positive values are keyboard codes and negative ones typed characters: A arrives as -65. A
    // code that is not an editing key ends here without a callback.
    if (key >= 1)
    {
        if (key <= kKeyDelete && HandleEditingKey(key))
        {
            OvUIComponent::HandleKeyUp(key);
            OvInput::Get().ConsumeKeyPress(key);
        }
        return;
    }
    // Widened before negating, because the lowest 32-bit value has no positive counterpart.
    const int64_t character = -static_cast<int64_t>(key);
    if (!IsInsertable(character))
        return;
    TypeCharacter(static_cast<int32_t>(character));
    OvUIComponent::HandleKeyDown(key);
}

bool OvUIEditBox::HandleEditingKey(int32_t key)
{
    const OvString& value = text->text;
    const bool shift = OvInput::Get().shiftDown != 0;
    switch (key)
    {
    case kKeyEscape:
        if (OnCancel)
            OnCancel(1, this);
        return true;
    case kKeyEnter:
    case kKeyPadEnter:
        if (OnAccept)
            OnAccept(1, this);
        return true;
    case kKeyBackspace:
        if (HasSelection())
            DeleteRange(SelectionStart(), SelectionEnd());
        else if (caretIndex > 0)
            DeleteRange(value.PrevCodePointStart(caretIndex), caretIndex);
        UpdateCaret(true);
        return true;
    case kKeyDelete:
        if (HasSelection())
            DeleteRange(SelectionStart(), SelectionEnd());
        else if (caretIndex < value.Length())
            DeleteRange(caretIndex, value.NextCodePointStart(caretIndex));
        UpdateCaret(true);
        return true;
    case kKeyHome:
        caretIndex = 0;
        break;
    case kKeyEnd:
        caretIndex = value.Length();
        break;
    case kKeyLeft:
        // Without shift an arrow closes a selection at its edge instead of stepping: for 2 to 5,
        // left goes to 2 and right to 5. With shift the caret moves one character.
        caretIndex = !shift && HasSelection() ? SelectionStart() : value.PrevCodePointStart(caretIndex);
        break;
    case kKeyRight:
        caretIndex = !shift && HasSelection() ? SelectionEnd() : value.NextCodePointStart(caretIndex);
        break;
    default:
        return false;
    }
    // Reached by the four caret keys only; holding shift keeps the anchor and so extends the
    // selection.
    UpdateCaret(!shift);
    return true;
}

void OvUIEditBox::DeleteRange(int32_t start, int32_t end)
{
    const OvString& value = text->text;
    // Cutting 2 to 4 from "abcdef" leaves "abef" with the caret at 2. The anchor is not adjusted
    // here, so callers follow up with UpdateCaret(true).
    text->text = value.Substring(0, start).Concat(value.Substring(end, value.Length()));
    caretIndex = start;
}

void OvUIEditBox::TypeCharacter(int32_t character)
{
    OvString encoded;
    encoded.AppendCodePoint(character);
    const OvString& value = text->text;
    if (HasSelection())
    {
        // Replacing cannot make the text longer in characters: the limit does not apply.
        const int32_t start = SelectionStart();
        // The new text is put together from the old one before the assignment, and caretIndex must
        // not change earlier because SelectionEnd depends on it.
        text->text =
            value.Substring(0, start).Concat(encoded).Concat(value.Substring(SelectionEnd(), value.Length()));
        caretIndex = start + encoded.Length();
    }
    else if (maxCharacters >= 1 && CharacterCount() < maxCharacters)
    {
        text->text.Insert(caretIndex, encoded);
        // Advances by bytes, so a two-byte character moves the caret by 2.
        caretIndex += encoded.Length();
    }
    UpdateCaret(true);
}
