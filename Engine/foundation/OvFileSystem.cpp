/*
 * Serves resources from plain files laid out as root/folder/subfolder/file, addressed by a
 * three-part dotted identifier and a type. The disk is scanned once, on first need, into nested
 * maps with lower-cased keys; later calls work from those maps, which OpenWrite and Delete update.
 * Reads and writes share one stream, so a read that finds its file, or any delete, first completes
 * a write in progress. A write fills a temporary file, and CloseWrite renames it over the target,
 * so the old file stays in place until then.
 */
#include "Engine/foundation/OvFileSystem.h"

#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvExeDirectory.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Directories or plain files inside `directory`, sorted so that a scan gives the same maps on
// every machine; names that are empty or begin with '.' are not part of the tree.
std::vector<std::string> ListDirectory(const OvString& directory, bool wantDirectories)
{
    std::vector<std::string> names;
    std::error_code error;
    // The error-code forms do not throw: a directory that cannot be opened gives an empty list,
    // and an error on the way ends the list early.
    for (fs::directory_iterator it(directory.Text(), error), end; !error && it != end; it.increment(error)) {
        std::error_code kindError;
        const bool isDirectory = it->is_directory(kindError);
        if (kindError || (wantDirectories ? !isDirectory : !it->is_regular_file(kindError)))
            continue;
        std::string name = it->path().filename().string();
        if (!name.empty() && name[0] != '.')
            names.push_back(std::move(name));
    }
    // Plain byte order, so upper case sorts before lower case. ScanSubfolder depends on this order
    // when two files compete for the same name and type.
    std::sort(names.begin(), names.end());
    return names;
}

OvString FileNameOf(const OvString& name, ResourceType type)
{
    // Builds the file name for a resource that has no file yet; with type None the name gets no
    // extension.
    OvString fileName = name;
    if (type != ResourceType::None) {
        fileName.AppendChar('.');
        fileName.AppendText(ResourceExtension(type));
    }
    return fileName;
}

// A field that can name a directory or file of the tree: not empty and no separator in it.
bool IsPlainName(const OvString& field) { return !field.IsEmpty() && field.CountChar('/') == 0; }

} // namespace

OvFileSystem::OvFileSystem() = default;

// Clearing besideExecutable makes Scan use this root as given instead of replacing it with the
// Packages folder next to the executable.
OvFileSystem::OvFileSystem(const OvString& rootDirectory) : besideExecutable(false), root(rootDirectory) {}

OvFileSystem::~OvFileSystem()
{
    // An unfinished write is dropped, not completed, so a file it was meant to replace keeps its
    // old content.
    AbandonWrite();
    stream.Close();
    folders.Destroy();
}

// A node of the tree, keyed by its lower-cased name in its parent's map and owned by the parent.
template <typename Node>
static Node* AddNode(OvHashMap<Node*>& map, std::vector<std::unique_ptr<Node>>& owner, const OvString& name)
{
    auto node = std::make_unique<Node>();
    node->name = name;
    node->lowerName = name.ToLower();
    // The raw pointer is taken before ownership moves into the vector. It stays valid when the
    // vector grows, because only the unique_ptr moves and the node does not.
    Node* added = node.get();
    map.Insert(added->lowerName, added);
    owner.push_back(std::move(node));
    return added;
}

OvFileSystem::LooseFolder* OvFileSystem::AddFolder(const OvString& name) { return AddNode(folders, ownedFolders, name); }

OvFileSystem::LooseSubfolder* OvFileSystem::AddSubfolder(LooseFolder& folder, const OvString& name)
{
    return AddNode(folder.children, folder.owned, name);
}

OvFileSystem::NameEntry* OvFileSystem::AddName(LooseSubfolder& subfolder, const OvString& name)
{
    return AddNode(subfolder.children, subfolder.owned, name);
}

