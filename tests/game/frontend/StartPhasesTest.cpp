// The intro and the loading screen over the phase manager and the UI manager on a fake host:
// pictures timed on a fake clock, movies through a scripted player, the loading steps one per
// frame, and the sound banks read from the packed archive.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDataFile.h"
#include "Engine/foundation/OvInput.h"
#include "Engine/render/OvFont.h"
#include "Engine/ui/OvUIButton.h"
#include "Engine/ui/OvUIPicture.h"
#include "Engine/ui/OvUIText.h"
#include "game/frontend/CMainMenuPhase.h"
#include "game/frontend/CMenuPhase.h"
#include "game/frontend/COptionsSettings.h"
#include "game/frontend/CProfile.h"
#include "game/frontend/CProfilePages.h"
#include "game/frontend/CStartPhases.h"
#include "game/frontend/CTournamentManager.h"
#include "game/frontend/SaveFolder.h"
#include "tests/game/frontend/MenuScreenTest.h"

namespace fs = std::filesystem;

namespace
{
// The expected values come from scaling by the smaller of the two ratios and halving what is left.
// For 640x480 on 1920x1080 the ratios are 3 and 2.25, so the size is 1440x1080 and x = (1920 -
// 1440) / 2 = 240. For 1280x720 on 1024x768 the ratio is 0.8, the size 1024x576 and y = (768 -
// 576) / 2 = 96.
TEST(MovieRect, KeepsTheMoviesAspectCentredOnTheScreen)
{
    struct Case
    {
        int32_t movieW, movieH, screenW, screenH;
        IntroRect expected;
    };
    const Case cases[] = {
        {640, 480, 1920, 1080, {240, 0, 1440, 1080}},  // 4:3 on 16:9: pillarboxed
        {1280, 720, 1024, 768, {0, 96, 1024, 576}},    // 16:9 on 4:3: letterboxed
        {640, 480, 1024, 768, {0, 0, 1024, 768}},      // same ratio: full screen
    };
    for (const Case& c : cases)
    {
        const IntroRect r = ComputeMovieRect(c.movieW, c.movieH, c.screenW, c.screenH);
        EXPECT_EQ(r.x, c.expected.x) << c.movieW << "x" << c.movieH;
        EXPECT_EQ(r.y, c.expected.y) << c.movieW << "x" << c.movieH;
        EXPECT_EQ(r.width, c.expected.width) << c.movieW << "x" << c.movieH;
        EXPECT_EQ(r.height, c.expected.height) << c.movieW << "x" << c.movieH;
    }
}

// The movies the scripted player knows, and what it was asked.
struct MovieScript
{
    // Full paths in the order they were opened; a failed attempt leaves no entry.
    std::vector<std::string> opened;
    std::vector<std::string> missing;  // cannot be opened
    bool playing = true;               // the current movie still runs
    int32_t width = 640, height = 480;
};
// The players are created inside IntroMovie, where a test cannot reach them, so their state lives
// here. All players share it and SetUp() resets it.
MovieScript script;
// What the isForeground hook reports; a test clears it to act as if the window had lost focus.
bool foreground = true;

// Holds no state of its own: each answer comes from the shared script, so a test can change a
// movie's fate while it runs.
class ScriptedPlayer final : public IntroMoviePlayer
{
public:
    bool Open(const OvString& path) override
    {
        // The check comes before the recording, so a path listed as missing is refused and does
        // not show up in script.opened.
        if (std::find(script.missing.begin(), script.missing.end(), path.Text()) != script.missing.end())
            return false;
        script.opened.push_back(path.Text());
        return true;
    }
    // Sets the shared flag again, so a movie started after a test ended the previous one by
    // clearing it counts as running.
    void Play() override { script.playing = true; }
    bool GetVideoSize(int32_t& w, int32_t& h) const override
    {
        w = script.width;
        h = script.height;
        return true;
    }
    void Update() override {}
    // No clock is involved: a movie runs until a test clears the flag.
    bool IsPlaying() const override { return script.playing; }
    void Draw(int32_t, int32_t, int32_t, int32_t) override {}
};
std::unique_ptr<IntroMoviePlayer> MakeScripted() { return std::make_unique<ScriptedPlayer>(); }

// Connects the intro and loading phases to scripted movies, a switchable focus and a recorded
// music list. By default movies are off and both lists hold One and Two, so a test changes only
// what it is about.
class StartPhases : public MenuScreenTest
{
protected:
    void SetUp() override
    {
        MenuScreenTest::SetUp();
        moviesOn = false;
        script = {};
        foreground = true;
        // Both hook sets are emptied before the few needed ones are installed, so none set by an
        // earlier test stays active.
        GetMenuHooks() = {};
        GetMenuHooks().playMovies = [] { return moviesOn; };
        GetMenuHooks().playMusic = [](int32_t choice) { music.push_back(choice); };
        GetStartHooks() = {};
        GetStartHooks().isForeground = [] { return foreground; };
        // Caching does nothing by default; the sound bank test puts a recording function here.
        GetStartHooks().cacheSound = [](const OvString&) {};
        previousMaker = IntroMovie::SetPlayerMaker(&MakeScripted);
        music.clear();
        *movies = "One,Two";
        *images = "One,Two";
    }
    void TearDown() override
    {
        // A test may finish with a movie still playing, as the one about lost focus does, so it is
        // closed before the player maker is put back.
        IntroMovie::Get().Close();
        IntroMovie::SetPlayerMaker(previousMaker);
        // The hooks stay installed until the base has torn down, so anything it ends still runs
        // against them.
        MenuScreenTest::TearDown();
        GetMenuHooks() = {};
        GetStartHooks() = {};
        *movies = "MorvantaLogo,BrenxLogo";
        *images = "MorvantaLogo,BrenxLogo";
    }

