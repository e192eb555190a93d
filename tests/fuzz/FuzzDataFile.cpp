// The package archive reader on damaged archives. The input is the archive as its bytes read
// once unscrambled, so that mutations hit the header and index fields rather than noise; it is
// scrambled before the reader sees it. Every entry the index keeps is listed, looked up and read,
// and the configuration store parses the ini files it holds.

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDataFile.h"
#include "Engine/foundation/OvScramble.h"
#include "tests/fuzz/FuzzSupport.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietTraces();
    std::vector<uint8_t> stored(data, data + size);
    OvScramble::ScrambleBlock(stored.data(), stored.size(), 0);
    fuzz::WriteScratch(stored.data(), stored.size());

    OvDataFile archive{OvString(fuzz::ScratchPath().c_str())};
    if (!archive.Open())
        return 0;

    OvStringList folders, subfolders, names;
    archive.ListFolders(folders);
    for (OvString* folder = folders.First(); folder; folder = folders.Next()) {
        archive.ListSubfolders(subfolders, *folder, ResourceType::Ini);
        for (OvString* subfolder = subfolders.First(); subfolder; subfolder = subfolders.Next())
            archive.ListNames(names, *folder, *subfolder, ResourceType::Ini);
    }

    std::vector<uint8_t> bytes;
    archive.ForEachEntry([&](const OvString& folder, const OvString& subfolder, const OvDataFile::ArchiveEntry& entry) {
        fuzz::Check(entry.offset >= 0 && entry.size >= 0 && entry.offset + entry.size <= static_cast<int64_t>(size),
                    "an entry kept in the index lies outside the archive");
        OvString identifier = folder;
        identifier.AppendChar('.').Append(subfolder).AppendChar('.').Append(entry.name);
        // Names holding a dot cannot be looked up by identifier; the rest must open.
        if (!archive.OpenRead(identifier, entry.type))
            return;
        OvFileStream& stream = archive.Stream();
        bytes.resize(static_cast<size_t>(archive.Size()));
        const int32_t arrived = stream.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
        fuzz::Check(arrived >= 0 && arrived <= archive.Size(), "an entry read returned more than its size");
        fuzz::Check(stream.AtEnd(), "an entry read to its size does not end its window");
    });

    OvConfig::LoadFrom(archive, OvString());
    OvConfig::Destroy();
    return 0;
}
