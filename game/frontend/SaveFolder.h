#pragma once

#include "Engine/foundation/OvString.h"

// "My Games/Korvathane" in the player's documents folder, created when missing, without a trailing
// '/'. Empty when there is no documents folder or it cannot be created: save files are then
// neither read nor written.
OvString GetSaveFolder();
// The save folder joined with a file name; empty when there is no save folder.
OvString SaveFilePath(const char* fileName);
