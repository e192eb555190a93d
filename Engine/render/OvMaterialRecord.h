#pragma once

// The stored form of a material: every field a "material" record holds, the reader of every
// record version up to the newest, the writer of the newest, and the fix-ups that turn what an
// old record says into what the renderer draws. No GPU object is touched here: the material
// itself resolves the shader and texture names afterwards.

#include "Engine/foundation/OvFileStream.h"
#include "Engine/foundation/OvString.h"

#include <cstdint>

// How the world renderer treats a draw of the material.
enum class BlendClass : int32_t {
    Opaque = 0,
    Transparent = 2,
    Overlay = 4,
    SkyLayer = 5,
    OpaqueLate = 6,
};

enum class TextureAnimMode : int32_t {
    None = 0,
    Scroll = 1,
    Rotate = 2,
    FixedMatrix = 3,
    Flipbook = 4,
    RandomOffset = 5,
    Pulse = 6,
    RandomFlipbook = 7,
    ScaleAndScroll = 8,
};

inline constexpr int32_t kMaterialTextureSlots = 6;

struct OvMaterialRecord {
    static constexpr int32_t kNewestVersion = 27;
    // A first value below this is the blend class of the oldest layout, not a version.
    static constexpr int32_t kFirstVersion = 10;

    // The version the fix-ups test: for the oldest layout, the first value of the record.
    int32_t version = kNewestVersion;
    int32_t blendClass = 0;
    int32_t legacyAdditive = 0;
    int32_t sourceBlend = 5;      // source alpha
    int32_t destinationBlend = 6; // inverse source alpha; 2 = one (additive)
    uint8_t dynamicReflection = 0;
    uint8_t lit = 1;
    uint8_t refractionMask = 0;
    uint8_t twoSided = 0;
    OvString shaderName;
    OvString textureNames[kMaterialTextureSlots];
    int32_t animationMode = 0;
    float animation[5] = {}; // p0 to p4
    float materialStrength = 1.0f;
    float environmentStrength = 0.0f;
    float glowAmount = 0.0f;
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float bumpIntensity = 2.5f;
    float staticBumpVector[3] = {15.0f, 15.0f, 10.0f};
    float staticBumpIntensity = 1.0f;
    float specularPower = 4.0f;
    int32_t alphaTestReference = 0;
    uint8_t wireFrame = 0;
    int32_t reserved = 2;
    uint8_t wave = 0;
    float noiseSpeed = 0.0f, waveSpeed = 0.0f, noiseScale = 0.0f, noiseIntensity = 0.0f;
};

// Reads one record from the stream's position into `record` (which should hold the defaults);
// a version above the newest is read as the newest. False when the stream ended inside the record,
// in which case `record` holds what was read and must not be used.
bool ReadMaterialRecord(OvFileStream& stream, OvMaterialRecord& record);

// The post-read fix-ups that need no shader or texture: blend classes 1 and 3, blends of records
// before stored blend factors, two-sided transparency and old standard shaders, opaque alpha, the
// refraction shader and the editor shaders. Run after ReadMaterialRecord.
void ApplyMaterialRecordFixups(OvMaterialRecord& record);

// Writes the record in the newest version (whatever `record.version` says).
void WriteMaterialRecord(OvFileStream& stream, const OvMaterialRecord& record);
