#pragma once

// The flare pass: for every light with a glow or a lens flare a record of its screen position and
// visibility, kept across frames for the fades, and the glows and lens-flare chains drawn as 2-D
// sprites through the canvas. The world side describes its lights (`OvFlareLight`) and casts the
// occlusion ray; the pass holds no device resources of its own.
//
// How a light's properties read as flare data: texture switch = has a glow (texture = the glow
// texture); texture-set switch = has a lens flare (the five element textures); texture values =
// glow width, glow height, glow intensity, element intensity; texture values 2 = element width and
// height; the three texture flags = scale the glow by distance, glow does not rotate, infinitely
// far. A fade time of 0 is an instant fade.

#include "Engine/foundation/OvMath.h"
#include "Engine/foundation/OvString.h"
#include "Engine/render/OvBaseRenderer.h"

#include <cstdint>
#include <functional>
#include <vector>

class OvCamera;
class OvTexture;

// A light as the flare pass sees it. The texture slots and names belong to the light (textures are
// loaded into its slots on first use); `id` names the light for its record.
struct OvFlareLight
{
    static constexpr int32_t kElementCount = 5;

    const void* id = nullptr;
    OvVector3 position;
    bool hasGlow = false;
    bool hasLensFlare = false;
    bool scaleGlowByDistance = false;
    bool glowFixed = false;  // the glow does not turn with the camera's roll
    bool infinitelyFar = false;
    float glowWidth = 0.1f, glowHeight = 0.1f, glowIntensity = 0.5f;
    float elementIntensity = 0.5f;
    float elementWidth = 0.5f, elementHeight = 0.5f;
    float fadeInTime = 0.1f, fadeOutTime = 0.1f;
    OvTexture** glowTexture = nullptr;
    const OvString* glowTextureName = nullptr;
    OvTexture** elementTextures = nullptr;         // kElementCount slots
    const OvString* elementTextureNames = nullptr;  // kElementCount names
};

struct OvFlareRecord
{
    OvFlareLight light;
    uint8_t onScreen = 0;
    uint8_t hidden = 0;  // off screen or occluded
    float hiddenTime = 0.0f;
    float visibleTime = 0.0f;
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct OvFlareOccluder
{
    OvVector3 centre;
    float radius = 0.0f;
};

// Where a light falls on screen: sx, sy over |w|, sz the clip depth over the far plane.
struct OvFlareProjection
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    bool onScreen = false;
};

class OvFlareRenderer : public OvBaseRenderer
{
public:
    static constexpr float kSizeFactors[OvFlareLight::kElementCount] = {0.5f, 0.25f, 1.0f, 0.25f, 0.5f};
    static constexpr float kPositionFactors[OvFlareLight::kElementCount] = {0.5f, 0.333f, 0.125f, -0.25f, -0.5f};

    OvFlareRenderer();

    bool Initialize() override;
    void Shutdown() override;

    // Updates the records of `lights` (all the world's lights with a glow or a lens flare) for the
    // view, `frameTime` seconds after the last.
    void Gather(const std::vector<OvFlareLight>& lights, const OvCamera& camera, float frameTime);
    // Draws every record's glow and lens-flare chain for a back buffer of `width` by `height`.
    void Render(const OvCamera& camera, int32_t width, int32_t height);

    void RemoveFlare(const void* light);
    void Clear() { records.clear(); }
    void AddOccluder(const OvVector3& centre, float radius) { occluders.push_back({centre, radius}); }
    void ClearOccluders() { occluders.clear(); }

    static OvFlareProjection Project(const OvVector3& position, bool infinitelyFar, const OvCamera& camera);
    // Whether the infinite line through `eye` and `light` meets the sphere (behind the eye too).
    static bool LineMeetsSphere(const OvVector3& eye, const OvVector3& light, const OvFlareOccluder& sphere);
    // The pixel centre of element `i` (or the glow for position factor 1) for screen position sx, sy.
    static OvVector2 ElementCentre(float sx, float sy, float positionFactor, int32_t width, int32_t height);
    // Alpha 0..255 of an intensity, clamped before it is packed into a colour.
    static uint32_t AlphaOf(float intensity);

    const OvFlareRecord* Find(const void* light) const;
    const std::vector<OvFlareRecord>& Records() const { return records; }
    const std::vector<OvFlareOccluder>& Occluders() const { return occluders; }

    // True when a static shape blocks the way from `origin` along the unit `direction` within
    // `length`; unset: nothing blocks.
    std::function<bool(const OvVector3& origin, const OvVector3& direction, float length)> occlusionRay;
    // Draws one sprite in place of the canvas (tests); x, y its centre in pixels.
    struct Sprite
    {
        float x, y, width, height, angle;
        uint32_t colour;
        OvTexture* texture;
    };
    std::function<void(const Sprite&)> drawHook;

    uint8_t initialized = 0;

private:
    bool Occluded(const OvVector3& eye, const OvVector3& light) const;
    void DrawSprite(const Sprite& sprite);

    std::vector<OvFlareRecord> records;
    std::vector<OvFlareOccluder> occluders;
};

extern OvFlareRenderer gFlareRenderer;
