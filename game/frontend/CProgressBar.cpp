/*
 * Paints a loading bar from three cells of one atlas and writes a line of text over it. The
 * constructor fetches the atlas once; Draw turns the bar's screen fractions into pixels on each
 * call, so it follows a change of resolution. Draw lays the empty bar, the filled part and the
 * head over each other in that order, then adds the string made by Text. A value of 0 or less
 * shows the empty bar, and 1 or more the full one.
 */
#include "game/frontend/CProgressBar.h"

#include <algorithm>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvLocalization.h"
#include "Engine/render/CanvasText.h"
#include "Engine/render/OvCanvas.h"
#include "Engine/render/OvFont.h"
#include "Engine/render/OvTexture.h"
#include "game/race/CHudCanvas.h"

namespace
{
// The atlas cells, in atlas pixels.
constexpr float kBarLength = 448.0f;
constexpr float kFilledTop = 0.0f, kFilledBottom = 32.0f;
constexpr float kEmptyTop = 36.0f, kEmptyBottom = 68.0f;
constexpr float kHeadLeft = 480.0f, kHeadRight = 512.0f, kHeadBottom = 64.0f;
// The filled part runs over 432 pixels of the bar from an 8-pixel start.
constexpr float kFillRun = 432.0f, kFillStart = 8.0f;
// The head, in 1024 x 768 reference pixels.
constexpr float kHeadWidth = 32.0f, kHeadHeight = 64.0f, kHeadOverlap = 16.0f;
constexpr float kTextLift = 0.007f;
}  // namespace

OvFont* LoadScreenFont(const char* key, const char* size)
{
    // The star stands for the default face, so a setting of "12" asks for the font "*:12".
    return GetFont(OvString("*:").Concat(*OvConfig::GetString(OvString(key), OvString(size))));
}

CProgressBar::CProgressBar(bool withoutAtlas, bool withText)
    : showText(withText ? 1 : 0), noAtlas(withoutAtlas ? 1 : 0)
{
    if (noAtlas)
        return;
    OvKeepLoadedScope keep(gTextureManager);  // the loading screens outlive the race's caches
    atlas = gTextureManager.GetTexture(OvString(kAtlasName), false, 0, false);
    if (atlas)  // a missing one is traced by the file system; the bar draws its text only
        atlas->SetFullDetail(0);
}

OvString CProgressBar::Text() const
{
    if (showCustomTextWhenFull && value >= 1.0f)
        return customText;
    // Truncation keeps 100% for a full bar: 0.999 still reads 99%. The clamp also keeps a negative
    // value from becoming a huge number in the unsigned cast below.
    const int32_t percent = static_cast<int32_t>(std::clamp(value, 0.0f, 1.0f) * 100.0f);
    OvString text = OvLocalization::Instance().Translate("UI: LOADING");
    text.AppendText(": ");
    text.AppendNumber(static_cast<uint32_t>(percent), 1, 10, false);
    text.AppendChar('%');
    return text;
}

void CProgressBar::Draw() const
{
    CHudCanvas& canvas = GetHudCanvas();
    int32_t screenWidth = 0, screenHeight = 0;
    canvas.GetScreenSize(screenWidth, screenHeight);
    const auto px = static_cast<int32_t>(x * float(screenWidth));
    const auto py = static_cast<int32_t>(y * float(screenHeight));
    const auto pw = static_cast<int32_t>(width * float(screenWidth));
    const auto ph = static_cast<int32_t>(height * float(screenHeight));
    if (atlas && !noAtlas)
    {
        // Screen pixels per atlas pixel along the bar: a bar 512 pixels wide gives 512 / 448,
        // about 1.14.
        const float k = float(pw) / kBarLength;
        // A full bar shows the whole 448-pixel cell and no head; the run computed below would end
        // at 440 even for a value of 1.
        if (value >= 1.0f)
            canvas.DrawImage(px, py, pw, ph, 0.0f, kFilledTop, kBarLength, kFilledBottom, barColour, atlas,
                             OvCanvasBlendNormal);
        else
        {
            canvas.DrawImage(px, py, pw, ph, 0.0f, kEmptyTop, kBarLength, kEmptyBottom, barColour, atlas,
                             OvCanvasBlendNormal);
            if (value > 0.0f)
            {
                // Source and target width both come from this run, so the picture is cut off and
                // not squeezed. At 0.5 the run is 224 atlas pixels, which on a 512-pixel bar fills
                // 256.
                const float run = value * kFillRun + kFillStart;
                const auto filled = static_cast<int32_t>(run * k);
                canvas.DrawImage(px, py, filled, ph, 0.0f, kFilledTop, run, kFilledBottom, barColour, atlas,
                                 OvCanvasBlendNormal);
                const float sx = float(screenWidth) / 1024.0f, sy = float(screenHeight) / 768.0f;
                const auto headWidth = static_cast<int32_t>(kHeadWidth * sx);
                const auto headHeight = static_cast<int32_t>(kHeadHeight * sy);
                // The overlap is half the head's width, which centres the head on the end of the
                // filled part. The head scales with the screen, not with the bar.
                const int32_t headX = px + filled - static_cast<int32_t>(kHeadOverlap * sx);
                const int32_t headY = py + ph / 2 - headHeight / 2;
                canvas.DrawImage(headX, headY, headWidth, headHeight, kHeadLeft, 0.0f, kHeadRight, kHeadBottom,
                                 barColour, atlas, OvCanvasBlendNormal);
            }
        }
    }
    if (!showText)
        return;
    const auto textX = static_cast<int32_t>((x + width / 2.0f) * float(screenWidth));
    // The lift of 0.007 raises the text by about 5 pixels on a screen 768 pixels high.
    const auto textY = static_cast<int32_t>((y + height / 2.0f - kTextLift) * float(screenHeight));
    canvas.DrawText(LoadScreenFont("UI.Fonts.Font12", "12"), Text(), textX, textY, textColour, CanvasText::kCentreX,
                    1.0f, true);
}
