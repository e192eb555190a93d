// The encyclopedia over the phase manager and the UI manager on a fake host, with the sample
// configuration the build packs: which entries each profile sees, how map entries are matched to
// the map catalogue and titled, showing an entry (picture, text, step buttons), the category
// buttons, the rotate-key auto-repeat and the way back to the main menu.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDataFile.h"
#include "Engine/foundation/OvInput.h"
#include "Engine/foundation/OvLocalization.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/render/OvFont.h"
#include "Engine/ui/OvUIButton.h"
#include "Engine/ui/OvUIPicture.h"
#include "Engine/ui/OvUIScrollBar.h"
#include "Engine/ui/OvUIScrollFrame.h"
#include "Engine/ui/OvUIText.h"
#include "game/combat/WeaponDescription.h"
#include "game/frontend/AIProfileCatalogue.h"
#include "game/frontend/CEncyclopediaPhase.h"
#include "game/frontend/CMainMenuPhase.h"
#include "game/frontend/CMenuPhase.h"
#include "game/frontend/COptionsSettings.h"
#include "game/frontend/CProfile.h"
#include "game/frontend/CTournamentManager.h"
#include "game/frontend/KeyBindingSet.h"
#include "game/frontend/MapCatalogue.h"
#include "game/race/MapNames.h"
#include "game/race/ShipCatalogue.h"
#include "tests/Engine/ui/UITestSupport.h"
#include "tests/game/frontend/CatalogueTestSupport.h"
#include "tests/game/frontend/MenuTestSupport.h"

namespace
{
// Picture loader that hands out no texture. SetUp installs it before the weapon descriptions load,
// so that loading them brings no real picture into the tests.
OvTexture* NoPicture(const OvString&) { return nullptr; }

// Looks a key up in the same localization the page uses, so the expected texts follow the sample
// wording and are not spelled out in the tests.
std::string Translated(const std::string& key)
{
    return OvLocalization::Instance().Translate(OvString(key.c_str())).Text();
}

// Holds the page and the global catalogues it reads. The page, the configuration, the weapon
// descriptions and the map catalogue all outlive a test, so whatever SetUp or a test changes in
// them has to be put back.
class EncyclopediaPhaseTest : public MenuPageTest
{
protected:
    void SetUp() override
    {
        MenuPageTest::SetUp();
        OvLocalization::Instance().Load();
        // Must come before gWeaponDescriptions.Load(). The call returns the loader used so far,
        // which TearDown installs again.
        previousLoader = CWeaponDescriptionManager::SetPictureLoader(&NoPicture);
        *encyclopediaUnlocked = 0;
        gWeaponDescriptions.Load();
        gShipCatalogue.Load();
        CatalogueSampleMaps();
        // The page looks for picture files here before it asks the texture manager. Without the
        // archive it could not find the poster that a later test expects.
        page.fileSystem = archive;
    }
    // Undoes SetUp on the shared objects: the page lets go of this test's archive, the map
    // catalogue is emptied, the encyclopedia switch goes off and the earlier picture loader
    // returns.
    void TearDown() override
    {
        MenuPageTest::TearDown();
        page.fileSystem = nullptr;
        MapCatalogue::Get().Names().Clear();
        MapCatalogue::Get().Maps().Init();
        *encyclopediaUnlocked = 0;
        CWeaponDescriptionManager::SetPictureLoader(previousLoader);
    }

