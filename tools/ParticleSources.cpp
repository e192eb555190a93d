/*
 * Reads particle system and sprite texts and turns them into resource bytes or map records. Both
 * parsers work line by line, stop at the first bad line and report its number. The converters at
 * the end of the file read a source, parse it and pack the result: a sprite is painted pixel by
 * pixel and given its smaller levels, a system is written as one record. Systems placed on a map
 * take two steps that must run in order: `ReadMapParticleSources` loads and checks each text, then
 * `WriteMapParticleSystems` parses the stored text again and trusts it to be good.
 */
#include "tools/ParticleSources.h"

#include "Engine/render/OvDds.h"
#include "Engine/render/OvTexture.h"
#include "Engine/world/OvNewParticleSystem.h"
#include "tools/MapWriter.h"
#include "tools/MeshMaterialSources.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

using E = ParticleEmitterDesc;

// An emitter key: its first index and how many numbers it takes (a base and spread pair may give
// the base alone).
struct EmitterKey
{
    const char* name;
    // First slot in the emitter's values; the numbers of the key go into `count` slots in a row
    // from here.
    int32_t index;
    // The full count, spread included, so a pair has 2 even though its line may give one number.
    int32_t count;
    bool pair;
};

constexpr EmitterKey kEmitterKeys[] = {
    {"duration", E::kDuration, 1, false},        {"rate", E::kRate, 2, true},
    {"fadeIn", E::kFadeIn, 2, true},             {"hold", E::kHold, 2, true},
    {"fadeOut", E::kFadeOut, 2, true},           {"box", E::kSpawnBox, 3, false},
    {"direction", E::kDirection, 3, false},      {"directionSpread", E::kDirectionSpread, 3, false},
    {"speed", E::kSpeed, 2, true},               {"acceleration", E::kAcceleration, 3, false},
    {"rotation", E::kRotation, 2, true},         {"rotationSpeed", E::kRotationSpeed, 2, true},
    {"startSize", E::kStartSize, 2, true},       {"endSize", E::kEndSize, 2, true},
    {"startColour", E::kStartColour, 4, false},  {"endColour", E::kEndColour, 4, false},
};

