/*
 * Adds one start index to the base actor's record, written and read after the base fields in the
 * same order, and keeps the actor hidden.
 */
#include "game/race/CStartLocation.h"

#include "Engine/foundation/OvFileStream.h"
#include "Engine/world/OvRecordInput.h"

CStartLocation::CStartLocation()
{
    kind = ActorKind::kStartLocation;
    // Cut to the editor's 30 characters: the name it was stored under.
    modelOverrideName = "MapEditor.Geometry.StartLocati";
}

void CStartLocation::Serialize(OvFileStream& stream) const
{
    OvActor::Serialize(stream);
    stream.WriteInt32(startIndex);
}

bool CStartLocation::Deserialize(OvFileStream& stream)
{
    if (!OvActor::Deserialize(stream))
        return false;
    OvRecordInput in(stream);
    const int32_t index = in.Int32();
    // The index changes only after a good read, so a failed one keeps the old value, 1 on a new
    // object.
    if (in.Ok())
        startIndex = index;
    return in.Ok();
}

void CStartLocation::Initialize()
{
    physicModel.physicsType = OvPhysicModel::kNone;
    modelFlag = 0;
    visible = 0;
    FixRotation(true);
    OvActor::Initialize();
    shadowFlag1 = 1;
    shadowFlag2 = 1;
}

void CStartLocation::CopyTo(OvActor& other) const
{
    OvActor::CopyTo(other);
    // An actor of another class receives the base fields only.
    if (auto* copy = dynamic_cast<CStartLocation*>(&other))
        copy->startIndex = startIndex;
}
