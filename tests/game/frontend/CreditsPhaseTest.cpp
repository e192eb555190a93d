// The rolling credits over the phase manager with a fake clock, a recording canvas and a stand-in
// for the music's state: which entries the localization gives, how a block is laid out, the
// waits between blocks, and when Escape or the end of the song returns to the main menu.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDataFile.h"
#include "Engine/foundation/OvInput.h"
#include "Engine/foundation/OvLocalization.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/render/OvFont.h"
#include "game/frontend/CClassicCreditsPhase.h"
#include "game/frontend/CMainMenuPhase.h"
#include "game/frontend/CMenuPhase.h"
#include "game/race/CHudCanvas.h"
#include "game/race/CUberText.h"
#include "tests/Engine/ui/UITestSupport.h"
#include "tests/game/frontend/CatalogueTestSupport.h"
#include "tests/game/frontend/MenuTestSupport.h"

namespace
{
// Ini text goes through the configuration and the localization into the page's headings and texts,
// which become blocks drawn on a canvas that only records. Each test sets its texts and the
// closing mode first, opens the page, and then steps frames of half a second while watching the
// current entry, the wait and the finished flag. A plain flag stands for the song, and every music
// choice the page asks for is logged. Hooks, canvas, language and fonts are shared with other
// tests, so TearDown undoes them.
std::vector<std::string> sounds;
void RecordSound(const OvString& name) { sounds.push_back(name.Text()); }
bool musicPlaying = false;
bool FakeMusicPlaying() { return musicPlaying; }
std::vector<int32_t> musicChoices;
void RecordMusic(int32_t choice) { musicChoices.push_back(choice); }

// Records the texts drawn at a chosen back-buffer size.
class CreditsCanvas final : public CHudCanvas
{
public:
    // The width is fixed, but the height can be set because the wait between blocks depends on it.
    void GetScreenSize(int32_t& w, int32_t& h) override { w = 1024, h = height; }
    void DrawText(OvFont* font, const OvString& text, int32_t, int32_t y, uint32_t, int32_t flags, float, bool) override
    {
        drawn.push_back({text.Text(), font, y, flags});
    }
    void MeasureText(OvFont* font, const OvString& text, int32_t& w, int32_t& h) override
    {
        // Ten pixels a character and twenty high make sizes predictable: "HEAD" measures 40 by 20.
        // Without a font both are zero.
        w = font ? 10 * text.Length() : 0;
        h = font ? 20 : 0;
    }
    struct Text
    {
        std::string text;
        OvFont* font;
        int32_t y;
        int32_t flags;
    };
    int32_t height = 768;
    // In drawing order, and growing for the whole test.
    std::vector<Text> drawn;
};

class CreditsPhaseTest : public PackedMenuTest
{
protected:
    void SetUp() override
    {
        PackedMenuTest::SetUp();
        sounds.clear();
        previousPlayer = SetMenuSoundPlayer(&RecordSound);
        previousCanvas = SetHudCanvas(&canvas);
        // Copied by value, since the configuration string itself is overwritten by UseTexts.
        previousLanguage = *language;
        // The waits are worked out from this height, so the numbers in the tests rest on 24.
        heading.height = 24;
        GetHudFonts().font24 = &heading;
        GetHudFonts().font16 = &body;
        musicPlaying = false;
        CClassicCreditsPhase::isMusicPlaying = &FakeMusicPlaying;
        *single = 10.0f;
        *startSpace = 2.0f;
        *space = 5.0f;
        *endSpace = 2.0f;
        // Half a second a frame: the start space of 2 s passes in about four frames and a block's
        // life of 10 s in about twenty.
        OvTimer::Get().frameTimeF = 0.5f;
        page.closingCredits = 0;
        musicChoices.clear();
        previousMusic = GetMenuHooks().playMusic;
        GetMenuHooks().playMusic = &RecordMusic;
        // Leaves only the legal text and the closing words, for tests that set no entries of their
        // own.
        UseTexts("");
    }
    void TearDown() override
    {
        phases.ProcessRequests();
        // The page ends while its hooks, canvas and fonts are still in place, because leaving it
        // can use them.
        phases.EndAll();
        CClassicCreditsPhase::isMusicPlaying = nullptr;
        GetMenuHooks().playMusic = previousMusic;
        page.closingCredits = 0;
        *language = previousLanguage;
        // Setting the language back is not enough; the texts of the last case stay until the
        // localization loads again.
        OvLocalization::Instance().Load();
        SetHudCanvas(previousCanvas);
        SetMenuSoundPlayer(previousPlayer);
        OvTimer::Get().frameTimeF = 0.0f;
        OvInput::Get().BeginFrame();
        UITest::TearDown();
        // The set points at fonts that are members of this fixture, so the addresses must be gone
        // before the fixture is.
        GetHudFonts() = HudFontSet{};
        DeleteAllFonts();
    }

