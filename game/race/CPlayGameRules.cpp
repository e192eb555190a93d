// The race rules of the race phase: places, the AI catch-up, the three race types and the end of
// the race, time-trial allowances, checkpoint gaps, projected results, the end-of-race message
// and the time-trial clock.

#include <algorithm>
#include <cmath>
#include <string>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvRandom.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/world/OvPathNetwork.h"
#include "Engine/world/OvPathNode.h"
#include "game/race/CMap.h"
#include "game/race/CPlayGamePhase.h"
#include "game/race/CRaceServices.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CTuber.h"
#include "game/race/RaceLinks.h"
#include "game/race/RaceStatistics.h"
#include "game/race/ShipCatalogue.h"

namespace {

// Serves twice: as the default when the configuration gives no spacing, and as the replacement
// when the configured one is unusable. At 0.1 of a lap it yields about ten checkpoints.
constexpr float kDefaultCheckpointDelta = 0.1f;
// Finer spacing than this would fill the list with thousands of checkpoints.
constexpr float kSmallestCheckpointDelta = 0.001f;
// Slower than this a craft is taken as standing on the checkpoint it crosses.
constexpr float kSmallestPassingSpeed = 0.001f;

float Frame() { return OvTimer::Get().frameTimeF; }

float RandomUnit() { return static_cast<float>(OvRandom()) / static_cast<float>(kOvRandomMax); }

// Takes GetParticipant's result directly, null included. An inactive slot, a slot without a craft
// and a finished craft all count as not running, so a caller that gets true may use the craft
// without further checks.
bool IsRunning(const CRaceParticipant* participant)
{
    return participant && participant->IsActive() && participant->craft && !participant->craft->finished;
}

// "AARRGGBB" as red, green, blue, alpha in 0..1.
void ReadColour(const char* key, const char* defaultValue, float colour[4])
{
    // The text is read as one hexadecimal number and split by shifts. For example "80FF4000" gives
    // red 255/255 = 1, green 64/255 = 0.25, blue 0 and alpha 128/255 = 0.5.
    const uint32_t value =
        static_cast<uint32_t>(OvConfig::GetString(OvString(key), OvString(defaultValue))->ToInt(16));
    colour[0] = static_cast<float>((value >> 16) & 0xFF) / 255.0f;
    colour[1] = static_cast<float>((value >> 8) & 0xFF) / 255.0f;
    colour[2] = static_cast<float>(value & 0xFF) / 255.0f;
    colour[3] = static_cast<float>((value >> 24) & 0xFF) / 255.0f;
}

}  // namespace

