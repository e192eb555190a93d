// The builders: every widget of the menus from its "UI.Components." value and suffix keys.

#include <string>
#include <vector>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/ui/OvUIButton.h"
#include "Engine/ui/OvUICheckBox.h"
#include "Engine/ui/OvUIComboBox.h"
#include "Engine/ui/OvUIEditBox.h"
#include "Engine/ui/OvUIMain.h"
#include "Engine/ui/OvUIMovie.h"
#include "Engine/ui/OvUIMultiList.h"
#include "Engine/ui/OvUIPicture.h"
#include "Engine/ui/OvUIRect.h"
#include "Engine/ui/OvUIScrollBar.h"
#include "Engine/ui/OvUIScrollFrame.h"
#include "Engine/ui/OvUIText.h"

namespace
{
// Prefix of the keys read here: a widget named "Logo" has its value under "UI.Components.Logo" and
// an option such as its colour under "UI.Components.Logo$Color".
const char* const kComponents = "UI.Components.";

// One widget's component value and its suffix keys. Fields are read as the configuration's
// integers are: base 10, "#" for hexadecimal, a missing field 0.
class ComponentValue
{
public:
    // Reads the value once. A widget with no entry gets an empty string, so its numeric fields
    // read 0. Suffix keys are looked up later, when a builder asks for them.
    explicit ComponentValue(const OvString& widgetName)
        : key(OvString(kComponents).Concat(widgetName)), value(*OvConfig::GetString(key, OvString()))
    {
    }

    OvString Text(int32_t field) const { return value.Field(',', field); }
    int32_t Int(int32_t field) const { return Text(field).ToInt(10); }
    // Turns pixels of the reference screen into fractions of it: with "Panel,64,48,320,240", X(1)
    // is 64 / kReferenceWidth and Y(4) is 240 / kReferenceHeight. Where a builder reads them,
    // field 1 is x, 2 is y, 3 is the width and 4 is the height; a width goes through X and a
    // height through Y.
    float X(int32_t field) const { return static_cast<float>(Int(field)) / OvUIMain::kReferenceWidth; }
    float Y(int32_t field) const { return static_cast<float>(Int(field)) / OvUIMain::kReferenceHeight; }

    OvString Suffix(const char* suffix) const { return key.ConcatText(suffix); }
    bool FullScreen() const { return *OvConfig::GetBool(Suffix("$FullScreen"), false) != 0; }
    int32_t SuffixInt(const char* suffix, int32_t fallback) const
    {
        return *OvConfig::GetInt(Suffix(suffix), fallback);
    }
    OvString SuffixString(const char* suffix, const char* fallback) const
    {
        return *OvConfig::GetString(Suffix(suffix), OvString(fallback));
    }

private:
    // Must stay declared before value: members are initialised in declaration order, and value is
    // looked up with key.
    OvString key;
    OvString value;
};

// Falls back to the UI's default speed when the key is not set. The number is copied out while a
// widget is built, so a later change of the setting does not by itself reach existing widgets.
float FadeSpeed(const char* key)
{
    return *OvConfig::GetFloat(key, OvUIMain::Get().defaultFadeSpeed);
}

void SetTextSize(OvUIText& text, int32_t size)
{
    text.fontSize = size;
    text.UpdateFont();  // the size takes effect only with the font fetched again
}

// An empty parent name stands for the component named "Root". The parent is found by name, so it
// has to be findable before its children are built.
OvUIComponent* BuilderParent(OvUIMain& ui, const OvString& parentName)
{
    return ui.FindComponent(parentName.IsEmpty() ? OvString("Root") : parentName);
}

// Field 0 names a piece only for a picture window; for a plain one it is ignored and an empty name
// goes to the constructor. Caption size and colour come from the UI's own settings, not from the
// widget's keys.
OvUIWindow* BuildWindow(OvUIMain& ui, const OvString& name, const OvString& caption,
                               const OvString& parentName, bool picture)
{
    const ComponentValue value(name);
    const OvString piece = picture ? value.Text(0) : OvString();
    auto* window = new OvUIWindow(BuilderParent(ui, parentName), name, caption, value.X(1), value.Y(2), value.X(3),
                                  value.Y(4), ui.titleWidth, ui.titleHeight, picture, piece);
    // Optional sixth field: anything but 0 puts the title on the right, and a missing field reads
    // 0. The window was constructed before the switch was set, so its decorations are laid out
    // again.
    if (value.Int(5) != 0)
    {
        window->titleOnRight = 1;
        window->LayoutDecorations();
    }
    window->SetFullScreen(value.FullScreen());
    SetTextSize(*window->caption, ui.captionFontSize);
    window->caption->color = ui.captionColorF;
    window->SetFadeSpeed(FadeSpeed("UI.Fade.Window"));
    return window;
}
}  // namespace

