#pragma once

// One interface to every resource of the game, addressed by an identifier of three dot-separated
// names ("Shaders.Default.Standard": folder, subfolder, name) and a ResourceType. Only the first
// three fields take part in a look-up; names match without regard to ASCII case and listings give
// them as stored. A file system has one stream, so one resource is open at a time.

#include "Engine/foundation/OvFileStream.h"
#include "Engine/foundation/OvResourceType.h"
#include "Engine/foundation/OvString.h"

#include <cstdint>

class OvVirtualFileSystem {
public:
    virtual ~OvVirtualFileSystem() = default;

    // Each listing empties `out` first; lists come in the maps' iteration order.
    virtual void ListFolders(OvStringList& out) = 0;
    // The folder's subfolders that hold at least one resource of the type.
    virtual void ListSubfolders(OvStringList& out, const OvString& folder, ResourceType type) = 0;
    // The names, without extension, of the subfolder's resources of the type.
    virtual void ListNames(OvStringList& out, const OvString& folder, const OvString& subfolder, ResourceType type) = 0;
    virtual bool Exists(const OvString& identifier, ResourceType type) = 0;
    // On success Stream() stands at the start of the resource and AtEnd() turns true at its end.
    virtual bool OpenRead(const OvString& identifier, ResourceType type) = 0;
    virtual bool CloseRead() = 0;
    virtual bool OpenWrite(const OvString& identifier, ResourceType type, bool overwrite) = 0;
    virtual bool CloseWrite() = 0;
    // Size in bytes of the open resource.
    virtual int64_t Size() = 0;
    virtual OvFileStream& Stream() = 0;
    virtual bool Delete(const OvString& identifier, ResourceType type) = 0;
};

// The current file system: the package archive beside the executable. The loose "Packages" tree
// is created alongside it but never made current. Both live until exit.
OvVirtualFileSystem* GetFileSystem();

// Key of a resource inside its subfolder: the lower-cased name, a dot and the type's extension.
OvString ResourceEntryKey(const OvString& name, ResourceType type);