    // The sample maps of "Maps.List.Names" as the catalogue holds them when their files are
    // beside the game (the tests have none there), with the worlds of "Maps.Worlds".
    static void CatalogueSampleMaps()
    {
        // Both halves of the catalogue are emptied first. Names() gives the order of the maps and
        // Insert stores their descriptors, so every map below has to go into both.
        MapCatalogue& catalogue = MapCatalogue::Get();
        catalogue.Names().Clear();
        catalogue.Maps().Init();
        const OvString names = *OvConfig::GetString(OvString("Maps.List.Names"), OvString());
        // Field gives an empty string past the last name, and that ends the loop. An empty field
        // in the middle of the list would end it there too.
        for (int32_t field = 0; !names.Field(',', field).IsEmpty(); ++field)
        {
            const OvString name = names.Field(',', field);
            // The base name drops the variant in brackets, as in "Twin (day)" and "Twin", so the
            // variants of one map get the same world below.
            const std::string base = MapBaseName(name).Text();
            MapDescriptor descriptor;
            // The unlock number sits under the full name, variant included, as in
            // "Maps.TestTube.UnlockID". A map without the setting gets -1, a number that is not
            // shown even when everything is unlocked.
            descriptor.unlockId = *OvConfig::GetInt(OvString("Maps.").Concat(name).ConcatText(".UnlockID"), -1);
            // The world decides the first half of a map's title. Nano Factory has to be in Nano
            // Works for the title checked in the first test.
            descriptor.world = base == "TestTube" ? "Proving Grounds" : base == "Nano Factory" ? "Nano Works" : "Highlands";
            catalogue.Names().PushBack(name);
            catalogue.Insert(name, descriptor);
        }
    }

    void OpenPage() { Open(page); }
    // Ends every phase, lets ten frames pass and opens the page anew, so that unlocks given since
    // the last opening count.
    void ReopenPage()
    {
        phases.EndAll();
        Frames(10);
        OpenPage();
    }
    // The entry ids of a category in the order the page lists them; comparing the vectors
    // therefore checks the order as well. The list is dereferenced unchecked, so the category must
    // be one the page knows.
    std::vector<std::string> Ids(const char* category)
    {
        std::vector<std::string> ids;
        for (const EncyclopediaEntry& entry : *page.ListOf(OvString(category)))
            ids.emplace_back(entry.id.Text());
        return ids;
    }
    std::vector<std::string> Titles(const char* category)
    {
        std::vector<std::string> titles;
        for (const EncyclopediaEntry& entry : *page.ListOf(OvString(category)))
            titles.emplace_back(entry.name.Text());
        return titles;
    }
    std::string LabelText(const char* name)
    {
        auto* label = dynamic_cast<OvUILabel*>(ui.FindComponent(name));
        return label ? label->text->text.Text() : "<none>";
    }
    // Returns whether a step button is enabled and checks on the way that it looks so: full
    // opacity when enabled, half when disabled.
    bool StepEnabled(const char* name)
    {
        OvUIComponent* button = ui.FindComponent(name);
        EXPECT_NE(button, nullptr) << name;
        // EXPECT_NE records the failure but lets the function run on, so the null button has to be
        // caught here before it is read.
        if (!button)
            return false;
        EXPECT_FLOAT_EQ(button->baseColor.a, button->enabled ? 1.0f : 0.5f) << name;
        return button->enabled != 0;
    }
    // Clears every unlock table of the profile at once, the default unlocks of a new profile
    // included. Call it before the page opens.
    void ClearAllTables() { std::memset(profile->tables, 0, sizeof(profile->tables)); }

