/*
 * Holds the set-up of a race and the results written back into its slots. The participants are
 * created once with the set-up and only have their fields cleared afterwards, so pointers to them
 * stay valid as long as it lives. A usual filling starts with ResetWithPlayer, continues with
 * SetParticipant for the other slots and ends with AssignAINames, which needs the kinds and the
 * difficulty to be set. The counters and FindByPlace skip slots that are open.
 */
#include "game/race/CRaceSetup.h"

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "game/race/CTuber.h"
#include "game/race/RaceLinks.h"

CRaceSetup gRaceSetup;

namespace
{
// A decimal colour channel: leading blanks, an optional sign, digits. Anything without a digit
// counts as 0 (a missing field too); what follows the digits is ignored.
int32_t ParseColorChannel(const OvString& field)
{
    const char* c = field.Text();
    while (*c == ' ' || *c == '\t')
        ++c;
    bool negative = false;
    if (*c == '+' || *c == '-')
        negative = *c++ == '-';
    int64_t value = 0;
    // Once the value passes the 32-bit maximum, further digits are read but not added. The 64-bit
    // sum therefore cannot overflow, however long the field is, and the clamp below brings it back
    // into range.
    for (; *c >= '0' && *c <= '9'; ++c)
        if (value <= 0x7fffffff)
            value = value * 10 + (*c - '0');
    if (value > 0x7fffffff)
        value = 0x7fffffff;
    return static_cast<int32_t>(negative ? -value : value);
}
}  // namespace

CRaceParticipant::CRaceParticipant(int32_t index) : index(index) { ResetRaceStats(); }

void CRaceParticipant::ResetRaceStats()
{
    // The links are only dropped, since the participant owns neither object. Kind, team and names
    // stay, so the same line-up can race again.
    craft = nullptr;
    agent = nullptr;
    place = 0;
    frags = 0;
    won = 0;
    raceTime = 0.0f;
    bestLap = 0.0f;
    points = 0;
}

CRaceSetup::CRaceSetup()
{
    for (int32_t i = 0; i < kParticipantCount; ++i)
    {
        participants[i] = std::make_unique<CRaceParticipant>(i);
        slotFlags[i] = 0;
    }
    LoadTeamColors();
}

CRaceSetup::~CRaceSetup() = default;

void CRaceSetup::LoadTeamColors()
{
    for (int32_t n = 1; n <= kParticipantCount; ++n)
    {
        OvString key("game.TeamColors.TeamColor");
        key.AppendNumber(static_cast<uint32_t>(n), 1, 10, false);
        const OvString value = *OvConfig::GetString(key, OvString());
        TeamColor& color = teamColors[n - 1];
        // Maps 0..255 to 0..1 without clamping: "255,51,0" gives 1.0, 0.2 and 0.0, while a field
        // of 510 would give 2.0.
        color.red = static_cast<float>(ParseColorChannel(value.Field(',', 0))) / 255.0f;
        color.green = static_cast<float>(ParseColorChannel(value.Field(',', 1))) / 255.0f;
        color.blue = static_cast<float>(ParseColorChannel(value.Field(',', 2))) / 255.0f;
        color.alpha = 1.0f;
    }
}

void CRaceSetup::Reset()
{
    // Only the participants are cleared. Map, laps, rules, difficulty, slot flags and team colours
    // keep their values.
    for (const auto& participant : participants)
    {
        participant->displayName = OvString();
        participant->kind = ParticipantOpen;
        participant->team = 0;
        participant->shipName = OvString();
        participant->ResetRaceStats();
    }
}

void CRaceSetup::ResetWithPlayer()
{
    // Must come first, because it would wipe the player's entry in slot 0 as well.
    Reset();
    CRaceParticipant& player = *participants[0];
    player.displayName = GetRaceFrontEnd().GetCurrentProfileName();
    player.kind = ParticipantHuman;
    player.team = 1;
}

CRaceParticipant* CRaceSetup::SetParticipant(int32_t index, int32_t kind, const OvString& shipName, int32_t team)
{
    CRaceParticipant* participant = GetParticipant(index);
    if (!participant)
    {
        OvDebugTrace("INVALID PARTICIPANT SLOT %d\n", index);
        return nullptr;
    }
    participant->kind = kind;
    participant->shipName = shipName;
    participant->team = team;
    return participant;
}

void CRaceSetup::AssignAINames()
{
    // Slot 0 is left out, as ResetWithPlayer gives it to the player. AI slots that already have a
    // name are counted too, so more names may be requested than are needed.
    int32_t aiCount = 0;
    for (int32_t i = 1; i < kParticipantCount; ++i)
        if (participants[i]->IsAI())
            ++aiCount;

    OvStringList names;
    GetRaceFrontEnd().PickRandomNames(names, difficulty, aiCount);

    // A slot that already has a name keeps it; the name drawn for it stays unused.
    OvString* next = names.First();
    // Ends early when the names run out, leaving the remaining slots unnamed. The list advances
    // only when a name is used: with AI in slots 1 to 3 and slot 2 already named, slots 1 and 3
    // get the first and second names.
    for (int32_t i = 1; i < kParticipantCount && next; ++i)
    {
        CRaceParticipant& participant = *participants[i];
        if (!participant.IsAI() || !participant.displayName.IsEmpty())
            continue;
        participant.displayName = *next;
        next = names.Next();
    }
}

int32_t CRaceSetup::CountActive() const
{
    int32_t count = 0;
    for (const auto& participant : participants)
        if (participant->IsActive())
            ++count;
    return count;
}

int32_t CRaceSetup::CountFinished() const { return CountWithCraft(true); }

int32_t CRaceSetup::CountUnfinished() const { return CountWithCraft(false); }

int32_t CRaceSetup::CountWithCraft(bool finished) const
{
    int32_t count = 0;
    // The flag is reduced to a bool before the comparison, so any nonzero value counts as
    // finished. Slots without a craft fail both ways, so the two counts can add up to less than
    // CountActive.
    for (const auto& participant : participants)
        if (participant->IsActive() && participant->craft && (participant->craft->finished != 0) == finished)
            ++count;
    return count;
}

CRaceParticipant* CRaceSetup::FindByPlace(int32_t place) const
{
    // ResetRaceStats sets each place to 0, so asking for place 0 before places are given returns
    // the first active slot.
    for (const auto& participant : participants)
        if (participant->IsActive() && participant->place == place)
            return participant.get();
    return nullptr;
}

CRaceParticipant* CRaceSetup::GetParticipant(int32_t index) const
{
    if (index < 0 || index >= kParticipantCount)
        return nullptr;
    return participants[index].get();
}
