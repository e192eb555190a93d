#pragma once

// Map names carry their variants: " (day)" or " (night)" for the lighting and "_reverse" for the
// direction. The base name keys the map's localized texts.

#include "Engine/foundation/OvString.h"

struct MapVariants
{
    bool day = false;
    bool night = false;
    bool reverse = false;
};

// The name cut before its first " (", then before its first "_reverse".
OvString MapBaseName(const OvString& mapName);
MapVariants MapVariantFlags(const OvString& mapName);
// The localized "Maps: <base>: NAME", a line feed, then, with any variant, "/" and each variant's
// localized text followed by "/".
OvString MapDisplayName(const OvString& mapName);
// Comma-separated numbers into the five lap-time targets; an empty or unreadable field keeps
// the target's value.
void ParseLapTimes(const OvString& text, float targets[5]);