    // The one page object of the program. Its index, category and label font carry over from test
    // to test unless they are set again.
    CEncyclopediaPhase& page = CEncyclopediaPhase::Get();
    CWeaponDescriptionManager::PictureLoader previousLoader = nullptr;
    // Points at the configuration value itself, so writing through it turns the switch on or off
    // for the page. It is off when the setting is absent.
    uint8_t* encyclopediaUnlocked = OvConfig::GetBool("build.Options.EncyclopediaUnlocked", false);
};

// Pins the exact default lists first, then applies one tournament's unlocks and compares again, so
// that the difference comes from the win alone.
TEST_F(EncyclopediaPhaseTest, ANewProfileSeesTheDefaultEntriesAndATournamentWinAddsItsUnlocks)
{
    OpenPage();
    EXPECT_EQ(Ids("Worlds"), std::vector<std::string>({"Proving Grounds"}));
    EXPECT_EQ(Ids("Weapons"), std::vector<std::string>({"PlasmaBolt", "DoubleBolt", "HomingMissile", "VaskEngine"}));
    EXPECT_EQ(Ids("Ships"), std::vector<std::string>({"Kestrel", "Marauder"}));
    EXPECT_EQ(Ids("Maps"), std::vector<std::string>({"TestTube", "Nano Factory", "Corkscrew", "Serpent"}));
    // Entry 1 is Nano Factory. Its title joins the short name of its world and its own name with "
    // - ".
    EXPECT_EQ(Titles("Maps")[1], Translated("Worlds: Nano Works: SHORTNAME") + " - " + Translated("Maps: Nano Factory: NAME"));
    EXPECT_EQ(Ids("History"), std::vector<std::string>({"First Tubes"}));
    EXPECT_EQ(Ids("Story"), std::vector<std::string>({"A Rookie"}));
    EXPECT_EQ(Ids("Pickups").size(), 4u);
    EXPECT_EQ(Ids("Tips").size(), 5u);
    // Start shows the first world, silently.
    EXPECT_EQ(page.category, "Worlds");
    EXPECT_EQ(LabelText("Encyclopedia_Caption"), Translated("Worlds: Proving Grounds: NAME"));
    EXPECT_EQ(LabelText("Encyclopedia_Text"), Translated("Worlds: Proving Grounds: TEXT"));
    EXPECT_TRUE(Sounds().empty());

    // The first tournament's win, as the campaign applies it.
    AIProfileCatalogue::Get().Load();
    // A campaign of the test's own, not the shared one. It is built from the map and opponent
    // catalogues, so both have to be filled before LoadCampaign.
    CTournamentManager campaign;
    campaign.LoadCampaign(MapCatalogue::Get(), AIProfileCatalogue::Get());
    // Has to stop the test when the campaign is empty, since Front() on the next line needs a
    // tournament.
    ASSERT_FALSE(campaign.tournaments.IsEmpty());
    const TournamentRecord& first = campaign.tournaments.Front();
    CTournamentManager::ApplyUnlockList(TableWorlds, first.unlockWorlds);
    CTournamentManager::ApplyUnlockList(TableWeapons, first.unlockWeapons);
    // The ship is unlocked in the table of one difficulty only, and the Ships list below still has
    // to show it.
    CTournamentManager::ApplyUnlockList(TableShipsD1, first.unlockTubers);
    CTournamentManager::ApplyUnlockList(TableHistories, first.unlockHistories);
    CTournamentManager::ApplyUnlockList(TableStories, first.unlockStories);
    ReopenPage();
    EXPECT_EQ(Ids("Worlds"), std::vector<std::string>({"Proving Grounds", "Nano Works"}));
    EXPECT_EQ(Ids("Weapons").size(), 5u);
    EXPECT_EQ(Ids("Ships"), std::vector<std::string>({"Kestrel", "Marauder", "Wraith"}));  // any difficulty's table
    EXPECT_EQ(Ids("History").size(), 2u);
    EXPECT_EQ(Ids("Story").size(), 2u);
}

TEST_F(EncyclopediaPhaseTest, AnAllClearProfileSeesNothingUnlockedButPickupsAndTips)
{
    // Goes before OpenPage, so that not even the default entries of a new profile are left to
    // list.
    ClearAllTables();
    OpenPage();
    for (const char* category : {"Worlds", "Weapons", "Ships", "Maps", "History", "Story"})
    {
        EXPECT_TRUE(Ids(category).empty()) << category;
        // Selects the category directly, without the mouse. Each pass must clear the caption,
        // text, picture, content height and step buttons that an earlier entry may have left.
        page.OnCategoryClicked(OvString(category));
        EXPECT_EQ(LabelText("Encyclopedia_Caption"), Translated("UI: NOTHING UNLOCKED")) << category;
        EXPECT_EQ(LabelText("Encyclopedia_Text"), "") << category;
        EXPECT_EQ(page.picture->texture, nullptr) << category;
        EXPECT_FLOAT_EQ(page.scrollFrame->relRect.height, 0.0f) << category;
        EXPECT_FALSE(StepEnabled("Encyclopedia_Prev_Button")) << category;
        EXPECT_FALSE(StepEnabled("Encyclopedia_Next_Button")) << category;
        EXPECT_FALSE(page.Step(+1));
    }
    EXPECT_EQ(Ids("Pickups").size(), 4u);
    EXPECT_EQ(Ids("Tips").size(), 5u);
    // Story was the last category clicked. The window caption names it although it has nothing to
    // show.
    EXPECT_EQ(page.presentationWindow->caption->text.Text(), Translated("UI: EncStory"));
}

TEST_F(EncyclopediaPhaseTest, TheEncyclopediaSwitchShowsEveryListedEntryAndTheListsCoverTheSampleContent)
{
    // With every table cleared, an entry can be listed only because of the switch set on the next
    // line.
    ClearAllTables();
    *encyclopediaUnlocked = 1;
    OpenPage();
    EXPECT_EQ(Ids("Worlds").size(), 3u);
    EXPECT_EQ(Ids("Weapons").size(), 21u);
    EXPECT_EQ(Ids("Ships").size(), 6u);
    EXPECT_EQ(Ids("History").size(), 4u);
    EXPECT_EQ(Ids("Story").size(), 4u);

    // Every catalogued map has its entry under its base name, and every map entry is shown.
    std::set<std::string> bases;
    // Variants of one map collapse into one base name here, as they do in the page's list.
    for (const OvString& name : MapCatalogue::Get().Names())
        bases.insert(MapBaseName(name).Text());
    const std::vector<std::string> maps = Ids("Maps");
    EXPECT_EQ(std::set<std::string>(maps.begin(), maps.end()), bases);
    // The sets being equal does not rule out a map listed twice; the equal counts do.
    EXPECT_EQ(maps.size(), bases.size());
    // Every listed entry has its title and text, and the categories their captions.
    OvLocalization& texts = OvLocalization::Instance();
    texts.Load();  // forgets the keys the page asked for without a text
    for (const char* category : CEncyclopediaPhase::kCategories)
    {
        EXPECT_TRUE(texts.Has(OvString("UI: Enc").ConcatText(category))) << category;
        for (const std::string& id : Ids(category))
            for (const char* what : {": NAME", ": TEXT"})
                EXPECT_TRUE(texts.Has(OvString((std::string(category) + ": " + id + what).c_str())))
                    << category << ": " << id << what;
    }
    // Every ship of the catalogue has its entry.
    for (const OvString& ship : gShipCatalogue.GetNames())
        EXPECT_NE(std::find(Ids("Ships").begin(), Ids("Ships").end(), ship.Text()), Ids("Ships").end()) << ship.Text();
}

// Entries the configuration of a test names, against two catalogue maps of one base name.
TEST_F(EncyclopediaPhaseTest, MapEntriesMatchBaseNamesAndBadIdsAreNeverShown)
{
    // Each list mixes good entries with bad ones. "Twin" is the base name of two maps, "Twin
    // (day)" is a full name and no base name, "Ghost" has no map and "Paper Plane" no ship. For
    // the worlds, 999 is the highest unlock number still shown, and the -1 in History is below the
    // range.
    LoadIniText("Encyclopedia", "[Maps]\nList=Twin,Twin (day),Ghost\n"
                                "[Ships]\nList=Kestrel,Paper Plane,Marauder\n"
                                "[Worlds]\nList=Near,Far,,Lost\n[Worlds:Near]\nUnlockID=999\n[Worlds:Far]\nUnlockID=1000\n"
                                "[History]\nList=Minus\n[History:Minus]\nUnlockID=-1\n");
    // Both worlds get a short name, so a title built from the wrong one would read "OW - Twin
    // Tubes" and fail the comparison.
    LoadIniText("LocalizationEnglish", "[Localization]\nMaps: Twin: NAME=Twin Tubes\n"
                                       "Worlds: Twinworld: SHORTNAME=TW\nWorlds: Otherworld: SHORTNAME=OW\n");
    LoadIniText("Maps", "[Twin (day)]\nUnlockID=0\n[Twin (night)]\nUnlockID=1\n");
    // SetUp loaded the localization before these texts existed, so it has to be read again.
    OvLocalization::Instance().Load();
    MapCatalogue& catalogue = MapCatalogue::Get();
    catalogue.Names().Clear();
    catalogue.Maps().Init();
    MapDescriptor descriptor;
    descriptor.world = "Twinworld";
    // Both maps share the base name "Twin". The descriptor is changed after the first insertion,
    // so "Twin (day)" lies in Twinworld and "Twin (night)" in Otherworld.
    for (const char* name : {"Twin (day)", "Twin (night)"})
    {
        catalogue.Names().PushBack(OvString(name));
        catalogue.Insert(OvString(name), descriptor);
        descriptor.world = "Otherworld";  // the first map of a base name decides the world
    }
    *allUnlocked = 1;
    // Everything counts as unlocked by now, so an entry missing from the lists below was refused
    // for its name or its number and not for the profile.
    OpenPage();
    EXPECT_EQ(Ids("Maps"), std::vector<std::string>({"Twin"}));
    EXPECT_EQ(Titles("Maps"), std::vector<std::string>({"TW - Twin Tubes"}));
    EXPECT_EQ(Ids("Ships"), std::vector<std::string>({"Kestrel", "Marauder"}));
    EXPECT_EQ(Ids("Worlds"), std::vector<std::string>({"Near"}));  // 1000 is out, the hole ends the list
    EXPECT_TRUE(Ids("History").empty());
}

TEST_F(EncyclopediaPhaseTest, AnEntryShowsItsPicturePinnedAndItsTextMeasuredIntoTheScrollFrame)
{
    OpenPage();
    // The sample world's poster is in the archive: loaded and pinned to full detail.
    ASSERT_NE(page.picture->texture, nullptr);
    // The last texture asked for is the poster, since opening the page shows the first world.
    EXPECT_EQ(host.texturesAsked.back(), "Ingame.Encyclopedia.WorldProvingGrounds");
    EXPECT_EQ(host.pinned.back(), page.picture->texture);

    // Measured with a fixed font: the long world text overhangs the view and shows the bar.
    FixedFont font;
    // The label keeps a plain pointer to a font that lives only in this test, hence the reset to
    // null at the end.
    page.textLabel->text->font = &font;
    // The new font alone changes nothing; showing the entry again measures the text with it and
    // sets the height of the scrolled content.
    page.ShowEntry();
    EXPECT_GT(page.scrollFrame->relRect.height, page.scrollFrame->view.height);
    EXPECT_TRUE(page.scrollFrame->verticalBar->visible);
    // The content is as wide as the view, so the text can overhang only downwards.
    EXPECT_FLOAT_EQ(page.scrollFrame->relRect.width, page.scrollFrame->view.width);

    // A tip has no picture key; a picture key naming no texture of the file system shows none
    // either, without asking the texture manager (which would hand out its default).
    LoadIniText("Encyclopedia", "[Tips:Turbo]\nPicture=Ingame.Encyclopedia.NoSuchPicture\n");
    // Taken after the world's poster was loaded. The same count after the loop shows that neither
    // tip asked for a texture.
    const size_t asked = host.texturesAsked.size();
    for (const char* tip : {"Mines", "Turbo"})
    {
        page.OnCategoryClicked(OvString("Tips"));
        // Set after the click, because choosing another category goes back to entry 0. Turbo is
        // entry 0 and Mines entry 1.
        page.index = std::string(tip) == "Turbo" ? 0 : 1;
        page.ShowEntry();
        EXPECT_EQ(page.picture->texture, nullptr) << tip;
        // A short text fits: no bar.
        EXPECT_FALSE(page.scrollFrame->verticalBar->visible) << tip;
    }
    EXPECT_EQ(host.texturesAsked.size(), asked);
    page.textLabel->text->font = nullptr;
}

// Clicks go through the real buttons first; the ends of the list are then tried by calling Step.
TEST_F(EncyclopediaPhaseTest, StepButtonsClampAndCategoryButtonsClickOnce)
{
    OpenPage();
    ClickOn("Encyclopedia_Tips_Button");
    EXPECT_EQ(page.category, "Tips");
    EXPECT_EQ(page.index, 0);
    EXPECT_EQ(page.presentationWindow->caption->text.Text(), Translated("UI: EncTips"));
    EXPECT_FALSE(StepEnabled("Encyclopedia_Prev_Button"));
    EXPECT_TRUE(StepEnabled("Encyclopedia_Next_Button"));
    ClickOn("Encyclopedia_Next_Button");
    EXPECT_EQ(page.index, 1);
    EXPECT_EQ(LabelText("Encyclopedia_Caption"), Translated("Tips: Mines: NAME"));
    // One click sound for the category button and one for the step.
    EXPECT_EQ(SoundCount("Sounds.Menu.Click1"), 2);

    // The shown category's button only clicks.
    ClickOn("Encyclopedia_Tips_Button");
    // Clicking the category already on display must not go back to its first entry.
    EXPECT_EQ(page.index, 1);
    EXPECT_EQ(LabelText("Encyclopedia_Caption"), Translated("Tips: Mines: NAME"));
    EXPECT_EQ(SoundCount("Sounds.Menu.Click1"), 3);

    // Stepping past either end does nothing and stays silent.
    Sounds().clear();
    // The sample has five tips, so 4 is the last index. Setting it directly needs ShowEntry to
    // bring the buttons up to date.
    page.index = 4;
    page.ShowEntry();
    EXPECT_TRUE(StepEnabled("Encyclopedia_Prev_Button"));
    EXPECT_FALSE(StepEnabled("Encyclopedia_Next_Button"));
    EXPECT_FALSE(page.Step(+1));
    EXPECT_EQ(page.index, 4);
    page.index = 0;
    EXPECT_FALSE(page.Step(-1));
    EXPECT_TRUE(Sounds().empty());
}

// Drives Update with a fixed frame time and a key held down, and notes the index after each frame.
TEST_F(EncyclopediaPhaseTest, HoldingRotateRightStepsAtOnceThenEveryHalfSecondAndStopsSilentlyAtTheEnd)
{
    OpenPage();
    page.OnCategoryClicked(OvString("Pickups"));  // four entries
    Sounds().clear();
    KeyBindingSet& bindings = COptionsSettings::Get().keyBindings;
    // The bindings are shared settings, so the old one is kept and put back after the loop.
    const KeyBinding saved = bindings.bindings[BindRotateRight];
    // Binds the action to key 205, the same number that is marked as held in the keyboard state on
    // the next line.
    bindings.bindings[BindRotateRight] = {205, 0, 0};
    OvInput::Get().keyboardNow[205] = 1;
    // An eighth of a second is exact in binary, so adding it up brings no rounding that could move
    // a step to another frame.
    OvTimer::Get().frameTimeF = 0.125f;
    std::vector<int32_t> indices;
    for (int frame = 0; frame < 24; ++frame)
    {
        page.Update();
        indices.push_back(page.index);
    }
    // The key is released and the binding restored before the checks, so later tests find neither.
    OvInput::Get().keyboardNow[205] = 0;
    bindings.bindings[BindRotateRight] = saved;
    // Steps at frames 0, 6 and 11; the repeat at frame 16 finds the last entry.
    EXPECT_EQ(indices[0], 1);
    EXPECT_EQ(indices[5], 1);
    EXPECT_EQ(indices[6], 2);
    EXPECT_EQ(indices[11], 3);
    EXPECT_EQ(indices.back(), 3);
    // Three steps lead from entry 0 to entry 3. The repeats after that find no further entry and
    // must not click.
    EXPECT_EQ(SoundCount("Sounds.Menu.Click1"), 3);
}

// Runs the same way out twice, first with the escape key and then with the button.
TEST_F(EncyclopediaPhaseTest, BackAndEscapeReturnToTheMainMenuWithTheSecondClick)
{
    for (bool escape : {true, false})
    {
        // The first sound is checked below, so sounds left from the previous pass have to go.
        Sounds().clear();
        OpenPage();
        if (escape)
            PressEscape();
        else
            ClickOn("Encyclopedia_Back_Button");
        Frame();
        EXPECT_EQ(phases.Top(), &CMainMenuPhase::Get()) << escape;
        EXPECT_EQ(Sounds().front(), "Sounds.Menu.Click2") << escape;
        // Empties the phase stack, so the second pass opens the page from the same state as the
        // first.
        phases.EndAll();
        Frames(10);
    }
}
}  // namespace
