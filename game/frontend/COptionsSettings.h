#pragma once

#include <cstdint>

#include "Engine/foundation/OvString.h"
#include "game/frontend/KeyBindingSet.h"

class OvRenderDevice;

// The player's machine-wide settings: display mode, graphics switches, volumes and input
// sensitivities, read from "options.sav" at the start of every pass. The key bindings are not in
// the file: they come from the current profile.
class COptionsSettings
{
public:
    static constexpr int32_t kFileVersion = 17;
    static constexpr int32_t kFileSize = 84;

    COptionsSettings();
    virtual ~COptionsSettings() = default;

    static COptionsSettings& Get();

    // Reads "options.sav" from the save folder; a missing file, or one below version 17, leaves
    // every field as it is. A file cut short keeps the fields it does not reach. No value is
    // range-checked here except a display size no window can have.
    void Load();
    bool LoadFrom(const OvString& path);
    // Writes the 84 bytes of "options.sav" safely (a temporary file renamed over the old one);
    // false, with a trace and the old file untouched, when that fails. Silent to the player.
    bool Save() const;
    bool SaveTo(const OvString& path) const;

    // The controls page's sliders: a position s in 0..1 stands for min + s x (max - min) of each
    // range. Neither direction clamps.
    float GetKeyboardSensitivitySlider() const;
    float GetMouseSensitivitySlider() const;
    float GetJoystickSensitivitySlider() const;
    float GetJoystickDeadzoneSlider() const;
    void SetKeyboardSensitivitySlider(float position);
    void SetMouseSensitivitySlider(float position);
    void SetJoystickSensitivitySlider(float position);
    void SetJoystickDeadzoneSlider(float position);
    // Each sensitivity to half its maximum, as a fresh installation has them.
    void SetDefaultSensitivities();

    // The render switches the options choose, on the program's render device. Shader model 3 is
    // always there on this renderer.
    void ApplyRenderSwitches(OvRenderDevice& device) const;
    // A size the device does not list becomes the nearest listed one, a multisample mode it does
    // not list the nearest listed one (or none), each with a trace. Empty lists change nothing.
    // True when a field changed.
    bool FitToDevice(OvRenderDevice& device);
    // The texture detail level of `textureQuality`, or -1 for a value that names none.
    int32_t TextureDetailLevel() const;

    KeyBindingSet keyBindings;
    int32_t width = 800;
    int32_t height = 600;
    int32_t effectQuality = 2;
    int32_t textureQuality = 2;
    int32_t reserved1 = 1;
    int32_t antialiasingType = 0;
    int32_t antialiasingQuality = 0;
    int32_t anisotropy = 8;
    uint8_t vsync = 0;
    int32_t windowMode = 0;
    uint8_t shadows = 0;
    int32_t motionBlur = 0;
    uint8_t specular = 0;
    uint8_t bumping = 1;
    int32_t reflection = 1;
    uint8_t refraction = 0;
    uint8_t filmGrain = 0;
    uint8_t depthOfField = 0;
    int32_t bloom = 0;
    uint8_t reserved2 = 1;
    float musicVolume = 1.0f;
    float soundVolume = 1.0f;
    float keyboardSensitivity = 1.0f;
    float mouseSensitivity = 0.75f;
    float joystickSensitivity = 1.0f;
    float joystickDeadzone = 0.25f;
};
