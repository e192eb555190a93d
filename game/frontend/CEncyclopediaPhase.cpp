/*
 * Builds a category menu beside a presentation window and fills the latter from configuration,
 * localization and the profile's unlocks. Start creates the widgets, reloads the lists and shows
 * the first world. After that, category buttons change `currentList` while the next and previous
 * buttons and the step keys change `index`, and both ways end in ShowEntry, which redraws from
 * those two and `category`. End drops the widget pointers, so they are valid only between Start
 * and End.
 */
#include "game/frontend/CEncyclopediaPhase.h"

#include <initializer_list>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvHashMap.h"
#include "Engine/foundation/OvLocalization.h"
#include "Engine/foundation/OvResourceType.h"
#include "Engine/foundation/OvVirtualFileSystem.h"
#include "Engine/ui/OvUIButton.h"
#include "Engine/ui/OvUIHost.h"
#include "Engine/ui/OvUIMain.h"
#include "Engine/ui/OvUIPicture.h"
#include "Engine/ui/OvUIScrollFrame.h"
#include "Engine/ui/OvUIText.h"
#include "game/combat/WeaponDescription.h"
#include "game/frontend/CMainMenuPhase.h"
#include "game/frontend/CMenuPhase.h"
#include "game/frontend/CProfile.h"
#include "game/frontend/MapCatalogue.h"
#include "game/frontend/MenuPageWidgets.h"
#include "game/race/MapNames.h"
#include "game/race/ShipCatalogue.h"

