#pragma once

// The package archive "Packages.dat": read-only resources behind a scrambled header and index of
// folders, subfolders and entries. The archive opens on first use and stays open; a failed open
// is retried by the next call. A damaged archive is traced and served as far as it is sound.

#include "Engine/foundation/OvHashMap.h"
#include "Engine/foundation/OvVirtualFileSystem.h"

#include <functional>
#include <memory>
#include <vector>

class OvDataFile final : public OvVirtualFileSystem {
public:
    // Offset of the index field in the header, and the header's size from version 1 on.
    static constexpr int64_t kIndexOffsetField = 4;
    static constexpr int64_t kHeaderSize = 12;

    struct ArchiveEntry {
        OvString name; // as stored, without extension
        ResourceType type = ResourceType::None;
        int64_t offset = 0;
        int32_t size = 0;
    };

    // The archive beside the executable.
    OvDataFile();
    // Any other archive (the content builder's list and unpack, tests).
    explicit OvDataFile(const OvString& archivePath);
    ~OvDataFile() override;
    OvDataFile(const OvDataFile&) = delete;
    OvDataFile& operator=(const OvDataFile&) = delete;

    bool Open();
    bool Reload();
    const ArchiveEntry* Lookup(const OvString& identifier, ResourceType type);
    bool IsOpen() const { return isOpen != 0; }
    int32_t Version() const { return version; }
    const OvString& Path() const { return path; }
    // Every entry with its folder's and subfolder's stored names, in the order of the listings.
    void ForEachEntry(const std::function<void(const OvString& folder, const OvString& subfolder, const ArchiveEntry& entry)>& visit);

    void ListFolders(OvStringList& out) override;
    void ListSubfolders(OvStringList& out, const OvString& folder, ResourceType type) override;
    void ListNames(OvStringList& out, const OvString& folder, const OvString& subfolder, ResourceType type) override;
    bool Exists(const OvString& identifier, ResourceType type) override;
    bool OpenRead(const OvString& identifier, ResourceType type) override;
    bool CloseRead() override { return true; } // the archive stays open
    bool OpenWrite(const OvString&, ResourceType, bool) override { return false; }
    bool CloseWrite() override { return false; }
    int64_t Size() override { return entrySize; }
    OvFileStream& Stream() override { return stream; }
    bool Delete(const OvString&, ResourceType) override { return false; }

private:
    struct ArchiveSubfolder {
        OvString name;
        OvHashMap<ArchiveEntry> children; // lower-cased "name.extension"
    };
    struct ArchiveFolder {
        OvString name;
        OvHashMap<ArchiveSubfolder*> children; // lower-cased name
        std::vector<std::unique_ptr<ArchiveSubfolder>> owned;
    };

    ArchiveFolder* FindFolder(const OvString& folder);
    ArchiveSubfolder* FindSubfolder(const OvString& folder, const OvString& subfolder);
    void DeleteIndex();
    void ReadIndex();
    bool ReadName(OvString& name);
    bool ReadCount(int32_t& count, int64_t smallestRecord, const char* what);
    void TraceCorrupt(const char* what);

    int32_t entrySize = 0;
    uint8_t isOpen = 0;
    OvFileStream stream;
    int32_t version = 0;
    int64_t indexOffset = 0;
    OvHashMap<ArchiveFolder*> folders; // lower-cased name
    std::vector<std::unique_ptr<ArchiveFolder>> ownedFolders;
    OvString path;
    bool besideExecutable = true;
};

// GetExeDirectory() + "/Packages.dat".
OvString DefaultArchivePath();
