#pragma once

#include "Engine/foundation/OvList.h"
#include "Engine/foundation/OvString.h"
#include "Engine/foundation/OvUnmanagedSound.h"

#include <cstdint>

// Hands out voices to the named sounds. Sounds owned by game objects always get one (in the list
// of their priority); sounds fired and forgotten share 63 voices and, when those are taken, steal
// the oldest owned voice of the lowest priority, or play on the silent fallback voice.
class OvVoicePool
{
public:
    static constexpr int32_t kMaxVoices = 63;
    static constexpr int32_t kPriorityCount = 6;

    static OvVoicePool& Instance();

    void Init();
    void Shutdown();
    bool IsInitialized() const { return initialized; }

    // A voice for sound `name`, or null while the pool is not running.
    OvUnmanagedSound* Acquire(const OvString& name, bool oneShot, int32_t priority);
    OvUnmanagedSound* AllocVoice(OvList<OvUnmanagedSound*>& list, const OvString& name);
    // Deletes every voice that is neither playing nor paused (owned ones too).
    void Reclaim();
    // Deletes the oldest voice of the lowest non-empty priority list; false when all are empty.
    bool StealVoice();
    // gain = balance x volume (x the non-voice factor for voices of non-voice sounds) on every
    // voice but `skip`.
    void ApplyVolume(float volume, OvUnmanagedSound* skip);

    int32_t FreeVoices() const { return freeVoices; }
    OvUnmanagedSound* FallbackVoice() { return &fallbackVoice; }
    // Voices handed out and still alive, in all lists.
    int32_t VoiceCount() const;

private:
    template <typename Action>
    void ForEachList(Action action);

    int32_t maxVoices = kMaxVoices;
    int32_t freeVoices = kMaxVoices;  // may go below 0: owned sounds do not ask
    // Kept as a member so that a sound still holding it never points at freed memory.
    OvUnmanagedSound fallbackVoice;
    bool initialized = false;
    OvList<OvUnmanagedSound*> priorityLists[kPriorityCount];
    OvList<OvUnmanagedSound*> oneShotVoices;
};