namespace
{
constexpr int32_t kClick1 = 0;
constexpr int32_t kWordWrap = 16;
constexpr int32_t kMiddleLeft = 4;
const OvString kRoot("Root");
const OvString kMenuWindow("Encyclopedia_Menu_Window");
const OvString kPresentationWindow("Encyclopedia_Presentation_Window");
const OvString kNextButton("Encyclopedia_Next_Button");
const OvString kPrevButton("Encyclopedia_Prev_Button");

OvString Translate(const OvString& key) { return OvLocalization::Instance().Translate(key); }
OvString Translate(const char* key) { return Translate(OvString(key)); }

// "<cat>: <id>: <what>", the localization keys of an entry.
OvString EntryText(const OvString& categoryName, const OvString& id, const char* what)
{
    // For category "Ships", id "Abc" and what "NAME" the key is "Ships: Abc: NAME".
    return Translate(OvString(categoryName).ConcatText(": ").Concat(id).ConcatText(": ").ConcatText(what));
}

// "Encyclopedia.<cat>:<id>.<field>", the configuration keys of an entry.
OvString EntryKey(const char* categoryName, const OvString& id, const char* field)
{
    return OvString("Encyclopedia.").ConcatText(categoryName).ConcatText(":").Concat(id).ConcatText(".").ConcatText(
        field);
}

bool EncyclopediaUnlocked()
{
    // The key is looked up once; the value is read through the pointer on every call.
    static const uint8_t* on = OvConfig::GetBool(OvString("build.Options.EncyclopediaUnlocked"), false);
    return *on != 0;
}

// An unlock id outside 0..999 is never shown; otherwise an unlock-all switch, the hidden toggle or
// the flag in any of the tables shows it.
bool Visible(int32_t unlockId, std::initializer_list<ProfileTable> tables)
{
    if (unlockId < 0 || unlockId >= CProfile::kIdCount)
        return false;
    // Decided before the profile is asked, but after the range check: an id out of range stays
    // hidden even with everything unlocked.
    if (EncyclopediaUnlocked())
        return true;
    for (ProfileTable table : tables)
        if (IsUnlocked(table, unlockId))  // also the build's switch and the hidden toggle
            return true;
    return false;
}

// Removes every entry `keep` refuses, keeping the order of the rest.
template <typename Keep>
void Filter(OvList<EncyclopediaEntry>& list, Keep&& keep)
{
    // Walks with the list's own cursor, so `keep` must not move that cursor. It receives the entry
    // by mutable reference and may change it, as FilterMaps does.
    for (EncyclopediaEntry* entry = list.First(); entry;)
    {
        if (keep(*entry))
        {
            entry = list.Next();
        }
        else
        {
            list.EraseCurrent();
            // After the erase the cursor already stands on the following entry; calling Next here
            // would skip it. With A, B, C and B refused, this yields C.
            entry = list.Current();
        }
    }
}

void FilterByUnlockKey(OvList<EncyclopediaEntry>& list, const char* categoryName, ProfileTable table)
{
    Filter(list, [&](const EncyclopediaEntry& entry) {
        // An entry without an UnlockID key counts as id 0, so it depends on flag 0 of the table
        // rather than being free for all.
        return Visible(*OvConfig::GetInt(EntryKey(categoryName, entry.id, "UnlockID"), 0), {table});
    });
}

void FilterWeapons(OvList<EncyclopediaEntry>& list)
{
    Filter(list, [](const EncyclopediaEntry& entry) {
        // A name that is no weapon reads record 0.
        const int32_t weapon = gWeaponDescriptions.GetIdByName(entry.id);
        return Visible(gWeaponDescriptions.Get(weapon).UnlockID, {TableWeapons});
    });
}

void FilterShips(OvList<EncyclopediaEntry>& list)
{
    Filter(list, [](const EncyclopediaEntry& entry) {
        const ShipDescription* ship = gShipCatalogue.Find(entry.id);
        // An id missing from the ship catalogue is dropped even when everything is unlocked. For a
        // known ship, a flag in any one of the three tables is enough.
        return ship && Visible(ship->unlockId, {TableShipsD0, TableShipsD1, TableShipsD2});
    });
}

// Keeps the entries named by the base name of an available map and titles them with the short
// name of that map's world; the first map of a base name decides the world.
void FilterMaps(OvList<EncyclopediaEntry>& list)
{
    // With nothing to filter, the listing of the available maps is spared.
    if (list.IsEmpty())
        return;
    MapCatalogue& catalogue = MapCatalogue::Get();
    OvStringList available;
    catalogue.ListAvailable(available, true);
    OvStringMap worldOfBase;
    worldOfBase.Init();
    for (const OvString& mapName : available)
    {
        const OvString base = MapBaseName(mapName);
        // The test before the insert is what lets the first map win; later maps with the same base
        // name leave the stored world alone.
        if (!worldOfBase.FindValue(base))
            worldOfBase.Insert(base, catalogue.GetWorldName(mapName));
    }
    Filter(list, [&](EncyclopediaEntry& entry) {
        const OvString* world = worldOfBase.FindValue(entry.id);
        if (!world)
            return false;
        // A world short name "Alpha" and a title "Beta" give "Alpha - Beta". The title is changed
        // in place, so this filter may run only once per load: a second pass would put the world
        // in front again.
        entry.name = Translate(OvString("Worlds: ").Concat(*world).ConcatText(": SHORTNAME"))
                         .ConcatText(" - ")
                         .Concat(entry.name);
        return true;
    });
}

template <typename T>
T* Find(const OvString& name)
{
    return dynamic_cast<T*>(OvUIMain::Get().FindComponent(name));
}

void SetLabelText(OvUILabel* label, const OvString& text)
{
    // Both the label and its text object may be null, in which case nothing happens; after End the
    // label pointers are null.
    if (label && label->text)
        label->text->text = text;
}

// "Encyclopedia_<cat>_Button" back to its category.
OvString CategoryOfButton(const OvUIComponent* button)
{
    // The pattern must stay the same as in AddCategoryButton: "Encyclopedia_Maps_Button" gives
    // back "Maps". A null button or a foreign name falls through to an empty name, for which
    // ListOf has no list.
    for (const char* categoryName : CEncyclopediaPhase::kCategories)
        if (button && button->name == OvString("Encyclopedia_").ConcatText(categoryName).ConcatText("_Button"))
            return OvString(categoryName);
    return OvString();
}

void OnCategory(int32_t, OvUIComponent* button) { CEncyclopediaPhase::Get().OnCategoryClicked(CategoryOfButton(button)); }
void OnNext(int32_t, OvUIComponent*) { CEncyclopediaPhase::Get().Step(+1); }
void OnPrevious(int32_t, OvUIComponent*) { CEncyclopediaPhase::Get().Step(-1); }
void OnBack(int32_t, OvUIComponent*) { ReturnToMainMenu(); }
}  // namespace

// These names are parts of widget names, configuration keys and localization keys alike, so
// renaming one means changing the data too. The order is tied to the array in ListOf.
const char* const CEncyclopediaPhase::kCategories[kCategoryCount] = {"Worlds",  "Weapons", "Ships", "Pickups",
                                                                     "Maps",    "History", "Story", "Tips"};

CEncyclopediaPhase& CEncyclopediaPhase::Get()
{
    static CEncyclopediaPhase phase;
    return phase;
}

void InstallEncyclopediaPage() { CMainMenuPhase::Get().pages.encyclopedia = &CEncyclopediaPhase::Get(); }

