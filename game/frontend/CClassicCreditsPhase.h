#pragma once

#include <cstdint>

#include "Engine/foundation/OvList.h"
#include "Engine/foundation/OvPhaseManager.h"
#include "Engine/foundation/OvString.h"

class CUberText;

// One block of the rolling credits: a heading with its lines below, rising from the bottom edge
// to the middle of the screen while fading in and out through the top edge while fading out.
class CClassicCreditsDude
{
public:
    // `body` is split at "\n" into lines (an empty body is one empty line); a leading '@' of a
    // line is dropped.
    CClassicCreditsDude(const OvString& headingText, const OvString& body, float lifetime);
    virtual ~CClassicCreditsDude();
    CClassicCreditsDude(const CClassicCreditsDude&) = delete;
    CClassicCreditsDude& operator=(const CClassicCreditsDude&) = delete;

    // Ages the block and its texts; done once its lifetime has passed.
    void Update();
    void Draw() const;

    CUberText* heading = nullptr;
    OvList<CUberText*> lines;
    OvStringList lineTexts;  // as given to the line texts, row breaks in front
    float lifetime = 0.0f;
    uint8_t done = 0;
    float age = 0.0f;
};

// The rolling credits over the menu background: "TEXT: Credit01", "TEXT: Credit02", ... while the
// texts exist, then the legal text, over the credits song. The main menu opens them in normal
// mode (Escape leaves at once); after the campaign's final win they run in closing mode, with
// "UI: THE END" first and Escape ignored until every block has passed. Either way the screen
// returns to the main menu by itself once the last block has left and the song has ended.
class CClassicCreditsPhase final : public OvAbstractPhase
{
public:
    static CClassicCreditsPhase& Get();

    void Start() override;
    void End() override;
    void HandleInput() override;
    bool Update() override;
    void Render() override;
    virtual ~CClassicCreditsPhase();

    // The interval before the next block: the time the blocks need to rise by `lineCount` rows
    // of a font `fontPixelHeight` pixels high on a back buffer `screenHeight` pixels high, plus
    // the gap after it.
    static float BlockWait(int32_t fontPixelHeight, int32_t screenHeight, int32_t lineCount, bool lastEntry);

    // Whether the song still plays; the audio device unless a test puts its own answer here.
    static inline bool (*isMusicPlaying)() = nullptr;

    OvStringList headings;
    OvStringList texts;
    int32_t entryCount = 0;
    int32_t currentEntry = -1;
    float wait = 0.0f;
    OvList<CClassicCreditsDude*> blocks;  // owned, oldest first
    float elapsed = 0.0f;
    uint8_t finished = 0;
    uint8_t closingCredits = 0;

private:
    void CollectEntries();
    void StartNextEntry();
    void DeleteBlocks();
};

// Makes the main menu's Credits button open the credits in normal mode.
void InstallCreditsPage();
