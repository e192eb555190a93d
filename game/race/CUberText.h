#pragma once

#include <cstdint>

#include "Engine/foundation/OvString.h"

class OvFont;

// The fonts the race's texts and the HUD draw with, built from "UI.Fonts.Font12" ..
// "UI.Fonts.FontBig" on the default face. Null until `LoadHudFonts` runs (and in tests).
struct HudFontSet
{
    OvFont* font12 = nullptr;
    OvFont* font16 = nullptr;
    OvFont* font20 = nullptr;
    OvFont* font24 = nullptr;
    OvFont* font30 = nullptr;
    OvFont* font32 = nullptr;
    OvFont* font50 = nullptr;
    OvFont* fontBig = nullptr;
};
HudFontSet& GetHudFonts();
// Fills every font not yet set; needs the font host (the render device) for real glyphs.
void LoadHudFonts();

namespace UberTextEffect {
inline constexpr int32_t kRandom = -1;
inline constexpr int32_t kNone = 0;
inline constexpr int32_t kFade = 1;
inline constexpr int32_t kUpward = 2;
inline constexpr int32_t kDownward = 3;
inline constexpr int32_t kLeftward = 4;
inline constexpr int32_t kRightward = 5;
inline constexpr int32_t kTypewriter = 106;
inline constexpr int32_t kInverseFade = 206;
inline constexpr int32_t kFadeIn = 207;  // fades in, leaves unchanged
}  // namespace UberTextEffect

// A screen text that comes in with an effect, stays, goes out with an effect, and then reports
// itself done. Positions are fractions of the screen, x to the right and y downward. Whoever
// owns it calls Update and Draw every frame; the HUD owns the race's messages.
class CUberText
{
public:
    static constexpr int32_t kRowCount = 10;

    CUberText(const OvString& text, float x, float y, int32_t appearEffect, int32_t disappearEffect);
    // Rests in the first free message row, centred by its width in `font` (the default font when
    // null); with every row taken it is done at once.
    static CUberText* CUberTextInRow(const OvString& text, int32_t appearEffect, int32_t disappearEffect,
                                     OvFont* font = nullptr);
    virtual ~CUberText();
    CUberText(const CUberText&) = delete;
    CUberText& operator=(const CUberText&) = delete;

    void SetAppearTime(float seconds) { appearTime = seconds; }
    void SetStayTime(float seconds) { stayTime = seconds; }
    void SetDisappearTime(float seconds) { disappearTime = seconds; }
    void SetColour(float red, float green, float blue, float alpha);
    void SetTextFlags(int32_t flags) { textFlags = flags; }
    void SetShadow(bool on) { shadow = on ? 1 : 0; }
    // Index 0..3 sets one stage scale, a larger one all four; a negative value is stored as 0.
    void SetScale(float value, int32_t index);
    // Sets the font and measures the shown text again; the base position stays.
    void SetFont(OvFont* newFont);
    OvFont* GetFont() const { return font; }

    void Update();
    void Draw() const;
    bool IsDone() const { return done != 0; }

    // Whether message row k (0..9) is free; the y at which it rests.
    static bool IsRowFree(int32_t row);
    static float RowY(int32_t row) { return 0.3f + 0.02f * float(row + 1); }
    // The longest start of `text` of at most `bytes` bytes that splits neither an inline colour
    // code (1 or 3 with eight hex digits, 2) nor a UTF-8 character.
    static int32_t WholeCut(const OvString& text, int32_t bytes);

    int32_t appearEffect;
    int32_t disappearEffect;
    float appearTime = 0.5f;
    float disappearTime = 0.5f;
    float stayTime = 2.0f;
    OvFont* font = nullptr;
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint8_t shadow = 1;
    float baseX;
    float baseY;
    OvString text;
    float width = 0.0f;  // fractions of the screen width and height
    float height = 0.0f;
    int32_t stage = -1;
    OvString shownText;
    float x = 0.0f;
    float y = 0.0f;
    float clock = 0.0f;
    float scale = 1.0f;
    float stageScales[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    int32_t textFlags = 0;
    int32_t messageRow = -1;
    int32_t handle = 0;  // given by the race's text service, 0 for none
    uint8_t done = 0;

private:
    void Measure();
    float StageFraction(float stageTime) const;
    void StartAppear();
    void AppearStep(float f);
    void DisappearStep(float f);
    void ShowFirstBytes(int32_t bytes);
};