// Sorts the running crafts by total distance, numbers their places, then slows or speeds the AI
// crafts by their distance to the human. It must run before UpdateRules, because the race type
// rules pick winners and dropouts by the places set here.
void CPlayGamePhase::UpdateRanking()
{
    CRaceSetup& raceSetup = *Setup();
    const bool lastOne = raceSetup.raceType == RaceTypeLastOne;

    // Only the first n entries are filled. Finished crafts are merely counted, so the place they
    // hold when they finish is not overwritten below.
    CTuber* running[kParticipantCount];
    int32_t n = 0;
    int32_t finishedCount = 0;
    for (int32_t i = 0; i < kParticipantCount; ++i)
    {
        CRaceParticipant* participant = raceSetup.GetParticipant(i);
        if (!participant || !participant->IsActive() || !participant->craft)
            continue;
        if (participant->craft->finished)
            ++finishedCount;
        else
            running[n++] = participant->craft;
    }
    // In a last-one race the finished crafts are those that dropped out, so they rank behind the
    // running ones. With six racers and two out, the four still running take places 1 to 4, not 3
    // to 6.
    if (lastOne)
        finishedCount = 0;

    // Ascending by progress; among equal values the later position takes the better place.
    for (int32_t i = n - 1; i >= 1; --i)
    {
        // One pass of a selection sort: the largest distance left in the unsorted part moves to
        // position i. The strict comparison keeps the later entry when two are equal.
        int32_t best = i;
        for (int32_t j = i - 1; j >= 0; --j)
            if (running[j]->totalDistance > running[best]->totalDistance)
                best = j;
        std::swap(running[best], running[i]);
    }

    // The array is ascending, so the leader sits at n - 1. With one craft finished and three
    // running, index 2 gets place 1 + 3 - 2 = 2 and index 0 gets place 4.
    for (int32_t i = 0; i < n; ++i)
        if (running[i]->participant)
            running[i]->participant->place = finishedCount + n - i;
    // Starts at 1 because the hindmost running craft has nobody behind it; its gap is left
    // untouched.
    for (int32_t i = 1; i < n; ++i)
        running[i]->gapBehind = running[i]->totalDistance - running[i - 1]->totalDistance;

    const CTuber* human = nullptr;
    for (int32_t i = 0; i < n && !human; ++i)
        if (running[i]->participant && running[i]->participant->kind == ParticipantHuman)
            human = running[i];
    // Once the human has finished there is nothing to catch up with, and the crafts keep the
    // velocity factors they were last given.
    if (!human)
        return;
    CRaceServices& services = GetRaceServices();
    for (int32_t i = 0; i < n; ++i)
    {
        CTuber& racer = *running[i];
        float factor = 1.0f;
        if (racer.participant && racer.participant->kind != ParticipantHuman)
        {
            CatchUpSettings settings;
            float fraction = 0.0f;
            services.GetCatchUp(*racer.participant, settings, fraction);
            // Inside this distance the AI craft drives at its normal speed. The fraction shifts
            // the threshold per racer: a minimum of 50 with a variation of 40 and a fraction of
            // 0.5 starts the correction at 70.
            const float minimum = settings.minimumDistance + fraction * settings.minimumDistanceVariation;
            const float range = settings.maximumDistance - minimum;
            const float d = racer.totalDistance - human->totalDistance;
            // A range of zero or less would make the division below meaningless, so such settings
            // leave the factor at 1.
            if (range > 0.0f && std::fabs(d) - minimum > 0.0f)
            {
                const float excess = std::min(std::fabs(d) - minimum, range);
                const float sign = d > 0.0f ? 1.0f : -1.0f;
                const float k = d > 0.0f ? settings.speedFactorFront : settings.speedFactorBack;
                // Ahead of the human the factor falls below 1, behind it rises above 1, linearly
                // with the excess. With minimum 100, range 400 and k 0.2, a craft 300 ahead has an
                // excess of 200 and gets 0.9; one 300 behind gets 1.1. As the excess is capped at
                // the range, the factor never moves further than k from 1.
                factor = 1.0f - k / range * sign * excess;
            }
        }
        racer.SetVelocityFactor(factor);
    }
}

void CPlayGamePhase::UpdateRules()
{
    switch (Setup()->raceType)
    {
    case RaceTypeStandard:
        UpdateStandardRules();
        break;
    case RaceTypeTimeTrial:
        UpdateTimeTrialRules();
        break;
    case RaceTypeLastOne:
        UpdateLastOneRules();
        break;
    default:
        break;
    }
    // The time-trial and last-one rules can call EndRace themselves, which changes the state. The
    // general end condition then has nothing left to decide.
    if (state == RaceState::kRacing)
        UpdateRaceEnd();
}

void CPlayGamePhase::UpdateStandardRules()
{
    CRaceSetup& raceSetup = *Setup();
    for (int32_t i = 0; i < kParticipantCount; ++i)
    {
        CRaceParticipant* participant = raceSetup.GetParticipant(i);
        // The place comes from the ranking done earlier in the frame. If two crafts complete the
        // last lap in the same frame, only the one ranked first is reported as the winner.
        if (IsRunning(participant) && participant->craft->completedLaps >= raceSetup.lapCount)
            participant->craft->OnRaceFinished(participant->place == 1);
    }
}