OvUIWindow* OvUIMain::CreateWindowFromConfig(const OvString& name, const OvString& caption,
                                             const OvString& parentName)
{
    return BuildWindow(*this, name, caption, parentName, false);
}

OvUIWindow* OvUIMain::CreateImageWindowFromConfig(const OvString& name, const OvString& caption,
                                                  const OvString& parentName)
{
    return BuildWindow(*this, name, caption, parentName, true);
}

// Takes its rectangle in reference pixels from the arguments and reads no component value, so the
// full-screen switch and caption style of BuildWindow are not applied. OvUIComboBox builds its
// list through this with an all-zero rectangle and sizes it afterwards.
OvUIWindow* OvUIMain::CreateWindow(const OvString& name, const OvString& caption, const OvString& parentName,
                                   int32_t x, int32_t y, int32_t width, int32_t height)
{
    auto* window = new OvUIWindow(BuilderParent(*this, parentName), name, caption,
                                  static_cast<float>(x) / kReferenceWidth, static_cast<float>(y) / kReferenceHeight,
                                  static_cast<float>(width) / kReferenceWidth,
                                  static_cast<float>(height) / kReferenceHeight, titleWidth, titleHeight, false,
                                  OvString());
    window->SetFadeSpeed(FadeSpeed("UI.Fade.Window"));
    return window;
}

// Only the position comes from the widget's own value; size and caption style belong to the skin
// named in field 0. With "Big,100,200" the size is read from "UI.Button_Big.Width" and
// "UI.Button_Big.Height", and the atlas prefix is "Button_Big". Fields 3 and 4 are not read.
OvUIButton* OvUIMain::CreateButtonFromConfig(const OvString& name, const OvString& caption,
                                             const OvString& parentName, OvUIButtonCallback onMouseUp)
{
    const ComponentValue value(name);
    const OvString skinName = value.Text(0);
    const OvString skinKey = OvString("UI.Button_").Concat(skinName);
    // In reference pixels; a skin without these two keys gets 100 by 100.
    const int32_t width = *OvConfig::GetInt(skinKey.ConcatText(".Width"), 100);
    const int32_t height = *OvConfig::GetInt(skinKey.ConcatText(".Height"), 100);
    auto* button = new OvUIButton(BuilderParent(*this, parentName), name, caption,
                                  OvString("Button_").Concat(skinName), value.X(1), value.Y(2),
                                  static_cast<float>(width) / kReferenceWidth,
                                  static_cast<float>(height) / kReferenceHeight);
    button->SetFullScreen(value.FullScreen());
    SetTextSize(*button->caption, *OvConfig::GetInt(skinKey.ConcatText(".TextFont"), defaultFontSize));
    button->caption->color =
        OvUIColorFromArgb(*OvConfig::GetInt(skinKey.ConcatText(".TextColorNormal"), static_cast<int32_t>(0xFFFFFFFFu)));
    button->OnMouseUp = onMouseUp;
    button->SetFadeSpeed(FadeSpeed("UI.Fade.Button"));
    return button;
}

