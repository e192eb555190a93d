// Where a craft is on the track, its laps and lap times, and its finish, with the HUD texts and
// voices that go with them.

#include <algorithm>
#include <cmath>
#include <string>

#include "Engine/foundation/OvConfig.h"
#include "Engine/world/OvPathNetwork.h"
#include "Engine/world/OvPathNode.h"
#include "Engine/world/physics/OvPhysics.h"
#include "game/race/CMap.h"
#include "game/race/CPlayGamePhase.h"
#include "game/race/CRaceServices.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CTuber.h"
#include "game/race/CTuberServices.h"
#include "game/race/RaceLinks.h"
#include "game/race/RaceStatistics.h"

namespace {

// OnRaceFinished stores this in speedCap, and Move then limits the velocity it hands on, not speed
// itself: a finished craft with speed 90 is handed on at 70.
constexpr float kFinishedSpeedCap = 70.0f;
constexpr int32_t kMaximumAmmo = 999;
// Counted in bytes, not characters, so a name with multi-byte letters keeps fewer than 99 of them.
constexpr int32_t kNameLimit = 99;
// Below this the two distances of a segment are taken as equal (coincident nodes).
constexpr float kSegmentEpsilon = 1.0e-6f;

const float kGreen[4] = {0.0f, 1.0f, 0.0f, 1.0f};
const float kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};
const float kCyan[4] = {0.0f, 1.0f, 1.0f, 1.0f};

OvString Translate(const char* key) { return TranslateText(OvString(key)); }

// The bound in the parameter is not checked by the language: the caller must pass at least four
// floats.
void SetColour(CRaceText& text, const float colour[4])
{
    std::copy(colour, colour + 4, text.colour);
}

// A text in the first free message row.
void ShowInRow(const OvString& content, const float* colour = nullptr)
{
    CRaceText text;
    text.text = content;
    text.inMessageRow = true;
    if (colour)
        SetColour(text, colour);
    GetRaceServices().ShowText(text);
}

// The first `limit` bytes of a name, never cutting a character in two.
OvString CutName(const OvString& name, int32_t limit)
{
    if (name.Length() <= limit)
        return name;
    // In UTF-8 a byte of the form 10xxxxxx continues a character. If bytes 98 and 99 form one
    // letter, name[99] is such a byte, end drops to 98, where the letter starts, and 98 bytes are
    // kept.
    int32_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    return name.Substring(0, end);
}

OvString NameOf(const CRaceParticipant* participant)
{
    return participant ? CutName(participant->displayName, kNameLimit) : OvString("");
}

}  // namespace

// Logic 1 adds the pickup amount, logic 2 tops up to it without taking anything away, and any
// other value replaces the ammo. With a pickup of 10, ammo 12 becomes 22, 12 or 10, and ammo 5
// becomes 15, 10 or 10.
int32_t CTuber::ReloadedAmmo(int32_t ammo, int32_t pickupAmmo, int32_t logic)
{
    switch (logic)
    {
    case 1:
        return std::clamp(ammo + pickupAmmo, 0, kMaximumAmmo);
    case 2:
        return ammo < pickupAmmo ? std::clamp(pickupAmmo, 0, kMaximumAmmo) : ammo;
    default:
        return std::clamp(pickupAmmo, 0, kMaximumAmmo);
    }
}

