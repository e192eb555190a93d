/*
 * Keeps a portal's rectangle, plane and stored settings. The width and height come from the record
 * or from a copy, and UpdateShape turns them, together with the world matrix, into corners.
 * Neither reading the portal record nor assigning the copied fields refreshes the corners;
 * Initialize does so as its last step, and a later change of size or placement needs UpdateShape
 * again.
 */
#include "Engine/world/OvPortal.h"

#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvFileStream.h"
#include "Engine/world/OvRecordInput.h"

#include <algorithm>
#include <cmath>

OvPortal::OvPortal()
{
    kind = ActorKind::kPortal;
    modelOverrideName = "MapEditor.Geometry.Portal";
}

void OvPortal::UpdateShape()
{
    const OvMatrix& world = GetWorldMatrix();
    const OvVector3 x = world.Row(0);
    const OvVector3 y = world.Row(1);
    const OvVector3 p = world.Row(3);
    const float w = width * 0.5f;
    const float h = height * 0.5f;
    // The corners run around the edge, so neighbours in the array share a side. Width 10 and
    // height 4 at the origin with unit axes give (-5,-2,0), (-5,2,0), (5,2,0), (5,-2,0).
    corners[0] = p - x * w - y * h;
    corners[1] = p - x * w + y * h;
    corners[2] = p + x * w + y * h;
    corners[3] = p + x * w - y * h;
    boundingRadius = std::sqrt(2.0f * std::max(w, h));
}

float OvPortal::SignedDistance(const OvVector3& point) const
{
    const OvMatrix& world = GetWorldMatrix();
    // Projects the offset from the portal onto its z axis, which gives world units while that row
    // has unit length. With the portal at z 10 facing +z, a point at z 7 yields -3.
    return OvDot(point - world.Row(3), world.Row(2));
}

void OvPortal::Serialize(OvFileStream& stream) const
{
    OvActor::Serialize(stream);
    WritePortalRecord(stream);
}

bool OvPortal::Deserialize(OvFileStream& stream)
{
    return OvActor::Deserialize(stream) && ReadPortalRecord(stream);
}

void OvPortal::WritePortalRecord(OvFileStream& stream) const
{
    stream.WriteInt32(kRecordVersion);
    stream.WriteInt32(linkA);
    stream.WriteInt32(linkB);
    stream.WriteString(labelA);
    stream.WriteString(labelB);
    stream.WriteU8(portalFlag);
    stream.WriteFloat(width);
    stream.WriteFloat(height);
    stream.WriteU8(enabled);
    stream.WriteU8(bounded);
    stream.WriteFloat(frontExtent);
    stream.WriteFloat(backExtent);
}

bool OvPortal::ReadPortalRecord(OvFileStream& stream)
{
    OvRecordInput in(stream);
    const int32_t version = in.Int32();
    if (!in.Ok())
        return false;
    // An unknown layout cannot be stepped over, so only the version has been consumed; answering
    // true lets Deserialize succeed with the settings untouched.
    if (version < 1 || version > kRecordVersion)
    {
        OvDebugTrace("Portal: record version %d is unknown; its settings keep their defaults\n", version);
        return true;
    }
    linkA = in.Int32();
    linkB = in.Int32();
    labelA = in.String();
    labelB = in.String();
    portalFlag = in.U8();
    width = in.Float();
    height = in.Float();
    // Settings newer than the record keep the value the object already has.
    if (version >= 2)
        enabled = in.U8();
    if (version >= 3)
    {
        bounded = in.U8();
        frontExtent = in.Float();
        // Version 3 stores a single extent, which serves both sides: a stored 200 sets front and
        // back to 200.
        backExtent = version >= 4 ? in.Float() : frontExtent;
    }
    if (!in.Ok())
        OvDebugTrace("Portal: record ends early\n");
    return in.Ok();
}

void OvPortal::Initialize()
{
    physicModel.physicsType = OvPhysicModel::kNone;
    modelFlag = 0;
    visible = 0;
    staticBody = 1;
    OvActor::Initialize();
    shadowFlag1 = 1;
    shadowFlag2 = 1;
    // Comes last so that the corners are built from the size and placement the portal has after
    // the base class is initialized.
    UpdateShape();
}

void OvPortal::CopyTo(OvActor& other) const
{
    OvActor::CopyTo(other);
    auto* copy = dynamic_cast<OvPortal*>(&other);
    if (!copy)
        return;
    copy->labelA = labelA;
    copy->labelB = labelB;
    copy->linkA = linkA;
    copy->linkB = linkB;
    copy->width = width;
    copy->height = height;
    copy->enabled = enabled;
    copy->bounded = bounded;
    copy->frontExtent = frontExtent;
    copy->backExtent = backExtent;
}