void OvFileSystem::Scan()
{
    // The disk is read once per object. Files that other programs add later are not noticed.
    if (scanned)
        return;
    scanned = true; // set first: a missing tree is not looked for again
    if (besideExecutable)
        root = GetExeDirectory().ConcatText("/Packages");
    std::error_code error;
    // Without a root directory the maps stay empty and lookups find nothing, yet OpenWrite can
    // still create the whole path.
    if (!fs::is_directory(root.Text(), error))
        return;

    for (const std::string& folderName : ListDirectory(root, true)) {
        LooseFolder* folder = AddFolder(folderName.c_str());
        // Only files exactly two directories below the root are collected; files lying directly in
        // the root or in a folder are ignored.
        for (const std::string& subfolderName : ListDirectory(DirectoryOf(*folder), true)) {
            LooseSubfolder* subfolder = AddSubfolder(*folder, subfolderName.c_str());
            ScanSubfolder(*subfolder, DirectoryOf(*folder, *subfolder));
        }
    }
}

void OvFileSystem::ScanSubfolder(LooseSubfolder& subfolder, const OvString& directory)
{
    for (const std::string& file : ListDirectory(directory, false)) {
        // base.extension[.anything]: the extension is the text between the first two dots.
        const OvString fileName(file.c_str());
        const OvString base = fileName.Field('.', 0);
        const OvString extension = fileName.Field('.', 1);
        const ResourceType type = ResourceTypeFromExtension(extension.Text());

        NameEntry* entry = nullptr;
        // Files that share a base name, compared without case, share one entry, which records each
        // type separately.
        if (!subfolder.children.Find(base.ToLower(), entry))
            entry = AddName(subfolder, base);
        const int32_t index = static_cast<int32_t>(type);
        // The first file in sorted order wins: of "Oak.abc.1" and "Oak.abc.2", both base "Oak" and
        // extension "abc", the entry keeps "Oak.abc.1".
        if (!entry->hasType[index]) {
            entry->hasType[index] = 1;
            // The full name is kept because base and type alone cannot restore its spelling or any
            // text after the second dot.
            entry->fileName[index] = fileName;
        }
    }
}

OvFileSystem::LooseFolder* OvFileSystem::FindFolder(const OvString& folderName)
{
    LooseFolder* folder = nullptr;
    return folders.Find(folderName.ToLower(), folder) ? folder : nullptr;
}

OvFileSystem::LooseSubfolder* OvFileSystem::FindSubfolder(const OvString& folderName, const OvString& subfolderName)
{
    LooseFolder* folder = FindFolder(folderName);
    LooseSubfolder* subfolder = nullptr;
    return folder != nullptr && folder->children.Find(subfolderName.ToLower(), subfolder) ? subfolder : nullptr;
}

// Resolves as many levels as exist and does not scan, so callers run Scan first. The result may be
// partial, and OpenWrite reads from the null pointers which levels it has to create.
OvFileSystem::Found OvFileSystem::Lookup(const OvString& identifier)
{
    Found found;
    found.folder = FindFolder(identifier.Field('.', 0));
    if (found.folder == nullptr || !found.folder->children.Find(identifier.Field('.', 1).ToLower(), found.subfolder))
        return found;
    found.subfolder->children.Find(identifier.Field('.', 2).ToLower(), found.entry);
    return found;
}

OvFileSystem::NameEntry* OvFileSystem::LookupTyped(const OvString& identifier, ResourceType type)
{
    // The type becomes an array index below, so it is checked before use.
    if (!IsValidResourceType(static_cast<int32_t>(type)))
        return nullptr;
    NameEntry* entry = Lookup(identifier).entry;
    // An entry alone is not enough: after Delete it can remain with no file of this type.
    return entry != nullptr && entry->hasType[static_cast<int32_t>(type)] ? entry : nullptr;
}

OvString OvFileSystem::DirectoryOf(const LooseFolder& folder) const
{
    OvString directory = root;
    directory.AppendChar('/');
    directory.Append(folder.name);
    return directory;
}

