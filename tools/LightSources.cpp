// Readable light sources (".lamp"): the light record a game object copies, such as the rockets'
// template lights. Lines "<key> <values>", '#' starting a comment:
//   kind 2            light mode
//   range 40          reach in units
//   colour 1 0.8 0.4 1
//   intensity 1.5
// Keys left out keep the engine's defaults.

#include <fstream>
#include <sstream>

#include "Engine/world/OvLight.h"
#include "tools/ContentBuilder.h"
#include "tools/MeshMaterialSources.h"
#include "tools/SourceLines.h"

namespace {

bool ParseLampSource(const std::string& text, OvLight& light, std::string& error)
{
    OvLightKeyFrame key;
    const bool read = ReadKeyLines(text, error, [&](const std::string& name, std::istringstream& in) {
        if (name == "kind")
            return static_cast<bool>(in >> light.lightKind);
        if (name == "range")
            return static_cast<bool>(in >> light.range) && light.range >= 0.0f;
        if (name == "colour")
            return static_cast<bool>(in >> key.diffuse[0] >> key.diffuse[1] >> key.diffuse[2] >> key.diffuse[3]);
        if (name == "intensity")
            return static_cast<bool>(in >> key.intensity);
        return false;
    });
    if (read)
        light.AddKeyFrame(key);
    return read;
}

bool ConvertLampSource(const ContentSource& source, std::vector<uint8_t>& bytes, std::string& error)
{
    std::ifstream file(source.path, std::ios::binary);
    if (!file)
        return error = "cannot be read", false;
    std::stringstream text;
    text << file.rdbuf();
    OvLight light;
    if (!ParseLampSource(text.str(), light, error))
        return false;
    return WriteRecordBytes(
        [&](OvFileStream& out) {
            light.WriteLightRecord(out);
            return true;
        },
        bytes, error);
}

}  // namespace

void RegisterLightConverter(ContentBuilder& builder) { builder.Register({"lamp", ResourceType::Light, ConvertLampSource}); }
