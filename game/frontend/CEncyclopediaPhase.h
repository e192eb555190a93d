#pragma once

#include <cstdint>

#include "Engine/foundation/OvList.h"
#include "Engine/foundation/OvPhaseManager.h"
#include "Engine/foundation/OvString.h"
#include "game/frontend/MenuPageInput.h"

class OvUILabel;
class OvUIPicture;
class OvUIScrollFrame;
class OvUIWindow;
class OvVirtualFileSystem;

// One entry of a category: the id its configuration and localization keys use, and its title.
struct EncyclopediaEntry
{
    OvString id;
    OvString name;
};

// The reference screen: eight categories of entries, each with a title, a picture and a scrolled
// text, limited to what the current profile has unlocked (unless an unlock-all switch is on). All
// entries, pictures and texts are data of the "Encyclopedia" configuration and the localization.
// Every Start reloads the lists, so unlocks won since the last visit show.
class CEncyclopediaPhase final : public OvAbstractPhase
{
public:
    static constexpr int32_t kCategoryCount = 8;
    // The category names of the keys, in the menu's button order.
    static const char* const kCategories[kCategoryCount];

    static CEncyclopediaPhase& Get();

    void Start() override;
    void End() override;
    void HandleInput() override;
    bool Update() override;

    // The list a category name stands for, null for any other name.
    OvList<EncyclopediaEntry>* ListOf(const OvString& categoryName);
    // A category button: the one already shown only clicks; another shows its first entry.
    void OnCategoryClicked(const OvString& categoryName);
    // Shows the entry at `index` of the current list, or "UI: NOTHING UNLOCKED" for an empty one.
    void ShowEntry();
    // One entry back (-1) or on (+1) without wrapping; a step shows the entry and clicks, none
    // does nothing. True when it stepped.
    bool Step(int32_t direction);

    // Fills every list from the configuration and removes what the profile may not see.
    void LoadLists();
    // The ids of "Encyclopedia.<cat>.List" up to the first empty field, titled by the translation
    // of "<cat>: <id>: NAME".
    static void LoadCategoryList(const OvString& categoryName, OvList<EncyclopediaEntry>& list);

    OvUILabel* captionLabel = nullptr;
    OvUIScrollFrame* scrollFrame = nullptr;
    OvUILabel* textLabel = nullptr;
    OvUIWindow* presentationWindow = nullptr;
    OvUIPicture* picture = nullptr;
    OvString category;
    int32_t index = 0;
    OvList<EncyclopediaEntry> worlds, ships, weapons, maps, pickups, tips, history, story;
    OvList<EncyclopediaEntry>* currentList = nullptr;
    MenuStepKeys stepKeys;
    // Where pictures are looked for; null: the game's file system (tests give their archive).
    OvVirtualFileSystem* fileSystem = nullptr;

private:
    void BuildPresentationWindow();
    void AddCategoryButton(int32_t order);
};

// Makes the main menu's Encyclopedia button open this page.
void InstallEncyclopediaPage();
