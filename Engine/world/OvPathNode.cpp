/*
 * Stores, loads and copies the settings of a path node and hands out path ids. Deserialize reads
 * the actor record and only then the node record, the order in which Serialize writes them. Ids
 * read from records and ids given to copies both pass through the process-wide s_HighestPathId, so
 * a copy's id is derived from the highest one met so far. The links to other nodes are neither
 * stored nor copied by the node's own code.
 */
#include "Engine/world/OvPathNode.h"

#include "Engine/foundation/OvFileStream.h"
#include "Engine/world/OvRecordInput.h"

#include <cmath>
#include <limits>

int32_t OvPathNode::s_HighestPathId = 0;

namespace {

// New ids are ten past the highest; a map may hold an id near the top of the range, where the
// highest stays rather than wrap to a negative id.
void RaiseHighestPathId()
{
    constexpr int32_t kStep = 10;
    int32_t& highest = OvPathNode::s_HighestPathId;
    // The test comes before the addition because signed overflow is undefined: 2147483637 still
    // gives 2147483647, and anything higher goes straight to that maximum.
    highest = highest > std::numeric_limits<int32_t>::max() - kStep ? std::numeric_limits<int32_t>::max() : highest + kStep;
}

}  // namespace

OvPathNode::OvPathNode()
{
    kind = ActorKind::kPathNode;
    modelOverrideName = "MapEditor.Geometry.PathNode";
}

OvString OvPathNode::GetDescription() const
{
    OvString text;
    if (!inNetwork)
        text.AppendText("INVALID ");
    text.AppendNumber(static_cast<uint32_t>(pathId), 1, 10, true).AppendText(" -> ");
    if (next)
        text.AppendNumber(static_cast<uint32_t>(next->pathId), 1, 10, true);
    else
        text.AppendChar('?');
    return text;
}

void OvPathNode::Serialize(OvFileStream& stream) const
{
    OvActor::Serialize(stream);
    WriteNodeRecord(stream);
}

bool OvPathNode::Deserialize(OvFileStream& stream)
{
    return OvActor::Deserialize(stream) && ReadNodeRecord(stream);
}

// Order and widths must match what ReadNodeRecord reads for kRecordVersion; a changed layout needs
// a higher version and a matching test there.
void OvPathNode::WriteNodeRecord(OvFileStream& stream) const
{
    stream.WriteInt32(kRecordVersion);
    stream.WriteInt32(pathId);
    stream.WriteFloat(nodeValue1);
    stream.WriteFloat(nodeValue2);
    stream.WriteFloat(nodeValue3);
    stream.WriteU8(nodeFlag1);
    stream.WriteInt32(linkKind);
    stream.WriteInt32(branchIdA);
    stream.WriteInt32(branchIdB);
    stream.WriteFloat(nodeValue4);
    stream.WriteU8(nodeFlag3);
    stream.WriteU8(nodeFlag2);
    stream.WriteU8(nodeFlag4);
}

bool OvPathNode::ReadNodeRecord(OvFileStream& stream)
{
    OvRecordInput in(stream);
    const int32_t version = in.Int32();
    if (!in.Ok())
        return false;
    // No version test below passes for zero or a negative number, so such a record supplies an id
    // alone. With -5 first, the id is -5 and nothing more is read; with 0 first, the id is the
    // next integer.
    if (version <= 0)
        RaiseHighestPathId();
    // A record without a version begins with its id: a negative first integer is that id.
    pathId = version < 0 ? version : in.Int32();
    if (!in.Ok())
        return false;
    if (pathId > s_HighestPathId)
        s_HighestPathId = pathId;
    // Records below version 13 carry floats that no field takes, stepped over to reach the next
    // setting: 16 bytes in versions 2 to 8, 20 in versions 9 to 12.
    if (version < kRecordVersion)
    {
        if (version >= 2)
            in.SkipFloats(4);
        if (version >= 9)
            in.SkipFloats(1);
    }
    if (version >= 3)
        nodeValue1 = in.Float();
    if (version >= 4)
    {
        nodeValue2 = in.Float();
        nodeValue3 = in.Float();
    }
    // Versions 5 to 10 hold a four-byte integer here, of which only the value 2 sets the flag;
    // from 11 on it is one byte, taken as is.
    if (version >= 11)
        nodeFlag1 = in.U8();
    else if (version >= 5)
        nodeFlag1 = in.Int32() == 2 ? 1 : 0;
    if (version >= 6)
        linkKind = in.Int32();
    if (version >= 7)
    {
        branchIdA = in.Int32();
        branchIdB = in.Int32();
        nodeValue4 = in.Float();
    }
    if (version >= 8)
        nodeFlag3 = in.U8();
    if (version >= 10)
        nodeFlag2 = in.U8();
    if (version >= 12)
        nodeFlag4 = in.U8();
    // If the stream ended early, the fields of this version that lie past the end are now zero,
    // not their defaults.
    return in.Ok();
}

void OvPathNode::Initialize()
{
    physicModel.physicsType = OvPhysicModel::kNone;
    modelFlag = 0;
    visible = 0;
    staticBody = 1;
    fixedPosition = 1;
    fixedRotation = 1;
    FixRotation(true);
    OvActor::Initialize();
    shadowFlag1 = 1;
    shadowFlag2 = 1;
}

void OvPathNode::CopyTo(OvActor& other) const
{
    OvActor::CopyTo(other);
    auto* copy = dynamic_cast<OvPathNode*>(&other);
    if (!copy)
        return;
    // Reached only when the target is a path node, so copying into another actor type uses up no
    // id. With the highest at 40, this copy gets 50 and the next one 60.
    RaiseHighestPathId();
    copy->pathId = s_HighestPathId;
    copy->nodeValue2 = nodeValue2;
    copy->nodeValue3 = nodeValue3;
    copy->nodeValue4 = nodeValue4;
    copy->nodeFlag1 = nodeFlag1;
    copy->nodeFlag2 = nodeFlag2;
    copy->linkKind = linkKind;
    copy->branchIdA = branchIdA;
    copy->branchIdB = branchIdB;
}

bool OvPathNode::IsPlainNodeAtOrigin(const OvActor& actor)
{
    if (actor.kind != ActorKind::kPathNode)
        return false;
    const auto* node = dynamic_cast<const OvPathNode*>(&actor);
    if (!node || node->linkKind != PathLinkKind::kPlain)
        return false;
    const OvVector3 p = actor.GetWorldPosition();
    // The limit itself still counts, and one axis beyond it is enough to keep the node: (0, 0.5,
    // 0) is not at the origin.
    return std::fabs(p.x) <= kOriginTolerance && std::fabs(p.y) <= kOriginTolerance &&
           std::fabs(p.z) <= kOriginTolerance;
}
