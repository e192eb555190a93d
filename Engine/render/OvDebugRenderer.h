#pragma once

// The physics debug view: the "debug.Physics." switches read into the view's modes (those the
// physics layer can draw: collision shapes, contact points; the rest are read and ignored), and the
// physics layer's debug lines drawn near the debug camera, through a dynamic vertex buffer.

#include <cstdint>
#include <functional>

#include "Engine/render/OvBaseRenderer.h"
#include "Engine/render/OvRenderMath.h"
#include "platform/gpu/Device.h"

class OvCamera;

class OvDebugRenderer : public OvBaseRenderer
{
public:
    static const char* const kKeys[55];  // after "debug.Physics."
    static constexpr int32_t kMaxLines = 8192;

    // Receives one line of the physics view; colour 0xRRGGBB.
    using LineSink = std::function<void(const OvVector3& from, const OvVector3& to, uint32_t colour)>;
    // Hands every line of the physics view to the sink; contact points too when asked.
    using LineSource = std::function<void(const LineSink& sink, bool contacts)>;

    OvDebugRenderer();

    bool Initialize() override;
    void Shutdown() override;
    void OnLostDevice() override;
    void OnResetDevice() override;

    // Reads every switch (absent: off) and the line size; the scale always takes the line size.
    void ApplyVisualizationSettings();
    // The lines within "debug.Physics.DebugCameraRange" of the debug camera, when a switch the
    // physics layer draws is on and a source is set.
    void Render(const OvCamera& camera);

    OvVector3 debugCameraPosition{0.0f, 0.0f, 0.0f};
    float* cameraRange = nullptr;
    uint8_t enabled = 0;
    uint8_t hasBuffer = 0;
    int32_t linesDrawn = 0, linesSkipped = 0;  // of the last frame
    platform::gpu::BufferHandle vertices;
    LineSource lineSource;

    // What the switches asked for.
    float visualizationScale = 0.0f;
    uint8_t drawShapes = 0, drawContacts = 0;
    uint8_t switches[55] = {};
};

extern OvDebugRenderer gDebugRenderer;
