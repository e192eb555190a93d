#pragma once

#include <cstdint>

#include "Engine/foundation/OvString.h"

// The player's control layout. Only the two flags the shell and the HUD read live here yet; the
// fourteen bindings join with the controls page.
struct KeyBindingSet
{
    uint8_t crosshair = 1;    // the HUD draws its crosshair only while set
    uint8_t invertMouse = 0;  // negates the vertical mouse and joystick movement
};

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
    // every field as it is. A file cut short keeps the fields it does not reach.
    void Load();
    bool LoadFrom(const OvString& path);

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