// Takes the atlas prefix directly instead of through a skin name. The 10 by 10 is in fractions of
// the screen, not in pixels, so the caller has to place the button with SetRect, as OvUIComboBox
// does.
OvUIButton* OvUIMain::CreateSkinButton(const OvString& name, const OvString& caption, const OvString& parentName,
                                       const OvString& piece)
{
    auto* button = new OvUIButton(BuilderParent(*this, parentName), name, caption, piece, 0.0f, 0.0f, 10.0f, 10.0f);
    button->SetFullScreen(ComponentValue(name).FullScreen());
    button->SetFadeSpeed(FadeSpeed("UI.Fade.Button"));
    return button;
}

OvUILabel* OvUIMain::CreateLabelFromConfig(const OvString& name, const OvString& text, const OvString& parentName,
                                           int32_t align)
{
    const ComponentValue value(name);
    // "<dx>,<dy>,<ARGB>" in native pixels; empty: no shadow.
    const OvString shadow = value.SuffixString("$Shadow", "");
    const bool shadowed = !shadow.IsEmpty();
    // With "2,1,#40000000" the offsets are 2 / kReferenceWidth and 1 / kReferenceHeight, and the
    // colour has alpha 0x40. Without a shadow the missing fields read 0, so both offsets are 0 and
    // a default colour goes along with the switch off.
    const float dx = static_cast<float>(shadow.Field(',', 0).ToInt(10)) / kReferenceWidth;
    const float dy = static_cast<float>(shadow.Field(',', 1).ToInt(10)) / kReferenceHeight;
    const OvUIColor shadowColor = shadowed ? OvUIColorFromArgb(shadow.Field(',', 2).ToInt(10)) : OvUIColor();
    auto* label = new OvUILabel(BuilderParent(*this, parentName), name, text, value.X(1), value.Y(2), value.X(3),
                                value.Y(4), shadowed ? 1 : 0, dx, dy, shadowColor.r, shadowColor.g, shadowColor.b,
                                shadowColor.a);
    label->SetFullScreen(value.FullScreen());
    label->text->fontName = value.SuffixString("$FontName", "*");
    label->text->UpdateFont();
    SetTextSize(*label->text, value.SuffixInt("$Font", defaultFontSize));
    label->text->color = OvUIColorFromArgb(value.SuffixInt("$Color", defaultTextColor));
    // A negative value keeps the flags set by the OvUILabel constructor; 0 and above replaces
    // them.
    if (align >= 0)
        label->text->flags = align;
    label->SetFadeSpeed(FadeSpeed("UI.Fade.Label"));
    return label;
}

namespace
{
// A combo box built from `value` under that name and at that y; the text size from "$Font".
OvUIComboBox* BuildComboBox(OvUIMain& ui, const ComponentValue& value, const OvString& name,
                            const OvString& parentName, float y, OvUINotifyCallback onSelectionChanged)
{
    // The height is passed as 0 because the combo box works out its own from the atlas row height
    // and its item count.
    auto* combo = new OvUIComboBox(BuilderParent(ui, parentName), name, value.X(1), y, value.X(3), 0.0f);
    combo->SetFullScreen(value.FullScreen());
    // Has to happen before items are added: AddItem copies the font name and size of this text
    // into the new item and does not touch earlier ones.
    SetTextSize(*combo->text, value.SuffixInt("$Font", ui.defaultFontSize));
    combo->OnSelectionChanged = onSelectionChanged;
    combo->SetFadeSpeed(FadeSpeed("UI.Fade.ComboBox"));
    return combo;
}
}  // namespace

OvUIComboBox* OvUIMain::CreateComboBoxFromConfig(const OvString& name, const OvString& parentName,
                                                 OvUINotifyCallback onSelectionChanged)
{
    const ComponentValue value(name);
    return BuildComboBox(*this, value, name, parentName, value.Y(2), onSelectionChanged);
}

// Rows share one configuration entry, read under the plain name; the index moves the row down and
// is appended to the component's name. With y 100, "$DeltaY" 24 and index 3, the row "Quality 3"
// sits at (100 + 72) / kReferenceHeight.
OvUIComboBox* OvUIMain::CreateComboBoxRowFromConfig(const OvString& name, const OvString& parentName, int32_t index,
                                                    OvUINotifyCallback onSelectionChanged)
{
    const ComponentValue value(name);
    const int32_t deltaY = value.SuffixInt("$DeltaY", 10);
    const float y = static_cast<float>(value.Int(2) + index * deltaY) / kReferenceHeight;
    // Rows need different names because components are found by name, both by the builders and by
    // the combo box looking for its items.
    const OvString rowName = name.ConcatText((" " + std::to_string(index)).c_str());
    return BuildComboBox(*this, value, rowName, parentName, y, onSelectionChanged);
}

