/*
 * Reads whole sound resources into byte vectors, looking first in a memory table filled by Provide
 * and then in the current file system. Both sides lower the name's case before touching the table.
 * A failed read leaves the output empty.
 */
#include "Engine/foundation/OvAudioSources.h"

#include "Engine/foundation/OvHashMap.h"
#include "Engine/foundation/OvVirtualFileSystem.h"

#include <utility>

namespace
{
OvHashMap<std::vector<uint8_t>>& Provided()
{
    static OvHashMap<std::vector<uint8_t>> provided;
    return provided;
}

// Entries larger than this are refused rather than allocated (no sound or track comes near it).
constexpr int64_t kLargestResource = int64_t{1} << 30;
}

namespace OvAudioResources
{
bool Read(const OvString& name, std::vector<uint8_t>& out)
{
    out.clear();
    if (std::vector<uint8_t>* bytes = Provided().FindValue(name.ToLower()))
    {
        // A copy, so the caller may change its bytes without altering the provided ones.
        out = *bytes;
        return true;
    }
    OvVirtualFileSystem* fileSystem = GetFileSystem();
    return fileSystem && ReadFrom(*fileSystem, name, out);
}

bool ReadFrom(OvVirtualFileSystem& fileSystem, const OvString& name, std::vector<uint8_t>& out)
{
    out.clear();
    if (!fileSystem.OpenRead(name, ResourceType::Ogg))
        return false;
    const int64_t size = fileSystem.Size();
    bool complete = false;
    // The limit also keeps the size within int32_t for the Read call.
    if (size >= 0 && size <= kLargestResource)
    {
        out.resize(static_cast<size_t>(size));
        // A short read is a failure: 900 of 1000 bytes gives false, and the partial data is
        // cleared below.
        complete = fileSystem.Stream().Read(out.data(), static_cast<int32_t>(size)) == size;
    }
    // Runs after each successful open, also when the size was refused.
    fileSystem.CloseRead();
    if (!complete)
        out.clear();
    return complete;
}

void Provide(const OvString& name, std::vector<uint8_t> bytes)
{
    OvString key = name.ToLower();
    if (std::vector<uint8_t>* existing = Provided().FindValue(key))
        *existing = std::move(bytes);
    else
        Provided().Insert(key, std::move(bytes));
}

void ForgetProvided()
{
    // From now on these names are looked up in the file system again.
    Provided().FreeEntries();
}
}
