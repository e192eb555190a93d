/*
 * Decides which ships the shipyard lists and which may be flown, and holds the screen's small
 * calculations. ShipyardContext::Current takes a snapshot of the campaign and the race set-up,
 * which the ship tests then read instead of the live state. IsShipOffered builds on
 * IsShipyardShipUnlocked, widening it by the prize ships in a tournament and narrowing it to ships
 * of AI profiles in a single race.
 */
#include "game/frontend/ShipyardRules.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "Engine/foundation/OvList.h"
#include "game/frontend/AIProfileCatalogue.h"
#include "game/frontend/CProfile.h"
#include "game/frontend/CTournamentManager.h"
#include "game/race/CRaceSetup.h"
#include "game/race/ShipCatalogue.h"

namespace
{
constexpr int32_t kPictureCount = 10;

ProfileTable CampaignTable(int32_t difficulty)
{
    // The three ship tables must stay consecutive enumerators in order of difficulty.
    return static_cast<ProfileTable>(TableShipsD0 + std::clamp(difficulty, 0, 2));
}

bool FlownByAIProfile(const OvString& shipName, int32_t lowestLevel)
{
    // A lowest level of 0 searches levels 1 to 3, and one of 7 searches level 3 only.
    for (int32_t level = std::clamp(lowestLevel, 1, 3); level <= 3; ++level)
    {
        OvList<const AIProfile*> profiles;
        AIProfileCatalogue::Get().ListUnlockedForLevel(profiles, level);
        for (const AIProfile* profile : profiles)
            if (profile->ship == shipName)
                return true;
    }
    return false;
}
}  // namespace

ShipyardContext ShipyardContext::Current()
{
    ShipyardContext context;
    CTournamentManager& campaign = CTournamentManager::Get();
    context.tournament = campaign.InTournament();
    context.campaignDifficulty = campaign.campaignDifficulty;
    context.prizeShips = TournamentPrizeShips(campaign);
    context.raceType = gRaceSetup.raceType;
    context.difficulty = gRaceSetup.difficulty;
    return context;
}

std::vector<int32_t> TournamentPrizeShips(CTournamentManager& campaign)
{
    std::vector<int32_t> ids;
    bool reached = false;
    for (TournamentRecord& record : campaign.tournaments)
    {
        // Latches at the current tournament and stays true for the later ones. With no current
        // tournament no address matches, and the result is empty.
        reached = reached || &record == campaign.currentTournament;
        if (!reached || record.unlockTubers.IsEmpty())
            continue;
        // Every field counts, an empty one as id 0, as the campaign's unlocking reads the list.
        const std::string list = record.unlockTubers.Text();
        for (size_t from = 0;;)
        {
            const size_t comma = list.find(',', from);
            // For the last field comma is npos, and substr cuts the huge count at the end of the
            // text. "3,,7" gives 3, 0, 7.
            ids.push_back(std::atoi(list.substr(from, comma - from).c_str()));
            if (comma == std::string::npos)
                break;
            from = comma + 1;
        }
        // Only the first list found counts; later tournaments' prizes are not added.
        break;
    }
    return ids;
}

bool IsShipyardShipUnlocked(const ShipDescription& ship, const ShipyardContext& context)
{
    // IsUnlocked holds the id range, the build switch and the hidden toggle.
    if (context.tournament)
        return IsUnlocked(CampaignTable(context.campaignDifficulty), ship.unlockId);
    return IsUnlocked(TableShipsD0, ship.unlockId) || IsUnlocked(TableShipsD1, ship.unlockId) ||
           IsUnlocked(TableShipsD2, ship.unlockId);
}

bool IsShipOffered(const ShipDescription& ship, const ShipyardContext& context)
{
    if (context.tournament)
        return IsShipyardShipUnlocked(ship, context) ||
               std::find(context.prizeShips.begin(), context.prizeShips.end(), ship.unlockId) !=
                   context.prizeShips.end();
    // A time trial at difficulty 3 accepts only ships flown at level 3.
    const int32_t lowest = context.raceType == RaceTypeTimeTrial ? context.difficulty : 1;
    return IsShipyardShipUnlocked(ship, context) && FlownByAIProfile(ship.name, lowest);
}

float ShipyardListProgress(int32_t k, int32_t n)
{
    if (n <= 0)
        return 1.0f;
    // With n = 10 the first ship gives 0.84 and the ninth 1.0; the tenth would give 1.02, hence
    // the limit.
    return std::min(0.8f + 0.2f * static_cast<float>(k + 1) / static_cast<float>(n), 1.0f);
}

int32_t NextShipyardVisit()
{
    static int32_t visits = 0;
    // The remainder is taken before adding, so 10 is followed by 1 and 0 is never returned.
    visits = visits % kPictureCount + 1;
    return visits;
}

OvString ShipyardLoadingPicture(const OvString& world, int32_t number)
{
    std::string name = "Ingame.LoadingScreens.";
    if (!world.IsEmpty())
        name += world.Text()[0];
    name += "Shipyard" + std::to_string(number);
    return OvString(name.c_str());
}

uint32_t ParseShipyardColour(const OvString& text)
{
    const char* begin = text.Text();
    char* end = nullptr;
    // strtoul does not clear errno on success, so an old ERANGE would otherwise reject a good
    // colour.
    errno = 0;
    const unsigned long value = std::strtoul(begin, &end, 16);
    // The end test refuses trailing characters, as in "FF80zz". ERANGE catches overflow where
    // unsigned long has 32 bits, the comparison where it has 64.
    if (text.IsEmpty() || end == begin || *end != '\0' || errno == ERANGE || value > 0xFFFFFFFFul)
        return 0xFFFFFFFFu;
    return static_cast<uint32_t>(value);
}

int32_t SavedMotionBlurMode(int32_t mode, bool pixelBlurSupported)
{
    return mode == 2 && !pixelBlurSupported ? 1 : mode;
}

void ShipStatAnimation::Begin(const float (&targets)[kStats], bool animate)
{
    for (int32_t i = 0; i < kStats; ++i)
    {
        // Starting from the values shown lets a ship change in mid-animation continue without a
        // jump.
        start[i] = current[i];
        target[i] = targets[i];
        if (!animate)
            current[i] = targets[i];
    }
    animating = animate;
    progress = animate ? 0.0f : 1.0f;
}

void ShipStatAnimation::Advance(float frameTime, float speed)
{
    if (!animating)
        return;
    progress += speed * frameTime;
    if (progress >= 1.0f)
    {
        progress = 1.0f;
        animating = false;
    }
    // Interpolates from the fixed start, not from the last value: 20 to 60 at progress 0.25 shows
    // 30.
    for (int32_t i = 0; i < kStats; ++i)
        current[i] = start[i] + (target[i] - start[i]) * progress;
}
