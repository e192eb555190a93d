#include "game/frontend/COptionsSettings.h"

#include <array>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvFileStream.h"
#include "Engine/render/OvRenderDevice.h"
#include "game/frontend/SaveFile.h"
#include "game/frontend/SaveFolder.h"

namespace
{
// One sensitivity's slider range. The configuration is loaded before the options object is
// made, so the pointers see the content's values; they are taken once and kept.
struct SensitivityRange
{
    const float* minimum;
    const float* maximum;

    float Value(float position) const { return *minimum + position * (*maximum - *minimum); }
    float Position(float value) const
    {
        const float span = *maximum - *minimum;
        return span == 0.0f ? 0.0f : (value - *minimum) / span;  // an empty range has one position
    }
};

enum RangeId
{
    KeyboardRange,
    MouseRange,
    JoystickRange,
    DeadzoneRange,
};

const SensitivityRange& Range(RangeId id)
{
    struct RangeKeys
    {
        const char* minimumKey;
        float minimum;
        const char* maximumKey;
        float maximum;
    };
    static constexpr RangeKeys kKeys[] = {
        {"game.Input.MinKeyboardSensitivity", 0.05f, "game.Input.MaxKeyboardSensitivity", 2.0f},
        {"game.Input.MinMouseSensitivity", 0.5f, "game.Input.MaxMouseSensitivity", 1.5f},
        {"game.Input.MinJoystickSensitivity", 0.1f, "game.Input.MaxJoystickSensitivity", 2.0f},
        {"game.Input.MinJoystickDeadzone", 0.0f, "game.Input.MaxJoystickDeadzone", 0.5f},
    };
    static const std::array<SensitivityRange, 4> ranges = [] {
        std::array<SensitivityRange, 4> read{};
        for (size_t n = 0; n < read.size(); ++n)
            read[n] = {OvConfig::GetFloat(kKeys[n].minimumKey, kKeys[n].minimum),
                       OvConfig::GetFloat(kKeys[n].maximumKey, kKeys[n].maximum)};
        return read;
    }();
    return ranges[id];
}
}  // namespace

COptionsSettings::COptionsSettings()
{
    SetDefaultSensitivities();
}

COptionsSettings& COptionsSettings::Get()
{
    static COptionsSettings options;
    return options;
}

void COptionsSettings::SetDefaultSensitivities()
{
    // Half of each maximum, not the middle of the range.
    keyboardSensitivity = 0.5f * *Range(KeyboardRange).maximum;
    mouseSensitivity = 0.5f * *Range(MouseRange).maximum;
    joystickSensitivity = 0.5f * *Range(JoystickRange).maximum;
    joystickDeadzone = 0.5f * *Range(DeadzoneRange).maximum;
}

float COptionsSettings::GetKeyboardSensitivitySlider() const
{
    return Range(KeyboardRange).Position(keyboardSensitivity);
}

float COptionsSettings::GetMouseSensitivitySlider() const
{
    return Range(MouseRange).Position(mouseSensitivity);
}

float COptionsSettings::GetJoystickSensitivitySlider() const
{
    return Range(JoystickRange).Position(joystickSensitivity);
}

float COptionsSettings::GetJoystickDeadzoneSlider() const
{
    return Range(DeadzoneRange).Position(joystickDeadzone);
}

void COptionsSettings::SetKeyboardSensitivitySlider(float position)
{
    keyboardSensitivity = Range(KeyboardRange).Value(position);
}

void COptionsSettings::SetMouseSensitivitySlider(float position)
{
    mouseSensitivity = Range(MouseRange).Value(position);
}

void COptionsSettings::SetJoystickSensitivitySlider(float position)
{
    joystickSensitivity = Range(JoystickRange).Value(position);
}

void COptionsSettings::SetJoystickDeadzoneSlider(float position)
{
    joystickDeadzone = Range(DeadzoneRange).Value(position);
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
    {
        OvDebugTrace("options.sav: %s not readable, defaults kept\n", path.Text());
        return false;
    }
    CSaveFileReader reader(stream);
    int32_t version = 0;
    if (!reader.ReadInt32(version) || version < kFileVersion)
    {
        OvDebugTrace("options.sav: version %d of %s is too old, defaults kept\n", version, path.Text());
        return false;
    }
    // A read past the end leaves its field alone, so a short file keeps the rest as it was.
    reader.ReadInt32(width);
    reader.ReadInt32(height);
    reader.ReadInt32(textureQuality);
    reader.ReadInt32(reserved1);
    reader.ReadInt32(antialiasingType);
    reader.ReadInt32(antialiasingQuality);
    reader.ReadInt32(anisotropy);
    reader.ReadU8(vsync);
    reader.ReadInt32(windowMode);
    reader.ReadInt32(effectQuality);
    reader.ReadU8(shadows);
    reader.ReadInt32(motionBlur);
    reader.ReadU8(specular);
    reader.ReadU8(bumping);
    reader.ReadU8(refraction);
    reader.ReadInt32(reflection);
    reader.ReadU8(filmGrain);
    reader.ReadU8(depthOfField);
    reader.ReadInt32(bloom);
    uint8_t skipped = 0;
    reader.ReadU8(skipped);  // written from reserved2, never read back
    reader.ReadFloat(musicVolume);
    reader.ReadFloat(soundVolume);
    reader.ReadFloat(keyboardSensitivity);
    reader.ReadFloat(mouseSensitivity);
    reader.ReadFloat(joystickSensitivity);
    reader.ReadFloat(joystickDeadzone);
    if (reader.WasCut())
        OvDebugTrace("options.sav: %lld of %d bytes, the rest keeps its values\n",
                     static_cast<long long>(stream.FileSize()), kFileSize);
    // A damaged file must not leave the game without a window to open.
    if (width <= 0 || height <= 0)
    {
        OvDebugTrace("options.sav: display size %d x %d replaced by 800 x 600\n", width, height);
        width = 800;
        height = 600;
    }
    return true;
}

