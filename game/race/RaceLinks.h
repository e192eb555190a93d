#pragma once

#include <cstdint>

#include "Engine/foundation/OvString.h"

// What the race set-up and the ship catalogue take from subsystems outside the race: translated
// texts (localization) and, from the front end, the current profile's name and random AI display
// names. Each owner installs its own service at start-up; until one is installed a stand-in
// answers, so that a race can be set up without a front end.

// The text shown for a localization key. The stand-in returns the key itself, as a key without
// a translation shows.
using TextTranslator = OvString (*)(const OvString& key);
OvString TranslateText(const OvString& key);
// Null restores the stand-in. Returns the translator it replaces (null: the stand-in).
TextTranslator SetTextTranslator(TextTranslator translator);

class CRaceFrontEnd
{
public:
    virtual ~CRaceFrontEnd() = default;

    // The name of the profile being played.
    virtual OvString GetCurrentProfileName() = 0;
    // Empties `list`, then appends `count` display names of AI level `level` (1 easy, 2 medium,
    // 3 hard) drawn at random without repetition; a fixed text once the level's names are used up.
    virtual void PickRandomNames(OvStringList& list, int32_t level, int32_t count) = 0;
};

// The installed front end, or the stand-in: profile name "Player", and names drawn from the
// comma-separated lists "game.AINames.Easy", "game.AINames.Medium" and "game.AINames.Hard"
// (read at every draw), then the text of "UI: AI".
CRaceFrontEnd& GetRaceFrontEnd();
// Null restores the stand-in. Returns the front end it replaces (null: the stand-in).
CRaceFrontEnd* SetRaceFrontEnd(CRaceFrontEnd* frontEnd);
