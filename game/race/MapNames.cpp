/*
 * Splits a map name into base name and variants, builds the localized title from both, and
 * separately reads a map's lap-time targets from text.
 */
#include "game/race/MapNames.h"

#include "game/race/RaceLinks.h"

#include <cmath>

namespace {

OvString CutBefore(const OvString& text, const char* marker)
{
    const int32_t at = text.Find(OvString(marker));
    return at < 0 ? text : text.Substring(0, at);
}

bool Holds(const OvString& text, const char* marker)
{
    return text.Find(OvString(marker)) >= 0;
}

}  // namespace

OvString MapBaseName(const OvString& mapName)
{
    // The bracket is cut first, then the direction: "Canyon_reverse (night)" becomes
    // "Canyon_reverse" and then "Canyon".
    return CutBefore(CutBefore(mapName, " ("), "_reverse");
}

MapVariants MapVariantFlags(const OvString& mapName)
{
    return {Holds(mapName, "(day)"), Holds(mapName, "(night)"), Holds(mapName, "_reverse")};
}

OvString MapDisplayName(const OvString& mapName)
{
    OvString text = TranslateText(OvString("Maps: ").Concat(MapBaseName(mapName)).ConcatText(": NAME"));
    text.AppendChar('\n');
    const MapVariants variants = MapVariantFlags(mapName);
    if (!variants.day && !variants.night && !variants.reverse)
        return text;
    // This slash opens the list and each part adds its own closing one, so night and reverse
    // together give "/night/reverse/" in translated words.
    text.AppendChar('/');
    const struct
    {
        bool set;
        const char* key;
    } parts[] = {{variants.day, "UI: day"}, {variants.night, "UI: night"}, {variants.reverse, "UI: reverse"}};
    for (const auto& part : parts)
        if (part.set)
            text.Append(TranslateText(OvString(part.key))).AppendChar('/');
    return text;
}

void ParseLapTimes(const OvString& text, float targets[5])
{
    for (int32_t i = 0; i < 5; ++i)
    {
        // NAN marks a field that could not be read, which leaves 0 usable as a real value. With
        // "60,,75" target 1 stays as it was.
        const float value = text.Field(',', i).ToFloat(NAN);
        if (!std::isnan(value))
            targets[i] = value;
    }
}
