/*
 * Recognises typed words letter by letter and flips a toggle when a word is complete. The first
 * letter pressed in a frame is mixed with the current state of a sequence; a match with the stored
 * word moves to the next state, a mismatch goes back to the start. Progress, toggles and applied
 * flags live in one static block, shared with the switch object that is registered for the race.
 * SetOn also passes the unlock toggle on through SetUnlockEverything, so code that writes the
 * toggle words directly has to do that itself, as ResetAll does.
 */
#include "game/frontend/KeySequenceDetector.h"

#include "Engine/foundation/OvInput.h"
#include "game/frontend/CProfile.h"
#include "game/race/RaceCheats.h"

namespace
{
// Room for steps, not the length of a word: the longest entry below uses 11, and the steps past an
// entry's length are zero and not searched.
constexpr int32_t kMaximumLength = 12;

// The keyboard codes of A to Z, in alphabetical order.
constexpr int32_t kLetterCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

constexpr uint32_t kMixConstant = 0x9E3779B9u;
// Toggle and applied words hold one of these two values. Readers compare with the on value, so
// anything else counts as off.
constexpr uint32_t kToggleOn = 0x08E36A3Eu;
constexpr uint32_t kToggleOff = 0x52417B71u;

// A state of a sequence: its code, and the mixed letter that leaves it.
struct Step
{
    // Has to differ from the other states of its sequence, because StateIndex takes the first
    // match as the position.
    uint32_t state;
    uint32_t letter;
};

struct Sequence
{
    int32_t length;
    Step steps[kMaximumLength];
};

// In HiddenSequence order.
constexpr Sequence kSequences[HiddenSequenceCount] = {
    {11, {{0x36ED5978u, 0x66A775F7u}, {0x45D16E62u, 0x15F841D4u}, {0xEF7011E5u, 0xBF60FF9Du}, {0x5D98D0D7u, 0x0DAD1F86u},
          {0x4A347FD6u, 0x1A2491AEu}, {0x847441C4u, 0xD4228DACu}, {0xC967732Bu, 0x995EDC19u}, {0xF5CDE61Au, 0xA5F06909u},
          {0x89497006u, 0xD9605FB0u}, {0xBE66B435u, 0xEE765A4Du}, {0xF9E190AEu, 0xA982FD6Bu}}},
    {8, {{0x03AE7E5Bu, 0x539F912Bu}, {0x14B327D1u, 0x44924825u}, {0x5A03C889u, 0x0A49E406u}, {0xBFBC6F1Bu, 0xEFB441A5u},
         {0xEF2879C9u, 0xBF0D361Cu}, {0xDEFA15E8u, 0x8EDB7A1Cu}, {0x5E188E6Bu, 0x0E086013u}, {0x9B3236D1u, 0xCB2EB8CAu}}},
    {10, {{0x50CD336Du, 0x00C13DF2u}, {0xFED15F73u, 0xAEE8F041u}, {0xECC9509Fu, 0xBC9F9CF7u}, {0xC3493D07u, 0x931FF16Fu},
          {0x5CA4F93Du, 0x0C9D560Fu}, {0x678552B0u, 0x37B4BDC0u}, {0xA1EA5934u, 0xF1DF9665u}, {0xFA6A5C11u, 0xAA7AB269u},
          {0x179F7E3Bu, 0x47D552B4u}, {0xFCBB9C03u, 0xACF1B08Cu}}},
    {7, {{0x16C1E5BEu, 0x46FC6AADu}, {0xC380439Au, 0x93A12C6Eu}, {0xA9919C0Fu, 0xF9C75067u}, {0xBC4884BBu, 0xEC068815u},
         {0x1BA62E0Eu, 0x4B9F813Cu}, {0x34BD1244u, 0x64EFFE0Du}, {0xD69DD159u, 0x86D7FDD6u}}},
    {11, {{0x3C187A62u, 0x6C4EB60Au}, {0x1898F966u, 0x48BDB6B3u}, {0x372C0090u, 0x677EECD9u}, {0x1929C792u, 0x49144881u},
          {0x7DDD92B6u, 0x2DC95CEFu}, {0xA11E8801u, 0xF10E6679u}, {0xF601CF8Du, 0xA64FC323u}, {0xD269A738u, 0x824CE8EDu},
          {0x5D974CEDu, 0x0D87A295u}, {0xA90FF143u, 0xF90F9FBFu}, {0xCBFC156Cu, 0x9BE8DB35u}}},
    {8, {{0xCC0DB5C3u, 0x9C113BD8u}, {0x89BFA9DFu, 0xD98606EDu}, {0xA81DD89Au, 0xF84F34D3u}, {0x0CC991F1u, 0x5C879D5Fu},
         {0xB0FBCA06u, 0xE0E7441Du}, {0xCB835FB7u, 0x9BBAF085u}, {0x90652100u, 0xC050EE51u}, {0x62EC2B42u, 0x32F8E51Bu}}},
    {7, {{0x69B2BDA4u, 0x39AA139Eu}, {0x9E0AE89Bu, 0xCE2FA74Eu}, {0x10F6DFBDu, 0x40CF708Fu}, {0x88C166B7u, 0xD88B4A38u},
         {0xD3C518A2u, 0x8393D4CAu}, {0xD1E348E6u, 0x81D687B7u}, {0xBA9C8B24u, 0xEAFFE6E1u}}},
    {7, {{0x96577D95u, 0xC65B730Au}, {0x929A61EFu, 0xC28A8F97u}, {0xB5571164u, 0xE543DF3Du}, {0xB67E0A9Fu, 0xE6300631u},
         {0x5FDFB11Eu, 0x0FE61E2Cu}, {0xA8CEF429u, 0xF8C6DA97u}, {0x6498573Fu, 0x34B17889u}}},
};

// Every word of the detector in one block: a state and a toggle per sequence, an applied word
// per race sequence (the race's record of the toggle value it applied last).
struct Words
{
    uint32_t state[HiddenSequenceCount];
    uint32_t toggle[HiddenSequenceCount];
    uint32_t applied[RaceCheatCount];
};

// Zeroing the block is not enough: each state word has to hold the first code of its own sequence.
Words MakeResetWords()
{
    Words words{};
    for (int32_t s = 0; s < HiddenSequenceCount; ++s)
    {
        words.state[s] = kSequences[s].steps[0].state;
        words.toggle[s] = kToggleOff;
    }
    for (uint32_t& applied : words.applied)
        applied = kToggleOff;
    return words;
}

Words& TheWords()
{
    // Built on the first call and kept until the program ends. ResetAll assigns into it, so
    // references to it stay valid.
    static Words words = MakeResetWords();
    return words;
}

bool IsSequence(int32_t sequence) { return sequence >= 0 && sequence < HiddenSequenceCount; }

// The steps on x are each reversible, so with the same state two different letters cannot give the
// same result, and a match means exactly the expected letter. Mixing in the state gives the same
// letter a different stored word wherever the state differs.
uint32_t Mix(uint32_t character, uint32_t state)
{
    uint32_t x = character ^ kMixConstant;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x ^ state;
}

// The character code of the first letter pressed in this frame, 0 for none.
uint32_t FirstPressedLetter(const OvInput& input)
{
    // The search is alphabetical, not by time: with B and K pressed in one frame, only B counts.
    for (int32_t i = 0; i < 26; ++i)
        if (input.keyboardEvent[kLetterCodes[i]])
            return static_cast<uint32_t>('A' + i);
    return 0;
}

// Where the state word stands in its sequence; a word of no state counts as the start.
int32_t StateIndex(int32_t sequence)
{
    const Sequence& s = kSequences[sequence];
    for (int32_t i = 0; i < s.length; ++i)
        if (s.steps[i].state == TheWords().state[sequence])
            return i;
    return 0;
}

// The race cheats are the race sequences in the same order, one place down.
int32_t SequenceOfCheat(int32_t cheat) { return cheat + SequenceCheatMode; }

class DetectorCheatSwitches final : public CRaceCheatSwitches
{
public:
    bool IsOn(int32_t cheat) override { return KeySequenceDetector::IsOn(SequenceOfCheat(cheat)); }
    void SetOn(int32_t cheat, bool on) override
    {
        // Without the range test, cheat -1 would map to sequence 0 and change the unlock toggle.
        if (InRange(cheat))
            KeySequenceDetector::SetOn(SequenceOfCheat(cheat), on);
    }
    bool IsApplied(int32_t cheat) override { return InRange(cheat) && TheWords().applied[cheat] == kToggleOn; }
    void SetApplied(int32_t cheat, bool on) override
    {
        if (InRange(cheat))
            TheWords().applied[cheat] = on ? kToggleOn : kToggleOff;
    }

private:
    static bool InRange(int32_t cheat) { return cheat >= 0 && cheat < RaceCheatCount; }
};
}  // namespace

