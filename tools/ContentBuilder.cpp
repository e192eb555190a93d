/*
 * Packs a content folder into an archive, and lists or unpacks an archive. Build lets Collect
 * gather the sources in sorted order, checks the required identifiers, then sends each source
 * through Convert and adds the results to the writer. Most problems only clear a flag, so one run
 * can report many of them, and the flag decides at the end whether the archive is finished or
 * abandoned. ListArchive and UnpackArchive need no builder and read the archive through the
 * engine's own classes.
 */
#include "tools/ContentBuilder.h"

#include "Engine/foundation/OvDataFile.h"
#include "Engine/foundation/OvDataFileWriter.h"
#include "Engine/foundation/OvFileSystem.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Judges the last part of the path alone; what lies inside a hidden folder is left out because
// Collect does not descend into it.
bool IsHidden(const fs::path& path) { return path.filename().string().starts_with('.'); }

// An empty file is no error and gives empty bytes.
bool ReadSource(const fs::path& path, std::vector<uint8_t>& bytes, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reaching the end of the file is normal; only bad() tells a failed read from a finished one.
    if (in.bad()) {
        error = "cannot be read";
        return false;
    }
    return true;
}

OvString Identifier(const OvString& folder, const OvString& subfolder, const OvString& name)
{
    OvString identifier = folder;
    identifier.AppendChar('.');
    identifier.Append(subfolder);
    identifier.AppendChar('.');
    identifier.Append(name);
    return identifier;
}

