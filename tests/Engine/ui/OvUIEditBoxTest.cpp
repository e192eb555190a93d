// The edit box: typing and the editing keys, the mouse, drawing with the focus, its builder.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Engine/ui/OvUIEditBox.h"
#include "Engine/ui/OvUIText.h"
#include "UIControlsSupport.h"

namespace
{
int keyDowns = 0;
int keyUps = 0;
int accepts = 0;
int cancels = 0;
void CountKeyDown(int32_t, OvUIComponent*) { ++keyDowns; }
void CountKeyUp(int32_t, OvUIComponent*) { ++keyUps; }
// Adds the argument instead of one, so a total of 1 shows both that the callback ran once and that
// it was passed 1. CountCancel does the same.
void CountAccept(int32_t argument, OvUIComponent*) { accepts += argument; }
void CountCancel(int32_t argument, OvUIComponent*) { cancels += argument; }

// Each piece has its own atlas x, by which the drawing test finds the images of one piece.
constexpr int32_t kLeftAtlasX = 0, kMiddleAtlasX = 8, kRightAtlasX = 16, kCaretAtlasX = 24, kSelectionAtlasX = 32;

// An edit box at (100, 100), 300 x 30, with ends of 6 pixels and a caret of 2, drawing with a
// font of 10 pixels per character: its text starts at screen x 106. It has the focus.
class UIEditBox : public UIControls
{
protected:
    void SetUp() override
    {
        UIControls::SetUp();
        keyDowns = keyUps = accepts = cancels = 0;
        pieces.Set("EditBoxLeft", kLeftAtlasX, 0, 6, 30);
        pieces.Set("EditBoxMiddle", kMiddleAtlasX, 0, 4, 30);
        pieces.Set("EditBoxRight", kRightAtlasX, 0, 6, 30);
        pieces.Set("EditBoxCarat", kCaretAtlasX, 0, 2, 30);
        pieces.Set("TextSelectionBrush", kSelectionAtlasX, 0, 4, 4);
        box = new OvUIEditBox(ui.Root(), "Edit", RelX(100), RelY(100), RelX(300), RelY(30));
        // The text is given the address of the fixture's font, so this font must stay alive for as
        // long as the box measures or draws.
        box->text->font = &font;
        box->OnKeyDown = CountKeyDown;
        box->OnKeyUp = CountKeyUp;
        box->OnAccept = CountAccept;
        box->OnCancel = CountCancel;
        // Keys reach the focused component alone, so without this the typing tests would type into
        // nothing.
        ui.SetFocus("Edit");
    }

    // Shift is no part of the queued event but a state in OvInput, read while the key is handled.
    // It must stay set until Process returns, and is cleared so that the next key is not shifted
    // too.
    void Key(int32_t key, bool shift = false)
    {
        OvInput::Get().shiftDown = shift ? 1 : 0;
        ui.QueueKeyDown(key);
        Process();
        OvInput::Get().shiftDown = 0;
    }
    // Characters are typed; "[Name]" presses an editing key ("[S-Name]" with Shift, "[30]" a
    // keyboard code); "{D800}" types that code unit as it is.
    void Play(const std::string& script)
    {
        static const std::map<std::string, int32_t> names = {
            {"Esc", 1},    {"BS", 14},    {"Enter", 28},  {"PadEnter", 156}, {"Home", 199},
            {"Left", 203}, {"Right", 205}, {"End", 207}, {"Del", 211},
        };
        // The index i counts bytes in both strings, so positions found in the script also hold in
        // this copy, which is there to decode code points.
        const OvString text(script.c_str());
        for (int32_t i = 0; i < text.Length();)
        {
            const char c = text[i];
            if (c == '[' || c == '{')
            {
                const size_t close = script.find(c == '[' ? ']' : '}', static_cast<size_t>(i));
                std::string token = script.substr(static_cast<size_t>(i) + 1, close - static_cast<size_t>(i) - 1);
                i = static_cast<int32_t>(close) + 1;
                if (c == '{')
                {
                    // The hexadecimal value is negated like a typed character, so {D800} sends a
                    // lone surrogate that no valid text could contain.
                    Key(-static_cast<int32_t>(std::stoul(token, nullptr, 16)));
                    continue;
                }
                // The Shift prefix is cut off before the lookup, so it works with names and with
                // plain numbers alike.
                const bool shift = token.rfind("S-", 0) == 0;
                if (shift)
                    token = token.substr(2);
                const auto named = names.find(token);
                Key(named != names.end() ? named->second : std::stoi(token), shift);
                continue;
            }
            // A whole code point is sent as one key: the two bytes of é make one event, and the
            // index then moves on by two.
            Key(-text.DecodeCodePoint(i));
            i = text.NextCodePointStart(i);
        }
    }

