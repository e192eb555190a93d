#pragma once

#include <cstdint>

#include "Engine/foundation/OvString.h"

class OvVirtualFileSystem;

// The value of one configuration key. Records never move or go away while the store lives, so
// the addresses the getters hand out stay valid until exit.
struct ConfigRecord
{
    uint8_t inFile = 0;  // read from an ini file
    OvString text;       // the value as written, or the string default
    uint8_t hasValue = 0;
    int32_t intValue = 0;
    uint8_t boolValue = 0;
    float floatValue = 0.0f;
};

// Every tunable of the engine and the game, by a key "<ini file>.<section>.<key>", read from the
// ini files of resource folder Config, subfolder Main. The store is created and filled on the
// first read of any key, which may come from a static constructor before main. Callers keep the
// returned pointer (often in a function-level static) and read through it every time.
//
// A key no file provides gets the default of the first getter that asks for it; a later getter
// of another type reads that type's never-set value (GetInt 5, then GetFloat 2.0 gives 0.0).
class OvConfig
{
public:
    static ConfigRecord* Find(const OvString& key, bool create);
    static ConfigRecord* Get(const OvString& key);

    static int32_t* GetInt(const OvString& key, int32_t defaultValue);
    static uint8_t* GetBool(const OvString& key, bool defaultValue);
    static float* GetFloat(const OvString& key, float defaultValue);
    static OvString* GetString(const OvString& key, const OvString& defaultValue);

    // Empties `out`, then appends every full key beginning with `prefix`, in map order.
    static void ListKeys(const OvString& prefix, OvStringList& out);

    // Empty name: every ini file of Config.Main except "debug" and "MapEditor". Otherwise the one
    // file "Config.Main." + name.
    static void Load(const OvString& fileName);
    // The same from a given file system instead of the current one (tools and tests).
    static void LoadFrom(OvVirtualFileSystem& fileSystem, const OvString& fileName);

    // Parses ini text as if it were the file `fileName` (the first part of its keys).
    static void LoadText(const OvString& fileName, const char* bytes, int32_t count);

    // For tests: while `missing` is set, every key beginning with `prefix` that a getter reads and
    // no ini file provides is appended to it once (the content tests check that every widget a
    // screen builds has its key). Null stops recording. The game never sets it.
    static void RecordMissingKeys(const OvString& prefix, OvStringList* missing);

    // Starts again from an empty store (tests). Pointers handed out before keep reading their old
    // values: the old records are freed only at exit.
    static void Destroy();

    // Appended to a key to look for an overriding variant first; empty in this game.
    static OvString variantSuffix;
};

// "build.Options.Version" (default "ver 1.0"), read on the first call and kept.
const OvString& GetBuildVersion();
