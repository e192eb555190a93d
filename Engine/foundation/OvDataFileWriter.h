#pragma once

// Writes a package archive that OvDataFile reads: the scrambled header, every entry's bytes in the
// order they are added, then the index of folders, subfolders and entries in first-added order.
// The archive is written to a temporary file beside the target and renamed over it by Finish, so
// a failed build never leaves a half-written archive where the game looks for one.

#include "Engine/foundation/OvFileStream.h"
#include "Engine/foundation/OvResourceType.h"
#include "Engine/foundation/OvString.h"

#include <cstdint>
#include <string>
#include <vector>

class OvDataFileWriter {
public:
    static constexpr int32_t kVersion = 1;

    OvDataFileWriter() = default;
    ~OvDataFileWriter(); // an unfinished archive is abandoned
    OvDataFileWriter(const OvDataFileWriter&) = delete;
    OvDataFileWriter& operator=(const OvDataFileWriter&) = delete;

    bool Begin(const OvString& archivePath);
    // Names are stored as given. Refused (false, with Error() set): a name that is empty or holds
    // a dot, a folder or subfolder that differs from an earlier one only in case, and a second
    // entry of the same name and type in one subfolder (the reader would never serve it).
    bool AddEntry(const OvString& folder, const OvString& subfolder, const OvString& name, ResourceType type,
                  const void* bytes, int32_t size);
    bool Finish();
    void Abandon();

    const std::string& Error() const { return error; }
    int32_t EntryCount() const { return entryCount; }

private:
    struct Entry {
        OvString name;
        ResourceType type;
        int64_t offset;
        int32_t size;
    };
    struct Subfolder {
        OvString name;
        std::vector<Entry> entries;
    };
    struct Folder {
        OvString name;
        std::vector<Subfolder> subfolders;
    };

    bool Fail(std::string message);
    static bool CheckName(const OvString& name, const char* what, std::string& error);

    OvFileStream stream;
    OvString targetPath;
    OvString temporaryPath;
    std::vector<Folder> folders;
    int32_t entryCount = 0;
    bool writing = false;
    std::string error;
};
