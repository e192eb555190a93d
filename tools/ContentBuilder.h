#pragma once

// The content builder: packs the sources under content/ into the package archive with the
// engine's own archive writer, and shows an archive as the game sees it (list, unpack).
//
// content/<Folder>/<Subfolder>/<Name>.<extension> becomes the resource Folder.Subfolder.Name,
// its names stored with the case of the files. A source whose extension is a resource type's
// ("ini", "texture", ...) is packed as it is; other extensions need a registered converter.

#include "Engine/foundation/OvResourceType.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

struct ContentSource {
    std::filesystem::path path;
    std::string folder;
    std::string subfolder;
    std::string name;      // the file name before its first dot
    std::string extension; // the text after the first dot
};

// Turns one source into the bytes of one resource; false with `error` set when it cannot.
using ContentConvert = std::function<bool(const ContentSource& source, std::vector<uint8_t>& bytes, std::string& error)>;

// A further resource that one source makes besides its own (a skin's piece map beside its image).
struct ContentExtra {
    std::string folder;
    std::string subfolder;
    std::string name;
    ResourceType type = ResourceType::None;
    std::vector<uint8_t> bytes;
};
using ContentConvertExtras =
    std::function<bool(const ContentSource& source, std::vector<ContentExtra>& extras, std::string& error)>;

struct ContentConverter {
    std::string sourceExtension;
    ResourceType type; // the resource the converter makes
    ContentConvert convert;
    ContentConvertExtras extras = nullptr; // run after `convert` succeeded, when set
    // The source stands for its extras alone: no resource of its own name is written.
    bool extrasOnly = false;
};

class ContentBuilder {
public:
    // Starts with the converters of RegisterContentConverters.
    ContentBuilder();

    // Replaces a converter registered before for the same source extension.
    void Register(ContentConverter converter);

    // A resource ("Folder.Subfolder.Name", any case) the content must hold: a build without it fails
    // naming it. For resources whose absence the game would hide behind a default.
    void Require(std::string identifier);

    // Packs every source under `contentDirectory`; files and folders whose names begin with '.'
    // are left out. Every problem is logged with its source file; with any problem nothing is
    // written and an archive already at `archivePath` stays as it was.
    bool Build(const std::filesystem::path& contentDirectory, const std::filesystem::path& archivePath, std::ostream& log);

private:
    bool Collect(const std::filesystem::path& contentDirectory, std::vector<ContentSource>& sources, std::ostream& log) const;
    bool Convert(const ContentSource& source, ResourceType& type, std::vector<uint8_t>& bytes,
                 std::vector<ContentExtra>& extras, std::ostream& log) const;

    std::vector<ContentConverter> converters;
    std::vector<std::string> required;
};

// Every converter the content needs; each kind of resource that needs one adds it here.
void RegisterContentConverters(ContentBuilder& builder);

// One line per entry, "Folder.Subfolder.Name.extension size", in the order of the game's listings.
bool ListArchive(const std::filesystem::path& archivePath, std::ostream& out, std::ostream& log);

// Writes every entry to a loose tree at `directory` (Folder/Subfolder/Name.extension), through the
// engine's loose file system, replacing files already there.
bool UnpackArchive(const std::filesystem::path& archivePath, const std::filesystem::path& directory, std::ostream& log);
