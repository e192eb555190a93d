#pragma once

// A rectangle placed in a map that hides what lies behind it as seen from the camera. Its plane
// goes through its world position with its normal along its world z axis; a bounded portal hides
// only what lies beyond its extent on that side. The portal record follows the actor record.

#include "Engine/foundation/OvString.h"
#include "Engine/world/OvActor.h"

#include <cstdint>

class OvPortal : public OvActor
{
public:
    static constexpr int32_t kRecordVersion = 4;

    OvPortal();
    ~OvPortal() override = default;

    void Update() override {}
    // Corners from the world matrix; the bounding radius covers the rectangle.
    void UpdateShape() override;
    void Serialize(OvFileStream& stream) const override;
    bool Deserialize(OvFileStream& stream) override;
    // No body and no model: invisible and static.
    void Initialize() override;
    // Every portal setting except the portal flag.
    void CopyTo(OvActor& other) const override;

    // The portal record alone. Reading answers false when the stream ends inside it; the fields
    // read so far are kept. Unknown versions read nothing.
    void WritePortalRecord(OvFileStream& stream) const;
    bool ReadPortalRecord(OvFileStream& stream);

    // Signed distance of a point to the portal's plane (positive on the front side).
    float SignedDistance(const OvVector3& point) const;

    OvString labelA;
    OvString labelB;
    float width = 10.0f;
    float height = 10.0f;
    int32_t linkA = -1;
    int32_t linkB = -1;
    uint8_t portalFlag = 1;
    uint8_t enabled = 0;
    uint8_t bounded = 0;
    float frontExtent = 500.0f;
    float backExtent = 500.0f;
    uint8_t active = 1;  // recomputed per camera by the world
    OvVector3 corners[4];
};
