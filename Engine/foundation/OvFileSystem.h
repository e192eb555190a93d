#pragma once

// The loose resource tree: the folder "Packages" beside the executable, one directory per folder,
// one per subfolder, and in it one file per name and type ("Config/Main/tuber.ini"). Read and
// written with '/' separators; the file opened is always the one the look-up found on disk, so a
// look-up whose letters differ in case opens the same file. Writes go to a temporary file that
// replaces the old one only when the write is closed.

#include "Engine/foundation/OvHashMap.h"
#include "Engine/foundation/OvVirtualFileSystem.h"

#include <memory>
#include <vector>

class OvFileSystem final : public OvVirtualFileSystem {
public:
    // The tree "Packages" beside the executable.
    OvFileSystem();
    // Any other root folder (the content builder's unpack, tests).
    explicit OvFileSystem(const OvString& rootDirectory);
    ~OvFileSystem() override;
    OvFileSystem(const OvFileSystem&) = delete;
    OvFileSystem& operator=(const OvFileSystem&) = delete;

    // Builds the maps of the tree once; a missing tree is not looked for again.
    void Scan();
    const OvString& Root() const { return root; }

    void ListFolders(OvStringList& out) override;
    void ListSubfolders(OvStringList& out, const OvString& folder, ResourceType type) override;
    void ListNames(OvStringList& out, const OvString& folder, const OvString& subfolder, ResourceType type) override;
    bool Exists(const OvString& identifier, ResourceType type) override;
    bool OpenRead(const OvString& identifier, ResourceType type) override;
    bool CloseRead() override;
    bool OpenWrite(const OvString& identifier, ResourceType type, bool overwrite) override;
    bool CloseWrite() override;
    int64_t Size() override { return stream.FileSize(); }
    OvFileStream& Stream() override { return stream; }
    bool Delete(const OvString& identifier, ResourceType type) override;

private:
    struct NameEntry {
        uint8_t hasType[kResourceTypeCount] = {};
        // The file found or created on disk for each type, so that the file opened is the one found.
        OvString fileName[kResourceTypeCount];
        OvString name; // the file name before its first dot, as found
        OvString lowerName;
    };
    struct LooseSubfolder {
        OvString name; // as found on disk
        OvString lowerName;
        OvHashMap<NameEntry*> children;
        std::vector<std::unique_ptr<NameEntry>> owned;
    };
    struct LooseFolder {
        OvString name;
        OvString lowerName;
        OvHashMap<LooseSubfolder*> children;
        std::vector<std::unique_ptr<LooseSubfolder>> owned;
    };
    struct Found {
        LooseFolder* folder = nullptr;
        LooseSubfolder* subfolder = nullptr;
        NameEntry* entry = nullptr;
    };

    Found Lookup(const OvString& identifier);
    NameEntry* LookupTyped(const OvString& identifier, ResourceType type);
    LooseFolder* FindFolder(const OvString& folder);
    LooseSubfolder* FindSubfolder(const OvString& folder, const OvString& subfolder);
    LooseFolder* AddFolder(const OvString& name);
    LooseSubfolder* AddSubfolder(LooseFolder& folder, const OvString& name);
    NameEntry* AddName(LooseSubfolder& subfolder, const OvString& name);
    void ScanSubfolder(LooseSubfolder& subfolder, const OvString& directory);
    OvString DirectoryOf(const LooseFolder& folder) const;
    OvString DirectoryOf(const LooseFolder& folder, const LooseSubfolder& subfolder) const;
    OvString PathOf(const Found& found, ResourceType type) const;
    void AbandonWrite();

    OvHashMap<LooseFolder*> folders; // lower-cased name
    std::vector<std::unique_ptr<LooseFolder>> ownedFolders;
    OvFileStream stream;
    uint8_t isWriting = 0;
    bool scanned = false;
    bool besideExecutable = true;
    OvString root;
    OvString writePath;     // the file a finished write replaces
    OvString temporaryPath; // where the write goes until then
};
