#pragma once

class CTuber;

// The deafening a slowing-rocket blast gives the player's craft: every sound but the voices fades
// out, stays silent for a while and fades back in; then the craft's flag clears.
namespace DeafEffect {

// The volume factor `seconds` into the effect: falling over "tuber.Sound.MuteReduceTime" (0.5),
// silent for "tuber.Sound.MuteDurationTime" (2.0), rising over "tuber.Sound.MuteResumeTime"
// (0.5), then 1.
float VolumeAt(float seconds);
// One frame of the effect for the local player's craft while its flag is set (others: nothing):
// the "Sounds.Interface.Deaf" cue at its start, the volume of the non-voice sounds, the end.
void Update(CTuber& craft, float frameTime);

}  // namespace DeafEffect