void CPlayGamePhase::UpdateTimeTrialRules()
{
    CRaceSetup& raceSetup = *Setup();
    // The state is tested on each turn because EndRace inside the loop leaves the racing state,
    // after which no further slot may be judged.
    for (int32_t i = 0; i < kParticipantCount && state == RaceState::kRacing; ++i)
    {
        CRaceParticipant* participant = raceSetup.GetParticipant(i);
        if (!IsRunning(participant))
            continue;
        CTuber& craft = *participant->craft;
        const int32_t lap = craft.completedLaps;
        // timeTrialLap starts at -10, so the first lap also counts as new and gets its allowance
        // before the time check below. Once the required laps are complete no new allowance is
        // set.
        if (lap != timeTrialLap && lap < raceSetup.lapCount)
        {
            // A new lap: its allowance, and a little more turbo each lap.
            timeTrialLap = lap;
            timeTrialAllowance = TimeTrialAllowance(lap + 1);
            // The bonus is taken from the ship's own turbo amount, so it does not compound: lap 0
            // gives 1.0 times that amount, lap 1 gives 1.1 and lap 2 gives 1.2. The energy is
            // refilled to the new maximum at the same time.
            const float turbo = craft.ship ? craft.ship->turboAmount : craft.turboMaximum;
            craft.turboMaximum = craft.turboEnergy = turbo * (1.0f + 0.1f * static_cast<float>(lap));
        }
        // The time check comes before the lap check, and reaching the allowance exactly already
        // loses. The shown time is set to the allowance so that the clock stops at exactly 0
        // rather than at a frame's overshoot.
        if (craft.currentLapTime >= timeTrialAllowance)
        {
            timeTrialShownTime = timeTrialAllowance;
            craft.OnRaceFinished(false);
            EndRace(false);
        }
        else if (lap >= raceSetup.lapCount)
        {
            // The win must be reported before EndRace, which finishes every craft still running as
            // not won.
            craft.OnRaceFinished(true);
            EndRace(false);
        }
        else
            timeTrialShownTime = craft.currentLapTime;
    }
}

void CPlayGamePhase::UpdateLastOneRules()
{
    // One racer drops out each time the leaders start a new lap; of the last two, the one in
    // front wins.
    CRaceSetup& raceSetup = *Setup();
    const int32_t n = raceSetup.CountUnfinished();
    CRaceParticipant* secondToLast = raceSetup.FindByPlace(n - 1);
    if (!secondToLast || !secondToLast->craft)
        return;
    // The number of racers already out is also the number of laps that have had their elimination,
    // so it is the lap count to exceed for the next one.
    const int32_t out = raceSetup.CountActive() - n;
    const CRaceParticipant* first = raceSetup.GetParticipant(0);
    const bool firstSlotAhead = first && first->IsActive() && first->craft && first->craft->completedLaps > out;
    // Nobody drops out until the second to last racer, or the craft in slot 0, has completed more
    // laps than there are dropouts. With six racers and none out, the fifth completing its first
    // lap removes the sixth; the next elimination then needs two completed laps.
    if (secondToLast->craft->completedLaps <= out && !firstSlotAhead)
        return;
    CRaceParticipant* last = raceSetup.FindByPlace(n);
    if (IsRunning(last))
        last->craft->OnRaceFinished(false);
    // n was counted before the elimination above, so 2 means that a single racer remains. It is
    // finished as the winner first, because EndRace would otherwise finish it as not won.
    if (n < 3)
    {
        secondToLast->craft->OnRaceFinished(true);
        EndRace(false);
    }
}

void CPlayGamePhase::UpdateRaceEnd()
{
    // A slot left without a craft (too few start locations) counts as neither finished nor
    // running, so it never holds the race open.
    CRaceSetup& raceSetup = *Setup();
    if (raceSetup.CountUnfinished() == 0)
    {
        EndRace(false);
        return;
    }
    const CRaceParticipant* player = raceSetup.GetParticipant(0);
    const bool playerFinished = player && player->IsActive() && player->craft && player->craft->finished;
    // All but one of the active racers, but at least one and at most three: six racers need three
    // finishers, three need two, and a lone racer needs one. This applies to standard races only;
    // the other types wait for the player in slot 0.
    const int32_t enough = std::clamp(raceSetup.CountActive() - 1, 1, 3);
    const bool enoughFinished = raceSetup.raceType == RaceTypeStandard && raceSetup.CountFinished() >= enough;
    if (!playerFinished && !enoughFinished)
        return;
    const float* waitTime = OvConfig::GetFloat(OvString("game.GamePlay.NextPlayerWaitTime"), 1.0f);
    // The wait adds up frame times from the first frame in which the condition holds, which gives
    // others a chance to finish properly before EndRace stops them.
    endWaitTimer += Frame();
    if (endWaitTimer >= *waitTime)
        EndRace(false);
}