// Finds the path segment under the craft and derives its progress from it. Laps are counted here
// by position, in pathLaps, apart from completedLaps, which OnLapCompleted raises.
void CTuber::UpdatePathPosition()
{
    if (!world)
        return;
    // Has to run before currentNode is replaced below, or both sides of the start-line test would
    // come from the same node.
    if (currentNode)
        previousLapFraction = currentNode->lapFraction;
    const OvPathSegment segment = world->GetPathSegment(GetWorldPosition(), currentNode);
    if (!segment.node)
        return;  // no path network: no progress at all
    currentNode = segment.node;
    nextNode = segment.next;
    distanceFromCurrent = segment.along;
    distanceFromNext = segment.alongNext;
    nearestPathPoint = segment.projected;

    // Negative once the craft's forward axis is more than 90 degrees away from the node's third
    // axis.
    wrongWay = OvDot(ForwardAxis(), currentNode->GetWorldMatrix().Row(2)) < 0.0f ? 1 : 0;

    // The first frame starts from where the craft is, so a start just behind the line counts
    // nothing.
    const float q = currentNode->lapFraction;
    if (previousLapFraction < 0.0f)
        previousLapFraction = q;
    // Node fractions jump at the start line, and the wide bands tell that jump from ordinary
    // progress. From 0.95 to 0.02 is a lap gained, from 0.02 to 0.95 a lap given back, so
    // reversing over the line and returning adds nothing.
    const float p = previousLapFraction;
    if (p < 0.2f && q > 0.8f)
        --pathLaps;
    else if (p > 0.8f && q < 0.2f)
        ++pathLaps;

    // These copies must be made before the new values are computed below, otherwise the last frame
    // would equal the current one.
    lastFrameTrackDistance = trackDistance;
    lastFrameLapFraction = lapFraction;
    lastFrameTotalDistance = totalDistance;
    lastFrameRaceProgress = raceProgress;

    const float pathLength = world->pathLength;
    // Two nodes at one place give a segment without length: the craft sits on the node.
    const float span = distanceFromCurrent - distanceFromNext;
    // The distance to the next node is subtracted as a signed value: 30 past the current node and
    // -10 at the next give a span of 40, so 0.75 of the segment is covered.
    const float covered = std::fabs(span) > kSegmentEpsilon ? distanceFromCurrent / span : 0.0f;
    float segmentLength = 0.0f;
    if (nextNode)
    {
        // On a path of 1000, going from a node at 980 to one at 0 gives -980, which becomes 20.
        // With 0.75 covered, trackDistance is 995 and lapFraction 0.995; with two pathLaps,
        // raceProgress is 2.995 and totalDistance 2995.
        segmentLength = nextNode->pathDistance - currentNode->pathDistance;
        if (segmentLength < 0.0f)
            segmentLength += pathLength;  // the segment across the start
    }
    trackDistance = currentNode->pathDistance + segmentLength * covered;
    lapFraction = pathLength > 0.0f ? trackDistance / pathLength : currentNode->lapFraction;
    raceProgress = static_cast<float>(pathLaps) + lapFraction;
    totalDistance = pathLength * raceProgress;
}

// Books the finished lap, then reports it, then refills the turbo. The bookkeeping comes first
// because ShowLapMessages reads completedLaps and the leader's times.
void CTuber::OnLapCompleted()
{
    CTuberServices& services = GetTuberServices();
    // Looked up at every use, as every key of the race rules: the store may be reloaded between races.
    const int32_t* reloadLogic = OvConfig::GetInt(OvString("tuber.Weapons.ReloadLogic"), 0);
    for (int slot = 0; slot < 2; ++slot)
        shipAmmo[slot] = ReloadedAmmo(shipAmmo[slot], services.GetWeaponPickupAmmo(shipWeaponId[slot]), *reloadLogic);

    const float clock = services.GetRaceClock();
    ++completedLaps;
    currentLapTime = 0.0f;
    // Needs the old lapStartTime, which is moved to the present clock only afterwards.
    lastLapTime = clock - lapStartTime;
    // Zero stands for no time yet, here and in fastestLap. The comparison is strict, so equalling
    // a time is not a record.
    if (participant && (participant->bestLap == 0.0f || participant->bestLap > lastLapTime))
        participant->bestLap = lastLapTime;
    lapStartTime = clock;

    CMap* map = dynamic_cast<CMap*>(world);
    bool newRecord = false;
    if (map && (map->fastestLap == 0.0f || map->fastestLap > lastLapTime))
    {
        map->fastestLap = lastLapTime;
        newRecord = true;
    }
    if (map && participant && participant->place == 1)
    {
        // Entry n - 1 holds the race clock at which the leader completed lap n. Laps without an
        // entry are filled with -1, which ShowLapMessages recognises: with one entry stored and
        // lap 3 completed, the list becomes first time, -1, clock.
        if (map->leaderLapTimes.size() < static_cast<size_t>(completedLaps))
            map->leaderLapTimes.resize(static_cast<size_t>(completedLaps), -1.0f);
        map->leaderLapTimes[static_cast<size_t>(completedLaps - 1)] = clock;
    }
    if (participant)
        gRaceStatistics.RecordLap(participant->index);
    ShowLapMessages(lastLapTime, newRecord);

    turboEnergy = turboMaximum;
    turboUsedThisLap = 0.0f;
    if (localPlayer && GetRaceServices().IsPanelOn())
    {
        if (!infiniteTurbo)
            ShowInRow(Translate("MSG: RECHARGED_TURBO"));
        if (gRaceSetup.weapons)
            ShowInRow(Translate("MSG: RECHARGED_WEAPS"));
    }
}