    FixedFont font{0xFFFF};
    OvUIEditBox* box = nullptr;
};

// Runs each script on the same box and checks text, caret, anchor and callbacks. Typed characters
// raise OnKeyDown, even when the limit refuses them, and editing keys raise OnKeyUp, even when
// they change nothing. Surrogates, control codes and unhandled keyboard codes raise neither. For
// example "abc[Left]d" with limit 3 gives four downs and one up, though the d is refused.
TEST_F(UIEditBox, TypingAndTheEditingKeys)
{
    struct Case
    {
        const char* name;
        int32_t limit;
        const char* preset;  // written by the owner, then MoveCaretToEnd: all selected
        const char* script;
        const char* text;
        // Both are byte offsets, and they are equal when nothing is selected. In the last Shift
        // case "abcd" starts at 4, Left moves both to 3, and two shifted steps take the caret to 1
        // while the anchor stays at 3.
        int32_t caret, anchor;
        int keyDowns, keyUps;
    };
    // The cases keep bare pointers into these strings, so both must be named variables that
    // outlive the table.
    const std::string thirty(30, 'a');
    const std::string thirtyOne = thirty + "b";
    const Case cases[] = {
        {"the 31st character is refused, OnKeyDown still runs", 30, "", thirtyOne.c_str(), thirty.c_str(), 30, 30, 31,
         0},
        {"at the limit the caret stays inside the text", 3, "", "abc[Left]d", "abc", 2, 2, 4, 1},
        {"limit 0 refuses typing but replaces a selection", 0, "abc", "xy", "x", 1, 1, 2, 0},
        {"a two-byte character moves the caret two bytes", 30, "", "a\xC3\xA9", "a\xC3\xA9", 3, 3, 2, 0},
        {"Backspace removes both of its bytes", 30, "", "a\xC3\xA9[BS]", "a", 1, 1, 2, 1},
        {"Shift+Left selects the whole two-byte character", 30, "", "a\xC3\xA9[S-Left]x", "ax", 2, 2, 3, 1},
        {"Delete removes the character at the caret", 30, "", "a\xC3\xA9" "b[Home][Right][Del]", "ab", 1, 1, 3, 3},
        {"Delete at the end and Backspace at the start do nothing", 30, "", "ab[Del][Home][BS]", "ab", 0, 0, 2, 3},
        {"Delete removes a selection", 30, "hello", "[Del]", "", 0, 0, 0, 1},
        {"Shift+Home then typing replaces the start", 30, "", "hello[Left][Left][S-Home]J", "Jlo", 1, 1, 6, 3},
        {"Shift+End then typing replaces the end", 30, "", "abc[Home][Right][S-End]z", "az", 2, 2, 4, 3},
        {"Left collapses a selection to its start", 30, "", "abcd[Left][Left][Left][S-Right][S-Right][Left]", "abcd",
         1, 1, 4, 6},
        {"Right collapses a selection to its end", 30, "", "abcd[Home][S-Right][S-Right][Right]", "abcd", 2, 2, 4,
         4},
        {"a selection kept by Shift", 30, "", "abcd[Left][S-Left][S-Left]", "abcd", 1, 3, 4, 3},
        {"a lone surrogate and control codes are refused", 30, "", "ab{D800}{DFFF}{8}{1F}{0}", "ab", 2, 2, 2, 0},
        {"other keyboard codes are ignored", 30, "", "a[30][57][212]", "a", 1, 1, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The text is written past the box, so MoveCaretToEnd has to follow: it sets the caret to
        // the new length and the anchor to 0. Indices left over from the case before could lie
        // outside the new text.
        box->maxCharacters = c.limit;
        box->text->text = c.preset;
        box->MoveCaretToEnd();
        keyDowns = keyUps = 0;
        Play(c.script);
        EXPECT_STREQ(box->text->text.Text(), c.text);
        EXPECT_EQ(box->caretIndex, c.caret);
        EXPECT_EQ(box->anchorIndex, c.anchor);
        EXPECT_EQ(keyDowns, c.keyDowns);
        EXPECT_EQ(keyUps, c.keyUps);
        // One midpoint per byte, shared by the bytes of a character.
        EXPECT_EQ(box->characterMidpoints.size(), static_cast<size_t>(box->text->text.Length()));
    }
    EXPECT_EQ(accepts + cancels, 0);
}

TEST_F(UIEditBox, EnterAndEscapeRaiseTheirCallbackOnceAndTakeThePressFromTheKeyboard)
{
    OvInput& input = OvInput::Get();
    struct Case
    {
        int32_t key;
        int accepts, cancels;
    };
    for (const Case& c : {Case{28, 1, 0}, Case{156, 1, 0}, Case{1, 0, 1}})
    {
        SCOPED_TRACE(c.key);
        accepts = cancels = 0;
        // Puts the press where the input poll would leave it, so the test can check that the box
        // takes it away and the screen does not act on the same key again.
        input.keyboardEvent[c.key] = 1;
        input.pendingEvents = 1;
        box->text->text = "name";
        box->MoveCaretToEnd();
        Key(c.key);
        EXPECT_EQ(accepts, c.accepts);
        EXPECT_EQ(cancels, c.cancels);
        EXPECT_FALSE(input.ConsumeKeyPress(c.key));  // the screen's own polling no longer sees it
        EXPECT_STREQ(box->text->text.Text(), "name");
        EXPECT_EQ(box->anchorIndex, 0);  // the selection stays
    }
    // A key the box ignores stays for the screen.
    input.keyboardEvent[30] = 1;
    input.pendingEvents = 1;
    Key(30);
    EXPECT_TRUE(input.ConsumeKeyPress(30));
}

TEST_F(UIEditBox, TheMousePlacesTheCaretOnCharacterStartsAndDragsASelection)
{
    Play("a\xC3\xA9" "bc");  // bytes: a 0, é 1-2, b 3, c 4; midpoints 111, 121, 121, 131, 141
    ASSERT_EQ(box->characterMidpoints, (std::vector<int32_t>{111, 121, 121, 131, 141}));
    struct Case
    {
        int32_t x;
        int32_t caret;
    };
    // The caret goes before the first character whose midpoint lies to the right of the pointer,
    // and after the text if there is none. At 120 that is the é at byte 1; at 125 its midpoint 121
    // is passed, so the caret goes to byte 3 and never to 2, the middle of the character.
    for (const Case& c : {Case{106, 0}, Case{112, 1}, Case{120, 1}, Case{125, 3}, Case{136, 4}, Case{142, 5},
                          Case{390, 5}})
    {
        SCOPED_TRACE(c.x);
        ClickAt(c.x, 110);
        EXPECT_EQ(box->caretIndex, c.caret);
        EXPECT_EQ(box->anchorIndex, c.caret);
    }
    // Press after "a", drag past the end (the press holds the capture), release.
    PressAt(112, 110);
    ui.QueueMouseMove(600, 110, 0);
    Process();
    EXPECT_EQ(box->caretIndex, 5);
    EXPECT_EQ(box->anchorIndex, 1);
    // The release sets the caret once more: 128 lies between the midpoints 121 and 131, which
    // gives byte 3. The anchor stays at 1, where the press was, so the X replaces the two bytes of
    // é.
    ReleaseAt(128, 110);
    EXPECT_EQ(box->anchorIndex, 1);
    EXPECT_EQ(box->caretIndex, 3);
    EXPECT_EQ(box->selecting, 0);
    Play("X");
    EXPECT_STREQ(box->text->text.Text(), "aXbc");
}

TEST_F(UIEditBox, CaretAndSelectionAreDrawnWhileFocusedWhereTheTextIs)
{
    Play("abcd[Left][S-Left]");  // caret 2, anchor 3
    ui.Tick(0.0f);
    Render();
    ASSERT_EQ(ImagesAtAtlasX(kCaretAtlasX).size(), 1u);
    const DrawnImage caret = ImagesAtAtlasX(kCaretAtlasX)[0];
    // Two characters of 10 pixels after the text start at 106 give 126. The selection runs from
    // there to the anchor at 136, and the right end piece starts at 100 + 300 - 6 = 394.
    EXPECT_EQ(caret.x, 126);
    EXPECT_EQ(caret.y, 104);
    EXPECT_EQ(caret.width, 2);
    EXPECT_NEAR(caret.height, 22, 1);  // 4 native pixels off each end, truncated
    ASSERT_EQ(ImagesAtAtlasX(kSelectionAtlasX).size(), 1u);
    const DrawnImage selection = ImagesAtAtlasX(kSelectionAtlasX)[0];
    EXPECT_EQ(selection.x, 126);
    EXPECT_EQ(selection.width, 10);
    EXPECT_EQ(ImagesAtAtlasX(kRightAtlasX).at(0).x, 394);

    // Moved: caret, selection and midpoints follow the box.
    box->SetRect(RelX(200), RelY(100), RelX(300), RelY(30));
    Render();
    EXPECT_EQ(ImagesAtAtlasX(kCaretAtlasX).at(0).x, 226);
    EXPECT_EQ(ImagesAtAtlasX(kSelectionAtlasX).at(0).width, 10);
    EXPECT_EQ(box->characterMidpoints.front(), 211);

    // A press elsewhere takes the focus away.
    ClickAt(700, 600);
    // Losing the focus hides caret and selection while the box itself is still drawn.
    EXPECT_EQ(box->focused, 0);
    Render();
    EXPECT_TRUE(ImagesAtAtlasX(kCaretAtlasX).empty());
    EXPECT_TRUE(ImagesAtAtlasX(kSelectionAtlasX).empty());
    EXPECT_EQ(ImagesAtAtlasX(kMiddleAtlasX).size(), 1u);
    Key(-'z');
    EXPECT_STREQ(box->text->text.Text(), "abcd");  // the keyboard reaches the focus only
}

TEST_F(UIEditBox, BuilderPlacesTheBoxWithTheLabelFade)
{
    SetString("UI.Components.Name", "x,50,60,200,32");
    // The edit box takes its fade speed from the label's setting.
    SetFloat("UI.Fade.Label", 3.0f);
    OvUIEditBox* built = ui.CreateEditBoxFromConfig("Name", "");
    EXPECT_EQ(built->Parent(), ui.Root());
    EXPECT_EQ(built->GetScreenX(), 50);
    EXPECT_EQ(built->pixelRect.width, 200);
    EXPECT_EQ(built->pixelRect.height, 32);
    EXPECT_FLOAT_EQ(built->fadeSpeed, 3.0f);
    EXPECT_EQ(built->maxCharacters, 30);
    // The piece's rectangle is relative to the box: 200 - 6 = 194, without the box's own x of 50.
    EXPECT_EQ(built->rightPiece->pixelRect.x, 194);
}
}  // namespace