OvUICheckBox* OvUIMain::CreateCheckBoxFromConfig(const OvString& name, const OvString& parentName,
                                                 OvUIButtonCallback onMouseUp)
{
    const ComponentValue value(name);
    // The prefix has no separator, so the pieces are "CheckboxNormal" and "CheckboxMark". Unlike a
    // button, the box takes its size from its own value.
    auto* box = new OvUICheckBox(BuilderParent(*this, parentName), name, "Checkbox", value.X(1), value.Y(2),
                                 value.X(3), value.Y(4));
    box->SetFullScreen(value.FullScreen());
    box->OnMouseUp = onMouseUp;
    box->SetFadeSpeed(FadeSpeed("UI.Fade.CheckBox"));
    return box;
}

OvUIEditBox* OvUIMain::CreateEditBoxFromConfig(const OvString& name, const OvString& parentName)
{
    const ComponentValue value(name);
    auto* box =
        new OvUIEditBox(BuilderParent(*this, parentName), name, value.X(1), value.Y(2), value.X(3), value.Y(4));
    box->SetFullScreen(value.FullScreen());
    // Edit boxes fade at the speed of labels; pictures, progress bars, single colour frames and
    // movies read the same key, so changing it changes them together.
    box->SetFadeSpeed(FadeSpeed("UI.Fade.Label"));
    return box;
}

namespace
{
// The frame of a colour-frame builder: built from `value` with that name and y, its base colour
// from "$Color".
OvUIColorFrame* BuildColorFrame(OvUIMain& ui, const ComponentValue& value, const OvString& name,
                                const OvString& parentName, float y)
{
    // The fade speed is left to the callers, because the single frame and the row frame read
    // different keys.
    auto* frame = new OvUIColorFrame(BuilderParent(ui, parentName), name, value.X(1), y, value.X(3), value.Y(4));
    frame->SetFullScreen(value.FullScreen());
    frame->baseColor = OvUIColorFromArgb(value.SuffixInt("$Color", static_cast<int32_t>(0xFFFFFFFFu)));
    return frame;
}
}  // namespace

OvUIPicture* OvUIMain::CreatePictureFromConfig(const OvString& name, const OvString& parentName)
{
    const ComponentValue value(name);
    auto* picture =
        new OvUIPicture(BuilderParent(*this, parentName), name, value.X(1), value.Y(2), value.X(3), value.Y(4));
    picture->SetFullScreen(value.FullScreen());
    picture->baseColor = OvUIColorFromArgb(value.SuffixInt("$Color", static_cast<int32_t>(0xFFFFFFFFu)));
    picture->SetFadeSpeed(FadeSpeed("UI.Fade.Label"));
    return picture;
}

OvUIProgressBar* OvUIMain::CreateProgressBarFromConfig(const OvString& name, const OvString& parentName)
{
    const ComponentValue value(name);
    auto* bar =
        new OvUIProgressBar(BuilderParent(*this, parentName), name, value.X(1), value.Y(2), value.X(3), value.Y(4));
    bar->SetFullScreen(value.FullScreen());
    bar->SetFadeSpeed(FadeSpeed("UI.Fade.Label"));
    return bar;
}

OvUIColorFrame* OvUIMain::CreateColorFrameFromConfig(const OvString& name, const OvString& parentName)
{
    const ComponentValue value(name);
    OvUIColorFrame* frame = BuildColorFrame(*this, value, name, parentName, value.Y(2));
    frame->SetFadeSpeed(FadeSpeed("UI.Fade.Label"));
    return frame;
}