void CPlayGamePhase::EndRace(bool quitRace)
{
    if (state == RaceState::kFinalisation)
        return;
    // The state changes before any craft is finished, so a repeated call returns at the top and
    // cannot restart the finalization timer or alter the quit flag. Crafts that finished earlier
    // keep their result.
    state = RaceState::kFinalisation;
    finalizationTimer = 0.0f;
    quit = quitRace ? 1 : 0;
    CRaceSetup& raceSetup = *Setup();
    for (int32_t i = 0; i < kParticipantCount; ++i)
    {
        CRaceParticipant* participant = raceSetup.GetParticipant(i);
        if (IsRunning(participant))
            participant->craft->OnRaceFinished(false);
    }
}

float CPlayGamePhase::TimeTrialAllowance(int32_t lap) const
{
    static const CMapHeader defaultHeader;
    const CMapHeader& header = world ? world->header : defaultHeader;
    // Difficulty 1 to 3 selects the first three targets; the clamp keeps the index inside them,
    // since entries 3 and 4 hold the reductions.
    const int32_t difficulty = std::clamp(Setup()->difficulty, 1, 3);
    float first = header.lapTimeTargets[difficulty - 1];
    float d = header.lapTimeTargets[3];
    float q = header.lapTimeTargets[4];
    // The campaign entry overrides the map's values one by one. A negative value means that the
    // map's own stays in force, while 0 is a real override that switches a reduction off.
    if (const CampaignLapTimes* entry = GetRaceServices().GetCurrentMapEntry())
    {
        if (entry->firstLapTime[difficulty - 1] >= 0.0f)
            first = entry->firstLapTime[difficulty - 1];
        if (entry->firstReduction >= 0.0f)
            d = entry->firstReduction;
        if (entry->secondReduction >= 0.0f)
            q = entry->secondReduction;
    }
    // A missing first reduction also disables the later ones, and returning here keeps d from
    // being a zero divisor in the ratio below.
    if (lap < 2 || d <= 0.0f)
        return first;
    float allowance = first - d;
    if (lap < 3 || q <= 0.0f)
        return allowance;
    const float ratio = q / d;
    float term = q;
    for (int32_t k = 0; k < lap - 2; ++k)
    {
        allowance -= term;
        term *= ratio;
    }
    return allowance;
}

