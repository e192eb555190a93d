#include "game/frontend/COptionsSettings.h"

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvFileStream.h"
#include "game/frontend/SaveFolder.h"

namespace
{
// Reads the file's fields in order; a field the file does not reach keeps its value.
class OptionsReader
{
public:
    explicit OptionsReader(OvFileStream& stream) : stream(stream) {}

    template <class Field>
    void Read(Field& field)
    {
        Field value;
        if (stream.Remaining() >= static_cast<int64_t>(sizeof(Field)) &&
            stream.Read(&value, sizeof(Field)) == static_cast<int32_t>(sizeof(Field)))
            field = value;  // little-endian on disk and in memory on this platform
    }

private:
    OvFileStream& stream;
};
}  // namespace

COptionsSettings::COptionsSettings()
{
    // Half of each maximum, not the middle of the range.
    keyboardSensitivity = 0.5f * *OvConfig::GetFloat("game.Input.MaxKeyboardSensitivity", 2.0f);
    mouseSensitivity = 0.5f * *OvConfig::GetFloat("game.Input.MaxMouseSensitivity", 1.5f);
    joystickSensitivity = 0.5f * *OvConfig::GetFloat("game.Input.MaxJoystickSensitivity", 2.0f);
    joystickDeadzone = 0.5f * *OvConfig::GetFloat("game.Input.MaxJoystickDeadzone", 0.5f);
}

COptionsSettings& COptionsSettings::Get()
{
    static COptionsSettings options;
    return options;
}

void COptionsSettings::Load()
{
    OvString path = SaveFilePath("options.sav");
    if (!path.IsEmpty())
        LoadFrom(path);
}

bool COptionsSettings::LoadFrom(const OvString& path)
{
    OvFileStream stream;
    if (!stream.OpenRead(path))
        return false;
    int32_t version = 0;
    OptionsReader reader(stream);
    reader.Read(version);
    if (version < kFileVersion)
        return false;
    if (stream.FileSize() < kFileSize)
        OvDebugTrace("options.sav: %lld of %d bytes, the rest keeps its values\n",
                     static_cast<long long>(stream.FileSize()), kFileSize);
    reader.Read(width);
    reader.Read(height);
    reader.Read(textureQuality);
    reader.Read(reserved1);
    reader.Read(antialiasingType);
    reader.Read(antialiasingQuality);
    reader.Read(anisotropy);
    reader.Read(vsync);
    reader.Read(windowMode);
    reader.Read(effectQuality);
    reader.Read(shadows);
    reader.Read(motionBlur);
    reader.Read(specular);
    reader.Read(bumping);
    reader.Read(refraction);
    reader.Read(reflection);
    reader.Read(filmGrain);
    reader.Read(depthOfField);
    reader.Read(bloom);
    uint8_t skipped = 0;
    reader.Read(skipped);  // written from reserved2, never read back
    reader.Read(musicVolume);
    reader.Read(soundVolume);
    reader.Read(keyboardSensitivity);
    reader.Read(mouseSensitivity);
    reader.Read(joystickSensitivity);
    reader.Read(joystickDeadzone);
    // A damaged file must not leave the game without a window to open.
    if (width <= 0 || height <= 0)
    {
        OvDebugTrace("options.sav: display size %d x %d replaced by 800 x 600\n", width, height);
        width = 800;
        height = 600;
    }
    return true;
}
