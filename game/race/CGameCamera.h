#pragma once

#include <cstdint>

#include "Engine/foundation/OvString.h"
#include "Engine/render/OvCamera.h"

class CTuber;

// How one race camera sits behind the craft, read from "cameras.<name>.<field>".
struct CameraDescription
{
    float backDistance = 5.0f;
    float upDistance = 1.5f;
    float baseDistance = 0.0f;  // sqrt(back^2 + up^2)
    float accelerationFactor = 1.0f;
    float minimumHitDistance = 1.0f;
    float minimumVisibleDistance = 0.0f;
    float viewDirection = 1.0f;  // -1 looks backward
    float speed = 5.0f;
    float angularSpeed = 5.0f;
    uint8_t noShaking = 0;
    uint8_t firstPerson = 0;
    uint8_t centered = 0;
    uint8_t stopping = 0;
    float lookFactor = 0.0f;
    uint8_t noTrail = 0;
    float minimumDistance = 2.0f;
    float maximumDistance = 50.0f;
    // Radians, the loader's defaults (90, 120, 150 degrees): a description never loaded must not
    // give a zero field of view, whose projection would keep everything but the sky off screen.
    float minimumFov = 1.5707964f;
    float maximumFov = 2.0943952f;
    float turboFov = 2.6179939f;
    float minimumFovSpeed = 0.0f;
    float maximumFovSpeed = 0.5f;
    uint8_t noHitCheck = 0;
};

// Reads one description from "cameras." + name + ".<field>"; FOV keys are degrees.
CameraDescription LoadCameraDescription(const OvString& name);

// The descriptions: up to ten chase cameras, the reverse camera and the finishing camera.
struct CameraDescriptionTable
{
    static constexpr int32_t kMaximumChaseCameras = 10;
    CameraDescription chase[kMaximumChaseCameras];
    CameraDescription reverse;
    CameraDescription finishing;
    int32_t chaseCount = 0;
};
CameraDescriptionTable& CameraDescriptions();

// Reads "cameras.Init.Count" chase cameras ("cameras.Camera1", ...), at most ten (a larger count
// is capped with a trace), then "cameras.FinishingCamera" and "cameras.ReverseCamera".
void LoadCameraDescriptions();

// The race camera: follows the player's craft with speed-dependent distance and field of view,
// smooths its motion, stays in front of walls and shakes on request. The race phase feeds it the
// frame's inputs (the public fields below) and calls Update once per frame.
class CGameCamera : public OvCamera
{
public:
    static constexpr int32_t kShakeNone = 0, kShakeConstant = 1, kShakeSoft = 2, kShakeIncreasing = 3;
    static constexpr int32_t kRaceStateFinalisation = 5, kRaceStatePaused = 6;

    CGameCamera();
    explicit CGameCamera(OvViewContext& context);
    virtual ~CGameCamera() = default;

    void Update() override;

    // The finishing camera once the craft has finished (or while the race ends without a quit),
    // else the reverse camera while rear view is held, else the current chase camera.
    void SelectDescription();
    void NextCamera();
    // Ignored outside 0 .. chase count - 1.
    void SetCamera(int32_t index);
    // Starts a shake (the crafts call it on hits and turbo kicks).
    void Shake(int32_t mode, float seconds);

    // Inputs from the race phase, set before each Update.
    CTuber* playerTuber = nullptr;
    float frameTime = 0.0f;
    int32_t raceState = 0;
    uint8_t quitRequested = 0;
    uint8_t rearViewActive = 0;
    uint8_t playerJustAssigned = 0;   // cleared by Update
    uint8_t playerJustTeleported = 0; // cleared by Update
    uint8_t viewChanged = 0;          // set while there is no craft to follow

    // Output for the post-processing chain: radial blur strength from the craft's speed.
    float radialBlurStrength = 0.0f;

    // State.
    float shakeTimer = 0.0f;
    float currentDistance = 0.0f;
    float currentBackDistance = 0.0f;
    float currentUpDistance = 0.0f;
    float previousSpeed = 0.0f;
    OvVector3 savedDirection{0.0f, 0.0f, 0.0f};
    float upInitialisation = 1.0f;
    int32_t shakeMode = kShakeNone;
    float shakeDuration = 0.0f;
    int32_t currentIndex = 0;
    const CameraDescription* currentDescription = nullptr;

private:
    void Initialise();
    void PlaceChase(CTuber& craft, const CameraDescription& d, bool switched);
    void CheckWalls(CTuber& craft, const CameraDescription& d);
    void PlaceCentered(CTuber& craft, const CameraDescription& d);
    void ApplyShake(CTuber& craft);
    void UpdateFov(CTuber& craft, const CameraDescription& d);

    bool previousReverse = false;
};