void CPlayGamePhase::ProjectResults()
{
    CRaceSetup& raceSetup = *Setup();
    if (raceSetup.raceType == RaceTypeTimeTrial)
        return;
    // Every racer short of its laps is projected, also one that the end of the race (or, in a
    // last-one race, its elimination) finished: by now that is every racer still driving. The
    // estimate starts from where the racer was when its race time stopped.
    for (int32_t i = 0; i < kParticipantCount; ++i)
    {
        CRaceParticipant* participant = raceSetup.GetParticipant(i);
        if (!participant || !participant->IsActive() || !participant->craft)
            continue;
        CTuber& craft = *participant->craft;
        int32_t targetLaps = raceSetup.lapCount;
        // A racer eliminated in a last-one race is projected only as far as it had to drive. With
        // six racers over five laps, place 6 needs 5 - 6 + 2 = 1 lap and place 2 needs all five,
        // like the winner.
        if (raceSetup.raceType == RaceTypeLastOne && participant->place != 1)
            targetLaps = raceSetup.lapCount - participant->place + 2;
        if (craft.completedLaps >= targetLaps)
            continue;
        const float progress = craft.finished ? craft.raceProgressAtFinish : craft.raceProgress;
        const float fraction = craft.finished ? craft.lapFractionAtFinish : craft.lapFraction;
        // The best lap is the preferred pace. Without one, the race time is scaled up by the part
        // of the lap driven: 30 seconds at a quarter of the lap gives 120. The clamp prevents a
        // division by zero at the start line.
        const float perLap = participant->bestLap > 0.0f ? participant->bestLap
                                                         : participant->raceTime / std::clamp(fraction, 0.001f, 0.999f);
        const float timeBefore = participant->raceTime;
        for (int32_t added = 1; craft.completedLaps < targetLaps; ++added)
        {
            ++craft.completedLaps;
            // Each estimate is measured from the time and progress at the stop, not from the
            // previous estimate. With progress 2.5, 40 seconds per lap and 100 seconds driven, lap
            // 3 ends at 120 and lap 4 at 160. From the second added lap on, 0.1 to 2 random
            // seconds are added.
            float time = (static_cast<float>(craft.completedLaps) - progress) * perLap + timeBefore;
            if (added >= 2)
                time += 0.1f + 1.9f * RandomUnit();
            participant->raceTime = time;
            craft.lastLapTime = time - craft.lapStartTime;
            craft.lapStartTime = time;
            craft.turboEnergy = 0.0f;
            gRaceStatistics.RecordLap(participant->index);
        }
        if (participant->bestLap == 0.0f)
            participant->bestLap = participant->raceTime;
    }

    if (raceSetup.raceType == RaceTypeStandard)
    {
        // The estimates can contradict the places, so a racer with a smaller time than the one
        // ahead is moved 0.1 to 0.5 seconds behind it. Going from the front backwards matters:
        // each racer is compared with a time that is already corrected.
        for (int32_t place = 2; place <= raceSetup.CountActive(); ++place)
        {
            const CRaceParticipant* ahead = raceSetup.FindByPlace(place - 1);
            CRaceParticipant* behind = raceSetup.FindByPlace(place);
            if (!ahead || !behind || ahead->raceTime <= behind->raceTime)
                continue;
            behind->raceTime = ahead->raceTime + 0.1f + 0.4f * RandomUnit();
            // With a single lap the best lap is the race time, so it has to follow the correction.
            if (raceSetup.lapCount == 1)
                behind->bestLap = behind->raceTime;
        }
    }
    else if (raceSetup.raceType == RaceTypeLastOne)
    {
        const CRaceParticipant* winner = raceSetup.FindByPlace(1);
        CRaceParticipant* second = raceSetup.FindByPlace(2);
        if (winner && second)
        {
            // The race ends for both at the moment the second is eliminated, so they share the
            // winner's time.
            second->raceTime = winner->raceTime;
            if (raceSetup.CountActive() == 2)
                second->bestLap = winner->bestLap;
        }
    }
}

void CPlayGamePhase::InitCheckpoints()
{
    // Read at each race start.
    const uint8_t* enabled = OvConfig::GetBool(OvString("game.CheckPoints.Enable"), true);
    const float* delta = OvConfig::GetFloat(OvString("game.CheckPoints.Delta"), kDefaultCheckpointDelta);
    checkpoints.clear();
    for (int32_t slot = 0; slot < kParticipantCount; ++slot)
    {
        // Lower than any progress a craft can have, so the first crossing in the new race counts.
        bestCheckpointProgress[slot] = -1.0e30f;
        passedCheckpoint[slot] = -1;
    }
    // Done before the enabled check, so texts from an earlier race disappear even when checkpoints
    // are switched off.
    DeleteGapTexts();
    if (!*enabled)
        return;
    if (world)
        for (const auto& entry : world->PathNodes())
        {
            const auto* node = static_cast<const OvPathNode*>(entry.value);
            if (node->nodeFlag4)
                checkpoints.push_back({node->lapFraction, {}});
        }
    // Flagged path nodes take precedence; the even spacing below is used only when the map has
    // none.
    if (!checkpoints.empty())
        return;
    float step = *delta;
    // Written as a negated comparison so that NaN is rejected too. A spacing of zero or less would
    // keep the loop below from ever reaching 1.
    if (!(step >= kSmallestCheckpointDelta))
    {
        OvDebugTrace("race: checkpoint spacing %g unusable, %g taken\n", static_cast<double>(step),
                     static_cast<double>(kDefaultCheckpointDelta));
        step = kDefaultCheckpointDelta;
    }
    for (float fraction = 0.0f; fraction < 1.0f; fraction += step)
        checkpoints.push_back({fraction, {}});
}

