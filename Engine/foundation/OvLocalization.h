#pragma once

#include <cstdint>
#include <memory>

#include "Engine/foundation/OvHashMap.h"
#include "Engine/foundation/OvString.h"

// Turns the keys the game writes for every visible text ("UI: MAIN MENU", "MSG: WEAPON_ENABLED")
// into the texts of the configured language, and holds a character substitution table for
// screens whose font lacks some characters.
//
// The texts are section "Localization" of the ini file "Localization" + language, the language
// being "build.Options.Language". Two kinds of entries:
//   UI: MAIN MENU=Main menu        a text (UTF-8); only the part of a key after its last '.' is
//                                  stored, so a key holding a '.' is never found
//   + CH - e=éèê                   every character of the value is shown as the one after "+ CH - "
//
// Main thread only.
class OvLocalization
{
public:
    static constexpr int32_t kTableSize = 65536;  // code points 0 to 65535 take part in substitution

    OvLocalization();
    virtual ~OvLocalization();
    OvLocalization(const OvLocalization&) = delete;
    OvLocalization& operator=(const OvLocalization&) = delete;

    // The game's object, created on first use with no texts and an identity table.
    static OvLocalization& Instance();

    // Starts again from no texts and an identity table, then reads the configured language's
    // entries from the configuration store. References handed out before point at recycled
    // entries afterwards: callers keep texts only for the frame that shows them.
    void Load();

    // The text stored for `key`. A key without text is reported once to the debug trace and stored
    // as its own text, so it shows as itself; the reference stays valid until the next Load.
    const OvString& Translate(const OvString& key);

    // Whether a text is stored for `key` (a key once translated without text counts as stored).
    bool Has(const OvString& key) { return texts.FindValue(key) != nullptr; }

    // The translation with every character passed through the substitution table; broken UTF-8
    // bytes become '?', characters above U+FFFF pass unchanged.
    OvString TranslateMapped(const OvString& key);

    int32_t TextCount() const { return texts.Count(); }
    // The character shown in place of `codePoint` (itself outside the table).
    uint32_t Substitute(uint32_t codePoint) const
    {
        return codePoint < static_cast<uint32_t>(kTableSize) ? substitution[codePoint] : codePoint;
    }

private:
    void ResetSubstitution();

    OvStringMap texts;
    std::unique_ptr<uint32_t[]> substitution;
};
