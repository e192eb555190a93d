/*
 * Builds save file paths; an empty folder is passed on, so no path at the root arises.
 */
#include "game/frontend/SaveFolder.h"

#include "platform/system/System.h"

OvString GetSaveFolder()
{
    return OvString(platform::system::SaveFolder("My Games/Korvathane").c_str());
}

OvString SaveFilePath(const char* fileName)
{
    OvString folder = GetSaveFolder();
    if (folder.IsEmpty())
        return folder;
    return folder.ConcatText("/").ConcatText(fileName);
}