void KeySequenceDetector::Step(int32_t sequence, const OvInput& input)
{
    if (!IsSequence(sequence))
        return;
    const uint32_t letter = FirstPressedLetter(input);
    if (letter == 0)
        return;
    const Sequence& s = kSequences[sequence];
    Words& words = TheWords();
    const int32_t at = StateIndex(sequence);
    if (Mix(letter, s.steps[at].state) != s.steps[at].letter)
    {
        // The wrong letter is used up here; it is not tried again as the first letter of the word.
        words.state[sequence] = s.steps[0].state;
        return;
    }
    // In a word of 8 letters, matches at positions 0 to 6 move on, and a match at 7 falls through
    // to the toggle.
    if (at + 1 < s.length)
    {
        words.state[sequence] = s.steps[at + 1].state;
        return;
    }
    // From the start again, typing the word once more flips the toggle back.
    words.state[sequence] = s.steps[0].state;
    SetOn(sequence, !IsOn(sequence));
}

void KeySequenceDetector::RunUnlockSequence(const OvInput& input) { Step(SequenceUnlockEverything, input); }

void KeySequenceDetector::RunRaceSequences(const OvInput& input)
{
    // The press is not taken, so each step sees the same letter and the sequences progress
    // independently.
    for (int32_t sequence = SequenceCheatMode; sequence < HiddenSequenceCount; ++sequence)
        Step(sequence, input);
}