bool COptionsSettings::Save() const
{
    OvString path = SaveFilePath("options.sav");
    return !path.IsEmpty() && SaveTo(path);
}

bool COptionsSettings::SaveTo(const OvString& path) const
{
    CSaveFileWriter writer(path);
    if (!writer.IsOpen())
        return false;
    OvFileStream& stream = writer.Stream();
    stream.WriteInt32(kFileVersion);
    stream.WriteInt32(width);
    stream.WriteInt32(height);
    stream.WriteInt32(textureQuality);
    stream.WriteInt32(reserved1);
    stream.WriteInt32(antialiasingType);
    stream.WriteInt32(antialiasingQuality);
    stream.WriteInt32(anisotropy);
    stream.WriteU8(vsync);
    stream.WriteInt32(windowMode);
    stream.WriteInt32(effectQuality);
    stream.WriteU8(shadows);
    stream.WriteInt32(motionBlur);
    stream.WriteU8(specular);
    stream.WriteU8(bumping);
    stream.WriteU8(refraction);
    stream.WriteInt32(reflection);
    stream.WriteU8(filmGrain);
    stream.WriteU8(depthOfField);
    stream.WriteInt32(bloom);
    stream.WriteU8(reserved2);
    stream.WriteFloat(musicVolume);
    stream.WriteFloat(soundVolume);
    stream.WriteFloat(keyboardSensitivity);
    stream.WriteFloat(mouseSensitivity);
    stream.WriteFloat(joystickSensitivity);
    stream.WriteFloat(joystickDeadzone);
    return writer.Commit();
}

void COptionsSettings::ApplyRenderSwitches(OvRenderDevice& device) const
{
    constexpr bool kShaderModel3 = true;  // every GL 3.3 device runs the high-quality shaders
    device.shaderQuality = effectQuality == 2 && kShaderModel3 ? 2 : 1;
    device.anisotropy = anisotropy;
    device.motionBlurMode = motionBlur;
    device.refraction = refraction;
    device.shadows = shadows;
    device.bloomMode = bloom;
    device.specular = specular;
    device.bump = bumping;
    device.filmGrain = filmGrain;
    device.depthOfField = depthOfField && kShaderModel3 ? 1 : 0;
}

bool COptionsSettings::FitToDevice(OvRenderDevice& device)
{
    bool changed = false;
    const OvDisplayMode* nearestSize = nullptr;
    int64_t sizeDistance = 0;
    for (const OvDisplayMode& mode : device.displayModes)
    {
        const int64_t dx = mode.width - width, dy = mode.height - height;
        const int64_t distance = dx * dx + dy * dy;
        if (!nearestSize || distance < sizeDistance)
        {
            nearestSize = &mode;
            sizeDistance = distance;
        }
    }
    if (nearestSize && sizeDistance != 0)
    {
        OvDebugTrace("Options: display size %d x %d not offered, %d x %d used\n", width, height,
                     nearestSize->width, nearestSize->height);
        width = nearestSize->width;
        height = nearestSize->height;
        changed = true;
    }

    // No multisampling is always there; otherwise the closest sample count, then quality.
    int32_t bestType = 0;
    int64_t bestQuality = 0;
    int64_t bestTypeDistance = antialiasingType < 0 ? -int64_t{antialiasingType} : antialiasingType;
    int64_t bestQualityDistance = antialiasingQuality < 0 ? -int64_t{antialiasingQuality} : antialiasingQuality;
    for (const MultisampleMode& mode : device.multisampleModes)
    {
        const int64_t typeDistance = mode.type > antialiasingType ? int64_t{mode.type} - antialiasingType
                                                                  : int64_t{antialiasingType} - mode.type;
        const int64_t quality = mode.quality;
        const int64_t qualityDistance = quality > antialiasingQuality ? quality - antialiasingQuality
                                                                      : int64_t{antialiasingQuality} - quality;
        if (typeDistance < bestTypeDistance || (typeDistance == bestTypeDistance && qualityDistance < bestQualityDistance))
        {
            bestType = mode.type;
            bestQuality = quality;
            bestTypeDistance = typeDistance;
            bestQualityDistance = qualityDistance;
        }
    }
    if (device.multisampleModes.Count() > 0 && (bestTypeDistance != 0 || bestQualityDistance != 0))
    {
        OvDebugTrace("Options: multisampling %d/%d not offered, %d/%lld used\n", antialiasingType,
                     antialiasingQuality, bestType, static_cast<long long>(bestQuality));
        antialiasingType = bestType;
        antialiasingQuality = static_cast<int32_t>(bestQuality);
        changed = true;
    }
    return changed;
}

int32_t COptionsSettings::TextureDetailLevel() const
{
    return textureQuality >= 0 && textureQuality <= 2 ? textureQuality : -1;
}