OvList<EncyclopediaEntry>* CEncyclopediaPhase::ListOf(const OvString& categoryName)
{
    // Paired with kCategories by position: a category added or moved there must be added or moved
    // here, or a button would open another category's list.
    OvList<EncyclopediaEntry>* lists[kCategoryCount] = {&worlds, &weapons, &ships, &pickups,
                                                        &maps,   &history, &story, &tips};
    for (int32_t i = 0; i < kCategoryCount; ++i)
        if (categoryName == OvString(kCategories[i]))
            return lists[i];
    return nullptr;
}

void CEncyclopediaPhase::LoadCategoryList(const OvString& categoryName, OvList<EncyclopediaEntry>& list)
{
    // Emptied first, so that loading again on a later visit replaces the entries instead of adding
    // duplicates.
    list.RecycleAll();
    const OvString ids =
        *OvConfig::GetString(OvString("Encyclopedia.").Concat(categoryName).ConcatText(".List"), OvString());
    // There is no count to stop at; the first empty field ends the loop. "a,b,,c" therefore loads
    // a and b, and c is never reached.
    for (int32_t field = 0;; ++field)
    {
        const OvString id = ids.Field(',', field);
        if (id.IsEmpty())
            break;
        list.PushBack({id, EntryText(categoryName, id, "NAME")});
    }
}

void CEncyclopediaPhase::LoadLists()
{
    // Every filter runs right after its own list is loaded, because it removes entries from the
    // finished list. Pickups and Tips have no filter and show whatever the configuration lists.
    LoadCategoryList(OvString("Worlds"), worlds);
    FilterByUnlockKey(worlds, "Worlds", TableWorlds);
    LoadCategoryList(OvString("Ships"), ships);
    FilterShips(ships);
    LoadCategoryList(OvString("Maps"), maps);
    FilterMaps(maps);
    LoadCategoryList(OvString("Weapons"), weapons);
    FilterWeapons(weapons);
    LoadCategoryList(OvString("Pickups"), pickups);
    LoadCategoryList(OvString("History"), history);
    FilterByUnlockKey(history, "History", TableHistories);
    LoadCategoryList(OvString("Story"), story);
    FilterByUnlockKey(story, "Story", TableStories);
    LoadCategoryList(OvString("Tips"), tips);
}

void CEncyclopediaPhase::AddCategoryButton(int32_t order)
{
    const OvString categoryName(kCategories[order]);
    OvUIButton* button = OvUIMain::Get().CreateButtonFromConfig(
        OvString("Encyclopedia_").Concat(categoryName).ConcatText("_Button"),
        Translate(OvString("UI: Enc").Concat(categoryName)), kMenuWindow, &OnCategory);
    // A category without an Enabled key is enabled. A disabled one keeps its button and its list;
    // only the button is switched off.
    if (!*OvConfig::GetBool(OvString("Encyclopedia.").Concat(categoryName).ConcatText(".Enabled"), true))
        SetWidgetEnabled(button, false);
}

void CEncyclopediaPhase::BuildPresentationWindow()
{
    OvUIMain& ui = OvUIMain::Get();
    // Parents come before children: the buttons, the caption, the picture and the scroll frame
    // name this window as their parent, and the text label names the scroll frame.
    presentationWindow = ui.CreateWindowFromConfig(kPresentationWindow, OvString(), kRoot);
    presentationWindow->visible = 0;
    ui.CreateButtonFromConfig(kNextButton, Translate("UI: NEXT"), kPresentationWindow, &OnNext);
    ui.CreateButtonFromConfig(kPrevButton, Translate("UI: PREV"), kPresentationWindow, &OnPrevious);
    captionLabel =
        ui.CreateLabelFromConfig(OvString("Encyclopedia_Caption"), OvString(), kPresentationWindow, kMiddleLeft);
    picture = ui.CreatePictureFromConfig(OvString("Encyclopedia_Picture"), kPresentationWindow);
    const OvString frameName("Encyclopedia_ScrolledText");
    scrollFrame = ui.CreateScrollFrameFromConfig(frameName, kPresentationWindow);
    // The content is made exactly as wide as the view, so the wrapped text needs scrolling in
    // height only.
    scrollFrame->SetContentWidth(scrollFrame->view.width);
    textLabel = ui.CreateLabelFromConfig(OvString("Encyclopedia_Text"), OvString(), frameName, kWordWrap);
    ui.ShowWithFade(kPresentationWindow, false);
}

