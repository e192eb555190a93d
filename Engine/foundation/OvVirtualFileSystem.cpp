/*
 * Builds the keys that resources are stored under and hands out the process-wide file system.
 */
#include "Engine/foundation/OvVirtualFileSystem.h"

#include "Engine/foundation/OvDataFile.h"
#include "Engine/foundation/OvFileSystem.h"

#include <memory>

OvString ResourceEntryKey(const OvString& name, ResourceType type)
{
    // Only the name is lower-cased; the extension goes in as ResourceExtension gives it.
    OvString key = name.ToLower();
    key.AppendChar('.');
    key.AppendText(ResourceExtension(type));
    return key;
}

OvVirtualFileSystem* GetFileSystem()
{
    // Created on first use (possibly from a static constructor) and deleted at exit.
    struct FileSystems {
        std::unique_ptr<OvFileSystem> looseTree = std::make_unique<OvFileSystem>();
        // Declared last, so the archive is destroyed before the loose tree.
        std::unique_ptr<OvDataFile> archive = std::make_unique<OvDataFile>();
    };
    static FileSystems fileSystems;
    return fileSystems.archive.get();
}
