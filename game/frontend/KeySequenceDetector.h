#pragma once

#include <cstdint>

class OvInput;

// The hidden sequences: secret words typed on the keyboard, each flipping a toggle. The first
// makes every unlock test of the menus pass; the other seven switch the race cheats of the
// player's craft (in the race's cheat order, after it).
enum HiddenSequence : int32_t
{
    SequenceUnlockEverything = 0,
    SequenceCheatMode,
    SequenceUnlimitedAmmo,
    SequenceInfiniteTurbo,
    SequenceVaskEngine,
    SequenceQuadDamage,
    SequenceInvisibility,
    SequenceInvulnerability,
    HiddenSequenceCount,
};

// Watches the letter keys for the hidden sequences. Each sequence keeps its progress in a state
// word and its toggle in a toggle word; the race keeps what it applied of each race toggle in an
// applied word beside them. The letters are stored only in mixed form. Main thread only.
class KeySequenceDetector
{
public:
    // One step of one sequence: the first letter A-Z pressed in this frame (the press is read,
    // never taken, so the screen still sees it) advances the sequence or sends it back to its
    // start; the last letter flips the toggle. Frames without a letter change nothing.
    static void Step(int32_t sequence, const OvInput& input);

    // The run sites, once per frame each:
    // the profile chooser, the main menu, the campaign difficulty page and every live credit
    // block: the unlock-everything sequence.
    static void RunUnlockSequence(const OvInput& input);
    // The in-race pause menu: the seven race sequences.
    static void RunRaceSequences(const OvInput& input);
    // The audio, video and controls option pages: the race sequences while the race is paused
    // (the page was opened from the pause menu), otherwise the unlock-everything sequence.
    static void RunOptionsPageSequences(const OvInput& input, bool racePaused);

    // Every word back to its reset value: sequences at their start, toggles off, nothing
    // applied. Choosing a profile calls it.
    static void ResetAll();

    static bool IsOn(int32_t sequence);
    static void SetOn(int32_t sequence, bool on);
    // The letters of a sequence matched so far (0 at its start).
    static int32_t Progress(int32_t sequence);
};

// Makes the detector the owner of the race's cheat switches and the reset of profile choice.
void InstallKeySequenceDetector();
