#pragma once

// Reading a map file into a world a little at a time, so that a loading screen can draw between
// steps: the head (world version, the world's map header, the sky box) first, then one actor
// record per step until the file ends, then the end of the load (cloth bodies, the path network,
// the world's own completion). The world keeps the stream, the flags and the progress.
//
// File: "Maps/<name>.map" relative to the working folder, little-endian. i32 world version
// (0: no header and no sky box); from version 1 the world's header record and the sky box
// record; then until the end of the file: i32 actor kind, that kind's actor record.
//
// A file cut inside its head or inside a record, or an entry of a kind no factory makes, ends the
// load there with a trace; the actors read before it stay.

#include "Engine/foundation/OvString.h"

#include <cstdint>

class OvFileStream;
class OvSkyBox;
class OvWorld;

class OvMapLoading
{
public:
    static constexpr int32_t kWorldVersion = 1;

    // "Maps/" + name + ".map".
    static OvString MapPath(const OvString& mapName);

    // Opens the map and reads its head into the world and `skyBox`. False, changing nothing but the
    // flags and the progress, when the file cannot be opened. A load under way is dropped; the
    // actors it added stay.
    static bool BeginLoad(OvWorld& world, OvSkyBox& skyBox, const OvString& mapName);
    // Reads one actor entry. True while the load goes on and once the map is loaded; false when
    // no load is under way.
    static bool LoadStep(OvWorld& world);
    // Hands the map's header to the world; a missing file, or one of version 0, still reaches the
    // world, with a closed stream to read nothing from. False only for an empty name.
    static bool LoadHeader(OvWorld& world, const OvString& mapName);
    // Writes a header-only map file through a temporary file renamed over `path`. False for an
    // empty path or a file that cannot be written.
    static bool SaveHeader(OvWorld& world, const OvString& path);

    // One actor entry's record after its kind: made by the world's factory, read, adjusted by the
    // debug switches, shown to the world, then added or discarded. False, with a trace, when no
    // factory makes the kind or the record is cut short.
    static bool ReadActor(OvWorld& world, OvFileStream& stream, int32_t kind);

private:
    static void EndLoad(OvWorld& world);
};
