// The hidden key sequences over a scripted input, and the race cheats they switch.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/foundation/OvInput.h"
#include "Engine/foundation/OvTimer.h"
#include "game/frontend/CProfile.h"
#include "game/frontend/KeySequenceDetector.h"
#include "game/race/CPlayGamePhase.h"
#include "game/race/CTuber.h"
#include "game/race/RaceCheats.h"

namespace
{
// The keyboard codes of A to Z in alphabetical order. They follow the rows of the keyboard, not
// the alphabet, so a table is needed: A is 30, B is 48.
constexpr int32_t kLetterCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
// Takes capital letters A to Z; another character would index outside the table.
int32_t Code(char letter) { return kLetterCodes[letter - 'A']; }

class KeySequences : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallKeySequenceDetector();
        // Found once, before a test types anything: finding one resets every word.
        static bool found = false;
        // The words are static and shared by every test of this fixture and of the one derived
        // from it, so the search runs once per process. Later calls skip the loop because found is
        // already set.
        for (int32_t sequence = 0; sequence < HiddenSequenceCount && !found; ++sequence)
            words[sequence] = FindWord(sequence);
        found = true;
        // Clears the progress and toggles that the search or an earlier test left in the detector,
        // which is global.
        KeySequenceDetector::ResetAll();
    }
    void TearDown() override
    {
        KeySequenceDetector::ResetAll();
        // The switches and the reset hook are global as well, so they are taken out for tests that
        // run without the detector.
        SetRaceCheatSwitches(nullptr);
        SetHiddenSequenceReset(nullptr);
    }

    // One frame in which the given keys go down, seen by one sequence.
    void Frame(int32_t sequence, std::vector<int32_t> codes)
    {
        for (int32_t code : codes)
            input.keyboardEvent[code] = 1;
        // Steps one sequence directly, leaving the others where they are. The events are cleared
        // afterwards, so each call is a frame of its own and a doubled letter counts as two
        // presses.
        KeySequenceDetector::Step(sequence, input);
        for (int32_t code : codes)
            input.keyboardEvent[code] = 0;
    }
    // One letter per frame, because of several letters in a frame just one counts.
    void Type(int32_t sequence, const std::string& letters)
    {
        for (char letter : letters)
            Frame(sequence, {Code(letter)});
    }
    static const std::string& Word(int32_t sequence) { return words[sequence]; }

    // The source holds the words only mixed: find a word letter by letter through the detector.
    std::string FindWord(int32_t sequence)
    {
        std::string word;
        for (int32_t guard = 0; guard < 16; ++guard)
        {
            bool found = false;
            for (char letter = 'A'; letter <= 'Z' && !found; ++letter)
            {
                KeySequenceDetector::ResetAll();
                Type(sequence, word + letter);
                const bool advanced = KeySequenceDetector::Progress(sequence) == static_cast<int32_t>(word.size()) + 1;
                // The last letter does not show as progress, because a finished word sets it back
                // to 0. The toggle turning on is the sign there, and it also ends the search.
                const bool flipped = KeySequenceDetector::IsOn(sequence);
                if (advanced || flipped)
                {
                    word += letter;
                    found = true;
                    if (flipped)
                    {
                        KeySequenceDetector::ResetAll();
                        return word;
                    }
                }
            }
            if (!found)
                break;
        }
        // Reached when no letter moves the sequence on or the guard runs out. The failure is
        // recorded and an empty word returned.
        ADD_FAILURE() << "no word for sequence " << sequence;
        return {};
    }

    OvInput input;
    static std::string words[HiddenSequenceCount];
};

std::string KeySequences::words[HiddenSequenceCount];

