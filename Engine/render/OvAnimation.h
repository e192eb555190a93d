#pragma once

// Key-frame animation of a frame tree: sets of channels, each channel driving the transformation
// matrix of one named frame from position, rotation and scale keys. The key data is shared and
// never changes once loaded; a controller adds the playing time and the frame matrices it writes,
// so every model instance clones its own controller.

#include "Engine/foundation/OvMath.h"
#include "Engine/foundation/OvString.h"

#include <cstdint>
#include <memory>
#include <vector>

template <typename Value>
struct OvAnimationKey
{
    float time = 0.0f;  // in ticks
    Value value;
};

struct OvAnimationChannel
{
    OvString frameName;
    std::vector<OvAnimationKey<OvVector3>> positions;
    std::vector<OvAnimationKey<OvQuaternion>> rotations;
    std::vector<OvAnimationKey<OvVector3>> scales;

    // The frame's transformation at `tick`: scale, then rotation, then translation. Before the
    // first key a channel holds its first key, past the last its last; a channel without keys of
    // one kind uses the identity part.
    OvMatrix Sample(float tick) const;
};

struct OvAnimationSet
{
    OvString name;
    float ticksPerSecond = 1.0f;
    float duration = 0.0f;  // in ticks; the set loops over it (0: it holds its first pose)
    std::vector<OvAnimationChannel> channels;
};

using OvAnimationSets = std::vector<OvAnimationSet>;

// Hands out the transformation matrix of a named frame (null when the tree has none).
class OvAnimationTarget
{
public:
    virtual ~OvAnimationTarget() = default;
    virtual OvMatrix* FindFrameMatrix(const OvString& name) = 0;
};

class OvAnimationController
{
public:
    explicit OvAnimationController(std::shared_ptr<const OvAnimationSets> sets);

    // Binds every channel of every set to the frame of its name in `target`; channels without a
    // frame are left idle.
    void RegisterFrameMatrices(OvAnimationTarget& target);
    // A controller over the same keys at the same time, not yet bound to any frame.
    std::unique_ptr<OvAnimationController> Clone() const;

    // Moves the playing time on and writes the active set's pose into the bound frames.
    void AdvanceTime(float seconds);
    void SetActiveSet(int32_t index);
    int32_t ActiveSet() const { return activeSet; }
    double Time() const { return time; }
    const OvAnimationSets& Sets() const { return *sets; }

private:
    void Apply();

    std::shared_ptr<const OvAnimationSets> sets;
    std::vector<std::vector<OvMatrix*>> outputs;  // per set, per channel
    int32_t activeSet = 0;
    double time = 0.0;  // seconds into the active set
};
