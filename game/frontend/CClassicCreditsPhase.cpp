/*
 * Plays the credits as a series of text blocks that drift upwards, then returns to the main menu.
 * Start collects the entries into two parallel lists, headings and texts; Update launches the next
 * entry whenever the current wait has run out, and each new block sets the wait that follows it.
 * Blocks age by frame time, mark themselves done and are deleted by the phase, which owns them,
 * while each block owns its own texts. Once the last block is gone, the screen stays until the
 * music has ended or Escape is pressed.
 */
#include "game/frontend/CClassicCreditsPhase.h"

#include <cstdio>

#include "Engine/foundation/OvAudioDevice.h"
#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvInput.h"
#include "Engine/foundation/OvLocalization.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/render/OvFont.h"
#include "Engine/ui/OvUIMain.h"
#include "game/frontend/CMainMenuPhase.h"
#include "game/frontend/CMenuPhase.h"
#include "game/frontend/KeySequenceDetector.h"
#include "game/race/CHudCanvas.h"
#include "game/race/CUberText.h"

namespace
{
constexpr int32_t kKeyEscape = 1;
constexpr int32_t kMusicMenu = 1, kMusicCredits = 5, kMusicClosingCredits = 6;
constexpr int32_t kCentred = 1;
// Heading rows a font without metrics (no font host) counts as.
constexpr int32_t kFallbackFontHeight = 24;

// The live records: the settings may be changed while the screen runs.
struct Timing
{
    const float* startSpace = OvConfig::GetFloat("game.Credits.StartSpaceDuration", 2.0f);
    const float* single = OvConfig::GetFloat("game.Credits.SingleDuration", 25.0f);
    const float* space = OvConfig::GetFloat("game.Credits.SpaceDuration", 5.0f);
    const float* endSpace = OvConfig::GetFloat("game.Credits.EndSpaceDuration", 2.0f);
};
const Timing& Settings()
{
    static const Timing timing;
    return timing;
}

void PlayMusic(int32_t choice)
{
    // The hook is optional; without it the screen runs with no change of music.
    if (GetMenuHooks().playMusic)
        GetMenuHooks().playMusic(choice);
}

bool AudioMusicPlaying() { return OvAudioDevice::Instance().IsMusicPlaying(); }

// A switch that a second request of the same frame must not repeat.
bool RequestPending() { return OvPhaseManager::Get().PendingRequests() > 0; }

void BackToMainMenu()
{
    if (!RequestPending())
        OvPhaseManager::Get().Request(&CMainMenuPhase::Get(), PhaseRequestSwitch);
}

CUberText* MakeText(const OvString& text, float lifetime, OvFont* font)
{
    auto* uber = new CUberText(text, 0.5f, 0.5f, UberTextEffect::kUpward, UberTextEffect::kUpward);
    uber->SetTextFlags(kCentred);
    // Half the lifetime appearing, no stay, half disappearing: 25 s become 12.5 s of each, with no
    // pause between.
    uber->SetAppearTime(lifetime / 2.0f);
    uber->SetStayTime(0.0f);
    uber->SetDisappearTime(lifetime / 2.0f);
    uber->SetFont(font);
    return uber;
}

// "TEXT: Credit" and the number with at least two digits.
OvString CreditKey(int32_t n)
{
    char key[32];
    std::snprintf(key, sizeof key, "TEXT: Credit%02d", n);
    return OvString(key);
}

void ClearCreditsMode() { CClassicCreditsPhase::Get().closingCredits = 0; }
}  // namespace

