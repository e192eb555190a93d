#pragma once

// The reflection pass: the world rendered into a small cube map around a point (the player's craft)
// for the materials with dynamic reflection, refreshed every few frames by the reflection quality.
// Below quality 2 there is no cube and the materials' own cube maps serve.

#include <cstdint>
#include <functional>

#include "Engine/render/OvBaseRenderer.h"
#include "Engine/render/OvRenderMath.h"
#include "platform/gpu/Device.h"

class OvCamera;
class OvRenderTarget;
class OvTexture;

class OvReflectionRenderer : public OvBaseRenderer
{
public:
    struct Level
    {
        int32_t refreshInterval;  // calls skipped between refreshes
        int32_t cubeSize;
        platform::gpu::Format format;
    };
    static const Level kLevels[5];
    static constexpr float kFieldOfView = 1.5707964f, kNear = 1.0f, kFar = 250.0f;

    OvReflectionRenderer();
    ~OvReflectionRenderer() override;

    bool Start(int32_t reflectionQuality) override { return Initialize(reflectionQuality); }
    bool Initialize(int32_t reflectionQuality);
    void Shutdown() override;
    void OnLostDevice() override;
    // A cube of the stored quality's size; a failed creation drops the quality to 1.
    void OnResetDevice() override;

    void SetPosition(const OvVector3& point);
    // Stored only: the cube keeps its size until the next device reset.
    void SetQuality(int32_t reflectionQuality);

    // Counts the call and, when due, renders the six faces: `drawView` prepares and draws the
    // world for the cube camera into the current target (the world's own preparation and pass).
    void Render(const std::function<void(OvCamera& cubeCamera)>& drawView);

    // The cube for materials with dynamic reflection; null without one.
    const OvTexture* CubeTexture() const;

    OvRenderTarget* cube = nullptr;
    OvTexture* cubeTexture = nullptr;  // an empty texture object over the cube, the stage cache's key
    OvCamera* camera = nullptr;
    int32_t quality = 2;
    int32_t frameCounter = 100;  // so that the first call refreshes
    uint8_t inPass = 0;          // the world renderer leaves dynamic reflectors out meanwhile
};

extern OvReflectionRenderer gReflectionRenderer;
