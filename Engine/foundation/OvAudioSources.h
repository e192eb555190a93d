#pragma once

#include "Engine/foundation/OvString.h"

#include <cstdint>
#include <vector>

class OvVirtualFileSystem;

// Sound and music resources: identifiers of type "ogg", read whole from the current file system.
// Generated content, tools and tests may serve names from memory instead.
namespace OvAudioResources
{
// The whole resource `name`. False (the file system traces "MISSING ...") when there is none.
bool Read(const OvString& name, std::vector<uint8_t>& out);
// The same from a given file system, without the memory overrides.
bool ReadFrom(OvVirtualFileSystem& fileSystem, const OvString& name, std::vector<uint8_t>& out);
// Serves `name` (matched without regard to letter case) from memory, ahead of the file system.
void Provide(const OvString& name, std::vector<uint8_t> bytes);
void ForgetProvided();
}