    // A language of its own for every call, so that keys of an earlier one never linger.
    void UseTexts(const std::string& entries)
    {
        // Static, so the number keeps rising across all tests of the run and no name comes twice.
        static int serial = 0;
        const std::string name = "CreditsCase" + std::to_string(++serial);
        // The double backslash puts a literal \n into the ini text, which the localization turns
        // into a line break.
        LoadIniText(("Localization" + name).c_str(),
                    "[Localization]\nTEXT: LegalText=LEGAL\\nLINE TWO\nUI: THE END=FIN\n" + entries);
        *language = OvString(name.c_str());
        // Has to follow the change of language, which decides what is loaded.
        OvLocalization::Instance().Load();
    }

    void Open()
    {
        phases.Request(&page, PhaseRequestPush);
        Frame();
    }
    void PressEscape()
    {
        PressKey(1);
        Frame();  // the switch, if any, applies
    }
    // Frames until the last entry's block has started.
    void RunUntilLastBlock()
    {
        // The last entry is the legal text, at index entryCount - 1. The limit of 1000 frames lets
        // a page that is stuck fail its test instead of hanging it.
        for (int i = 0; i < 1000 && page.currentEntry < page.entryCount - 1; ++i)
            Frame();
    }
    std::vector<std::string> Headings()
    {
        std::vector<std::string> all;
        for (const OvString& text : page.headings)
            all.push_back(text.Text());
        return all;
    }
    std::vector<std::string> Texts()
    {
        std::vector<std::string> all;
        for (const OvString& text : page.texts)
            all.push_back(text.Text());
        return all;
    }

