#pragma once

#include "Engine/foundation/OvHashMap.h"
#include "Engine/foundation/OvString.h"

// A static object whose constructor uses strings, lists and maps, as the configuration's first
// read does.
struct StaticUse
{
    StaticUse();
    OvString name;
    OvString lastField;
    OvStringList names;
    OvStringMap settings;
};
const StaticUse& TheStaticUse();
