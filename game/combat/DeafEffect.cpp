/*
 * Turns the time a craft has been deafened into a volume factor for the non-voice sounds. Update
 * samples the curve of VolumeAt once per call and ends the effect itself; the flag and the timer
 * live in the craft, so only the three phase lengths are kept here.
 */
#include "game/combat/DeafEffect.h"

#include "Engine/foundation/OvAudioDevice.h"
#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvSound.h"
#include "game/race/CTuber.h"

namespace {

struct DeafTimes
{
    float reduce;
    float duration;
    float resume;
};

// Read from the configuration on the first call and kept, so later changes to the keys have no
// effect.
const DeafTimes& Times()
{
    static const DeafTimes times{*OvConfig::GetFloat(OvString("tuber.Sound.MuteReduceTime"), 0.5f),
                                 *OvConfig::GetFloat(OvString("tuber.Sound.MuteDurationTime"), 2.0f),
                                 *OvConfig::GetFloat(OvString("tuber.Sound.MuteResumeTime"), 0.5f)};
    return times;
}

}  // namespace

namespace DeafEffect {

// With the default times, 0.25 gives 0.5, 0.5 up to 2.5 gives 0, and 2.75 gives 0.5 again. A
// resume time of 0 never reaches the division.
float VolumeAt(float t)
{
    const DeafTimes& times = Times();
    if (t < times.reduce)
        return times.reduce > 0.0f ? 1.0f - t / times.reduce : 0.0f;
    if (t < times.reduce + times.duration)
        return 0.0f;
    if (t < times.reduce + times.duration + times.resume)
        return (t - times.reduce - times.duration) / times.resume;
    return 1.0f;
}

void Update(CTuber& craft, float frameTime)
{
    if (!craft.localPlayer || !craft.deafEffect)
        return;
    if (craft.deafEffectTimer == 0.0f)
    {
        OvSound cue(OvString("Sounds.Interface.Deaf"), true);
        cue.Play(false);
    }
    // The volume uses the time before this frame's step, so the closing frame sets 1 before the
    // flag clears.
    const float t = craft.deafEffectTimer;
    craft.deafEffectTimer += frameTime;
    const float volume = VolumeAt(t);
    OvAudioDevice::Instance().SetNonVoiceVolume(volume);
    const DeafTimes& times = Times();
    if (t >= times.reduce + times.duration + times.resume)
    {
        craft.deafEffect = 0;
        craft.deafEffectTimer = 0.0f;
    }
}

}  // namespace DeafEffect
