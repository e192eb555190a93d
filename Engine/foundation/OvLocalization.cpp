/*
 * Loads the texts of the configured language from the configuration store and answers lookups by
 * key. Load fills two tables from one key prefix: the text map, and an array that says which
 * character stands in for another. Translate reads the map and adds to it on a miss, while
 * TranslateMapped sends that result through the array one character at a time.
 */
#include "Engine/foundation/OvLocalization.h"

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"

namespace
{
constexpr char kSubstitutionMarker[] = "+ CH - ";
constexpr int32_t kSubstitutionMarkerLength = sizeof kSubstitutionMarker - 1;
}  // namespace

// The new array is uninitialised, so the reset in the body must run before Substitute can read it.
OvLocalization::OvLocalization() : substitution(new uint32_t[kTableSize])
{
    ResetSubstitution();
}

OvLocalization::~OvLocalization() = default;

OvLocalization& OvLocalization::Instance()
{
    static OvLocalization localization;
    return localization;
}

void OvLocalization::ResetSubstitution()
{
    for (int32_t i = 0; i < kTableSize; ++i)
        substitution[i] = static_cast<uint32_t>(i);
}

void OvLocalization::Load()
{
    // Looked up at every load rather than kept: the record never moves, so this reads the same
    // live value, and a store that was rebuilt (tests) is never read through a stale pointer.
    const OvString& language = *OvConfig::GetString(OvString("build.Options.Language"), OvString());
    // A language of "German" gives the prefix "LocalizationGerman.Localization.".
    OvString prefix("Localization");
    prefix.Append(language).AppendText(".Localization.");

    OvStringList keys;
    OvConfig::ListKeys(prefix, keys);
    texts.Clear();
    for (OvString* key = keys.First(); key; key = keys.Next())
    {
        const OvString& text = *OvConfig::GetString(*key, OvString());
        texts.Insert(key->FieldFromEnd('.', 0), text);
    }

    ResetSubstitution();
    OvConfig::ListKeys(prefix.ConcatText(kSubstitutionMarker), keys);
    for (OvString* key = keys.First(); key; key = keys.Next())
    {
        const OvString entry = key->FieldFromEnd('.', 0);
        // The marker is 7 bytes, so "+ CH - e" has its character at index 7; an entry of 7 bytes
        // or fewer names no character.
        if (entry.Length() <= kSubstitutionMarkerLength)
            continue;
        const int32_t shownAs = entry.DecodeCodePoint(kSubstitutionMarkerLength);
        const OvString& replaced = *OvConfig::GetString(*key, OvString());
        for (int32_t i = 0; i < replaced.Length(); i = replaced.NextCodePointStart(i))
        {
            const int32_t codePoint = replaced.DecodeCodePoint(i);
            // Keeps the write inside the table: 65535 is the last index, and a negative decode
            // result is skipped too.
            if (codePoint >= 0 && codePoint < kTableSize)
                substitution[codePoint] = static_cast<uint32_t>(shownAs);
        }
    }
}

const OvString& OvLocalization::Translate(const OvString& key)
{
    if (OvString* text = texts.FindValue(key))
        return *text;
    OvDebugTrace("MISSING TRANSLATION: %s\n", key.Text());
    // Storing the key as its own text makes the next lookup succeed, which limits the trace to one
    // line per key.
    return *texts.Insert(key, key);
}

OvString OvLocalization::TranslateMapped(const OvString& key)
{
    const OvString& text = Translate(key);
    OvString mapped;
    for (int32_t i = 0; i < text.Length(); i = text.NextCodePointStart(i))
    {
        const int32_t codePoint = text.DecodeCodePoint(i);
        mapped.AppendCodePoint(static_cast<int32_t>(Substitute(static_cast<uint32_t>(codePoint))));
    }
    return mapped;
}