CClassicCreditsDude::CClassicCreditsDude(const OvString& headingText, const OvString& body, float lifetime)
    : lifetime(lifetime)
{
    // The fonts are read here, so LoadHudFonts must have run before a block is created; the phase
    // does that in Start.
    HudFontSet& fonts = GetHudFonts();
    heading = MakeText(headingText, lifetime, fonts.font24);
    int32_t start = 0;
    // Each body line is a text of its own at the same position as the heading, pushed down by
    // leading newlines. Starting at 2 leaves one blank row below the heading: "A\nB" becomes
    // "\n\nA" and "\n\n\nB".
    for (int32_t row = 2;; ++row)
    {
        int32_t end = start;
        while (end < body.Length() && body[end] != '\n')
            ++end;
        OvString line = body.Substring(start, end);
        // One leading '@' is a marker and is not displayed.
        if (line.Length() > 0 && line[0] == '@')
            line = line.Substring(1, line.Length());
        OvString text;
        for (int32_t i = 0; i < row; ++i)
            text.AppendText("\n");
        text.Append(line);
        lines.PushBack(MakeText(text, lifetime, fonts.font16));
        lineTexts.PushBack(text);
        // Tested after the line is added, so an empty body still yields one empty line, and a body
        // ending in a newline yields an empty last line.
        if (end >= body.Length())
            break;
        start = end + 1;
    }
}

CClassicCreditsDude::~CClassicCreditsDude()
{
    delete heading;
    for (CUberText* line : lines)
        delete line;
}

void CClassicCreditsDude::Update()
{
    // The unlock sequence steps once per live block: with two blocks on screen it sees each
    // letter twice.
    KeySequenceDetector::RunUnlockSequence(OvInput::Get());
    age += OvTimer::Get().frameTimeF;
    heading->Update();
    for (CUberText* line : lines)
        line->Update();
    // Only a mark: the phase deletes the block on its next Update, so a block is never destroyed
    // inside its own call.
    if (age >= lifetime)
        done = 1;
}

void CClassicCreditsDude::Draw() const
{
    heading->Draw();
    for (CUberText* line : const_cast<OvList<CUberText*>&>(lines))
        line->Draw();
}

CClassicCreditsPhase& CClassicCreditsPhase::Get()
{
    static CClassicCreditsPhase phase;
    return phase;
}

CClassicCreditsPhase::~CClassicCreditsPhase() { DeleteBlocks(); }

void InstallCreditsPage()
{
    CMainMenuPhase::Pages& pages = CMainMenuPhase::Get().pages;
    pages.credits = &CClassicCreditsPhase::Get();
    pages.beforeCredits = &ClearCreditsMode;
}

float CClassicCreditsPhase::BlockWait(int32_t fontPixelHeight, int32_t screenHeight, int32_t lineCount, bool lastEntry)
{
    const Timing& timing = Settings();
    // Time for one font row to scroll by, if the full screen height takes the single duration: 24
    // pixels at 25 s on 600 pixels give 1 s. Five lines and a space of 5 s then make a wait of 10
    // s. An unknown screen height gives 0 and leaves only the space.
    const float rise = screenHeight > 0 ? float(fontPixelHeight) * *timing.single / float(screenHeight) : 0.0f;
    return rise * float(lineCount) + (lastEntry ? *timing.endSpace : *timing.space);
}

void CClassicCreditsPhase::CollectEntries()
{
    OvLocalization& texts = OvLocalization::Instance();
    headings.Clear();
    this->texts.Clear();
    // The two lists must grow together, because an entry is read from both at the same index;
    // hence the empty text beside a lone heading.
    if (closingCredits)
    {
        headings.PushBack(texts.Translate(OvString("UI: THE END")));
        this->texts.PushBack(OvString());
    }
    for (int32_t n = 1;; ++n)
    {
        // Exact look-up: a key that was once asked for without text is stored as itself, and
        // must not turn a gap in the numbering into an entry.
        const OvString key = CreditKey(n);
        if (!texts.Has(key) || texts.Translate(key) == key)
            break;
        const OvString credit = texts.TranslateMapped(key);
        // The first newline separates the heading from the body; later ones stay in the body and
        // become its rows.
        const int32_t newline = credit.Find("\n");
        if (newline < 0)
        {
            headings.PushBack(credit);
            this->texts.PushBack(OvString());
        }
        else
        {
            headings.PushBack(credit.Substring(0, newline));
            this->texts.PushBack(credit.Substring(newline + 1, credit.Length()));
        }
    }
    // The legal text closes the roll without a heading, so there is at least one entry even when
    // no credit is found.
    headings.PushBack(OvString());
    this->texts.PushBack(texts.Translate(OvString("TEXT: LegalText")));
}

