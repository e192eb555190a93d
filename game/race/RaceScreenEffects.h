#pragma once

#include <cstdint>
#include <functional>

class CTuber;

// The craft's requests to the screen effects (death fade, respawn): one place the screen effects
// fill. Unset, requests are dropped and no slot has a source.
struct RaceScreenEffectHooks
{
    std::function<void(int32_t slot, int32_t kind, float seconds, CTuber* source)> request;
    // The craft that started the slot's current effect, or null.
    std::function<CTuber*(int32_t slot)> sourceOf;
};

RaceScreenEffectHooks& GetRaceScreenEffectHooks();
void RequestRaceScreenEffect(int32_t slot, int32_t kind, float seconds, CTuber* source);
CTuber* RaceScreenEffectSource(int32_t slot);
