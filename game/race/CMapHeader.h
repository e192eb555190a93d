#pragma once

// The record that heads every map file: the map's texts, lighting, fog, clipping planes and
// screen values, plus the settings the configuration gives each map.

#include "Engine/foundation/OvMath.h"
#include "Engine/foundation/OvString.h"

#include <cstdint>

class CMap;
class OvFileStream;

class CMapHeader
{
public:
    static constexpr int32_t kRecordVersion = 18;
    static constexpr float kMinimumNearPlane = 1.0f;

    CMapHeader() = default;
    virtual ~CMapHeader() = default;

    // The record at the current version; the all-lights switch and the render distances come
    // from the owning map (none without one: defaults are written).
    void Write(OvFileStream& stream) const;
    // A record of any version from 1 to 18 (later ones are read as 18). Fields a version lacks
    // keep their values. False when the stream ends inside the record, which then leaves the
    // header and the map as they were.
    bool Read(OvFileStream& stream);
    // Ambient light and fog to the render device, brightness and contrast to the post-processing.
    void Apply() const;

    int32_t version = kRecordVersion;
    CMap* map = nullptr;
    int32_t unlockId = -1;
    OvString displayName;
    OvString description;
    OvString text3;
    OvString text4;
    OvVector4 ambientColor{1.0f, 1.0f, 1.0f, 1.0f};
    OvString legacyText1;
    OvString legacyText2;
    float nearPlane = 1.0f;
    float farPlane = 2000.0f;
    float spareValue = 0.0f;
    OvString text5;
    // First-lap time for difficulties 1 to 3, then the two decrements of the time-trial allowance.
    float lapTimeTargets[5] = {60.0f, 59.0f, 58.0f, 0.5f, 0.4f};
    float fogStart = 500.0f;
    float fogEnd = 2000.0f;
    float fogMinimum = 0.0f;
    float fogMaximum = 1.0f;
    uint8_t fogOn = 0;
    OvVector4 fogColor{1.0f, 1.0f, 1.0f, 1.0f};
    OvVector4 loadScreenColor{1.0f, 1.0f, 1.0f, 1.0f};
    float brightness = 0.0f;
    float contrast = 0.0f;
    float screenValues[3] = {0.0f, 1.0f, 2.0f};

private:
    bool ReadFields(OvFileStream& stream);
};
