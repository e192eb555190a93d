#include "Engine/foundation/OvDataFileWriter.h"

#include "Engine/foundation/OvDataFile.h"

#include <filesystem>
#include <system_error>

namespace {

template <typename Named>
Named* FindByName(std::vector<Named>& items, const OvString& name, bool& caseClash)
{
    const OvString lower = name.ToLower();
    for (Named& item : items) {
        if (item.name == name)
            return &item;
        if (item.name.ToLower() == lower)
            caseClash = true;
    }
    return nullptr;
}

std::string Quoted(const OvString& text) { return std::string("\"") + text.Text() + "\""; }

} // namespace

OvDataFileWriter::~OvDataFileWriter() { Abandon(); }

bool OvDataFileWriter::Fail(std::string message)
{
    error = std::move(message);
    return false;
}

bool OvDataFileWriter::CheckName(const OvString& name, const char* what, std::string& error)
{
    if (name.IsEmpty() || name.CountChar('.') != 0 || name.Length() > 65535) {
        error = std::string(what) + " name " + Quoted(name) + " must be non-empty and hold no dot";
        return false;
    }
    return true;
}

bool OvDataFileWriter::Begin(const OvString& archivePath)
{
    Abandon();
    folders.clear();
    entryCount = 0;
    error.clear();
    targetPath = archivePath;
    temporaryPath = archivePath.ConcatText(".writing");
    stream.SetScrambled(true);
    if (!stream.OpenWrite(temporaryPath))
        return Fail("cannot create " + std::string(temporaryPath.Text()));
    writing = true;
    stream.WriteInt32(kVersion);
    stream.WriteInt64(0); // the index offset, patched by Finish
    return true;
}

bool OvDataFileWriter::AddEntry(const OvString& folderName, const OvString& subfolderName, const OvString& name,
                                ResourceType type, const void* bytes, int32_t size)
{
    if (!writing)
        return Fail("no archive is being written");
    if (!CheckName(folderName, "folder", error) || !CheckName(subfolderName, "subfolder", error) ||
        !CheckName(name, "resource", error))
        return false;
    if (!IsValidResourceType(static_cast<int32_t>(type)) || size < 0)
        return Fail("bad type or size for " + Quoted(name));

    bool caseClash = false;
    Folder* folder = FindByName(folders, folderName, caseClash);
    if (caseClash)
        return Fail("folder " + Quoted(folderName) + " differs from another only in case");
    if (folder == nullptr)
        folder = &folders.emplace_back(Folder{folderName, {}});
    Subfolder* subfolder = FindByName(folder->subfolders, subfolderName, caseClash);
    if (caseClash)
        return Fail("subfolder " + Quoted(subfolderName) + " differs from another only in case");
    if (subfolder == nullptr)
        subfolder = &folder->subfolders.emplace_back(Subfolder{subfolderName, {}});
    const OvString lower = name.ToLower();
    for (const Entry& entry : subfolder->entries)
        if (entry.type == type && entry.name.ToLower() == lower)
            return Fail("resource " + Quoted(name) + " of type " + ResourceExtension(type) + " is there twice in " +
                        folderName.Text() + "." + subfolderName.Text());

    subfolder->entries.push_back(Entry{name, type, stream.Tell(), size});
    stream.WriteBytes(bytes, size);
    ++entryCount;
    return true;
}

bool OvDataFileWriter::Finish()
{
    if (!writing)
        return Fail("no archive is being written");
    const int64_t indexOffset = stream.Tell();
    stream.WriteInt32(static_cast<int32_t>(folders.size()));
    for (const Folder& folder : folders) {
        stream.WriteString(folder.name);
        stream.WriteInt32(static_cast<int32_t>(folder.subfolders.size()));
        for (const Subfolder& subfolder : folder.subfolders) {
            stream.WriteString(subfolder.name);
            stream.WriteInt32(static_cast<int32_t>(subfolder.entries.size()));
            for (const Entry& entry : subfolder.entries) {
                stream.WriteString(entry.name);
                stream.WriteInt32(static_cast<int32_t>(entry.type));
                stream.WriteInt64(entry.offset);
                stream.WriteInt32(entry.size);
            }
        }
    }
    stream.Seek(OvDataFile::kIndexOffsetField, 0);
    stream.WriteInt64(indexOffset);
    const bool written = stream.Flush();
    stream.Close();
    writing = false;

    std::error_code renameError;
    if (written)
        std::filesystem::rename(temporaryPath.Text(), targetPath.Text(), renameError);
    if (!written || renameError) {
        std::filesystem::remove(temporaryPath.Text(), renameError);
        return Fail("cannot write " + std::string(targetPath.Text()));
    }
    return true;
}

void OvDataFileWriter::Abandon()
{
    if (!writing)
        return;
    stream.Close();
    writing = false;
    std::error_code removeError;
    std::filesystem::remove(temporaryPath.Text(), removeError);
}