void CEncyclopediaPhase::Start()
{
    OvUIMain& ui = OvUIMain::Get();
    OvUIWindow* menu = ui.CreateImageWindowFromConfig(kMenuWindow, Translate("UI: ENCYCLOPEDIA"), kRoot);
    menu->visible = 0;
    ui.ShowWithFade(kMenuWindow, false);
    for (int32_t order = 0; order < kCategoryCount; ++order)
        AddCategoryButton(order);
    ui.CreateButtonFromConfig(OvString("Encyclopedia_Back_Button"), Translate("UI: BACK"), kMenuWindow, &OnBack);
    // The presentation widgets and the lists must both exist before ShowEntry below, which writes
    // the one from the other.
    BuildPresentationWindow();
    // Resets the key state that the reused phase object still holds from an earlier visit.
    stepKeys = {};

    LoadLists();
    // The worlds, as by their button but without the click.
    category = OvString("Worlds");
    // Points at a member list, so the pointer stays good when LoadLists refills that list; `index`
    // does not, hence the reset to the first entry.
    currentList = &worlds;
    index = 0;
    ShowEntry();
}

void CEncyclopediaPhase::End()
{
    OvUIMain& ui = OvUIMain::Get();
    ui.CloseWithFade(kMenuWindow, false);
    ui.CloseWithFade(kPresentationWindow, false);
    // The windows are left to the UI to fade out, so the phase lets go of its pointers here.
    // ShowEntry tests them for null before use.
    captionLabel = textLabel = nullptr;
    scrollFrame = nullptr;
    presentationWindow = nullptr;
    picture = nullptr;
}

void CEncyclopediaPhase::OnCategoryClicked(const OvString& categoryName)
{
    OvList<EncyclopediaEntry>* list = ListOf(categoryName);
    // Setting `index` back to 0 belongs to a real change only: clicking the category already on
    // show keeps the reader's place. An unknown name changes nothing either, and in every case the
    // click is heard.
    if (list && !(categoryName == category))
    {
        category = categoryName;
        currentList = list;
        index = 0;
        ShowEntry();
    }
    PlayMenuSound(kClick1);
}

void CEncyclopediaPhase::ShowEntry()
{
    const int32_t count = currentList ? currentList->Count() : 0;
    // Brings an index beyond the end back to the last entry: index 4 with 3 entries becomes 2, and
    // with an empty list 0.
    if (index >= count)
        index = count > 0 ? count - 1 : 0;
    // For an empty list the tests read 0 > 0 and 0 < -1, so both buttons go off; a single entry
    // disables both as well.
    SetWidgetEnabled(kPrevButton, index > 0);
    SetWidgetEnabled(kNextButton, index < count - 1);
    if (presentationWindow && presentationWindow->caption)
        presentationWindow->caption->text =
            category.IsEmpty() ? OvString() : Translate(OvString("UI: Enc").Concat(category));

    if (count == 0)
    {
        // The empty case must overwrite every part of the display, or the picture and text of the
        // entry shown before would remain. It returns before the access by index, which needs at
        // least one entry.
        SetLabelText(captionLabel, Translate("UI: NOTHING UNLOCKED"));
        if (picture)
            picture->texture = nullptr;
        SetLabelText(textLabel, OvString());
        if (scrollFrame)
            scrollFrame->SetContentHeight(0.0f);
        return;
    }

    const EncyclopediaEntry& entry = currentList->At(index);
    SetLabelText(captionLabel, entry.name);
    if (picture)
    {
        // No default texture: an entry without a picture shows none.
        const OvString textureName = *OvConfig::GetString(EntryKey(category.Text(), entry.id, "Picture"), OvString());
        OvVirtualFileSystem* files = fileSystem ? fileSystem : GetFileSystem();
        // Cleared before the lookup, so a missing name, file system or file leaves no picture
        // rather than the previous entry's.
        picture->texture = nullptr;
        if (!textureName.IsEmpty() && files && files->Exists(textureName, ResourceType::Texture))
        {
            OvUIHost& host = OvGetUIHost();
            picture->texture = host.GetTexture(textureName);
            host.SetFullDetail(picture->texture);
        }
    }
    SetLabelText(textLabel, EntryText(category, entry.id, "TEXT"));
    // Comes after the new text is set, because the fit is made for the text now in the label.
    FitTextIntoScrollFrame(textLabel, scrollFrame);
}

bool CEncyclopediaPhase::Step(int32_t direction)
{
    const int32_t count = currentList ? currentList->Count() : 0;
    const int32_t target = index + direction;
    // Checked before `index` is touched, so a refused step leaves everything as it was. At index 2
    // of 3 entries, +1 gives target 3 and is refused.
    if (direction == 0 || target < 0 || target >= count)
        return false;
    index = target;
    ShowEntry();
    PlayMenuSound(kClick1);
    return true;
}

bool CEncyclopediaPhase::Update()
{
    // Keys go through the same Step as the two buttons, so the limits and the click sound are
    // identical.
    stepKeys.Run([this](int32_t direction) { Step(direction); });
    return true;
}

void CEncyclopediaPhase::HandleInput() { HandleMenuPageEscape(); }