// The local player gets the lap time and, in a standard race, the laps to go. The row message
// about the final lap stands outside that block, so it is shown for whichever craft leads.
void CTuber::ShowLapMessages(float lapTime, bool newRecord)
{
    CRaceServices& race = GetRaceServices();
    if (!race.IsPanelOn())
        return;
    // completedLaps already includes the lap just driven: in a race of 3 laps, the first
    // completion leaves 2 and the second announces the final lap.
    const int32_t remaining = gRaceSetup.lapCount - completedLaps;
    const bool standard = gRaceSetup.raceType == RaceTypeStandard;
    const bool leading = participant && participant->place == 1;

    if (localPlayer)
    {
        CRaceText lapText;
        lapText.text = Translate(newRecord ? "MSG: NEW_LAP_RECORD" : "MSG: LAP_TIME");
        lapText.text.AppendText(": ");
        if (leading)
        {
            lapText.text.Append(FormatRaceTime(lapTime, ':'));
            SetColour(lapText, newRecord ? kRed : kGreen);
        }
        else
        {
            // Behind the leader at this lap; a lap the leader has no entry for is shown as it is.
            float behind = lapTime;
            const CMap* map = dynamic_cast<const CMap*>(world);
            // The lower bound of 1 keeps the index from going below zero, which as a size_t would
            // turn into a huge number.
            const size_t entry = static_cast<size_t>(std::max(completedLaps, 1) - 1);
            if (map && entry < map->leaderLapTimes.size() && map->leaderLapTimes[entry] >= 0.0f)
                behind = GetTuberServices().GetRaceClock() - map->leaderLapTimes[entry];
            lapText.text.Append(FormatRaceTime(behind, ':'));
            SetColour(lapText, kRed);
        }
        lapText.x = 0.5f;
        lapText.y = 0.25f;
        lapText.font = newRecord ? RaceFont::Font24 : RaceFont::Font20;
        race.ShowText(lapText);

        if (standard)
        {
            CRaceText lapsText;
            if (remaining >= 2)
            {
                const OvString number(std::to_string(remaining).c_str());
                lapsText.text = FillRaceText(Translate("MSG: LAPS_REMAINING"), number);
                race.PlayVoice(OvString("Sounds.Voice.Laps").Concat(number), OvString("Sounds.Voice.LapsRemaining"));
            }
            else if (remaining == 1)
            {
                lapsText.text = Translate("MSG: FINAL_LAP");
                race.PlayVoice(OvString("Sounds.Voice.Lap1Remaining"), OvString(""));
            }
            else
                lapsText.text = Translate("MSG: RACE_FINISHED");
            lapsText.x = 0.5f;
            lapsText.y = 0.2f;
            lapsText.font = RaceFont::Font30;
            race.ShowText(lapsText);
        }
    }
    if (standard && leading && remaining == 1)
        ShowInRow(FillRaceText(Translate("MSG: ENTERED_FINAL_LAP"), NameOf(participant)));
}

// Freezes the result and moves the craft out of the race. Setting finished also ends the player's
// input, since Control then no longer copies the global record.
void CTuber::OnRaceFinished(bool won)
{
    if (finished)
        return;  // a craft finishes once
    finished = 1;
    // Kept apart because UpdatePathPosition overwrites the running values whenever it is called
    // again.
    raceProgressAtFinish = raceProgress;
    lapFractionAtFinish = lapFraction;
    // Must be set before ShowFinishMessages, which picks the winner or the out message by it.
    if (participant)
        participant->won = won ? 1 : 0;
    ShowFinishMessages();

    CPlayGamePhase::Get().endWaitTimer = 0.0f;
    hasPhysics = 0;  // the race's contact handlers skip the finished craft from now on
    swarmerVolley = 0;
    if (participant && !participant->agent)
        GetRaceServices().TakeOverFinishedCraft(*participant);
    speedCap = kFinishedSpeedCap;

    // The finished craft may still be moving, so its contacts with the other active crafts are
    // switched off pair by pair.
    for (int32_t i = 0; i < kParticipantCount; ++i)
    {
        CRaceParticipant* other = gRaceSetup.GetParticipant(i);
        if (other && other->IsActive() && other->craft && other->craft != this)
            OvPhysics::IgnoreActorPair(this, other->craft);
    }
}

void CTuber::ShowFinishMessages()
{
    if (!GetRaceServices().IsPanelOn() || !participant)
        return;
    // Stays null for fourth place and below, and for race types not handled here; then no message
    // appears.
    const char* key = nullptr;
    if (gRaceSetup.raceType == RaceTypeStandard)
    {
        static const char* const placeKeys[] = {"MSG: FIRST_PLACE", "MSG: SECOND_PLACE", "MSG: THIRD_PLACE"};
        if (participant->place >= 1 && participant->place <= 3)
            key = placeKeys[participant->place - 1];
    }
    else if (gRaceSetup.raceType == RaceTypeLastOne)
        key = participant->won ? "MSG: WINNER_MESSAGE" : "MSG: OUT_MESSAGE";
    if (key)
        ShowInRow(FillRaceText(Translate(key), NameOf(participant)), kCyan);
}
