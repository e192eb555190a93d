#pragma once

// A light placed in a map or made by game code: range, cones, optional projected texture and
// flare settings, and a key-frame animation of its colours and intensities. It fades in after its
// creation and, when killed with a fade-out time, fades out before it really dies. Lights come
// from their own pool. The light record follows the actor record.

#include "Engine/foundation/OvRecycled.h"
#include "Engine/foundation/OvString.h"
#include "Engine/render/OvFrustum.h"
#include "Engine/world/OvActor.h"
#include "Engine/world/OvWorldRendererHost.h"

#include <cstdint>
#include <vector>

class OvMaterial;
class OvTexture;

// One animation key: two colours, duration, intensities and six further values.
struct OvLightKeyFrame
{
    static constexpr int32_t kRecordVersion = 11;
    static constexpr int32_t kValueCount = 17;

    float diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float duration = 1.0f;
    float intensity = 1.0f;
    float specularIntensity = 1.0f;
    float extra[6] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};  // values 11 to 16

    float* Values() { return diffuse; }
    const float* Values() const { return diffuse; }

    void Write(OvFileStream& stream) const;
    // Versioned (11, 10) or unversioned: any other first integer starts the key itself.
    bool Read(OvFileStream& stream);
};
static_assert(sizeof(OvLightKeyFrame) == OvLightKeyFrame::kValueCount * sizeof(float));

class OvLight : public OvRecycled<OvLight, OvActor>
{
public:
    static constexpr int32_t kRecordVersion = 12;
    static constexpr int32_t kOldestVersion = 6;
    static constexpr int32_t kTextureSetSize = 5;

    OvLight();
    // Takes the light's flare record with it.
    ~OvLight() override;

    // With a fade-out time the fade starts and the light dies when it ends; otherwise at once.
    void Kill() override;
    OvString GetDescription() const override;  // " <DYNAMIC>" added for a dynamic light
    void Update() override;
    void Serialize(OvFileStream& stream) const override;
    bool Deserialize(OvFileStream& stream) override;
    // Fixed in place when from a map; code lights are dynamic, map lights of kind 2 forced. Loads
    // the projector material, texture and texture set by name where their switch is set.
    void Initialize() override;
    void CopyTo(OvActor& other) const override;

    // The light record alone. Reading answers false when the stream ends inside it or the record
    // has a layout this reader does not know (below version 6, unversioned): the map load stops.
    void WriteLightRecord(OvFileStream& stream) const;
    bool ReadLightRecord(OvFileStream& stream);

    void AddKeyFrame(const OvLightKeyFrame& key);
    void AddKeyFrameWithDuration(OvLightKeyFrame key, float duration, bool loop);
    void ClearKeyFrames();

    // The world renderer's view of a light actor: its animated colours and intensities, sphere and
    // mode. False for an actor that is not a light.
    static bool Describe(const OvActor& actor, OvWorldRendererHost::LightInfo& info);

    float GetIntensity() const { return fadeFactor * intensityFactor * current.intensity; }
    float GetSpecularIntensity() const { return fadeFactor * intensityFactor * current.specularIntensity; }

    int32_t lightRecordVersion = kRecordVersion;
    int32_t keyIndex = 0;  // the key the animation is in
    OvLightKeyFrame current;
    float keyPhase = 0.0f;
    float legacyScales[6] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    uint8_t dynamic = 1;
    int32_t lightKind = 1;
    uint8_t looping = 1;
    uint8_t interpolate = 0;
    std::vector<OvLightKeyFrame> keyFrames;
    uint8_t enabled = 1;
    float intensityFactor = 1.0f;
    float range = 100.0f;
    float valueE = 0.0f;
    float coneAngle = 1.5707964f;
    float secondConeAngle = 1.5707964f;
    float animationClock = 0.0f;
    float animationLength = 0.0f;
    uint8_t forced = 0;
    uint8_t projector = 0;
    uint8_t projectorKind = 0;
    OvMaterial* projectorMaterial = nullptr;  // null when missing: the passes skip it
    OvString projectorMaterialName;
    float sizes[2] = {10.0f, 10.0f};
    uint8_t textureSwitch = 0;
    uint8_t textureSetSwitch = 0;
    OvTexture* texture = nullptr;
    OvTexture* textureSet[kTextureSetSize] = {};
    OvString textureName;
    OvString textureSetNames[kTextureSetSize];
    float textureValues[4] = {0.1f, 0.1f, 0.5f, 0.5f};
    float textureValues2[2] = {0.5f, 0.5f};
    uint8_t textureFlags[3] = {0, 0, 0};
    float fadeInTime = 0.1f;
    float fadeOutTime = 0.1f;
    float fadeOutClock = -1.0f;  // below 0: not fading out
    float fadeFactor = 0.0f;
    BoundingSphere lightSphere;
    OvFrustum projectionFrustum;
    OvMatrix projectorMatrix;  // world to the projection's clip space, with the frustum

private:
    void Animate(float frameTime);
    void LoadResources();
};