namespace {

// The gap text in `handle` replaced by a new one: the prefix and the gap (at least 0).
void ReplaceGapText(int32_t& handle, const char* prefix, float gap, float y, const float colour[4])
{
    CRaceServices& services = GetRaceServices();
    if (handle)
        services.DeleteText(handle);
    CRaceText text;
    // The passing times are estimates worked back from the speed, so a very small gap can come out
    // negative; it is then shown as zero.
    text.text = FormatGap(prefix, std::max(gap, 0.0f));
    text.x = 0.03f;
    text.y = y;
    text.appearEffect = 5;
    text.disappearEffect = 4;
    text.appearTime = 0.25f;
    text.stayTime = 2.0f;
    text.disappearTime = 0.25f;
    std::copy(colour, colour + 4, text.colour);
    text.font = RaceFont::Font32;
    handle = services.ShowText(text);
}

}  // namespace

void CPlayGamePhase::DeleteGapTexts()
{
    for (int32_t* text : {&gapTextAhead, &gapTextBehind})
    {
        if (*text)
            GetRaceServices().DeleteText(*text);
        *text = 0;
    }
}

void CPlayGamePhase::UpdateCheckpoints()
{
    if (!playerTuber || !playerTuber->participant)
        return;
    RecordCheckpointPassages();
    // The passages are recorded even while the panel is off, so the first gap shown after it comes
    // back still compares valid times.
    if (GetRaceServices().IsPanelOn())
        ShowCheckpointGaps();
}

void CPlayGamePhase::RecordCheckpointPassages()
{
    CRaceSetup& raceSetup = *Setup();
    const float pathLength = world ? world->pathLength : 0.0f;
    for (int32_t slot = 0; slot < kParticipantCount; ++slot)
    {
        // Cleared on each call, so an index stands for a crossing in this frame only and
        // ShowCheckpointGaps does not repeat an old one.
        passedCheckpoint[slot] = -1;
        CRaceParticipant* participant = raceSetup.GetParticipant(slot);
        if (!participant || !participant->IsActive() || !participant->craft)
            continue;
        const CTuber& craft = *participant->craft;
        for (size_t c = 0; c < checkpoints.size(); ++c)
        {
            RaceCheckpoint& checkpoint = checkpoints[c];
            // Crossed forwards this frame: ahead of where the craft was, no longer ahead of it now.
            if (!IsLapProgressAhead(craft.lastFrameLapFraction, checkpoint.lapFraction) ||
                IsLapProgressAhead(craft.lapFraction, checkpoint.lapFraction))
                continue;
            // Once per checkpoint and lap, however often the craft rolls back and forth over it.
            const float progress = static_cast<float>(craft.pathLaps) + checkpoint.lapFraction;
            // Strictly greater, so the same checkpoint in the same lap is refused: crossing 0.3 in
            // lap 2 stores 2.3, and rolling back and crossing again gives 2.3 once more. The
            // following lap gives 3.3 and counts.
            if (progress > bestCheckpointProgress[slot])
            {
                bestCheckpointProgress[slot] = progress;
                // Back to the moment of the crossing; a craft at a standstill crossed it now.
                float beyond = craft.lapFraction - checkpoint.lapFraction;
                // The fraction wraps at the start line: a craft now at 0.02 that crossed 0.98
                // gives -0.96, which becomes 0.04 of a lap.
                if (beyond < -0.5f)
                    beyond += 1.0f;  // crossed at the start of the lap
                float time = participant->raceTime;
                // Distance beyond the checkpoint divided by speed is the time since the crossing.
                // With a path of 1000, 0.04 beyond and speed 50 that is 0.8 seconds, so a race
                // time of 61 is recorded as 60.2. This makes gaps finer than one frame.
                if (craft.speed > kSmallestPassingSpeed && std::isfinite(craft.speed))
                    time -= pathLength * beyond / craft.speed;
                checkpoint.passTime[slot] = std::isfinite(time) ? time : participant->raceTime;
                passedCheckpoint[slot] = static_cast<int32_t>(c);
            }
            // At most one checkpoint is taken per craft and frame, the first match in list order.
            break;
        }
    }
}