TEST_F(KeySequences, EachWordTogglesItsSequenceOnAndOffAlone)
{
    std::vector<std::string> seen;
    for (int32_t sequence = 0; sequence < HiddenSequenceCount; ++sequence)
    {
        SCOPED_TRACE(sequence);
        const std::string word = Word(sequence);
        // Tests below cut words at three letters and read the fourth, so a shorter word would make
        // them meaningless.
        ASSERT_GE(word.size(), 4u);
        Type(sequence, word);
        EXPECT_TRUE(KeySequenceDetector::IsOn(sequence));
        // A finished word starts again from nothing, which is what lets the same word typed a
        // second time switch the toggle off.
        EXPECT_EQ(KeySequenceDetector::Progress(sequence), 0);
        for (int32_t other = 0; other < HiddenSequenceCount; ++other)
            EXPECT_EQ(KeySequenceDetector::IsOn(other), other == sequence) << other;
        // The unlock-everything switch of the profile code follows this one sequence and no other.
        EXPECT_EQ(IsUnlockEverything(), sequence == SequenceUnlockEverything);
        Type(sequence, word);
        EXPECT_FALSE(KeySequenceDetector::IsOn(sequence));
        EXPECT_FALSE(IsUnlockEverything());
        // Two sequences with the same word would switch together, so each word is compared with
        // the ones found before it.
        for (const std::string& earlier : seen)
            EXPECT_NE(word, earlier);
        seen.push_back(word);
    }
}

TEST_F(KeySequences, OnlyLettersCountAndAWrongLetterStartsAgain)
{
    const int32_t s = SequenceUnlockEverything;
    const std::string word = Word(s);
    Type(s, word.substr(0, 3));
    // A digit, the space bar, an arrow, Escape: no letter, no change.
    for (int32_t code : {3, 57, 200, 1})
        Frame(s, {code});
    // Three letters are in and the other keys between them neither advanced the word nor broke it
    // off.
    EXPECT_EQ(KeySequenceDetector::Progress(s), 3);
    Type(s, word.substr(3));
    EXPECT_TRUE(KeySequenceDetector::IsOn(s));

    // A wrong letter sends it back to the start; the rest of the word then does nothing.
    const char wrong = word[3] == 'Q' ? 'J' : 'Q';
    Type(s, word.substr(0, 3) + wrong + word.substr(3));
    // The toggle was on already, so had the broken word counted, it would have been switched off
    // here.
    EXPECT_TRUE(KeySequenceDetector::IsOn(s));
    EXPECT_EQ(KeySequenceDetector::Progress(s), 0);
}

TEST_F(KeySequences, OfTwoLettersInAFrameTheFirstInTheAlphabetCounts)
{
    const int32_t s = SequenceCheatMode;
    const std::string word = Word(s);
    Type(s, word.substr(0, 2));
    const char next = word[2];
    // If the word's third letter were Z, both codes would be the same key and the frame would hold
    // one letter, so the case is left out. The check for A below does the same.
    if (next != 'Z')
    {
        Frame(s, {Code(next), Code('Z')});  // Z comes after: ignored
        EXPECT_EQ(KeySequenceDetector::Progress(s), 3);
    }
    // The second half needs the word at two letters again, and the first half left it at three.
    KeySequenceDetector::ResetAll();
    Type(s, word.substr(0, 2));
    if (next != 'A')
    {
        Frame(s, {Code('A'), Code(next)});  // A comes first and is wrong
        EXPECT_EQ(KeySequenceDetector::Progress(s), 0);
    }
}

TEST_F(KeySequences, TheScreenStillSeesThePresses)
{
    const std::string word = Word(SequenceUnlockEverything);
    input.keyboardEvent[Code(word[0])] = 1;
    input.keyboardEvent[1] = 1;
    input.pendingEvents = 2;
    // The sequence looks at the events without consuming them: it moves on by one letter, yet the
    // screen can still take both Escape and the letter afterwards.
    KeySequenceDetector::RunUnlockSequence(input);
    EXPECT_EQ(KeySequenceDetector::Progress(SequenceUnlockEverything), 1);
    EXPECT_TRUE(input.ConsumeKeyPress(1));
    EXPECT_TRUE(input.ConsumeKeyPress(Code(word[0])));
}

