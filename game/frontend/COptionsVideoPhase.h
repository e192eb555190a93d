#pragma once

#include <cstdint>
#include <vector>

#include "Engine/foundation/OvPhaseManager.h"
#include "Engine/foundation/OvString.h"

class OvRenderDevice;

// The pending video values between reading the page's controls and applying them.
struct VideoOptionsDraft
{
    int32_t width = 0, height = 0;
    int32_t antialiasingType = 0, antialiasingQuality = 0;
    int32_t anisotropy = 1;
    int32_t textureQuality = 0;
    int32_t effectQuality = 1;
    int32_t motionBlur = 0;
    int32_t bloom = 0;
    int32_t reflection = 1;
    uint8_t refraction = 0, specular = 0, bumping = 0, shadows = 0, filmGrain = 0, depthOfField = 0, vsync = 0;

    static VideoOptionsDraft& Get();
};

// The options page of the display mode and the graphics switches. It offers only what the
// render device can do and changes nothing until Apply is confirmed; every visit rebuilds the
// controls from the stored options, so unapplied values never survive it.
class COptionsVideoPhase final : public OvAbstractPhase
{
public:
    static COptionsVideoPhase& Get();

    void Start() override;
    void End() override;
    void OnCovered(OvAbstractPhase* newPhase) override;
    void OnUncovered(OvAbstractPhase* poppedPhase) override;
    void HandleInput() override;
    bool Update() override;
    virtual ~COptionsVideoPhase() = default;

    // The draft from the widgets, and whether it differs from the stored options.
    static void ReadControls();
    static bool HasChanges();
    // Stores, saves and applies the draft; resets the device only for a new mode.
    static void Apply();

    static void OnApplyClicked(int32_t, class OvUIComponent*);
    static void OnBack(int32_t, class OvUIComponent*);
    static void OnApplyConfirmed(bool yes);
    static void OnLeaveConfirmed(bool yes);

    // "WxH" of every mode of at least 800 x 600, ordered by width x 1000 + height, each once.
    static std::vector<OvString> ResolutionList(OvRenderDevice& device);

    // What the page asks of the engine beyond the device's fields; tests record instead.
    struct Hooks
    {
        void (*enumMultisampleModes)() = nullptr;
        void (*changeDisplayMode)(int32_t width, int32_t height, int32_t aaType, int32_t aaQuality, bool vsync,
                                  int32_t windowMode) = nullptr;
        void (*reinitializePostProcess)() = nullptr;
        void (*setTextureDetail)(int32_t level) = nullptr;
    };
    static Hooks hooks;
};

// Makes the video page the hub's first page.
void InstallVideoOptionsPage();