void CPlayGamePhase::ShowCheckpointGaps()
{
    CRaceSetup& raceSetup = *Setup();
    const CRaceParticipant& player = *playerTuber->participant;
    const int32_t playerSlot = player.index;
    if (playerSlot < 0 || playerSlot >= kParticipantCount)
        return;
    const int32_t passed = passedCheckpoint[playerSlot];
    const CRaceParticipant* ahead = raceSetup.FindByPlace(player.place - 1);
    // The gap to the racer ahead is known when the player reaches a checkpoint that the other
    // passed before: 60.2 against 58.9 shows 1.3.
    if (passed >= 0 && ahead && ahead->index >= 0 && ahead->index < kParticipantCount)
    {
        static const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
        const RaceCheckpoint& c = checkpoints[static_cast<size_t>(passed)];
        ReplaceGapText(gapTextAhead, "+ ", c.passTime[playerSlot] - c.passTime[ahead->index], 0.42f, red);
    }
    const CRaceParticipant* behind = raceSetup.FindByPlace(player.place + 1);
    // The gap behind is known only when the follower crosses, so this is triggered by its passage
    // and not by the player's. The player's stored time at that checkpoint is subtracted from the
    // follower's.
    if (behind && behind->index >= 0 && behind->index < kParticipantCount && passedCheckpoint[behind->index] >= 0)
    {
        static const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
        const RaceCheckpoint& c = checkpoints[static_cast<size_t>(passedCheckpoint[behind->index])];
        ReplaceGapText(gapTextBehind, "- ", c.passTime[behind->index] - c.passTime[playerSlot], 0.47f, green);
    }
}

void CPlayGamePhase::ShowEndMessage()
{
    // A race that was quit ends without message or voice. The flag set next makes repeated calls
    // during the finalization harmless.
    if (endMessageShown || quit || state != RaceState::kFinalisation)
        return;
    endMessageShown = 1;
    const CRaceParticipant* player = playerTuber ? playerTuber->participant : Setup()->GetParticipant(0);
    if (!player)
        return;
    const char* key = "MSG: PLAYER LOST";
    const char* voice = "Sounds.Voice.EndYouLose";
    // Outside standard races only winning or losing counts, so the won flag decides instead of the
    // place. In a standard race places 1 to 3 have their own messages, and lower ones keep the
    // losing message set above.
    if (Setup()->raceType != RaceTypeStandard)
    {
        if (player->won)
        {
            key = "MSG: PLAYER WIN";
            voice = "Sounds.Voice.EndYouWin";
        }
    }
    else if (player->place >= 1 && player->place <= 3)
    {
        static const char* const keys[] = {"MSG: PLAYER FIRST PLACE", "MSG: PLAYER SECOND PLACE",
                                           "MSG: PLAYER THIRD PLACE"};
        static const char* const voices[] = {"Sounds.Voice.EndFirstPlace", "Sounds.Voice.EndSecondPlace",
                                             "Sounds.Voice.EndThirdPlace"};
        key = keys[player->place - 1];
        voice = voices[player->place - 1];
    }
    CRaceServices& services = GetRaceServices();
    if (services.IsPanelOn())
    {
        CRaceText text;
        text.text = TranslateText(OvString(key));
        text.x = text.y = 0.5f;
        text.appearEffect = 207;
        text.disappearEffect = 1;
        text.font = RaceFont::Font50;
        text.textFlags = 5;
        const float yellow[4] = {1.0f, 1.0f, 0.0f, 1.0f};
        std::copy(yellow, yellow + 4, text.colour);
        text.startScale = 4.0f;
        text.shadow = false;
        text.appearTime = 1.0f;
        text.stayTime = 5.0f;
        text.disappearTime = 0.0f;
        services.ShowText(text);
    }
    // Outside the panel check, so the result is still spoken when the panel is hidden.
    services.PlayVoice(OvString(voice), OvString(""));
}