TEST_F(KeySequences, ChoosingAProfileTurnsEveryToggleOff)
{
    for (int32_t sequence = 0; sequence < HiddenSequenceCount; ++sequence)
        KeySequenceDetector::SetOn(sequence, true);
    const std::string word = Word(SequenceInvisibility);
    KeySequenceDetector::SetOn(SequenceUnlockEverything, true);
    // A half-typed word, so the test also covers progress and not just toggles.
    Type(SequenceInvisibility, word.substr(0, 2));
    ProfileList::Get().Select();
    for (int32_t sequence = 0; sequence < HiddenSequenceCount; ++sequence)
        EXPECT_FALSE(KeySequenceDetector::IsOn(sequence)) << sequence;
    EXPECT_EQ(KeySequenceDetector::Progress(SequenceInvisibility), 0);
    EXPECT_FALSE(IsUnlockEverything());
}

TEST_F(KeySequences, OptionsPagesWatchTheRaceSequencesOnlyWhileTheRaceIsPaused)
{
    const std::string unlock = Word(SequenceUnlockEverything);
    const std::string ammo = Word(SequenceUnlimitedAmmo);
    // Types both words in a row on an options page, one letter per frame, with the race either
    // running or paused.
    auto typeOnPage = [&](bool racePaused) {
        for (char letter : unlock + ammo)
        {
            input.keyboardEvent[Code(letter)] = 1;
            KeySequenceDetector::RunOptionsPageSequences(input, racePaused);
            input.keyboardEvent[Code(letter)] = 0;
        }
    };
    typeOnPage(false);
    EXPECT_TRUE(KeySequenceDetector::IsOn(SequenceUnlockEverything));
    EXPECT_FALSE(KeySequenceDetector::IsOn(SequenceUnlimitedAmmo));
    // The unlock word is typed a second time here. Its toggle stays on, so a page over a paused
    // race does not watch that sequence; otherwise the second typing would have switched it off.
    typeOnPage(true);
    EXPECT_TRUE(KeySequenceDetector::IsOn(SequenceUnlockEverything));
    EXPECT_TRUE(KeySequenceDetector::IsOn(SequenceUnlimitedAmmo));
}

// The race's cheat handler over the detector's toggles, on a bare player craft.
class RaceCheats : public KeySequences
{
protected:
    void SetUp() override
    {
        KeySequences::SetUp();
        // The race phase is a singleton, so hooks or a world from another test are removed before
        // the race starts. The world stays null: these tests need the craft alone.
        race.hooks = {};
        race.world = nullptr;
        // The hook captures this fixture, so TearDown has to clear it before the fixture is
        // destroyed.
        race.hooks.announceCheat = [this](const OvString& text) { messages.emplace_back(text.Text()); };
        // No time passes between updates, so values such as the turbo energy change through the
        // cheats and not through the clock.
        OvTimer::Get().frameTimeF = 0.0f;
        StartRace();
    }
    void TearDown() override
    {
        // The race ends while its hooks are still set, then the hooks go, and the base class
        // resets the detector last.
        race.End();
        race.hooks = {};
        KeySequences::TearDown();
    }
    // Gives the race a fresh craft without effects. The fixture owns it and the race holds a bare
    // pointer. A second call frees the old craft, so playerTuber must be set again right away.
    void StartRace()
    {
        race.Start();
        craft = std::make_unique<CTuber>();
        // A maximum to fill up to: infinite turbo is expected to bring the energy to exactly this
        // value.
        craft->turboMaximum = 80.0f;
        race.playerTuber = craft.get();
    }
    // The pause menu's frames: the race is paused, the menu runs the race sequences.
    void TypeInPauseMenu(const std::string& letters)
    {
        // Stays paused when the function returns. With an empty string this is all it does, which
        // one test uses to pause without typing.
        race.state = RaceState::kPaused;
        for (char letter : letters)
        {
            input.keyboardEvent[Code(letter)] = 1;
            KeySequenceDetector::RunRaceSequences(input);
            input.keyboardEvent[Code(letter)] = 0;
            // The toggle flips in RunRaceSequences, but the craft changes and the message comes in
            // the race's own Update, so each letter needs both calls in this order.
            race.Update();  // the race under the menu, paused
        }
    }