void CClassicCreditsPhase::Start()
{
    OvUIMain::Get().arrowVisible = 0;
    finished = 0;
    // Clears what an earlier run of this singleton may have left, before the new fonts and entries
    // are loaded.
    DeleteBlocks();
    LoadHudFonts();
    CollectEntries();
    entryCount = headings.Count();
    // StartNextEntry increments before it reads, so -1 makes entry 0 the first, shown after the
    // start space.
    currentEntry = -1;
    wait = *Settings().startSpace;
    elapsed = 0.0f;
    PlayMusic(closingCredits ? kMusicClosingCredits : kMusicCredits);
}

void CClassicCreditsPhase::End()
{
    OvUIMain::Get().arrowVisible = 1;
    DeleteBlocks();
    PlayMusic(kMusicMenu);
}

void CClassicCreditsPhase::DeleteBlocks()
{
    for (CClassicCreditsDude* block : blocks)
        delete block;
    // Emptying the list after the deletes lets Start, End and the destructor all call this without
    // deleting a block twice.
    blocks.RecycleAll();
}

void CClassicCreditsPhase::StartNextEntry()
{
    ++currentEntry;
    elapsed = 0.0f;
    // One step past the last entry: from here on Update takes its other branch and waits for the
    // remaining blocks to finish.
    if (currentEntry >= entryCount)
    {
        wait = *Settings().endSpace;
        return;
    }
    auto* block = new CClassicCreditsDude(headings.At(currentEntry), texts.At(currentEntry), *Settings().single);
    blocks.PushBack(block);
    int32_t screenWidth = 0, screenHeight = 0;
    GetHudCanvas().GetScreenSize(screenWidth, screenHeight);
    const OvFont* font = block->heading->GetFont();
    const int32_t fontHeight = font && font->height > 0 ? font->height : kFallbackFontHeight;
    wait = BlockWait(fontHeight, screenHeight, block->lines.Count(), currentEntry == entryCount - 1);
}

bool CClassicCreditsPhase::Update()
{
    if (currentEntry < entryCount)
    {
        elapsed += OvTimer::Get().frameTimeF;
        if (elapsed >= wait)
            StartNextEntry();
    }
    else if (blocks.IsEmpty())
    {
        finished = 1;
        // Asked again each frame until the music ends. BackToMainMenu ignores the call while a
        // request is pending, so repeating it is harmless.
        if (!(isMusicPlaying ? isMusicPlaying() : AudioMusicPlaying()))
            BackToMainMenu();
    }

    for (CClassicCreditsDude** slot = blocks.First(); slot;)
    {
        CClassicCreditsDude* block = *slot;
        if (block->done)
        {
            delete block;
            blocks.EraseCurrent();
            // After the erase the list's cursor stands on the following block, so Current is used
            // here; Next would skip that one.
            slot = blocks.Current();
            continue;
        }
        block->Update();
        slot = blocks.Next();
    }
    return true;
}

void CClassicCreditsPhase::Render()
{
    for (CClassicCreditsDude* block : blocks)
        block->Draw();
}

void CClassicCreditsPhase::HandleInput()
{
    // The closing credits cannot be cut short: Escape works only after the last block has gone,
    // when just the music is still playing.
    if (closingCredits && !finished)
        return;
    // No sound: unlike the other pages the credits leave silently.
    if (OvInput::Get().ConsumeKeyPress(kKeyEscape))
        BackToMainMenu();
}
