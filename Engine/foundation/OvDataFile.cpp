#include "Engine/foundation/OvDataFile.h"

#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvExeDirectory.h"

namespace {

// Smallest stored size of each index record: the counts of a damaged index are checked against
// the bytes left, so no stored count can make the reader allocate more than the file holds.
constexpr int64_t kSmallestFolderRecord = 2 + 4;        // empty name, subfolder count
constexpr int64_t kSmallestSubfolderRecord = 2 + 4;     // empty name, entry count
constexpr int64_t kEntryFieldsSize = 4 + 8 + 4;         // type, offset, size
constexpr int64_t kSmallestEntryRecord = 2 + kEntryFieldsSize;

} // namespace

OvString DefaultArchivePath() { return GetExeDirectory().ConcatText("/Packages.dat"); }

OvDataFile::OvDataFile() { stream.SetScrambled(true); }

OvDataFile::OvDataFile(const OvString& archivePath) : path(archivePath), besideExecutable(false)
{
    stream.SetScrambled(true);
}

OvDataFile::~OvDataFile()
{
    stream.Close();
    DeleteIndex();
}

bool OvDataFile::Open()
{
    if (isOpen)
        return true;
    if (besideExecutable)
        path = DefaultArchivePath();
    return Reload();
}

bool OvDataFile::Reload()
{
    isOpen = 0;
    if (path.IsEmpty())
        return false;
    stream.Close();
    if (!stream.OpenRead(path, false))
        return false;
    stream.SetScrambled(true); // before the first byte is read: the header is scrambled too
    DeleteIndex();

    const int64_t fileSize = stream.FileSize();
    version = stream.ReadInt32();
    indexOffset = 0;
    if (fileSize < 4) {
        TraceCorrupt("header too short for its version");
        version = 0;
    } else if (version >= 1) {
        indexOffset = stream.ReadInt64();
        if (fileSize < kHeaderSize)
            TraceCorrupt("header too short for its index offset");
        else if (indexOffset < kHeaderSize || indexOffset > fileSize)
            TraceCorrupt("index offset outside the file");
        else {
            stream.Seek(indexOffset, 0);
            ReadIndex();
        }
    }
    isOpen = 1;
    return true;
}

void OvDataFile::TraceCorrupt(const char* what) { OvDebugTrace("CORRUPT ARCHIVE %s: %s\n", path.Text(), what); }

bool OvDataFile::ReadCount(int32_t& count, int64_t smallestRecord, const char* what)
{
    if (stream.Remaining() < 4) {
        TraceCorrupt("index cut off before a count");
        return false;
    }
    count = stream.ReadInt32();
    if (count < 0 || count > stream.Remaining() / smallestRecord) {
        TraceCorrupt(what);
        return false;
    }
    return true;
}

bool OvDataFile::ReadName(OvString& name)
{
    if (!stream.ReadString(name)) {
        TraceCorrupt("name runs past the end of the file");
        return false;
    }
    return true;
}

void OvDataFile::ReadIndex()
{
    const int64_t fileSize = stream.WindowEnd(); // the whole file while the index is read
    int32_t folderCount = 0;
    if (!ReadCount(folderCount, kSmallestFolderRecord, "absurd folder count"))
        return;
    for (int32_t f = 0; f < folderCount; ++f) {
        auto folder = std::make_unique<ArchiveFolder>();
        if (!ReadName(folder->name))
            return;
        ArchiveFolder* folderPtr = folder.get();
        folders.Insert(folder->name.ToLower(), folderPtr);
        ownedFolders.push_back(std::move(folder));

        int32_t subfolderCount = 0;
        if (!ReadCount(subfolderCount, kSmallestSubfolderRecord, "absurd subfolder count"))
            return;
        for (int32_t s = 0; s < subfolderCount; ++s) {
            auto subfolder = std::make_unique<ArchiveSubfolder>();
            if (!ReadName(subfolder->name))
                return;
            ArchiveSubfolder* subfolderPtr = subfolder.get();
            folderPtr->children.Insert(subfolder->name.ToLower(), subfolderPtr);
            folderPtr->owned.push_back(std::move(subfolder));

            int32_t entryCount = 0;
            if (!ReadCount(entryCount, kSmallestEntryRecord, "absurd entry count"))
                return;
            for (int32_t e = 0; e < entryCount; ++e) {
                ArchiveEntry entry;
                if (!ReadName(entry.name))
                    return;
                if (stream.Remaining() < kEntryFieldsSize) {
                    TraceCorrupt("entry record cut off");
                    return;
                }
                const int32_t type = stream.ReadInt32();
                entry.offset = stream.ReadInt64();
                entry.size = stream.ReadInt32();
                // A bad entry is skipped, its neighbours stay readable.
                if (!IsValidResourceType(type)) {
                    TraceCorrupt("entry of unknown type skipped");
                    continue;
                }
                if (entry.offset < 0 || entry.size < 0 || entry.offset > fileSize - entry.size) {
                    TraceCorrupt("entry outside the file skipped");
                    continue;
                }
                entry.type = static_cast<ResourceType>(type);
                subfolderPtr->children.Insert(ResourceEntryKey(entry.name, entry.type), entry);
            }
        }
    }
}

