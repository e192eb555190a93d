/*
 * Loads the AI opponents from the configuration and their display names from the localization
 * table, then serves both to the menus and the race. Load checks each profile's ship against the
 * ship catalogue, so that catalogue has to be filled first. Name picks and DrawRandom share one
 * replaceable random source, and a small adapter forwards the race's name requests to the
 * singleton.
 */
#include "game/frontend/AIProfileCatalogue.h"

#include <random>
#include <string>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvLocalization.h"
#include "game/frontend/CProfile.h"
#include "game/race/RaceLinks.h"
#include "game/race/ShipCatalogue.h"

namespace
{
const char* const kLevelWords[3] = {"Easy", "Medium", "Hard"};

int32_t RuntimeRandom()
{
    // Seeded once, on the first call. The modulo keeps values in 0..32767, the range
    // PickRandomNames needs for its index.
    static std::minstd_rand generator{std::random_device{}()};
    return static_cast<int32_t>(generator() % 32768u);
}

// Never null, because SetRandomSource swaps null for RuntimeRandom; callers therefore call it
// untested.
AIRandomSource randomSource = &RuntimeRandom;

OvString Key(const char* head, const OvString& name, const char* tail)
{
    OvString key(head);
    key.Append(name).AppendText(tail);
    return key;
}

int32_t ParseLevel(const OvString& text)
{
    if (text == "E")
        return 1;
    if (text == "M")
        return 2;
    if (text == "H")
        return 3;
    // 0 marks an unreadable level, which Load turns into 1. The whole text must match, so "Easy"
    // gives 0 as well.
    return 0;
}
}  // namespace

AIProfileCatalogue& AIProfileCatalogue::Get()
{
    static AIProfileCatalogue catalogue;
    return catalogue;
}

AIRandomSource AIProfileCatalogue::SetRandomSource(AIRandomSource source)
{
    AIRandomSource previous = randomSource;
    randomSource = source ? source : &RuntimeRandom;
    return previous;
}

int32_t AIProfileCatalogue::DrawRandom() { return randomSource(); }

void AIProfileCatalogue::Insert(const OvString& profileName, const AIProfile& profile)
{
    profiles.Insert(profileName, profile);
}

void AIProfileCatalogue::Load()
{
    profiles.Init();
    const OvString names = *OvConfig::GetString(OvString("AIProfiles.List.Names"), OvString());
    for (int32_t field = 0;; ++field)
    {
        // An empty field ends the list: "A,B,,C" yields A and B only.
        const OvString name = names.Field(',', field);
        if (name.IsEmpty())
            break;

        AIProfile profile;
        profile.name = name;
        profile.ship = *OvConfig::GetString(Key("AIProfiles.", name, ".Ship"), OvString());
        if (gShipCatalogue.Find(profile.ship) == nullptr)
        {
            OvDebugTrace("WARNING: Invalid Ship for AI Profile %s\n", name.Text());
            const ShipDescription* first = gShipCatalogue.FirstInBucketOrder();
            if (first == nullptr)
            {
                // Nothing to fall back on: a profile without a ship could never race.
                OvDebugTrace("AI profile %s left out: the ship catalogue is empty\n", name.Text());
                continue;
            }
            profile.ship = first->name;
        }
        profile.level = ParseLevel(*OvConfig::GetString(Key("AIProfiles.", name, ".Level"), OvString()));
        if (profile.level == 0)
        {
            OvDebugTrace("WARNING: Invalid Level for AI Profile %s\n", name.Text());
            profile.level = 1;
        }
        Insert(name, profile);
    }

    OvLocalization& localization = OvLocalization::Instance();
    for (int32_t level = 0; level < 3; ++level)
    {
        pools[level].Clear();
        // Numbering starts at 1 and must have no gaps: with AI_Easy_1, AI_Easy_2 and AI_Easy_4
        // present, the pool gets two names.
        for (int32_t n = 1;; ++n)
        {
            OvString key("AI_");
            key.AppendText(kLevelWords[level]).AppendText("_").AppendText(std::to_string(n).c_str());
            if (!localization.Has(key))
                break;
            pools[level].PushBack(localization.Translate(key));
        }
    }
}

void AIProfileCatalogue::ListUnlockedForLevel(OvList<const AIProfile*>& list, int32_t level) const
{
    list.Clear();
    for (const auto& entry : profiles)
    {
        const AIProfile& profile = entry.value;
        if (profile.level != level)
            continue;
        const int32_t id = *OvConfig::GetInt(Key("tubers.", profile.ship, ".UnlockID"), 0);
        // One of the three tables is enough. The list receives pointers into `profiles`, so it
        // must not outlive a reload of the map.
        if (IsUnlocked(TableShipsD0, id) || IsUnlocked(TableShipsD1, id) || IsUnlocked(TableShipsD2, id))
            list.PushBack(&profile);
    }
}

void AIProfileCatalogue::PickRandomNames(OvStringList& list, int32_t level, int32_t count)
{
    list.Clear();
    if (count < 1)
        return;
    // Names are drawn from a copy, so the stored pool is still full for the next call.
    OvStringList pool;
    for (const OvString& name : pools[PoolIndex(level)])
        pool.PushBack(name);
    for (int32_t i = 0; i < count; ++i)
    {
        if (pool.IsEmpty())
        {
            list.PushBack(OvLocalization::Instance().Translate(OvString("UI: AI")));
            continue;
        }
        // Scales the draw to 0..Count-1: with 10 names, 16384 gives 5 and 32767 gives 9. A source
        // that returned 32768 would give 10, one past the end.
        const int32_t r = randomSource() * pool.Count() / 32768;
        OvString& drawn = pool.At(r);
        // Must come before Erase, because `drawn` refers to the pool's own element.
        list.PushBack(drawn);
        pool.Erase(drawn);
    }
}

const AIProfile* AIProfileCatalogue::FindOrFirst(const OvString& profileName)
{
    if (const AIProfile* found = profiles.FindValue(profileName))
        return found;
    auto first = profiles.begin();
    return first == profiles.end() ? nullptr : &first->value;
}

namespace
{
class AIProfileFrontEnd final : public CRaceFrontEnd
{
public:
    OvString GetCurrentProfileName() override { return CurrentProfileName(); }
    void PickRandomNames(OvStringList& list, int32_t level, int32_t count) override
    {
        AIProfileCatalogue::Get().PickRandomNames(list, level, count);
    }
};
}  // namespace

void InstallAIProfileFrontEnd()
{
    // Static, since SetRaceFrontEnd gets its address and the race calls it after this function has
    // returned.
    static AIProfileFrontEnd frontEnd;
    SetRaceFrontEnd(&frontEnd);
}
