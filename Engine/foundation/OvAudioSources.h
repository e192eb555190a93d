#pragma once

#include "Engine/foundation/OvString.h"

#include <cstdint>
#include <vector>

// Where the audio layer takes its settings and its Ogg data from. Everything the sounds and the
// music read from outside goes through these few functions, so the store behind them can change
// without touching the audio code.

// Sound settings ("Sounds.General.MaxDistance" and the like).
namespace OvAudioSettings
{
// The live value of `key`; the default when the key has no value yet. Callers may keep the
// pointer: later changes of the setting show through it.
const float* GetFloat(const char* key, float defaultValue);
// Gives `key` a value (tests, tools and the options code).
void SetFloat(const char* key, float value);
// Empties `out`, then appends every key that was given a value and begins with `prefix`.
void ListKeys(const char* prefix, OvStringList& out);
// Every setting back to the default of its first reader; no key counts as set.
void Reset();
}

// Sound and music resources: resource identifiers of type "ogg".
namespace OvAudioResources
{
// The whole resource `name`. False (with a "MISSING" trace) when there is none.
bool Read(const OvString& name, std::vector<uint8_t>& out);
// Serves `name` (matched without regard to letter case) from memory instead of the file system:
// generated content, tests and tools.
void Provide(const OvString& name, std::vector<uint8_t> bytes);
void ForgetProvided();
}