OvString OvFileSystem::DirectoryOf(const LooseFolder& folder, const LooseSubfolder& subfolder) const
{
    OvString directory = DirectoryOf(folder);
    directory.AppendChar('/');
    directory.Append(subfolder.name);
    return directory;
}

// Needs a complete lookup result whose entry has this type; callers check that first, since all
// three pointers are dereferenced.
OvString OvFileSystem::PathOf(const Found& found, ResourceType type) const
{
    OvString path = DirectoryOf(*found.folder, *found.subfolder);
    path.AppendChar('/');
    path.Append(found.entry->fileName[static_cast<int32_t>(type)]);
    return path;
}

void OvFileSystem::ListFolders(OvStringList& out)
{
    // The list is emptied before anything can fail, so an unknown folder or type in the listing
    // methods gives an empty list, never old contents.
    out.Clear();
    Scan();
    for (const auto& folder : folders)
        out.PushBack() = folder.value->name;
}

void OvFileSystem::ListSubfolders(OvStringList& out, const OvString& folderName, ResourceType type)
{
    out.Clear();
    Scan();
    LooseFolder* folder = FindFolder(folderName);
    if (folder == nullptr || !IsValidResourceType(static_cast<int32_t>(type)))
        return;
    for (const auto& subfolder : folder->children) {
        for (const auto& entry : subfolder.value->children) {
            if (entry.value->hasType[static_cast<int32_t>(type)]) {
                out.PushBack() = subfolder.value->name;
                // One matching entry is enough; going on would list the subfolder once per match.
                break;
            }
        }
    }
}

void OvFileSystem::ListNames(OvStringList& out, const OvString& folderName, const OvString& subfolderName, ResourceType type)
{
    out.Clear();
    Scan();
    LooseSubfolder* subfolder = FindSubfolder(folderName, subfolderName);
    if (subfolder == nullptr || !IsValidResourceType(static_cast<int32_t>(type)))
        return;
    for (const auto& entry : subfolder->children)
        if (entry.value->hasType[static_cast<int32_t>(type)])
            out.PushBack() = entry.value->name;
}

bool OvFileSystem::Exists(const OvString& identifier, ResourceType type)
{
    Scan();
    return LookupTyped(identifier, type) != nullptr;
}

bool OvFileSystem::OpenRead(const OvString& identifier, ResourceType type)
{
    Scan();
    if (LookupTyped(identifier, type) == nullptr) {
        OvDebugTrace("MISSING %s [%d]\n", identifier.Text(), static_cast<int>(type));
        return false;
    }
    if (isWriting)
        CloseWrite(); // one stream: opening another file completes the write
    // OpenWrite registers a new resource at once, so the one being written can be found here.
    // CloseWrite has already renamed it by now, and the read sees the new content.
    return stream.OpenRead(PathOf(Lookup(identifier), type), false);
}

bool OvFileSystem::CloseRead()
{
    // Closing the one stream completes a write in progress.
    if (isWriting)
        CloseWrite();
    stream.Close();
    return true;
}