    CClassicCreditsPhase& page = CClassicCreditsPhase::Get();
    CreditsCanvas canvas;
    CHudCanvas* previousCanvas = nullptr;
    MenuSoundPlayer previousPlayer = nullptr;
    void (*previousMusic)(int32_t) = nullptr;
    FixedFont heading;
    FixedFont body;
    // These calls return pointers into the configuration, so writing through them changes what the
    // page reads. The second argument counts only where the key is absent.
    OvString* language = OvConfig::GetString(OvString("build.Options.Language"), OvString());
    OvString previousLanguage;
    float* single = OvConfig::GetFloat(OvString("game.Credits.SingleDuration"), 25.0f);
    float* startSpace = OvConfig::GetFloat(OvString("game.Credits.StartSpaceDuration"), 2.0f);
    float* space = OvConfig::GetFloat(OvString("game.Credits.SpaceDuration"), 5.0f);
    float* endSpace = OvConfig::GetFloat(OvString("game.Credits.EndSpaceDuration"), 2.0f);
};

TEST_F(CreditsPhaseTest, TheEntriesRunFromCredit01UntilTheFirstMissingNumberThenTheLegalText)
{
    // The first line break parts heading from text: "C\nc1\nc2" becomes "C" and "c1\nc2". Without
    // a break the text is empty, and the legal text always comes last with an empty heading. A key
    // with one digit, as in Credit1, is not found.
    const struct
    {
        const char* name;
        std::string entries;
        bool closing;
        std::vector<std::string> headings;
        std::vector<std::string> texts;
    } cases[] = {
        {"no credit keys", "TEXT: Credit=CREDITS\nTEXT: Credit1=ONE DIGIT\n", false, {""}, {"LEGAL\nLINE TWO"}},
        {"closing mode", "TEXT: Credit01=A\\nx\n", true, {"FIN", "A", ""}, {"", "x", "LEGAL\nLINE TWO"}},
        {"gap after 03",
         "TEXT: Credit01=A\\na\nTEXT: Credit02=B\\nb\nTEXT: Credit03=C\\nc1\\nc2\nTEXT: Credit05=E\\ne\n",
         false,
         {"A", "B", "C", ""},
         {"a", "b", "c1\nc2", "LEGAL\nLINE TWO"}},
        {"no line break", "TEXT: Credit01=ONLY A HEADING\n", false, {"ONLY A HEADING", ""}, {"", "LEGAL\nLINE TWO"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        UseTexts(c.entries);
        // Set before opening, because the closing mode puts one more entry in front, with a
        // heading and no text.
        page.closingCredits = c.closing ? 1 : 0;
        Open();
        EXPECT_EQ(Headings(), c.headings);
        EXPECT_EQ(Texts(), c.texts);
        EXPECT_EQ(page.entryCount, static_cast<int32_t>(c.headings.size()));
        phases.EndAll();
    }

    // 10 follows 09 with the same width.
    std::string ten;
    // Pads to two digits, giving Credit01 to Credit11.
    for (int n = 1; n <= 11; ++n)
        ten += "TEXT: Credit" + std::string(n < 10 ? "0" : "") + std::to_string(n) + "=H" + std::to_string(n) + "\n";
    UseTexts(ten);
    Open();
    // Eleven credits and the legal text. Index 9 is Credit10, the first number that needs no
    // padding.
    ASSERT_EQ(page.entryCount, 12);
    EXPECT_EQ(Headings()[9], "H10");
    EXPECT_EQ(Headings()[10], "H11");
}

TEST_F(CreditsPhaseTest, AKeyOnceAskedForWithoutTextDoesNotBridgeAGap)
{
    UseTexts("TEXT: Credit01=A\nTEXT: Credit03=C\n");
    // The localization stores a missing key as its own text the first time it is asked for.
    OvLocalization::Instance().Translate(OvString("TEXT: Credit02"));
    Open();
    // The stored text for Credit02 equals its key, and that must still count as missing; otherwise
    // C would follow A.
    EXPECT_EQ(Headings(), std::vector<std::string>({"A", ""}));
}

TEST_F(CreditsPhaseTest, ABlockCentresItsLinesBelowTheHeadingAndDropsALeadingAtSign)
{
    CClassicCreditsDude block(OvString("HEAD"), OvString("@mail@home\nplain\n"), 10.0f);
    std::vector<std::string> lines;
    for (const OvString& text : block.lineTexts)
        lines.push_back(text.Text());
    // Each line begins with two line breaks plus one for each line before it, which pushes it
    // below the heading when all are drawn at one spot. The final break in the text gives a third,
    // empty line with its four breaks. Only the first at sign is dropped.
    EXPECT_EQ(lines, std::vector<std::string>({"\n\nmail@home", "\n\n\nplain", "\n\n\n\n"}));
    ASSERT_EQ(block.lines.Count(), 3);
    EXPECT_EQ(block.heading->GetFont(), &heading);
    for (CUberText* line : block.lines)
    {
        EXPECT_EQ(line->GetFont(), &body);
        EXPECT_EQ(line->textFlags, 1);
        // Half of the 10 s life goes to appearing and half to disappearing with no pause between,
        // so the block keeps moving.
        EXPECT_FLOAT_EQ(line->appearTime, 5.0f);
        EXPECT_FLOAT_EQ(line->stayTime, 0.0f);
        EXPECT_FLOAT_EQ(line->disappearTime, 5.0f);
        EXPECT_EQ(line->appearEffect, UberTextEffect::kUpward);
        EXPECT_EQ(line->disappearEffect, UberTextEffect::kUpward);
    }
    EXPECT_FLOAT_EQ(block.heading->baseX, 0.5f);
    EXPECT_FLOAT_EQ(block.heading->baseY, 0.5f);

    // The block lives out its lifetime and is done then, rising from the bottom edge.
    OvTimer::Get().frameTimeF = 1.0f;
    // Two updates of one second each: 2 s of the 10 s life are over when the block is drawn.
    block.Update();
    block.Update();
    block.Draw();
    // The heading and three lines; the empty line is drawn too.
    ASSERT_EQ(canvas.drawn.size(), 4u);
    // 384 is half of the 768 pixel height, so the heading is still in the lower half on its way
    // up.
    EXPECT_GT(canvas.drawn[0].y, 384);
    // Eight more seconds complete the ten.
    for (int i = 0; i < 8; ++i)
        block.Update();
    EXPECT_TRUE(block.done);
}

TEST_F(CreditsPhaseTest, TheWaitAfterABlockFollowsItsLinesTheHeadingFontAndTheBackBuffer)
{
    // Heading 24 pixels high, blocks living 10 s.
    UseTexts("TEXT: Credit01=A\\n1\\n2\\n3\n");
    for (int32_t height : {768, 1536})
    {
        SCOPED_TRACE(height);
        canvas.height = height;
        Open();
        EXPECT_FLOAT_EQ(page.wait, 2.0f);  // the start space
        // The entry index stays negative during the start space, until the first block begins.
        for (int i = 0; i < 10 && page.currentEntry < 0; ++i)
            Frame();
        ASSERT_EQ(page.currentEntry, 0);
        // At 768 one line needs 24 * 10 / 768 = 0.3125 s, so three lines and the space of 5 s make
        // 5.9375 s. At 1536 the line time halves and the wait is 5.46875 s.
        EXPECT_FLOAT_EQ(page.wait, 24.0f * 10.0f / float(height) * 3.0f + 5.0f);
        // At 768 the wait after this block is 2 * 0.3125 + 2 = 2.625 s, as the last one uses the
        // shorter end space.
        RunUntilLastBlock();
        // The legal text's two lines, then the end space.
        EXPECT_FLOAT_EQ(page.wait, 24.0f * 10.0f / float(height) * 2.0f + 2.0f);
        phases.EndAll();
    }
    EXPECT_FLOAT_EQ(CClassicCreditsPhase::BlockWait(24, 768, 3, false), 24.0f * 10.0f / 768.0f * 3.0f + 5.0f);
    EXPECT_GT(CClassicCreditsPhase::BlockWait(24, 768, 3, false), CClassicCreditsPhase::BlockWait(24, 1536, 3, false));
}

TEST_F(CreditsPhaseTest, NormalCreditsLeaveOnEscapeAtOnceAndSilently)
{
    UseTexts("TEXT: Credit01=A\\na\n");
    Open();
    Frame();
    PressEscape();
    EXPECT_EQ(phases.Top(), &CMainMenuPhase::Get());
    // The message is evaluated only if the check fails, which is when there is a first sound to
    // show.
    EXPECT_TRUE(sounds.empty()) << sounds.front();
}

TEST_F(CreditsPhaseTest, ClosingCreditsIgnoreEscapeUntilTheLastBlockHasLeft)
{
    UseTexts("TEXT: Credit01=A\\na\n");
    page.closingCredits = 1;
    musicPlaying = true;
    Open();
    // The closing mode asks for choice 6, the normal credits for 5.
    EXPECT_EQ(musicChoices, std::vector<int32_t>({6}));
    RunUntilLastBlock();
    // The last block has started but is still on screen, so the key is ignored.
    PressEscape();
    EXPECT_EQ(phases.Top(), &page);
    for (int i = 0; i < 1000 && !page.finished; ++i)
        Frame();
    ASSERT_TRUE(page.finished);
    Frame();
    EXPECT_EQ(phases.Top(), &page);  // the song still plays
    // Once the blocks are gone Escape works even though the song plays on.
    PressEscape();
    EXPECT_EQ(phases.Top(), &CMainMenuPhase::Get());
    EXPECT_TRUE(sounds.empty());
}

TEST_F(CreditsPhaseTest, TheScreenLeavesByItselfOnceTheLastBlockIsGoneAndTheSongHasEnded)
{
    UseTexts("TEXT: Credit01=A\\na\n");
    Open();
    // The song counts as stopped from the start here, which must not cut the blocks short.
    EXPECT_EQ(musicChoices, std::vector<int32_t>({5}));
    // The song ends early: the blocks still roll to their end.
    RunUntilLastBlock();
    EXPECT_EQ(phases.Top(), &page);
    ASSERT_FALSE(page.blocks.IsEmpty());
    // Playing again before the blocks end, so that what follows tests the wait for the song alone.
    musicPlaying = true;
    for (int i = 0; i < 1000 && !page.finished; ++i)
        Frame();
    ASSERT_TRUE(page.finished);
    EXPECT_TRUE(page.blocks.IsEmpty());
    Frame();
    EXPECT_EQ(phases.Top(), &page);
    musicPlaying = false;
    // One frame to notice that the song has ended and ask for the switch, another for the switch
    // to apply.
    Frame();
    Frame();
    EXPECT_EQ(phases.Top(), &CMainMenuPhase::Get());
    ASSERT_GE(musicChoices.size(), 2u);
    EXPECT_EQ(musicChoices[1], 1);  // the menu theme again (the main menu may ask for it too)
}

TEST_F(CreditsPhaseTest, TheArrowIsHiddenWhileTheCreditsRunAndTheBlocksAreDrawn)
{
    UseTexts("TEXT: Credit01=A\\na\n");
    // Shown first, so that both the hiding and the return at the end can be seen.
    ui.arrowVisible = 1;
    Open();
    EXPECT_EQ(ui.arrowVisible, 0);
    // Four seconds: past the start space of 2 s and well within the first block's life.
    for (int i = 0; i < 8; ++i)
        Frame();
    phases.Render();
    ASSERT_FALSE(canvas.drawn.empty());
    EXPECT_EQ(canvas.drawn[0].text, "A");
    EXPECT_EQ(canvas.drawn[0].font, &heading);
    // The heading is drawn before its lines, and the first line carries the two breaks that set it
    // below.
    EXPECT_EQ(canvas.drawn[1].text, "\n\na");
    phases.EndAll();
    EXPECT_EQ(ui.arrowVisible, 1);
    EXPECT_TRUE(page.blocks.IsEmpty());
}

TEST(CreditsMainMenu, TheCreditsButtonClearsTheClosingModeBeforeOpeningTheScreen)
{
    InstallCreditsPage();
    CMainMenuPhase::Pages& pages = CMainMenuPhase::Get().pages;
    EXPECT_EQ(pages.credits, &CClassicCreditsPhase::Get());
    // Must stop the test here, as the pointer is called further down.
    ASSERT_NE(pages.beforeCredits, nullptr);
    CClassicCreditsPhase::Get().closingCredits = 1;
    pages.beforeCredits();
    EXPECT_EQ(CClassicCreditsPhase::Get().closingCredits, 0);
    // The main menu object outlives this test, so the installed page and hook are taken out again.
    pages.credits = nullptr;
    pages.beforeCredits = nullptr;
}
}  // namespace
