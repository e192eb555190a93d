#pragma once

// The velocity pass: before the sky and the opaque list, the opaque draws go once more into the
// post-processing velocity target (two 16-bit float channels), which depth of field and per-pixel
// motion blur read. What each pixel holds, written by "Shaders.Special.Motion" and read by the DoF
// and PixelMotionBlur effects alike:
//   R = view-space depth of the nearest opaque surface (0 where nothing was drawn),
//   G = the drawing actor's motion-blur factor (0 for actors that must not streak).
// The blur finds each pixel's place a moment ago from its depth and the camera's past
// view-projection, so only the camera's motion streaks; G scales or masks it per actor.

#include <cstdint>
#include <functional>

#include "Engine/render/OvBaseRenderer.h"

class OvCamera;
class OvDrawHeap;
class OvShader;
struct OvDrawItem;

class OvVelocityRenderer : public OvBaseRenderer
{
public:
    enum Technique
    {
        kDofOnly,
        kPixelMotionBlurOnly,
        kPixelMotionBlurAndDof,
        kTechniqueCount
    };
    static const char* const kTechniqueNames[kTechniqueCount];
    static constexpr const char* kShaderName = "Shaders.Special.Motion";

    OvVelocityRenderer();

    // The motion shader and its technique handles (once).
    bool Initialize() override;
    void Shutdown() override;

    // Whether the pass runs now: the shader, the chain set up with its velocity target, and depth
    // of field or per-pixel motion blur (motion-blur mode 2) on a device with the float target.
    bool ShouldRun() const;
    static bool Wanted(bool hasShader, bool chainReady, bool floatTarget, bool depthOfField, int32_t motionBlurMode);

    // Draws the opaque heap's items, from its last entry to its first, into the velocity target;
    // the render target, depth surface and multisampling are restored afterwards.
    void Render(const OvDrawHeap& opaque, const OvCamera* camera);

    // Called for each draw in place of the mesh (tests).
    std::function<void(const OvDrawItem&, float motionBlurFactor)> drawHook;

    uint8_t initialized = 0;
    OvShader* shader = nullptr;
    int32_t techniques[kTechniqueCount] = {-1, -1, -1};
};

extern OvVelocityRenderer gVelocityRenderer;