    // The tests read the outcome straight after this call, with no Frame() of their own in
    // between.
    void PressSpace() { PressKey(57); }
    void StartIntro()
    {
        // Request() only queues the phase; the frame after it puts the intro on the stack and
        // shows its first item.
        phases.Request(&CIntroPhase::Get(), PhaseRequestPush);
        Frame();
    }
    // Null when no such component exists or it is not a picture, so it also serves to ask whether
    // a picture is showing.
    OvUIPicture* Picture() { return dynamic_cast<OvUIPicture*>(ui.FindComponent("Intro_Picture")); }

    // Static, as is music, so that the hook lambdas can use them without capturing the fixture.
    // Their values outlast a test, hence the reset in SetUp().
    static inline bool moviesOn = false;
    static inline std::vector<int32_t> music;
    IntroMovie::PlayerMaker previousMaker = nullptr;
    // Points at the stored configuration value, so writing through it changes the list the intro
    // reads. The pointers are fetched when the fixture is constructed, before SetUp() writes to
    // them.
    OvString* movies = OvConfig::GetString("game.Intro.Movies", "");
    OvString* images = OvConfig::GetString("game.Intro.Images", "");
};

TEST_F(StartPhases, EachIntroPictureFadesInForTwoSecondsThenStraightOutForTwo)
{
    StartIntro();
    OvUIPicture* first = Picture();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(ui.arrowVisible);
    EXPECT_NE(std::find(host.texturesAsked.begin(), host.texturesAsked.end(), "Ingame.Misc.One"), host.texturesAsked.end());
    EXPECT_NE(std::find(host.pinned.begin(), host.pinned.end(), first->texture), host.pinned.end());

    // 0.1 s a frame: in for 20 frames, then out for 20, then the next picture.
    int framesIn = 0;
    // A negative fade direction marks the start of the fade-out. At 0.1 s a frame two seconds take
    // 20 frames, one more shows the turn, and the tolerance of 2 absorbs rounding. The cap of 100
    // stops an endless loop.
    while (Picture() == first && first->visibilityFadeDirection >= 0 && framesIn < 100)
    {
        Frame();
        ++framesIn;
    }
    EXPECT_NEAR(framesIn, 21, 2);
    int framesOut = 0;
    // A moment without a picture between the two counts as part of the fade-out, so the loop goes
    // on while Picture() is null.
    while (Picture() == nullptr || Picture() == first)
    {
        if (++framesOut > 100)
            break;
        Frame();
    }
    EXPECT_NEAR(framesOut, 21, 2);
    // The index already points past the picture on show: 2 while the second is up, and -1 once the
    // list is done.
    EXPECT_EQ(CIntroPhase::Get().itemIndex, 2);
    EXPECT_NE(std::find(host.texturesAsked.begin(), host.texturesAsked.end(), "Ingame.Misc.Two"), host.texturesAsked.end());

    PressSpace();  // skips the second picture at once: the list is done
    EXPECT_EQ(Picture(), nullptr);
    EXPECT_EQ(CIntroPhase::Get().itemIndex, -1);
}

TEST_F(StartPhases, SpaceClosesAMovieAndStartsTheNextInTheSameFrame)
{
    moviesOn = true;
    StartIntro();
    // List entries are bare names; the intro adds the folder and the extension before the player
    // sees them.
    ASSERT_EQ(script.opened, std::vector<std::string>{"Movies/One.seq"});
    EXPECT_EQ(IntroMovie::Get().playing, 1);
    Frame();
    EXPECT_EQ(script.opened.size(), 1u);  // still playing

    PressSpace();
    EXPECT_EQ(script.opened, (std::vector<std::string>{"Movies/One.seq", "Movies/Two.seq"}));
    EXPECT_EQ(IntroMovie::Get().playing, 1);
    PressSpace();
    EXPECT_EQ(CIntroPhase::Get().itemIndex, -1);
    EXPECT_EQ(IntroMovie::Get().opened, 0);
}

TEST_F(StartPhases, TheNextMovieWaitsWhileTheWindowLacksFocusAndAMissingOneIsSkipped)
{
    moviesOn = true;
    *movies = "One,Gone,Two";
    // Given as the full path, because that is what Open() compares.
    script.missing = {"Movies/Gone.seq"};
    StartIntro();
    foreground = false;
    script.playing = false;  // the first movie ends while the player is elsewhere
    Frame();
    Frame();
    // The ended movie is closed even without focus, but the index stays at 1: the next entry is
    // not tried until the window is back in front.
    EXPECT_EQ(IntroMovie::Get().opened, 0);
    EXPECT_EQ(CIntroPhase::Get().itemIndex, 1);
    foreground = true;
    Frame();  // the missing movie starts nothing ...
    EXPECT_EQ(CIntroPhase::Get().itemIndex, 2);
    Frame();  // ... and the next frame goes on to the third
    // The refused movie left no entry, so the last one opened is the third of the list.
    EXPECT_EQ(script.opened.back(), "Movies/Two.seq");
    EXPECT_EQ(IntroMovie::Get().playing, 1);
}

TEST_F(StartPhases, EmptyListsEndTheIntroInItsFirstFrame)
{
    for (bool on : {false, true})
    {
        // Runs once with the picture list and once with the movie list, both empty.
        moviesOn = on;
        *movies = "";
        *images = "";
        StartIntro();
        EXPECT_EQ(CIntroPhase::Get().itemIndex, -1) << on;
        EXPECT_EQ(Picture(), nullptr);
        // The finished intro is still on the stack with its index at -1. It is popped so that the
        // second pass starts it afresh.
        phases.Request(nullptr, PhaseRequestPop);
        Frame();
    }
}

// The loading screen with its save folder in a fresh temporary folder.
class LoadMenu : public StartPhases
{
protected:
    void SetUp() override
    {
        StartPhases::SetUp();
        // The profile list is shared by the whole process; profiles left by another test would
        // keep the chooser from opening.
        ProfileList::Get().Clear();
    }
    void TearDown() override
    {
        StartPhases::TearDown();
        ProfileList::Get().Clear();
    }
    // As a member it exists before SetUp() and outlives TearDown(), so the temporary folder covers
    // the whole test.
    ScopedSaveFolder saves{"korv-loadmenu"};
};

TEST_F(LoadMenu, StepsThroughTheSplashAndOpensTheChooserWithoutProfiles)
{
    phases.Request(&CLoadMenuPhase::Get(), PhaseRequestPush);
    Frame();
    OvUIComponent* splash = ui.FindComponent("LoadMenu_SplashScreen");
    ASSERT_NE(splash, nullptr);
    ASSERT_NE(ui.FindComponent("LoadMenu_Background"), nullptr);
    auto* legal = dynamic_cast<OvUILabel*>(ui.FindComponent("LoadMenu_LegalText"));
    ASSERT_NE(legal, nullptr);
    // As a child of the splash, the legal text belongs to it and needs no fade of its own.
    EXPECT_EQ(legal->Parent(), splash);
    EXPECT_FALSE(legal->text->text.IsEmpty());
    EXPECT_EQ(CLoadMenuPhase::Get().state, 1);  // state 0 ran in the first frame
    EXPECT_FALSE(ui.arrowVisible);

    // The splash's colour below opaque must not hold the screen: it waits for its fade only.
    splash->baseColor.a = 0.5f;
    std::vector<int32_t> states;
    for (int i = 0; i < 100 && phases.Top() == &CLoadMenuPhase::Get(); ++i)
    {
        Frame();
        states.push_back(CLoadMenuPhase::Get().state);
    }
    ASSERT_EQ(phases.Top(), &CChooseProfilePhase::Get());
    // One step a frame, with the waits for the fades at 2 and 7.
    std::vector<int32_t> distinct;
    // Only neighbouring repeats are merged: 2, 2, 2, 3 becomes 2, 3. The check thus fixes the
    // order of the steps and leaves the length of the waits open.
    std::unique_copy(states.begin(), states.end(), std::back_inserter(distinct));
    EXPECT_EQ(distinct, (std::vector<int32_t>{2, 3, 4, 5, 6, 7, 8}));
    EXPECT_GT(std::count(states.begin(), states.end(), 2), 3);  // two seconds of fade at 0.5
    EXPECT_EQ(music, (std::vector<int32_t>{1, 1}));  // the loading, then the background's start
    EXPECT_EQ(phases.Depth(), 2);
    EXPECT_NE(CMenuPhase::Get().picture, nullptr);
    EXPECT_EQ(ui.FindComponent("LoadMenu_Background"), nullptr);
    EXPECT_TRUE(ui.arrowVisible);
    EXPECT_EQ(CMainMenuPhase::Get().pages.profiles, &CChooseProfilePhase::Get());
}

TEST_F(LoadMenu, ACurrentProfileOpensTheMainMenuWithItsBindings)
{
    ProfileList& profiles = ProfileList::Get();
    CProfile* ann = profiles.Add("Ann");
    ann->keyBindings->Binding(BindTurbo).code = 106;
    profiles.SetCurrent(ann);
    ASSERT_TRUE(profiles.Save());
    // With the list emptied after saving, the Ann found later can only have come from the save
    // file, and so can her binding 106, which must reach COptionsSettings.
    profiles.Clear();

    phases.Request(&CLoadMenuPhase::Get(), PhaseRequestPush);
    for (int i = 0; i < 100 && phases.Top() != &CMainMenuPhase::Get(); ++i)
        Frame();
    ASSERT_EQ(phases.Top(), &CMainMenuPhase::Get());
    ASSERT_NE(profiles.Current(), nullptr);
    EXPECT_EQ(profiles.Current()->name, "Ann");
    EXPECT_EQ(COptionsSettings::Get().keyBindings.Binding(BindTurbo).code, 106);
}

TEST_F(LoadMenu, WithoutTheCampaignNeitherTournamentsNorTheStampLoad)
{
    uint8_t* campaign = OvConfig::GetBool("build.Options.Campaign", true);
    *campaign = 0;
    // The flag is off just for this call and is put back before the checks.
    LoadAllResources();
    *campaign = 1;
    EXPECT_EQ(std::count(host.texturesAsked.begin(), host.texturesAsked.end(), "Ingame.Misc.Stamp"), 0);
    EXPECT_EQ(CTournamentManager::Get().tournaments.Count(), 0);
}

TEST_F(LoadMenu, SoundBanksCacheEveryEffectButNoMusic)
{
    // Static so that the lambda can fill it without a capture; it keeps its contents between runs,
    // hence the clear().
    static std::vector<std::string> cached;
    cached.clear();
    GetStartHooks().cacheSound = [](const OvString& name) { cached.push_back(name.Text()); };
    LoadSoundBanks(*archive);
    EXPECT_NE(std::find(cached.begin(), cached.end(), "Sounds.Menu.Click1"), cached.end());
    EXPECT_NE(std::find(cached.begin(), cached.end(), "Sounds.Menu.VolumeTest"), cached.end());
    // rfind() with position 0 tests for a prefix: it returns 0 for a name that starts with
    // "Sounds.Music." and npos for "Sounds.Menu.Click1".
    for (const std::string& name : cached)
        EXPECT_NE(name.rfind("Sounds.Music.", 0), 0u) << name;
}
}  // namespace