void OvDataFile::DeleteIndex()
{
    folders.Destroy();
    ownedFolders.clear();
}

OvDataFile::ArchiveFolder* OvDataFile::FindFolder(const OvString& folderName)
{
    ArchiveFolder* folder = nullptr;
    return folders.Find(folderName.ToLower(), folder) ? folder : nullptr;
}

OvDataFile::ArchiveSubfolder* OvDataFile::FindSubfolder(const OvString& folderName, const OvString& subfolderName)
{
    ArchiveFolder* folder = FindFolder(folderName);
    ArchiveSubfolder* subfolder = nullptr;
    return folder != nullptr && folder->children.Find(subfolderName.ToLower(), subfolder) ? subfolder : nullptr;
}

const OvDataFile::ArchiveEntry* OvDataFile::Lookup(const OvString& identifier, ResourceType type)
{
    ArchiveSubfolder* subfolder = FindSubfolder(identifier.Field('.', 0), identifier.Field('.', 1));
    ArchiveEntry* entry = nullptr;
    if (subfolder == nullptr || !subfolder->children.FindValue(ResourceEntryKey(identifier.Field('.', 2), type), entry))
        return nullptr;
    return entry;
}

void OvDataFile::ListFolders(OvStringList& out)
{
    out.Clear();
    Open();
    for (const auto& folder : folders)
        out.PushBack() = folder.value->name;
}

void OvDataFile::ListSubfolders(OvStringList& out, const OvString& folderName, ResourceType type)
{
    out.Clear();
    Open();
    ArchiveFolder* folder = FindFolder(folderName);
    if (folder == nullptr)
        return;
    for (const auto& subfolder : folder->children) {
        for (const auto& entry : subfolder.value->children) {
            if (entry.value.type == type) {
                out.PushBack() = subfolder.value->name;
                break;
            }
        }
    }
}

void OvDataFile::ListNames(OvStringList& out, const OvString& folderName, const OvString& subfolderName, ResourceType type)
{
    out.Clear();
    Open();
    ArchiveSubfolder* subfolder = FindSubfolder(folderName, subfolderName);
    if (subfolder == nullptr)
        return;
    for (const auto& entry : subfolder->children)
        if (entry.value.type == type)
            out.PushBack() = entry.value.name;
}

void OvDataFile::ForEachEntry(
    const std::function<void(const OvString& folder, const OvString& subfolder, const ArchiveEntry& entry)>& visit)
{
    Open();
    for (const auto& folder : folders)
        for (const auto& subfolder : folder.value->children)
            for (const auto& entry : subfolder.value->children)
                visit(folder.value->name, subfolder.value->name, entry.value);
}

bool OvDataFile::Exists(const OvString& identifier, ResourceType type)
{
    Open();
    return Lookup(identifier, type) != nullptr;
}

bool OvDataFile::OpenRead(const OvString& identifier, ResourceType type)
{
    Open();
    const ArchiveEntry* entry = Lookup(identifier, type);
    if (entry == nullptr) {
        OvDebugTrace("MISSING %s [%d]\n", identifier.Text(), static_cast<int>(type));
        return false;
    }
    stream.Seek(entry->offset, 0);
    entrySize = entry->size;
    stream.SetWindowEnd(entry->offset + entry->size);
    return true;
}