// Places and names its rows as the combo box rows are: with y 40, the default "$DeltaY" of 10 and
// index 2, the frame "Bar 2" is at 60 / kReferenceHeight. Size and colour are shared by the rows.
OvUIColorFrame* OvUIMain::CreateColorFrameRowFromConfig(const OvString& name, const OvString& parentName,
                                                        int32_t index)
{
    const ComponentValue value(name);
    const int32_t deltaY = value.SuffixInt("$DeltaY", 10);
    const float y = static_cast<float>(value.Int(2) + index * deltaY) / kReferenceHeight;
    const OvString rowName = name.ConcatText((" " + std::to_string(index)).c_str());
    OvUIColorFrame* frame = BuildColorFrame(*this, value, rowName, parentName, y);
    frame->SetFadeSpeed(FadeSpeed("UI.Fade.ColorFrame"));
    return frame;
}

OvUIMovie* OvUIMain::CreateMovieFromConfig(const OvString& name, const OvString& parentName)
{
    const ComponentValue value(name);
    auto* movie = new OvUIMovie(BuilderParent(*this, parentName), name, value.X(1), value.Y(2), value.X(3), value.Y(4));
    movie->SetFullScreen(value.FullScreen());
    movie->SetFadeSpeed(FadeSpeed("UI.Fade.Label"));
    return movie;
}

// ---- Scroll bars, scroll frames and lists ---------------------------------------------------------

OvUIHScrollBar* OvUIMain::CreateHScrollBarFromConfig(const OvString& name, const OvString& parentName,
                                                     OvUINotifyCallback onScroll)
{
    const ComponentValue value(name);
    auto* bar =
        new OvUIHScrollBar(BuilderParent(*this, parentName), name, value.X(1), value.Y(2), value.X(3), value.Y(4));
    bar->SetFullScreen(value.FullScreen());
    // Attached after construction, so nothing the constructor does can call the owner while the
    // bar is still being built.
    bar->OnScroll = onScroll;
    bar->SetFadeSpeed(FadeSpeed("UI.Fade.HScrollBar"));
    return bar;
}

OvUIScrollFrame* OvUIMain::CreateScrollFrameFromConfig(const OvString& name, const OvString& parentName)
{
    const ComponentValue value(name);
    auto* frame =
        new OvUIScrollFrame(BuilderParent(*this, parentName), name, value.X(1), value.Y(2), value.X(3), value.Y(4));
    frame->SetFullScreen(value.FullScreen());
    frame->SetFadeSpeed(FadeSpeed("UI.Fade.VScrollBar"));
    return frame;
}

OvUIMultiList* OvUIMain::CreateMultiListFromConfig(const OvString& name, const OvString& parentName)
{
    const ComponentValue value(name);
    // Native pixels up to the first field that reads 0 (an empty one does).
    const OvString widthList = value.SuffixString("$ColumnWidths", "");
    std::vector<float> widths;
    // An empty string skips the loop. Otherwise the field past the last one reads 0 and ends it:
    // "120,80" gives two columns, and "120,0,60" gives one, the 60 being ignored.
    for (int32_t field = 0; !widthList.IsEmpty(); ++field)
    {
        const int32_t width = widthList.Field(',', field).ToInt(10);
        if (width == 0)
            break;
        widths.push_back(static_cast<float>(width) / kReferenceWidth);
    }
    if (widths.empty())
        OvDebugTrace("UI: list \"%s\" has no column widths; it gets no columns\n", name.Text());
    auto* list = new OvUIMultiList(BuilderParent(*this, parentName), name, value.X(1), value.Y(2), value.X(3),
                                   value.Y(4), widths);
    list->SetFullScreen(value.FullScreen());
    // A sixth field of 0, or none, means the common "UI.List.SelectedColor", so a list cannot ask
    // for the colour value 0 itself.
    const int32_t rowColour = value.Int(5);
    list->selectionColor = OvUIColorFromArgb(
        rowColour != 0 ? rowColour : *OvConfig::GetInt("UI.List.SelectedColor", static_cast<int32_t>(0xFFA0A0A0u)));
    list->fontSize = value.SuffixInt("$Font", defaultFontSize);
    list->SetFadeSpeed(FadeSpeed("UI.Fade.HScrollBar"));
    return list;
}