void CPlayGamePhase::DrawTimeTrialClock()
{
    if (Setup()->raceType != RaceTypeTimeTrial || !playerTuber)
        return;
    const float* blueLeft = OvConfig::GetFloat(OvString("game.TimeTrial.BlueTimeLeft"), 5.0f);
    const float* redLeft = OvConfig::GetFloat(OvString("game.TimeTrial.RedTimeLeft"), 3.0f);
    const float* fadeOutTime = OvConfig::GetFloat(OvString("game.TimeTrial.TextFadeOutTime"), 3.0f);
    const float* fadeOutDuration = OvConfig::GetFloat(OvString("game.TimeTrial.TextFadeOutTimeDuration"), 3.0f);
    float blue[4], red[4], normal[4];
    ReadColour("game.TimeTrial.BlueTimeColor", "0B0000FF", blue);
    ReadColour("game.TimeTrial.RedTimeColor", "0BFF0000", red);
    ReadColour("game.TimeTrial.NormalTimeColor", "0BFFFFFF", normal);

    // Until the rules have set the first allowance it is 0, so the full time of lap 1 is shown,
    // for instance during the countdown.
    const float left =
        std::max(timeTrialAllowance > 0.0f ? timeTrialAllowance - timeTrialShownTime : TimeTrialAllowance(1), 0.0f);
    const bool finalizing = state == RaceState::kFinalisation;
    const float* colour = normal;
    float level = 0.0f;
    const bool won = playerTuber->participant && playerTuber->participant->won;
    // A won race must be tested first: its remaining time may be below the red limit, and it would
    // otherwise end in red.
    if (finalizing && won)
        colour = normal;
    else if (left < *redLeft || finalizing)
    {
        colour = red;
        // Rises from 0 at the red limit to 1 at no time left: 0.75 seconds left of 3 gives 0.75.
        // It is 0 once the race is finalizing, and a limit of 0 is kept out of the division.
        level = finalizing || *redLeft <= 0.0f ? 0.0f : 1.0f - left / *redLeft;
    }
    else if (left < *blueLeft)
    {
        colour = blue;
        level = *blueLeft > 0.0f ? 1.0f - left / *blueLeft : 0.0f;
    }
    CRaceServices& services = GetRaceServices();
    // Passed on at every draw, also as 0, so the level falls back when a new lap brings a fresh
    // allowance.
    services.SetTimeEndingLevel(level);

    // The label's age advances only while racing, so the label stays fully visible before the
    // start and does not age during a pause.
    if (state == RaceState::kRacing)
        timeTrialTextTimer += Frame();
    float labelColour[4] = {colour[0], colour[1], colour[2], colour[3]};
    bool drawLabel = timeTrialTextTimer <= *fadeOutTime;
    if (!drawLabel && *fadeOutDuration > 0.0f && timeTrialTextTimer <= *fadeOutTime + *fadeOutDuration)
    {
        // Fades linearly from the configured alpha: with a fade-out time of 3 and a duration of 3,
        // the label has half its alpha at 4.5 seconds. Only this copy of the colour fades; the
        // number below keeps the full one.
        labelColour[3] *= 1.0f - (timeTrialTextTimer - *fadeOutTime) / *fadeOutDuration;
        drawLabel = true;
    }
    if (drawLabel)
        services.DrawText(TranslateText(OvString("MSG: TIME_TRIAL_SECONDS_LEFT")), 0.5f, 0.86f, RaceFont::Font30,
                          labelColour);
    OvString seconds("");
    seconds.AppendFloat(left, 3);
    services.DrawText(seconds, 0.45f, 0.9f, RaceFont::Font30, colour);
}
