/*
 * Owns the voices, in one list per priority plus one for one-shots, and limits how many one-shots
 * can start. A one-shot request first reclaims finished voices, then takes a free slot, then
 * steals a prioritised voice, and at last falls back to a shared silent voice. Init has to run
 * before Acquire gives out voices.
 */
#include "Engine/foundation/OvVoicePool.h"

#include "Engine/foundation/OvAudioDevice.h"
#include "Engine/foundation/OvSound.h"

OvVoicePool& OvVoicePool::Instance()
{
    static OvVoicePool pool;
    return pool;
}

template <typename Action>
void OvVoicePool::ForEachList(Action action)
{
    for (OvList<OvUnmanagedSound*>& list : priorityLists)
        action(list);
    action(oneShotVoices);
}

void OvVoicePool::Init()
{
    maxVoices = kMaxVoices;
    freeVoices = kMaxVoices;
    fallbackVoice.CreateSource();
    initialized = true;
}

void OvVoicePool::Shutdown()
{
    ForEachList([](OvList<OvUnmanagedSound*>& list) {
        for (OvUnmanagedSound* voice : list)
            delete voice;
        list.Clear();
    });
    freeVoices = maxVoices;
    // Sounds that hold the fallback voice keep it: it stays, silent and without a source.
    fallbackVoice.DeleteSource();
    initialized = false;
}

OvUnmanagedSound* OvVoicePool::Acquire(const OvString& name, bool oneShot, int32_t priority)
{
    if (!initialized)
        return nullptr;
    if (!oneShot)
    {
        // A priority out of range lands in list 0, the first to be stolen from. Voices made on
        // this path do not wait for a free slot.
        if (priority < 0 || priority >= kPriorityCount)
            priority = 0;
        return AllocVoice(priorityLists[priority], name);
    }
    Reclaim();
    if (freeVoices > 0)
        return AllocVoice(oneShotVoices, name);
    if (StealVoice())
        return AllocVoice(oneShotVoices, name);
    return &fallbackVoice;
}

OvUnmanagedSound* OvVoicePool::AllocVoice(OvList<OvUnmanagedSound*>& list, const OvString& name)
{
    auto* voice = new OvUnmanagedSound(name);
    list.PushBack(voice);
    --freeVoices;
    return voice;
}

void OvVoicePool::Reclaim()
{
    ForEachList([this](OvList<OvUnmanagedSound*>& list) {
        for (OvUnmanagedSound** voice = list.First(); voice;)
        {
            // A voice that was never started counts as finished too, so a new voice has to be
            // played before the next one-shot request.
            if ((*voice)->IsPlaying() || (*voice)->IsPaused())
            {
                voice = list.Next();
                continue;
            }
            delete *voice;
            list.EraseCurrent();
            ++freeVoices;
            voice = list.Current();
        }
    });
}

bool OvVoicePool::StealVoice()
{
    // List 0 goes first, and voices are added at the back, so the front is the oldest of its list.
    // One-shots are never stolen.
    for (OvList<OvUnmanagedSound*>& list : priorityLists)
    {
        if (list.IsEmpty())
            continue;
        OvUnmanagedSound*& oldest = list.Front();
        delete oldest;
        list.Erase(oldest);
        ++freeVoices;
        return true;
    }
    return false;
}

void OvVoicePool::ApplyVolume(float volume, OvUnmanagedSound* skip)
{
    const float nonVoiceVolume = OvAudioDevice::Instance().GetNonVoiceVolume();
    ForEachList([&](OvList<OvUnmanagedSound*>& list) {
        for (OvUnmanagedSound* voice : list)
        {
            if (voice == skip)
                continue;
            float gain = voice->GetBalance() * volume;
            // With volume 0.5, balance 0.8 and non-voice volume 0.5, a sound that is not a voice
            // line gets 0.2; a voice line, or a voice without an owner, gets 0.4.
            if (voice->GetOwner() && !voice->GetOwner()->IsVoice())
                gain *= nonVoiceVolume;
            voice->SetGain(gain);
        }
    });
}

int32_t OvVoicePool::VoiceCount() const
{
    int32_t count = oneShotVoices.Count();
    for (const OvList<OvUnmanagedSound*>& list : priorityLists)
        count += list.Count();
    return count;
}
