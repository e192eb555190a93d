#pragma once

// What the particle and trail passes read of the effects they draw. The world's particle systems
// and trails keep their data in these shapes and hand a view to their draw item, so the passes need
// nothing of the world.

#include "Engine/foundation/OvMath.h"

#include <cstdint>

// One live particle as it is drawn this frame; particles are linked in the system's list order.
struct OvParticleFields
{
    OvVector3 position;  // current, in the system's space
    OvVector3 velocity;  // current; the stretch direction of a stretched system
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float size = 1.0f;
    float rotation = 0.0f;
    OvParticleFields* next = nullptr;
};

struct OvParticleSystemView
{
    const OvParticleFields* first = nullptr;
    int32_t count = 0;
    const OvMatrix* world = nullptr;  // the system's world matrix
    uint8_t localSpace = 0;  // positions and velocities are in the system's space
    uint8_t stretch = 0;     // quads stretch along the particle's velocity
};

// A trail vertex: position, colour as ARGB (alpha in the top byte), texture coordinates.
struct OvTrailVertex
{
    float position[3] = {0.0f, 0.0f, 0.0f};
    uint32_t colour = 0;
    float u = 0.0f, v = 0.0f;
};
static_assert(sizeof(OvTrailVertex) == 24);

struct OvTrailView
{
    const OvTrailVertex* vertices = nullptr;
    int32_t vertexCount = 0;
    const uint16_t* indices = nullptr;
    int32_t indexCount = 0;
    float value2 = 1.0f;
};

// A cloth's simulated mesh: 52-byte world vertices (position, normal, texture coordinates 0,
// tangent, texture coordinates 1), already in world space, and 32-bit indices.
struct OvClothView
{
    const void* vertices = nullptr;
    int32_t vertexCount = 0;
    const uint32_t* indices = nullptr;
    int32_t indexCount = 0;
};