    CPlayGamePhase& race = CPlayGamePhase::Get();
    std::unique_ptr<CTuber> craft;
    std::vector<std::string> messages;
};

TEST_F(RaceCheats, EffectCheatsSwitchTheCraftAndAreAnnounced)
{
    // The words follow each other without a break. The messages are expected in the order in which
    // the words are finished.
    TypeInPauseMenu(Word(SequenceInfiniteTurbo) + Word(SequenceInvulnerability) + Word(SequenceQuadDamage));
    EXPECT_EQ(craft->infiniteTurbo, 1);
    EXPECT_FLOAT_EQ(craft->turboEnergy, 80.0f);
    EXPECT_EQ(craft->invulnerable, 1);
    EXPECT_FLOAT_EQ(craft->damageMultiplier, 4.0f);
    EXPECT_EQ(messages, (std::vector<std::string>{"Cheat Mode Infinite Turbo ON", "Cheat Mode Invulnerability ON",
                                                  "Cheat Mode Quad Damage ON"}));
    messages.clear();
    // Typing the word again takes the multiplier from 4 back to 1, and a single message shows that
    // the other two effects were not announced again.
    TypeInPauseMenu(Word(SequenceQuadDamage));
    EXPECT_FLOAT_EQ(craft->damageMultiplier, 1.0f);
    EXPECT_EQ(messages, (std::vector<std::string>{"Cheat Mode Quad Damage OFF"}));

    // Outside the pause nothing is applied.
    KeySequenceDetector::SetOn(SequenceUnlimitedAmmo, true);
    race.state = RaceState::kRacing;
    // The toggle is on and the cheat update is even called directly, but in the racing state the
    // craft must stay as it is.
    race.UpdateCheatCodes(true);
    race.Update();
    EXPECT_EQ(craft->unlimitedAmmo, 0);
}

TEST_F(RaceCheats, CheatModeSwitchesAllSixAtOnce)
{
    TypeInPauseMenu(Word(SequenceCheatMode));
    // One message for the cheat mode itself, which comes first, and one for each of the six
    // effects: 1 + 6 = 7.
    EXPECT_EQ(messages.size(), 7u);
    EXPECT_EQ(messages.front(), "Cheat Mode ON");
    // The six effects are the last sequences of the list, from unlimited ammo to the end.
    for (int32_t sequence = SequenceUnlimitedAmmo; sequence < HiddenSequenceCount; ++sequence)
        EXPECT_TRUE(KeySequenceDetector::IsOn(sequence)) << sequence;
    EXPECT_EQ(craft->unlimitedAmmo, 1);
    EXPECT_EQ(craft->invisible, 1);
    EXPECT_EQ(craft->vaskEngine, 1);
    messages.clear();
    TypeInPauseMenu(Word(SequenceCheatMode));
    EXPECT_EQ(messages.front(), "Cheat Mode OFF");
    EXPECT_EQ(craft->unlimitedAmmo, 0);
    EXPECT_EQ(craft->invisible, 0);
}

TEST_F(RaceCheats, AnEffectLeftOnIsAppliedAgainToTheNextRacesCraft)
{
    TypeInPauseMenu(Word(SequenceUnlimitedAmmo));
    ASSERT_EQ(craft->unlimitedAmmo, 1);
    race.End();
    // The toggle lives in the detector and not in the craft, so it outlasts the race while the new
    // craft starts at 0.
    StartRace();  // a new craft without the effect
    ASSERT_EQ(craft->unlimitedAmmo, 0);
    messages.clear();
    TypeInPauseMenu("");
    // No word is typed in this race. The first paused Update finds the toggle still on, applies it
    // to the new craft and announces it again.
    race.Update();  // the first pause of the race
    EXPECT_EQ(craft->unlimitedAmmo, 1);
    EXPECT_EQ(messages, (std::vector<std::string>{"Cheat Mode Unlimited Ammo ON"}));
}
}  // namespace
