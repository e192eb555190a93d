/*
 * Drives CUberText frame by frame and checks position, alpha, scale, row and typed text after its
 * updates. A text moves through numbered stages by the frame time held in OvTimer, so a test sets
 * that time and the stage times first and then counts updates. Drawing goes to the fixture's
 * canvas, which records texts instead of showing them. Message rows are shared between texts and
 * stay taken until the text that holds them is destroyed, so the lifetime of each object matters
 * here.
 */
#include <gtest/gtest.h>

#include "Engine/foundation/OvRandom.h"
#include "tests/game/race/HudTestSupport.h"

namespace
{

using UberTextTest = HudFixture;

// Runs `text` until done (at most `limit` updates), recording what it shows after each update.
std::vector<std::string> ShownTexts(CUberText& text, int limit = 100)
{
    std::vector<std::string> shown;
    // Reaching the limit leaves no sign in the result, so a caller that needs the whole run checks
    // IsDone itself.
    for (int i = 0; i < limit && !text.IsDone(); ++i)
    {
        text.Update();
        shown.push_back(text.shownText.Text());
    }
    return shown;
}

TEST_F(UberTextTest, RowTextsTakeTheFirstFreeRowAndAnEleventhIsDoneAtOnce)
{
    // Holds the texts alive, because destroying a text frees its row; a temporary would get row 0
    // each time round.
    std::vector<std::unique_ptr<CUberText>> rows;
    for (int i = 0; i < CUberText::kRowCount; ++i)
    {
        rows.emplace_back(CUberText::CUberTextInRow(OvString("abcd"), 0, 0, FakeFont(32)));
        EXPECT_EQ(rows.back()->messageRow, i);
        EXPECT_FLOAT_EQ(rows.back()->baseY, CUberText::RowY(i));
        EXPECT_FALSE(rows.back()->IsDone());
    }
    // The rows lie 0.02 apart: row 9 is at 0.32 + 9 * 0.02 = 0.50.
    EXPECT_FLOAT_EQ(CUberText::RowY(0), 0.32f);
    EXPECT_FLOAT_EQ(CUberText::RowY(9), 0.50f);

    // With every row taken the factory still returns an object rather than null. It is done from
    // the start, holds row -1, and updating or drawing it has no visible effect.
    std::unique_ptr<CUberText> eleventh(CUberText::CUberTextInRow(OvString("late"), 0, 0, nullptr));
    EXPECT_TRUE(eleventh->IsDone());
    EXPECT_EQ(eleventh->messageRow, -1);
    eleventh->Update();
    canvas.Clear();
    eleventh->Draw();
    EXPECT_TRUE(canvas.texts.empty());

    // Row 3 is now the only free one, so the next text has to take the gap in the middle.
    rows[3].reset();
    EXPECT_TRUE(CUberText::IsRowFree(3));
    std::unique_ptr<CUberText> next(CUberText::CUberTextInRow(OvString("next"), 0, 0, nullptr));
    EXPECT_EQ(next->messageRow, 3);
    rows.clear();
    next.reset();
    for (int i = 0; i < CUberText::kRowCount; ++i)
        EXPECT_TRUE(CUberText::IsRowFree(i)) << i;
}

TEST_F(UberTextTest, RowTextIsCentredByItsWidthInTheGivenFontAndAFontChangeDoesNotMoveIt)
{
    // Width is a fraction of the canvas: 20 * 10 / 1000 = 0.2, and centring gives baseX = (1 -
    // 0.2) / 2 = 0.4.
    canvas.width = 1000;
    // 20 bytes at 10 pixels: 0.2 of the screen wide.
    std::unique_ptr<CUberText> text(CUberText::CUberTextInRow(OvString("twenty bytes of text"), 0, 0, FakeFont(32)));
    EXPECT_EQ(text->GetFont(), FakeFont(32));
    EXPECT_FLOAT_EQ(text->width, 0.2f);
    EXPECT_FLOAT_EQ(text->baseX, 0.4f);
    // On the narrower canvas the same pixels make 200 / 500 = 0.4. Centring again would move baseX
    // to 0.3, but SetFont only measures the width.
    canvas.width = 500;
    text->SetFont(FakeFont(50));
    EXPECT_FLOAT_EQ(text->width, 0.4f);
    EXPECT_FLOAT_EQ(text->baseX, 0.4f);
}

// With zero times each update still passes just one stage: updates 1 to 4 leave the text in stages
// 0 to 3, the fifth marks it done and the sixth removes it from the list.
TEST_F(UberTextTest, ZeroTimesDrawAfterFourUpdatesAndTheHudDeletesTheTextAfterTheFifth)
{
    auto* text = new CUberText(OvString("zero"), 0.5f, 0.5f, 1, 1);
    text->SetAppearTime(0.0f);
    text->SetStayTime(0.0f);
    text->SetDisappearTime(0.0f);
    canvas.Clear();
    text->Draw();
    EXPECT_TRUE(canvas.texts.empty()) << "drawn before its first update";
    // The HUD owns the text from here on. The raw pointer may be used only until the update that
    // removes the message.
    hud->AddMessage(text);
    for (int update = 1; update <= 4; ++update)
    {
        hud->Update();
        ASSERT_EQ(hud->messages.Count(), 1);
        EXPECT_EQ(text->stage, update - 1);
        canvas.Clear();
        hud->Render();
        EXPECT_NE(canvas.FindText("zero"), nullptr) << "update " << update;
    }
    hud->Update();
    EXPECT_TRUE(text->IsDone());
    canvas.Clear();
    hud->Render();
    EXPECT_EQ(canvas.FindText("zero"), nullptr);
    // Removal comes one update after the text is done, which is why IsDone could still be asked
    // above. The pointer must not be used after this call.
    hud->Update();
    EXPECT_EQ(hud->messages.Count(), 0);
}

TEST_F(UberTextTest, EffectsMoveAndFadeFromTheirEdges)
{
    struct Case
    {
        int32_t effect;
        float startX, startY, startAlpha;  // after the first update
        float halfX, halfY, halfAlpha;     // half-way through appearing
        float goneX, goneY, goneAlpha;     // half-way through disappearing
    };
    // Base (0.4, 0.6); appear and disappear 1 s, frames of 0.25 s.
    const Case cases[] = {
        {UberTextEffect::kFade, 0.4f, 0.6f, 0.0f, 0.4f, 0.6f, 0.5f, 0.4f, 0.6f, 0.5f},
        {UberTextEffect::kUpward, 0.4f, 1.0f, 0.0f, 0.4f, 0.8f, 0.5f, 0.4f, 0.29f, 0.5f},
        {UberTextEffect::kDownward, 0.4f, -0.02f, 0.0f, 0.4f, 0.29f, 0.5f, 0.4f, 0.81f, 0.5f},
        {UberTextEffect::kLeftward, 1.0f, 0.6f, 0.0f, 0.7f, 0.6f, 0.5f, 0.2f, 0.6f, 0.5f},
        {UberTextEffect::kRightward, 0.0f, 0.6f, 0.0f, 0.2f, 0.6f, 0.5f, 0.7f, 0.6f, 0.5f},
        {UberTextEffect::kInverseFade, 0.4f, 0.6f, 1.0f, 0.4f, 0.6f, 0.5f, 0.4f, 0.6f, 0.5f},
    };
    OvTimer::Get().frameTimeF = 0.25f;
    // The expected values are midpoints between an edge and the base. Upward, for example, starts
    // at y 1.0 and is half-way to 0.6 at 0.8; it leaves towards -0.02 and is half-way there at
    // (0.6 - 0.02) / 2 = 0.29.
    for (const Case& c : cases)
    {
        CUberText text(OvString("moving"), 0.4f, 0.6f, c.effect, c.effect);
        text.SetAppearTime(1.0f);
        text.SetStayTime(0.0f);
        text.SetDisappearTime(1.0f);
        text.Update();
        EXPECT_FLOAT_EQ(text.x, c.startX) << c.effect;
        EXPECT_FLOAT_EQ(text.y, c.startY) << c.effect;
        EXPECT_FLOAT_EQ(text.colour[3], c.startAlpha) << c.effect;
        for (int i = 0; i < 3; ++i)  // clock 0, 0.25, 0.5
            text.Update();
        EXPECT_NEAR(text.x, c.halfX, 1e-5f) << c.effect;
        EXPECT_NEAR(text.y, c.halfY, 1e-5f) << c.effect;
        EXPECT_NEAR(text.colour[3], c.halfAlpha, 1e-5f) << c.effect;
        // The update that enters stage 2 counts as clock 0 of disappearing, so two more frames of
        // 0.25 s reach the middle of the 1 s stage.
        while (text.stage != 2)
            text.Update();
        for (int i = 0; i < 2; ++i)  // clock 0.25, 0.5 of the disappear stage
            text.Update();
        EXPECT_NEAR(text.x, c.goneX, 1e-5f) << c.effect;
        EXPECT_NEAR(text.y, c.goneY, 1e-5f) << c.effect;
        EXPECT_NEAR(text.colour[3], c.goneAlpha, 1e-5f) << c.effect;
    }
}

TEST_F(UberTextTest, FadeInOnlyLeavesTheTextAsItWasUntilDone)
{
    OvTimer::Get().frameTimeF = 0.1f;
    CUberText text(OvString("stays"), 0.3f, 0.4f, UberTextEffect::kFadeIn, UberTextEffect::kFadeIn);
    text.SetColour(0.5f, 0.5f, 0.5f, 0.2f);
    text.SetAppearTime(0.2f);
    text.SetStayTime(0.2f);
    text.SetDisappearTime(0.5f);
    while (text.stage != 2)
        text.Update();
    // The fade in stops at its last step's fraction; the disappear stage keeps that alpha.
    const float alpha = text.colour[3];
    EXPECT_GT(alpha, 0.0f);
    // Four steps of 0.1 s stay inside the 0.5 s disappear stage, so the checks see the text while
    // it would be fading with another effect.
    for (int i = 0; i < 4 && !text.IsDone(); ++i)
    {
        text.Update();
        EXPECT_FLOAT_EQ(text.colour[3], alpha);
        EXPECT_FLOAT_EQ(text.x, 0.3f);
        EXPECT_STREQ(text.shownText.Text(), "stays");
    }
}

TEST_F(UberTextTest, ScalesAndColoursAreLimited)
{
    CUberText text(OvString("scaled"), 0.5f, 0.5f, 0, 0);
    // Index 4 sets the scale of every stage, while a smaller index sets that stage alone. Negative
    // scales become 0.
    text.SetScale(3.0f, 4);
    for (float scale : text.stageScales)
        EXPECT_FLOAT_EQ(scale, 3.0f);
    text.SetScale(-1.0f, 2);
    EXPECT_FLOAT_EQ(text.stageScales[2], 0.0f);
    EXPECT_FLOAT_EQ(text.stageScales[1], 3.0f);

    text.SetColour(2.0f, -1.0f, 0.5f, 1.0f);
    text.Update();
    canvas.Clear();
    text.Draw();
    ASSERT_EQ(canvas.texts.size(), 1u);
    // The colour is packed as alpha, red, green, blue: 2.0 is limited to FF, -1.0 to 00, and 0.5
    // becomes 80.
    EXPECT_EQ(canvas.texts[0].colour, 0xFFFF0080u);
    EXPECT_FLOAT_EQ(canvas.texts[0].scale, 3.0f);
    // The position is a fraction of the canvas: 0.5 * 1024 = 512 and 0.5 * 768 = 384.
    EXPECT_EQ(canvas.texts[0].x, 512);
    EXPECT_EQ(canvas.texts[0].y, 384);
    EXPECT_TRUE(canvas.texts[0].shadowed);
}

TEST_F(UberTextTest, RandomEffectsComeFromTheEngineGenerator)
{
    // The fixed seed makes the drawn effects the same on each run, so the count of six below
    // cannot fail by chance now and then.
    OvSeedRandom(7);
    std::vector<int32_t> seen;
    for (int i = 0; i < 200; ++i)
    {
        CUberText text(OvString("r"), 0.5f, 0.5f, -1, -1);
        for (int32_t effect : {text.appearEffect, text.disappearEffect})
        {
            EXPECT_TRUE((effect >= 1 && effect <= 5) || effect == UberTextEffect::kTypewriter) << effect;
            if (std::find(seen.begin(), seen.end(), effect) == seen.end())
                seen.push_back(effect);
        }
    }
    EXPECT_EQ(seen.size(), 6u);
}

// The typewriter shows whole inline codes and whole characters only.
TEST(UberTextCutTest, WholeCutNeverSplitsACodeOrACodePoint)
{
    // The literals are split after each hex escape because an escape takes in all hex digits that
    // follow it; unsplit, the digits of the code would become part of the escape.
    const std::string colourCode = "\x01" "FF00FF00";
    const std::string setCode = "\x03" "80FFFFFF";
    const std::string text = "a" + colourCode + "b\xC3\xA9" + setCode + "\xE2\x82\xAC" "\x02" "c";
    // a | 1FF00FF00 | b | é (2 bytes) | 380FFFFFF | € (3 bytes) | 2 | c
    const struct
    {
        // A cut inside a unit falls back to the start of that unit. Bytes 2 to 9 end inside the
        // first code and give 1, byte 10 completes it and gives 10; a count beyond the end gives
        // the full 27.
        int32_t bytes;
        int32_t cut;
    } cases[] = {{0, 0},   {1, 1},   {2, 1},   {9, 1},   {10, 10}, {11, 11}, {12, 11}, {13, 13},
                 {21, 13}, {22, 22}, {23, 22}, {24, 22}, {25, 25}, {26, 26}, {27, 27}, {99, 27}};
    const OvString ovText(text.c_str());
    ASSERT_EQ(ovText.Length(), 27);
    for (const auto& c : cases)
        EXPECT_EQ(CUberText::WholeCut(ovText, c.bytes), c.cut) << c.bytes;
    // A code cut short by the end of the text is one unit.
    EXPECT_EQ(CUberText::WholeCut(OvString("x\x01" "FF"), 2), 1);
    EXPECT_EQ(CUberText::WholeCut(OvString("x\x01" "FF"), 4), 4);
}

TEST_F(UberTextTest, TypewriterShowsOnlyWholeUnitsInBothStages)
{
    const std::string text = "\x01" "FFFF0000" "Z\xC3\xBC" "rich " "\x03" "FF00FF00" "\xE2\x82\xAC" "5" "\x02";
    const OvString ovText(text.c_str());
    OvTimer::Get().frameTimeF = 0.01f;
    CUberText typed(ovText, 0.2f, 0.2f, UberTextEffect::kTypewriter, UberTextEffect::kTypewriter);
    typed.SetAppearTime(0.5f);
    typed.SetStayTime(0.1f);
    typed.SetDisappearTime(0.5f);
    // The stages need about 110 frames of 0.01 s, well under the limit of 500. Each typing stage
    // has about 50 frames for 31 bytes, so the steps are finer than the units.
    const std::vector<std::string> shown = ShownTexts(typed, 500);
    ASSERT_TRUE(typed.IsDone());
    bool sawFull = false;
    for (const std::string& s : shown)
    {
        ASSERT_EQ(text.compare(0, s.size(), s), 0) << "not a start of the text";
        EXPECT_EQ(CUberText::WholeCut(ovText, int32_t(s.size())), int32_t(s.size())) << "split at " << s.size();
        sawFull = sawFull || s == text;
    }
    // Without this check a text that stayed empty would pass, since an empty string is a start of
    // any text.
    EXPECT_TRUE(sawFull);
}

}  // namespace