void KeySequenceDetector::RunOptionsPageSequences(const OvInput& input, bool racePaused)
{
    if (racePaused)
        RunRaceSequences(input);
    else
        RunUnlockSequence(input);
}

void KeySequenceDetector::ResetAll()
{
    TheWords() = MakeResetWords();
    // The block was replaced without going through SetOn, so the unlock has to be withdrawn
    // separately.
    SetUnlockEverything(false);
}

bool KeySequenceDetector::IsOn(int32_t sequence)
{
    return IsSequence(sequence) && TheWords().toggle[sequence] == kToggleOn;
}

void KeySequenceDetector::SetOn(int32_t sequence, bool on)
{
    if (!IsSequence(sequence))
        return;
    TheWords().toggle[sequence] = on ? kToggleOn : kToggleOff;
    // The race toggles are only stored, to be read through IsOn; this one is also pushed out at
    // once.
    if (sequence == SequenceUnlockEverything)
        SetUnlockEverything(on);
}

// The last letter returns the state to the start, so a word of 8 letters reports 0 to 7 and never
// 8.
int32_t KeySequenceDetector::Progress(int32_t sequence) { return IsSequence(sequence) ? StateIndex(sequence) : 0; }

void InstallKeySequenceDetector()
{
    // Static, so the registered pointer stays valid after this function returns.
    static DetectorCheatSwitches switches;
    SetRaceCheatSwitches(&switches);
    SetHiddenSequenceReset(&KeySequenceDetector::ResetAll);
}