bool OvFileSystem::OpenWrite(const OvString& identifier, ResourceType type, bool overwrite)
{
    // A second write is refused while one is open, unlike OpenRead and Delete, which complete the
    // open one.
    if (isWriting || !IsValidResourceType(static_cast<int32_t>(type)))
        return false;
    Scan();
    // This ends any open read, even if the write is then refused because the file exists.
    stream.Close();

    Found found = Lookup(identifier);
    const bool exists = found.entry != nullptr && found.entry->hasType[static_cast<int32_t>(type)];
    if (exists && !overwrite)
        return false;

    // New names take the identifier's spelling; existing ones keep the spelling found on disk.
    const OvString folderName = found.folder ? found.folder->name : identifier.Field('.', 0);
    // For example, the identifier "trees.oak.Big" written where "Trees/Oak" exists goes into
    // "Trees/Oak", not into a second pair of directories.
    const OvString subfolderName = found.subfolder ? found.subfolder->name : identifier.Field('.', 1);
    const OvString name = found.entry ? found.entry->name : identifier.Field('.', 2);
    // A '/' inside a part would place the file deeper than the two directory levels that Scan
    // visits.
    if (!IsPlainName(folderName) || !IsPlainName(subfolderName) || !IsPlainName(name)) {
        OvDebugTrace("INVALID RESOURCE NAME: %s\n", identifier.Text());
        return false;
    }

    OvString directory = root;
    directory.AppendChar('/');
    directory.Append(folderName);
    directory.AppendChar('/');
    directory.Append(subfolderName);
    std::error_code error;
    // The error is not examined here; if the directory is missing, opening the temporary file
    // below fails and reports it.
    fs::create_directories(directory.Text(), error);

    // An existing file keeps its full name, so "Oak.abc.1" is replaced under that name instead of
    // gaining a neighbour "Oak.abc".
    const OvString fileName = exists ? found.entry->fileName[static_cast<int32_t>(type)] : FileNameOf(name, type);
    writePath = directory.ConcatText("/").Concat(fileName);
    // The leading dot makes ListDirectory skip a leftover temporary file. Placing it in the
    // target's own directory keeps the rename within one file system.
    temporaryPath = directory.ConcatText("/.").Concat(fileName).ConcatText(".writing");
    if (!stream.OpenWrite(temporaryPath)) {
        OvDebugTrace("CANNOT WRITE %s\n", temporaryPath.Text());
        stream.Close();
        return false;
    }
    isWriting = 1;

    if (!exists) {
        // The disk is not scanned again, so missing nodes are added by hand, parents first,
        // because each child is stored in its parent.
        if (found.folder == nullptr)
            found.folder = AddFolder(folderName);
        if (found.subfolder == nullptr)
            found.subfolder = AddSubfolder(*found.folder, subfolderName);
        if (found.entry == nullptr)
            found.entry = AddName(*found.subfolder, name);
        found.entry->hasType[static_cast<int32_t>(type)] = 1;
        found.entry->fileName[static_cast<int32_t>(type)] = fileName;
    }
    return true;
}

bool OvFileSystem::CloseWrite()
{
    if (!isWriting)
        return false;
    // Closing comes before the rename because it hands the C library's buffered bytes to the
    // temporary file.
    stream.Close();
    isWriting = 0;
    // The old file is replaced only by a complete new one.
    std::error_code error;
    // The rename replaces an existing target. If it fails, the target is left alone and the
    // temporary file is removed.
    fs::rename(temporaryPath.Text(), writePath.Text(), error);
    if (error) {
        OvDebugTrace("CANNOT REPLACE %s: %s\n", writePath.Text(), error.message().c_str());
        fs::remove(temporaryPath.Text(), error);
        return false;
    }
    return true;
}

void OvFileSystem::AbandonWrite()
{
    if (!isWriting)
        return;
    stream.Close();
    isWriting = 0;
    std::error_code error;
    fs::remove(temporaryPath.Text(), error);
}

bool OvFileSystem::Delete(const OvString& identifier, ResourceType type)
{
    Scan();
    // Completing the write first means that deleting the resource being written removes its
    // finished file.
    if (isWriting)
        CloseWrite();
    // The file to delete may be the one open for reading, and some platforms refuse to remove an
    // open file.
    stream.Close();
    if (LookupTyped(identifier, type) == nullptr)
        return false;
    const Found found = Lookup(identifier);
    std::error_code error;
    if (!fs::remove(PathOf(found, type).Text(), error))
        return false;
    // The flag is cleared only once the file is gone. The old fileName may stay, since it is used
    // only while the flag is set and OpenWrite sets both again.
    found.entry->hasType[static_cast<int32_t>(type)] = 0; // the name stays for its other types
    return true;
}