// Strips carriage returns as well as blanks: sources are read in binary, so a file with Windows
// line ends leaves one at the end of each line.
std::string Trimmed(const std::string& text)
{
    const size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

// Every number of `value` (commas or blanks between them); false for anything else.
bool Numbers(const std::string& value, std::vector<float>& out)
{
    std::string spaced = value;
    std::replace(spaced.begin(), spaced.end(), ',', ' ');
    std::istringstream in(spaced);
    out.clear();
    std::string word;
    while (in >> word)
    {
        // `strtof` must use up the whole word, so "1x" fails, and the finite test turns away
        // "nan", "inf" and values too large for a float. An empty `value` passes with no numbers,
        // which leaves the count for the callers to check.
        char* end = nullptr;
        const float number = std::strtof(word.c_str(), &end);
        if (end == word.c_str() || *end != '\0' || !std::isfinite(number))
            return false;
        out.push_back(number);
    }
    return true;
}

// Handles the lines before the first "[emitter]". A field may already be changed when false comes
// back, but the parse ends there and reports the line.
bool ApplySystemKey(const std::string& key, const std::string& value, OvNewParticleSystem& system)
{
    if (key == "material")
    {
        system.materialName = value.c_str();
        return !value.empty();
    }
    std::vector<float> n;
    // Every key except "material" takes exactly one number.
    if (!Numbers(value, n) || n.size() != 1)
        return false;
    if (key == "radius")
        return (system.boundingRadiusSetting = n[0]) >= 0.0f;
    // Switches must be exactly 0 or 1; 0.5 or 2 makes the line fail. The comma expressions below
    // store the value only after this test has passed, then yield true.
    const bool flag = n[0] == 0.0f || n[0] == 1.0f;
    if (key == "stretch")
        return flag && ((system.flag1 = uint8_t(n[0])), true);
    if (key == "localSpace")
        return flag && ((system.localSpace = uint8_t(n[0])), true);
    // The range is tested before the cast, and a fraction is cut off: 12.7 is stored as 12.
    if (key == "maximum")
        return n[0] >= 0.0f && n[0] <= OvNewParticleSystem::kParticleLimit &&
               ((system.maximumParticles = int32_t(n[0])), true);
    if (key == "value2")
        return (system.value2 = int32_t(n[0])), true;
    return false;
}

// Looks the key up in `kEmitterKeys`, so a new key of the same kind needs only a new row there. A
// repeated key overwrites the earlier values.
bool ApplyEmitterKey(const std::string& key, const std::string& value, ParticleEmitterDesc& emitter)
{
    for (const EmitterKey& k : kEmitterKeys)
    {
        if (key != k.name)
            continue;
        std::vector<float> n;
        if (!Numbers(value, n))
            return false;
        // A base alone means no spread: "rate = 5" stores 5 and 0, replacing whatever spread the
        // emitter started with. Keys that are not pairs get no such filling, so "box = 1 2" fails
        // the count test.
        if (n.size() == 1 && k.pair)
            n.push_back(0.0f);
        if (int32_t(n.size()) != k.count)
            return false;
        std::copy(n.begin(), n.end(), &emitter[k.index]);
        return true;
    }
    return false;
}

bool ReadText(const std::filesystem::path& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

// Adds to `system` without resetting it, so callers pass a fresh one. There is no way back from an
// emitter to the system's keys: after the first "[emitter]" line a key such as "material" is
// looked up among the emitter keys and fails.
bool ParseParticleSource(const std::string& text, OvNewParticleSystem& system, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    // Null until the first "[emitter]" line, which is what selects the table of keys. It points
    // into `system.emitters` and is set again at each addition, so it is never used after a later
    // addition could have moved the elements.
    ParticleEmitterDesc* emitter = nullptr;
    for (int number = 1; std::getline(lines, line); ++number)
    {
        // The comment is cut before trimming, so a line with only a comment counts as empty. It
        // also means that no value, not even a material name, can contain ';' or '#'.
        line = Trimmed(line.substr(0, line.find_first_of(";#")));
        if (line.empty())
            continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        if (line == "[emitter]")
        {
            // The comma operator assigns the message and makes the whole return value false; the
            // other parsers here use the same form.
            if (system.emitters.Count() >= OvNewParticleSystem::kEmitterLimit)
                return error = where + "too many emitters", false;
            emitter = &system.emitters.PushBack(ParticleEmitterDesc());
            continue;
        }
        // Only the first '=' splits the line; later ones belong to the value.
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            return error = where + "no '='", false;
        const std::string key = Trimmed(line.substr(0, equals)), value = Trimmed(line.substr(equals + 1));
        const bool applied = emitter ? ApplyEmitterKey(key, value, *emitter) : ApplySystemKey(key, value, system);
        if (!applied)
            return error = where + "cannot read \"" + key + "\"" + (emitter ? " of an emitter" : ""), false;
    }
    return true;
}

// ---- Sprites -----------------------------------------------------------------------------------

bool ParseParticleSprite(const std::string& text, ParticleSprite& sprite, std::string& error)
{
    // Starts from the defaults, so keys that are left out keep them and an empty text gives a
    // white, soft sprite of 64 pixels.
    sprite = ParticleSprite();
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number)
    {
        std::istringstream in(line.substr(0, line.find('#')));
        std::string key;
        if (!(in >> key))
            continue;
        // Stays false for a key that matches no branch, so unknown keys and bad values share one
        // error path. The size test uses the single set bit of a power of two: 64 & 63 is 0, while
        // 48 & 47 is 32 and fails.
        bool ok = false;
        if (key == "size")
            ok = (in >> sprite.size) && sprite.size >= 4 && sprite.size <= 256 && (sprite.size & (sprite.size - 1)) == 0;
        else if (key == "shape")
            ok = (in >> sprite.shape) &&
                 (sprite.shape == "soft" || sprite.shape == "ring" || sprite.shape == "spark" || sprite.shape == "smoke" ||
                  sprite.shape == "band");
        else if (key == "colour")
            ok = (in >> sprite.colour[0] >> sprite.colour[1] >> sprite.colour[2]) &&
                 std::all_of(sprite.colour, sprite.colour + 3, [](float c) { return c >= 0.0f && c <= 1.0f; });
        if (!ok)
            return error = "line " + std::to_string(number) + ": cannot read \"" + key + "\"", false;
    }
    return true;
}

// Only alpha varies from pixel to pixel; the colour is the same everywhere, even where alpha is 0.
// The colour must lie in 0 to 1, as the parser ensures, because it is converted to bytes without a
// clamp.
std::vector<uint8_t> ParticleSpritePixels(const ParticleSprite& sprite)
{
    const int32_t n = sprite.size;
    std::vector<uint8_t> pixels(size_t(n) * size_t(n) * 4);
    const float half = float(n) * 0.5f;
    for (int32_t y = 0; y < n; ++y)
        for (int32_t x = 0; x < n; ++x)
        {
            // Distance from the centre, 0 there and 1 at the edge's middle.
            const float dx = (float(x) + 0.5f - half) / half, dy = (float(y) + 0.5f - half) / half;
            // Exceeds 1 towards the corners, up to about 1.41, which is why the shapes cut
            // negative results off at 0. With "soft", r = 0.5 gives 0.25. "ring" peaks at r = 0.7
            // and fades out one sixth to either side, at about 0.53 and 0.87.
            const float r = std::sqrt(dx * dx + dy * dy);
            float alpha = 0.0f;
            if (sprite.shape == "soft")
                alpha = std::pow(std::max(0.0f, 1.0f - r), 2.0f);
            else if (sprite.shape == "band")
                alpha = std::pow(std::max(0.0f, 1.0f - std::abs(dx)), 1.5f);  // across u only: a ribbon
            else if (sprite.shape == "ring")
                alpha = std::max(0.0f, 1.0f - std::abs(r - 0.7f) * 6.0f);
            else if (sprite.shape == "spark")
                // A bright core with a streak along v, which the stretch direction lines up.
                alpha = std::max(0.0f, 1.0f - r * 2.0f) + std::max(0.0f, 1.0f - std::abs(dx) * 8.0f) * std::max(0.0f, 1.0f - std::abs(dy));
            else
            {
                // Smoke: blocks of 4 by 4 pixels share one hash of their position, and the
                // remainder 0 to 88 becomes a factor from 0.75 to 1. Nothing random is involved,
                // so a source gives the same picture each time.
                const uint32_t hash = uint32_t(x / 4) * 73856093u ^ uint32_t(y / 4) * 19349663u;
                const float grain = 0.75f + 0.25f * float(hash % 89u) / 88.0f;
                alpha = std::max(0.0f, 1.0f - r) * grain;
            }
            // The spark's core and streak are added and together reach nearly 2 at the centre;
            // without this limit the byte conversion would overflow.
            alpha = std::min(1.0f, alpha);
            uint8_t* out = &pixels[(size_t(y) * size_t(n) + size_t(x)) * 4];
            out[0] = uint8_t(sprite.colour[2] * 255.0f + 0.5f);
            out[1] = uint8_t(sprite.colour[1] * 255.0f + 0.5f);
            out[2] = uint8_t(sprite.colour[0] * 255.0f + 0.5f);
            out[3] = uint8_t(alpha * 255.0f + 0.5f);
        }
    return pixels;
}

namespace {

// Paints level 0, then builds the chain of smaller levels down to the count set in `image.levels`.
bool ConvertSprite(const ContentSource& source, std::vector<uint8_t>& bytes, std::string& error)
{
    std::string text;
    ParticleSprite sprite;
    if (!ReadText(source.path, text))
        return error = "cannot be read", false;
    if (!ParseParticleSprite(text, sprite, error))
        return false;
    OvDdsImage image;
    image.format = platform::gpu::Format::A8R8G8B8;
    image.width = image.height = sprite.size;
    image.levels = platform::gpu::FullMipCount(sprite.size, sprite.size);
    image.levelData.push_back(ParticleSpritePixels(sprite));
    while (int32_t(image.levelData.size()) < image.levels)
    {
        // The next level is always made from the one just stored, so `level - 1` gives the size of
        // the last entry in the list.
        const int32_t level = int32_t(image.levelData.size());
        image.levelData.push_back(OvResample32(image.levelData.back().data(), image.LevelWidth(level - 1),
                                               image.LevelHeight(level - 1), image.LevelWidth(level),
                                               image.LevelHeight(level)));
    }
    // A constant time instead of the source file's own, so the date of the file has no influence
    // on the output.
    const uint32_t fileTime[2] = {0, 0};
    if (!OvBuildTextureContainer(image, 0, fileTime, false, bytes))
        return error = "cannot be stored as a texture", false;
    return true;
}

// The system goes through a fresh object and comes out as the bare record. Name and placement are
// not set here, unlike for systems written into a map.
bool ConvertParticleSource(const ContentSource& source, std::vector<uint8_t>& bytes, std::string& error)
{
    std::string text;
    if (!ReadText(source.path, text))
        return error = "cannot be read", false;
    OvNewParticleSystem system;
    if (!ParseParticleSource(text, system, error))
        return false;
    return WriteRecordBytes(
        [&](OvFileStream& out) {
            system.WriteSystemRecord(out);
            return true;
        },
        bytes, error);
}

}  // namespace

// Fills `placed.text` for each system and stops at the first failure, naming the system concerned.
bool ReadMapParticleSources(const std::filesystem::path& contentDirectory, MapSource& source, std::string& error)
{
    for (MapParticleSystem& placed : source.particleSystems)
    {
        std::filesystem::path path = contentDirectory;
        std::string rest = placed.name;
        // The first two dots become directories and the rest stays whole: "Fx.Smoke.Big.v2" leads
        // to Fx/Smoke/Big.v2.psys. The extension is appended as text, so dots inside the name
        // survive.
        for (int part = 0; part < 2; ++part)
        {
            const size_t dot = rest.find('.');
            if (dot == std::string::npos)
                return error = "particles \"" + placed.name + "\" is not a Folder.Subfolder.Name", false;
            path /= rest.substr(0, dot);
            rest = rest.substr(dot + 1);
        }
        path /= rest + ".psys";
        // Parsed only to find errors while they can still be reported; the result is thrown away.
        OvNewParticleSystem check;
        std::string why;
        if (!ReadText(path, placed.text))
            return error = "particles \"" + placed.name + "\": " + path.string() + " cannot be read", false;
        if (!ParseParticleSource(placed.text, check, why))
            return error = "particles \"" + placed.name + "\": " + why, false;
    }
    return true;
}

// Needs `ReadMapParticleSources` to have succeeded on the same source, since a parse error here
// goes unnoticed.
void WriteMapParticleSystems(const MapSource& source, OvFileStream& out)
{
    for (const MapParticleSystem& placed : source.particleSystems)
    {
        OvNewParticleSystem system;
        std::string ignored;
        ParseParticleSource(placed.text, system, ignored);
        OvMatrix frame = CentreLineFrame(source, placed.t);
        // Moves the frame sideways along row 0 and upwards along row 1, leaving its rotation
        // alone. Both offsets are in units of the track's radius: `across` 0.5 with a radius of 20
        // moves it by 10.
        frame.SetTranslation(frame.Translation() + frame.Row(0) * (placed.across * source.radius) +
                             frame.Row(1) * (placed.up * source.radius));
        system.SetLocalMatrix(frame);
        system.name = placed.name.c_str();
        system.fromMap = 1;
        // The actor's kind goes in front of its record, and name, matrix and map mark must be set
        // before `Serialize` writes them.
        out.WriteInt32(ActorKind::kParticleSystem);
        system.Serialize(out);
    }
}

// Ties each source extension, written without its dot, to the resource type it produces and its
// converter.
void RegisterParticleConverters(ContentBuilder& builder)
{
    builder.Register({"psys", ResourceType::Particles, ConvertParticleSource});
    builder.Register({"sprite", ResourceType::Texture, ConvertSprite});
}
