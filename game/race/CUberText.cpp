/*
 * Takes a screen text through stages: -1 places it, 0 brings it in, 1 holds it, 2 takes it out and
 * 3 marks it done. Update turns the clock into a fraction of the current stage, the step methods
 * derive position, alpha, scale and visible bytes from that fraction, and Draw converts the result
 * to pixels. Texts made by CUberTextInRow share one table of free rows, and a row is released when
 * its text is destroyed, not when it is done.
 */
#include "game/race/CUberText.h"

#include <algorithm>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvRandom.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/render/OvFont.h"
#include "game/race/CHudCanvas.h"

namespace
{

// 1 means free. The list must be as long as kRowCount: a missing entry would start as 0 and that
// row would never be handed out.
uint8_t gRowFree[CUberText::kRowCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

int32_t PickEffect(int32_t effect)
{
    if (effect != UberTextEffect::kRandom)
        return effect;
    // Scales the draw to 1..6. Values 1 to 5 are effect constants already, while 6 has to be
    // mapped because kTypewriter is 106.
    const int32_t r = OvRandom() * 6 / (kOvRandomMax + 1) + 1;
    return r == 6 ? UberTextEffect::kTypewriter : r;
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Bytes of the unit starting at `at`: a whole colour code, a whole code point, or one byte.
int32_t UnitLength(const OvString& text, int32_t at)
{
    const char c = text[at];
    if (c == 1 || c == 3)
    {
        // Counts the code byte and up to eight hex digits, hence the limit of 9. It stops early at
        // another character: byte 1 followed by "ff00zz" is a unit of 5 bytes.
        int32_t length = 1;
        while (length < 9 && at + length < text.Length() && IsHexDigit(text[at + length]))
            ++length;
        return length;
    }
    // The cast matters where char is signed, since bytes from 0x80 up would compare as negative.
    // The minimum of 1 keeps WholeCut moving forward on malformed text.
    if (static_cast<unsigned char>(c) >= 0x80)
        return std::max(1, text.NextCodePointStart(at) - at);
    return 1;
}

}  // namespace

HudFontSet& GetHudFonts()
{
    static HudFontSet fonts;
    return fonts;
}

void LoadHudFonts()
{
    HudFontSet& fonts = GetHudFonts();
    struct Entry
    {
        OvFont** font;
        const char* key;
        const char* size;
    };
    const Entry entries[] = {{&fonts.font12, "UI.Fonts.Font12", "12"}, {&fonts.font16, "UI.Fonts.Font16", "16"},
                             {&fonts.font20, "UI.Fonts.Font20", "20"}, {&fonts.font24, "UI.Fonts.Font24", "24"},
                             {&fonts.font30, "UI.Fonts.Font30", "30"}, {&fonts.font32, "UI.Fonts.Font32", "32"},
                             {&fonts.font50, "UI.Fonts.Font50", "50"}, {&fonts.fontBig, "UI.Fonts.FontBig", "50"}};
    // Fonts already set are skipped, so a repeated call only tries the null ones again. A text
    // built before this has run takes a null font24 and is not drawn until SetFont gives it one.
    for (const Entry& entry : entries)
        if (!*entry.font)
            *entry.font = GetFont(OvString("*:").Concat(*OvConfig::GetString(OvString(entry.key), entry.size)));
}

// A random effect is settled here once for each direction, so StartAppear and every later step
// work with the same choice, and the exit may differ from the entrance.
CUberText::CUberText(const OvString& text, float x, float y, int32_t appearEffect, int32_t disappearEffect)
    : appearEffect(PickEffect(appearEffect)), disappearEffect(PickEffect(disappearEffect)), font(GetHudFonts().font24),
      baseX(x), baseY(y), text(text), shownText(text)
{
    Measure();
}

CUberText* CUberText::CUberTextInRow(const OvString& text, int32_t appearEffect, int32_t disappearEffect, OvFont* font)
{
    auto* uber = new CUberText(text, 0.0f, 0.0f, appearEffect, disappearEffect);
    // The font has to be set before the row position is worked out, because centring uses the
    // measured width: a width of 0.3 gives a baseX of 0.35.
    if (font)
        uber->SetFont(font);
    const uint8_t* free = std::find(gRowFree, gRowFree + kRowCount, 1);
    if (free == gRowFree + kRowCount)
    {
        // messageRow stays -1, so the destructor frees no row. The caller still receives an object
        // it has to delete.
        uber->done = 1;
        return uber;
    }
    uber->messageRow = int32_t(free - gRowFree);
    gRowFree[uber->messageRow] = 0;
    uber->baseX = 0.5f - uber->width / 2.0f;
    uber->baseY = RowY(uber->messageRow);
    return uber;
}

CUberText::~CUberText()
{
    if (messageRow >= 0 && messageRow < kRowCount)
        gRowFree[messageRow] = 1;
}

bool CUberText::IsRowFree(int32_t row) { return row >= 0 && row < kRowCount && gRowFree[row] != 0; }

void CUberText::SetColour(float red, float green, float blue, float alpha)
{
    colour[0] = red;
    colour[1] = green;
    colour[2] = blue;
    colour[3] = alpha;
}

void CUberText::SetScale(float value, int32_t index)
{
    // The four scales are the end points of the stages: 0 to 1 while appearing, 1 to 2 while
    // staying, 2 to 3 while disappearing. An index below 0 changes nothing.
    value = std::max(value, 0.0f);
    if (index >= 0 && index < 4)
        stageScales[index] = value;
    else if (index >= 4)
        std::fill(stageScales, stageScales + 4, value);
}

void CUberText::SetFont(OvFont* newFont)
{
    font = newFont;
    Measure();
}

void CUberText::Measure()
{
    int32_t screenWidth = 0, screenHeight = 0, pixelWidth = 0, pixelHeight = 0;
    CHudCanvas& canvas = GetHudCanvas();
    canvas.GetScreenSize(screenWidth, screenHeight);
    canvas.MeasureText(font, shownText, pixelWidth, pixelHeight);
    // A screen size of 0 gives a width of 0 instead of a division by zero.
    width = screenWidth > 0 ? float(pixelWidth) / float(screenWidth) : 0.0f;
    height = screenHeight > 0 ? float(pixelHeight) / float(screenHeight) : 0.0f;
}

int32_t CUberText::WholeCut(const OvString& text, int32_t bytes)
{
    int32_t at = 0;
    while (at < text.Length())
    {
        const int32_t next = at + UnitLength(text, at);
        // A unit that would end past the limit is left out whole. For "a" followed by a two-byte
        // character and a limit of 2, the ends are 1 and 3, so the cut is 1.
        if (next > bytes)
            break;
        at = next;
    }
    return at;
}

void CUberText::ShowFirstBytes(int32_t bytes)
{
    // Cuts from the full text, not from what is shown, so the visible part can grow as well as
    // shrink.
    shownText = text.Substring(0, WholeCut(text, bytes));
}

float CUberText::StageFraction(float stageTime) const
{
    // A stage without length counts as complete, which avoids dividing by zero; the negated test
    // catches NaN too.
    if (!(stageTime > 0.0f))
        return 1.0f;
    return std::min(clock / stageTime, 1.0f);
}

void CUberText::StartAppear()
{
    // These are the values AppearStep gives at fraction 0. They are needed because Update returns
    // right after placing the text, and Draw may show it before the first step.
    switch (appearEffect)
    {
    case UberTextEffect::kNone:
        x = baseX, y = baseY;
        break;
    case UberTextEffect::kFade:
    case UberTextEffect::kFadeIn:
        x = baseX, y = baseY, colour[3] = 0.0f;
        break;
    case UberTextEffect::kUpward:
        x = baseX, y = 1.0f, colour[3] = 0.0f;
        break;
    case UberTextEffect::kDownward:
        x = baseX, y = -0.02f, colour[3] = 0.0f;
        break;
    case UberTextEffect::kLeftward:
        x = 1.0f, y = baseY, colour[3] = 0.0f;
        break;
    case UberTextEffect::kRightward:
        x = 0.0f, y = baseY, colour[3] = 0.0f;
        break;
    case UberTextEffect::kTypewriter:
        x = baseX, y = baseY;
        shownText = OvString();
        break;
    case UberTextEffect::kInverseFade:
        x = baseX, y = baseY, colour[3] = 1.0f;
        break;
    default:
        break;
    }
}

void CUberText::AppearStep(float f)
{
    scale = stageScales[0] + (stageScales[1] - stageScales[0]) * f;
    switch (appearEffect)
    {
    case UberTextEffect::kNone:
        // Ends the stage early: the next Update finds the clock at or past appearTime and moves
        // on.
        clock = appearTime;
        break;
    case UberTextEffect::kFade:
    case UberTextEffect::kFadeIn:
        colour[3] = f;
        break;
    case UberTextEffect::kUpward:
        // Moves from the bottom edge to the base: with baseY 0.4, y is 1.0 at the start and 0.7
        // halfway.
        colour[3] = f, y = 1.0f - (1.0f - baseY) * f;
        break;
    case UberTextEffect::kDownward:
        colour[3] = f, y = (baseY + 0.02f) * f - 0.02f;
        break;
    case UberTextEffect::kLeftward:
        colour[3] = f, x = 1.0f - (1.0f - baseX) * f;
        break;
    case UberTextEffect::kRightward:
        colour[3] = f, x = baseX * f;
        break;
    case UberTextEffect::kTypewriter:
        // Ten bytes at fraction 0.55 give 5, which may then be lowered so that no character or
        // colour code is split.
        ShowFirstBytes(int32_t(float(text.Length()) * f));
        break;
    case UberTextEffect::kInverseFade:
        colour[3] = 1.0f - f;
        break;
    default:
        break;
    }
}

void CUberText::DisappearStep(float f)
{
    scale = stageScales[2] + (stageScales[3] - stageScales[2]) * f;
    switch (disappearEffect)
    {
    case UberTextEffect::kNone:
        clock = disappearTime;
        break;
    case UberTextEffect::kFade:
        colour[3] = 1.0f - f;
        break;
    case UberTextEffect::kUpward:
        // Leaves just above the screen, at -0.02: from baseY 0.4, y is 0.19 halfway.
        colour[3] = 1.0f - f, y = baseY - (baseY + 0.02f) * f;
        break;
    case UberTextEffect::kDownward:
        colour[3] = 1.0f - f, y = baseY + (1.02f - baseY) * f;
        break;
    case UberTextEffect::kLeftward:
        colour[3] = 1.0f - f, x = baseX - baseX * f;
        break;
    case UberTextEffect::kRightward:
        colour[3] = 1.0f - f, x = baseX + (1.0f - baseX) * f;
        break;
    case UberTextEffect::kTypewriter:
        // Counts down from the full length: ten bytes at fraction 0.25 leave 8.
        ShowFirstBytes(text.Length() - int32_t(float(text.Length()) * f));
        break;
    case UberTextEffect::kInverseFade:
        // Replaces the scale computed above, so stage scales 2 and 3 have no effect with this
        // exit.
        colour[3] = f, scale = f;
        break;
    default:
        break;
    }
}

void CUberText::Update()
{
    if (done)
        return;
    const float frame = OvTimer::Get().frameTimeF;
    switch (stage)
    {
    case -1:
        StartAppear();
        stage = 0;
        clock = 0.0f;
        scale = stageScales[0];
        return;
    case 0:
        if (clock < appearTime)
            AppearStep(StageFraction(appearTime));
        else
        {
            stage = 1;
            // The last step normally ran at a fraction below 1, so the exact resting place is set
            // here.
            x = baseX, y = baseY;
            clock = 0.0f;
        }
        break;
    case 1:
        if (clock < stayTime)
        {
            x = baseX, y = baseY;
            // Completes a typewriter entrance, and lets a change to the text during the stay show
            // at once.
            shownText = text;
            const float f = StageFraction(stayTime);
            scale = stageScales[1] + (stageScales[2] - stageScales[1]) * f;
        }
        else
        {
            stage = 2;
            clock = 0.0f;
        }
        break;
    case 2:
        if (clock < disappearTime)
            DisappearStep(StageFraction(disappearTime));
        else
        {
            stage = 3;
            clock = 0.0f;
        }
        break;
    default:
        done = 1;
        return;
    }
    // Also runs after a stage change, so the first step of the new stage already has one frame
    // behind it.
    clock += frame;
}

void CUberText::Draw() const
{
    if (done || stage < 0 || !font)
        return;
    CHudCanvas& canvas = GetHudCanvas();
    int32_t screenWidth = 0, screenHeight = 0;
    canvas.GetScreenSize(screenWidth, screenHeight);
    // Fractions become whole pixels by truncation: x 0.25 on a screen 1920 wide is 480.
    canvas.DrawText(font, shownText, int32_t(float(screenWidth) * x), int32_t(float(screenHeight) * y),
                    HudColour(colour[0], colour[1], colour[2], colour[3]), textFlags, scale, shadow != 0);
}
