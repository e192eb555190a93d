/*
 * Plays key-frame sets into the matrices of a frame tree. A controller has to be bound with
 * RegisterFrameMatrices before it moves anything; AdvanceTime then adds to the clock, Apply turns
 * it into a tick of the active set, and Sample mixes the keys around that tick for the bound
 * channels. The keys are shared between clones, while the clock and the bound matrices belong to
 * one controller.
 */
#include "Engine/render/OvAnimation.h"

#include <algorithm>
#include <cmath>

namespace
{
// Overloaded on the value type, so that SampleKeys can serve vectors (linear) and rotations
// (spherical) with one body.
OvVector3 Blend(const OvVector3& a, const OvVector3& b, float t) { return OvLerp(a, b, t); }
OvQuaternion Blend(const OvQuaternion& a, const OvQuaternion& b, float t) { return OvQuaternionSlerp(a, b, t); }

template <typename Value>
Value SampleKeys(const std::vector<OvAnimationKey<Value>>& keys, float tick, const Value& none)
{
    if (keys.empty())
        return none;
    if (tick <= keys.front().time)
        return keys.front().value;
    if (tick >= keys.back().time)
        return keys.back().value;
    // Finds the first key strictly later than the tick. The two tests above rule out both ends, so
    // a key exists on either side. With keys at 10 and 20, tick 15 gives t = 0.5.
    const auto after = std::upper_bound(keys.begin(), keys.end(), tick,
                                        [](float t, const OvAnimationKey<Value>& key) { return t < key.time; });
    const auto before = after - 1;
    const float span = after->time - before->time;
    const float t = span > 0.0f ? (tick - before->time) / span : 0.0f;
    return Blend(before->value, after->value, t);
}
}  // namespace

OvMatrix OvAnimationChannel::Sample(float tick) const
{
    const OvVector3 scale = SampleKeys(scales, tick, OvVector3{1.0f, 1.0f, 1.0f});
    const OvQuaternion rotation = SampleKeys(rotations, tick, OvQuaternion{});
    const OvVector3 position = SampleKeys(positions, tick, OvVector3{});
    return OvMatrixTransformation(scale, rotation, position);
}

// Null key data becomes an empty list, so `sets` can be dereferenced everywhere else. Outputs
// start as null, which Apply takes as unbound.
OvAnimationController::OvAnimationController(std::shared_ptr<const OvAnimationSets> keySets)
    : sets(keySets ? std::move(keySets) : std::make_shared<const OvAnimationSets>())
{
    outputs.resize(sets->size());
    for (size_t i = 0; i < sets->size(); ++i)
        outputs[i].assign((*sets)[i].channels.size(), nullptr);
}

// Stores raw pointers into the target: its frames must outlive the updates or be registered again.
void OvAnimationController::RegisterFrameMatrices(OvAnimationTarget& target)
{
    for (size_t i = 0; i < sets->size(); ++i)
        for (size_t c = 0; c < (*sets)[i].channels.size(); ++c)
            outputs[i][c] = target.FindFrameMatrix((*sets)[i].channels[c].frameName);
}

std::unique_ptr<OvAnimationController> OvAnimationController::Clone() const
{
    auto clone = std::make_unique<OvAnimationController>(sets);
    clone->activeSet = activeSet;
    clone->time = time;
    return clone;
}

void OvAnimationController::SetActiveSet(int32_t index)
{
    if (index >= 0 && index < static_cast<int32_t>(sets->size()))
    {
        activeSet = index;
        time = 0.0;
    }
}

void OvAnimationController::AdvanceTime(float seconds)
{
    time += seconds;
    Apply();
}

void OvAnimationController::Apply()
{
    if (activeSet >= static_cast<int32_t>(sets->size()))
        return;
    const OvAnimationSet& set = (*sets)[activeSet];
    double tick = time * set.ticksPerSecond;
    if (set.duration > 0.0f)
    {
        // At 30 ticks per second and a duration of 60, 2.5 seconds is tick 75, which wraps to 15.
        // fmod keeps the sign, so -10 needs the step below to become 50.
        tick = std::fmod(tick, static_cast<double>(set.duration));
        if (tick < 0.0)
            tick += set.duration;
    }
    else
    {
        tick = 0.0;
    }
    for (size_t c = 0; c < set.channels.size(); ++c)
        if (OvMatrix* output = outputs[activeSet][c])
            *output = set.channels[c].Sample(static_cast<float>(tick));
}
