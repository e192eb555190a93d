#pragma once

// A ribbon that follows its actor: every segment time it lays a new quad at the actor's position
// across its x axis, keeps a fixed number of quads, fades them from the head to the tail and is
// drawn by the trail pass from its own vertex and index arrays. Made by code only.

#include "Engine/render/OvEffectViews.h"
#include "Engine/world/OvActor.h"

#include <cstdint>
#include <memory>

class OvMaterial;

class OvTrail : public OvActor
{
public:
    // The trail pass holds 6000 indices and a quad takes 6.
    static constexpr int32_t kMaxQuads = 1000;

    OvTrail();
    ~OvTrail() override = default;

    // The maximum becomes segments x 4 quads (at most kMaxQuads, with a trace); Initialize must
    // follow.
    void Setup(OvMaterial* trailMaterial, float r, float g, float b, float passValue, float segmentSeconds,
               int32_t segments, float width, float head, float tail);
    // No physics, no model, static; the arrays made anew at full capacity.
    void Initialize() override;
    // Empties the ribbon and waits two frames before laying again (the carrier was teleported).
    void Stop();
    // The first call gives the trail its dying lifetime; the second, when it ends, kills it.
    void Kill() override;
    void Update() override;
    void Render() override;

    int32_t GetIndexDataSize() const { return liveQuads * 12; }
    int32_t GetTriangleCount() const { return liveQuads * 2; }
    const OvTrailView& View();

    // ARGB from an alpha and the trail's colour, each rounded to a byte.
    uint32_t PackColour(float alpha) const;

    uint8_t started = 0;
    uint8_t dying = 0;
    std::unique_ptr<float[]> alphaTable;
    int32_t restartDelay = 0;
    int32_t maximumQuads = 20;
    float halfWidth = 0.2f;
    float headAlpha = 1.0f;
    float tailAlpha = 0.1f;
    float segmentTime = 0.3f;
    float value1 = 0.0f;
    int32_t liveQuads = 0;
    int32_t liveVertices = 0;
    float segmentClock = 0.0f;
    std::unique_ptr<OvTrailVertex[]> vertices;
    std::unique_ptr<uint16_t[]> indices;
    OvMaterial* material = nullptr;
    float red = 1.0f, green = 1.0f, blue = 1.0f;
    float value2 = 1.0f;  // handed to the trail pass

private:
    void SetPair(int32_t firstVertex, const OvVector3& centre, const OvVector3& across, uint32_t colour);
    void ColourQuad(int32_t quad, uint32_t firstPair, uint32_t secondPair);
    void AppendQuad(const OvTrailVertex* headPair, const OvVector3& centre, const OvVector3& across, float alpha);

    int32_t capacity = 0;  // quads the arrays hold
    OvTrailView view;
};