// The sizes are compared first because std::equal takes its length from the first text alone. The
// casts are needed since tolower is undefined for negative char values.
bool SameText(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

ContentBuilder::ContentBuilder() { RegisterContentConverters(*this); }

void ContentBuilder::Require(std::string identifier) { required.push_back(std::move(identifier)); }

// Keeps at most one converter for an extension, which lets Convert stop at its first match.
// Extensions are compared with case.
void ContentBuilder::Register(ContentConverter converter)
{
    auto same = [&](const ContentConverter& other) { return other.sourceExtension == converter.sourceExtension; };
    // Has to come before the move below, because the predicate still reads the extension from the
    // new converter.
    converters.erase(std::remove_if(converters.begin(), converters.end(), same), converters.end());
    converters.push_back(std::move(converter));
}

// Goes on past misplaced items so that each is logged, and returns false at the end. The list is
// then still filled, and Build converts it to find further problems.
bool ContentBuilder::Collect(const fs::path& contentDirectory, std::vector<ContentSource>& sources, std::ostream& log) const
{
    std::error_code error;
    if (!fs::is_directory(contentDirectory, error)) {
        log << contentDirectory.string() << ": no content folder\n";
        return false;
    }
    bool sound = true;
    for (fs::recursive_directory_iterator it(contentDirectory, error), end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        // Kept apart from the loop's own error code, so that an item whose kind cannot be read is
        // logged as misplaced and does not end the walk.
        std::error_code kindError;
        const bool isDirectory = it->is_directory(kindError);
        // Comes before the depth test, so hidden files are skipped at any level without being
        // reported.
        if (IsHidden(path)) {
            if (isDirectory)
                it.disable_recursion_pending();
            continue;
        }
        const int depth = it.depth(); // 0 folder, 1 subfolder, 2 resource
        if (isDirectory && depth < 2)
            continue;
        if (isDirectory || depth != 2 || !it->is_regular_file(kindError)) {
            log << path.string() << ": resources lie in <Folder>/<Subfolder>/<Name>.<extension>\n";
            // A folder this deep is reported once; descending would report its contents one by one
            // as well.
            if (isDirectory)
                it.disable_recursion_pending();
            sound = false;
            continue;
        }
        const std::string fileName = path.filename().string();
        // Splits at the first dot: "Red.skin.ini" becomes the name "Red" with the extension
        // "skin.ini". Without a dot the whole file name is the name and the extension is empty.
        const size_t dot = fileName.find('.');
        ContentSource source;
        source.path = path;
        source.subfolder = path.parent_path().filename().string();
        source.folder = path.parent_path().parent_path().filename().string();
        source.name = fileName.substr(0, dot);
        source.extension = dot == std::string::npos ? std::string() : fileName.substr(dot + 1);
        sources.push_back(std::move(source));
    }
    // Set when the walk could not start or could not go on; the list is then incomplete, so the
    // build has to fail.
    if (error) {
        log << contentDirectory.string() << ": " << error.message() << "\n";
        return false;
    }
    // Sorted, so that the same sources always give the same archive.
    std::sort(sources.begin(), sources.end(), [](const ContentSource& a, const ContentSource& b) { return a.path < b.path; });
    return sound;
}

// A registered converter goes before the plain resource type, so an extension that is itself a
// type's can still be checked or transformed. On failure the bytes and extras may be half filled
// and must not be used.
bool ContentBuilder::Convert(const ContentSource& source, ResourceType& type, std::vector<uint8_t>& bytes,
                             std::vector<ContentExtra>& extras, std::ostream& log) const
{
    std::string error;
    for (const ContentConverter& converter : converters) {
        if (converter.sourceExtension != source.extension)
            continue;
        // None tells Build to write no entry under the source's own name. The converter still runs
        // for such a source, and must succeed before its extras are made.
        type = converter.extrasOnly ? ResourceType::None : converter.type;
        if (converter.convert(source, bytes, error) && (!converter.extras || converter.extras(source, extras, error)))
            return true;
        log << source.path.string() << ": " << error << "\n";
        return false;
    }
    type = ResourceTypeFromExtension(source.extension.c_str());
    if (type == ResourceType::None) {
        log << source.path.string() << ": no resource type or converter for the extension \"" << source.extension << "\"\n";
        return false;
    }
    if (!ReadSource(source.path, bytes, error)) {
        log << source.path.string() << ": " << error << "\n";
        return false;
    }
    return true;
}

bool ContentBuilder::Build(const fs::path& contentDirectory, const fs::path& archivePath, std::ostream& log)
{
    std::vector<ContentSource> sources;
    bool sound = Collect(contentDirectory, sources, log);
    // Compared with the names of the sources, whatever their extension; a resource made only as an
    // extra does not count as present.
    for (const std::string& identifier : required) {
        const bool present = std::any_of(sources.begin(), sources.end(), [&](const ContentSource& source) {
            return SameText(source.folder + '.' + source.subfolder + '.' + source.name, identifier);
        });
        if (!present) {
            log << contentDirectory.string() << ": " << identifier << " is missing\n";
            sound = false;
        }
    }

    OvDataFileWriter writer;
    if (!writer.Begin(archivePath.string().c_str())) {
        log << writer.Error() << "\n";
        return false;
    }
    std::vector<uint8_t> bytes;
    std::vector<ContentExtra> extras;
    // Stores one entry, either a source's own or an extra. The source is passed along only so that
    // messages can name its file.
    auto add = [&](const ContentSource& source, const std::string& folder, const std::string& subfolder,
                   const std::string& name, ResourceType type, const std::vector<uint8_t>& entry) {
        // Entry sizes are signed 32-bit numbers, so the size is tested before the cast, which
        // would otherwise change it.
        if (entry.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
            log << source.path.string() << ": larger than an archive entry can be\n";
            sound = false;
        } else if (!writer.AddEntry(folder.c_str(), subfolder.c_str(), name.c_str(), type, entry.data(),
                                    static_cast<int32_t>(entry.size()))) {
            log << source.path.string() << ": " << writer.Error() << "\n";
            sound = false;
        }
    };
    for (const ContentSource& source : sources) {
        ResourceType type = ResourceType::None;
        // Both buffers are shared by all rounds; extras left from the source before would be
        // packed a second time.
        bytes.clear();
        extras.clear();
        if (!Convert(source, type, bytes, extras, log)) {
            sound = false;
            continue;
        }
        if (type != ResourceType::None)
            add(source, source.folder, source.subfolder, source.name, type, bytes);
        for (const ContentExtra& extra : extras)
            add(source, extra.folder, extra.subfolder, extra.name, extra.type, extra.bytes);
    }
    // Decided only after the whole loop, when every source has had its chance to report a problem.
    if (!sound) {
        writer.Abandon();
        log << archivePath.string() << ": not written\n";
        return false;
    }
    if (!writer.Finish()) {
        log << writer.Error() << "\n";
        return false;
    }
    return true;
}

bool ListArchive(const fs::path& archivePath, std::ostream& out, std::ostream& log)
{
    OvDataFile archive(archivePath.string().c_str());
    if (!archive.Open()) {
        log << archivePath.string() << ": cannot be opened\n";
        return false;
    }
    archive.ForEachEntry([&](const OvString& folder, const OvString& subfolder, const OvDataFile::ArchiveEntry& entry) {
        out << Identifier(folder, subfolder, entry.name).Text() << '.' << ResourceExtension(entry.type) << ' ' << entry.size
            << '\n';
    });
    return true;
}

// Copies entry by entry and carries on after a failure, so the result may be false although other
// files were written.
bool UnpackArchive(const fs::path& archivePath, const fs::path& directory, std::ostream& log)
{
    OvDataFile archive(archivePath.string().c_str());
    if (!archive.Open()) {
        log << archivePath.string() << ": cannot be opened\n";
        return false;
    }
    OvFileSystem tree(directory.string().c_str());
    bool sound = true;
    std::vector<uint8_t> bytes;
    archive.ForEachEntry([&](const OvString& folder, const OvString& subfolder, const OvDataFile::ArchiveEntry& entry) {
        const OvString identifier = Identifier(folder, subfolder, entry.name);
        // A name with a dot in it cannot be looked up by the game either.
        const bool plain = folder.CountChar('.') == 0 && subfolder.CountChar('.') == 0 && entry.name.CountChar('.') == 0;
        // The order matters: the loose file is opened for writing only once the archive entry has
        // been opened, so an entry that cannot be read does not touch a file already there.
        if (!plain || !archive.OpenRead(identifier, entry.type) || !tree.OpenWrite(identifier, entry.type, true)) {
            log << identifier.Text() << '.' << ResourceExtension(entry.type) << ": not unpacked\n";
            sound = false;
            // Leaves only this call of the lambda; the walk goes on with the next entry.
            return;
        }
        bytes.resize(static_cast<size_t>(entry.size));
        archive.Stream().Read(bytes.data(), entry.size);
        tree.Stream().WriteBytes(bytes.data(), entry.size);
        // Flushed before closing so that a failed write shows up here and is logged against its
        // entry.
        if (!tree.Stream().Flush() || !tree.CloseWrite()) {
            log << identifier.Text() << ": cannot be written\n";
            sound = false;
        }
    });
    return sound;
}
