/*
 * Drives a map load as a small state machine kept in the world. BeginLoad opens the stream and
 * sets loading, repeated LoadStep calls feed one entry each to ReadActor, and EndLoad closes the
 * stream, sets loaded and finishes the work that needs all actors present. LoadHeader and
 * SaveHeader use streams of their own and leave a load under way untouched.
 */
#include "Engine/world/OvMapLoading.h"

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvFileStream.h"
#include "Engine/world/OvActor.h"
#include "Engine/world/OvPathNetworkPending.h"
#include "Engine/world/OvPathNode.h"
#include "Engine/world/OvRecordInput.h"
#include "Engine/world/OvSkyBox.h"
#include "Engine/world/OvWorld.h"

#include <filesystem>

namespace {

// Relies on the static types being numbered in one unbroken run from box to mesh; the dynamic test
// below relies on the same for its types.
bool IsStaticPhysics(int32_t type)
{
    return type >= OvPhysicModel::kStaticBox && type <= OvPhysicModel::kStaticMesh;
}

bool IsDynamicPhysics(int32_t type)
{
    return type >= OvPhysicModel::kDynamicBox && type <= OvPhysicModel::kDynamicMesh;
}

// The engine kinds whose classes the world's factory may not make itself.
OvActor* CreateEngineActor(OvWorld& world, int32_t kind)
{
    // The world is asked first, so a path node it makes itself takes precedence over the plain one
    // below.
    if (OvActor* actor = world.CreateActor(kind))
        return actor;
    if (kind == ActorKind::kPathNode)
        return new OvPathNode;
    return nullptr;
}

// Debug switches for a plain actor's body, fetched once per process.
void ApplyPhysicsSwitches(OvActor& actor)
{
    static const uint8_t* disableStatics = OvConfig::GetBool("debug.Physics.DisableStatics", false);
    static const uint8_t* disableDynamics = OvConfig::GetBool("debug.Physics.DisableDynamics", false);
    // A reference, so switching a body off changes the actor itself and the test for staticBody
    // sees the new type. A dynamic box with dynamics disabled becomes kNone, counts as static and
    // is fixed in place.
    int32_t& type = actor.physicModel.physicsType;
    if (*disableStatics && IsStaticPhysics(type))
        type = OvPhysicModel::kNone;
    if (*disableDynamics && IsDynamicPhysics(type))
        type = OvPhysicModel::kNone;
    actor.staticBody = (type == OvPhysicModel::kNone || IsStaticPhysics(type)) ? 1 : 0;
    if (actor.staticBody)
    {
        actor.fixedPosition = 1;
        actor.fixedRotation = 1;
    }
}

}  // namespace

OvString OvMapLoading::MapPath(const OvString& mapName)
{
    return OvString("Maps/").Concat(mapName).ConcatText(".map");
}

bool OvMapLoading::BeginLoad(OvWorld& world, OvSkyBox& skyBox, const OvString& mapName)
{
    world.loaded = 0;
    world.loading = 0;
    world.loadProgress = 0.0f;
    delete world.loadStream;
    world.loadStream = new OvFileStream;
    if (!world.loadStream->OpenRead(MapPath(mapName)))
    {
        delete world.loadStream;
        world.loadStream = nullptr;
        return false;
    }
    OvFileStream& stream = *world.loadStream;
    OvRecordInput in(stream);
    world.version = in.Int32();
    bool headRead = in.Ok();
    if (headRead && world.version >= 1)
    {
        world.OnLoadHeader(stream, mapName);
        // The header reader cannot report a cut; the sky box record after it can.
        headRead = skyBox.Deserialize(stream);
        skyBox.Load();
    }
    // Must come before EndLoad, which clears it again; set afterwards, it would leave a loaded map
    // still marked as loading.
    world.loading = 1;
    if (!headRead)
    {
        OvDebugTrace("Map %s: the file ends inside its head; loaded without actors\n", mapName.Text());
        EndLoad(world);
    }
    return true;
}

bool OvMapLoading::LoadStep(OvWorld& world)
{
    if (world.loaded)
        return true;
    if (!world.loading || !world.loadStream)
        return false;
    OvFileStream& stream = *world.loadStream;
    bool readOn = true;
    if (!stream.AtEnd())
    {
        const int32_t kind = stream.ReadInt32();
        // A kind with nothing after it has no record to read, so it is dropped and the load ends
        // normally.
        if (!stream.AtEnd())
        {
            readOn = ReadActor(world, stream, kind);
            const int64_t size = stream.FileSize();
            // Progress is the share of the file consumed: 300 of 1200 bytes gives 0.25.
            world.loadProgress = size > 0 ? static_cast<float>(static_cast<double>(stream.Tell()) / size) : 1.0f;
        }
    }
    // The step that reads the last actor also ends the load, so no extra call is needed.
    if (readOn && !stream.AtEnd())
        return true;
    EndLoad(world);
    return true;
}

// The result says whether the stream stands at the next entry, not whether an actor was added:
// skipped and discarded actors also return true.
bool OvMapLoading::ReadActor(OvWorld& world, OvFileStream& stream, int32_t kind)
{
    OvActor* actor = CreateEngineActor(world, kind);
    if (!actor)
    {
        OvDebugTrace("Map: no actor of kind %d can be read; the load ends here\n", kind);
        return false;
    }
    actor->fromMap = 1;
    if (!actor->Deserialize(stream))
    {
        OvDebugTrace("Map: the record of an actor of kind %d is cut short; the load ends here\n", kind);
        delete actor;
        return false;
    }
    // The record holds its own kind: one claiming a path node on another class, or the reverse,
    // would be filed and used as what it is not.
    if ((actor->kind == ActorKind::kPathNode) != (dynamic_cast<OvPathNode*>(actor) != nullptr))
    {
        OvDebugTrace("Map: an actor entry of kind %d holds a record of kind %d; it is skipped\n", kind, actor->kind);
        delete actor;
        return true;
    }
    // Converted before the debug switches are applied, so that disabling statics also reaches
    // these old meshes.
    if (actor->kind == ActorKind::kLegacyStaticMesh)
    {
        actor->kind = ActorKind::kPlain;
        actor->physicModel.physicsType = OvPhysicModel::kStaticMesh;
    }
    if (actor->kind == ActorKind::kPlain)
        ApplyPhysicsSwitches(*actor);
    // Lights take the world's light-kind switch once the light class reads its record.
    world.OnActorLoaded(actor);
    if (OvPathNode::IsPlainNodeAtOrigin(*actor))
        actor->discard = 1;
    // Tested after OnActorLoaded, so a world that sets the flag there also keeps the actor out.
    // Ownership passes to the world only through AddActor; on the other paths the actor is deleted
    // here.
    if (actor->discard)
        delete actor;
    else
        world.AddActor(actor);
    return true;
}

void OvMapLoading::EndLoad(OvWorld& world)
{
    world.loadProgress = 1.0f;
    // The stream is gone and the flags are final before the cloth, the path network and OnLoaded
    // run, so they see a finished load.
    if (world.loadStream)
        world.loadStream->Close();
    delete world.loadStream;
    world.loadStream = nullptr;
    world.loaded = 1;
    world.loading = 0;
    // Cloth hangs from other actors, which now all exist.
    for (const auto& entry : world.AllActors())
    {
        OvActor* actor = entry.value;
        if (actor->physicModel.physicsType == OvPhysicModel::kCloth)
        {
            actor->ReleasePhysics();
            actor->CreatePhysics();
        }
    }
    PendingBuildPathNetwork(world, true);
    world.OnLoaded();
}

bool OvMapLoading::LoadHeader(OvWorld& world, const OvString& mapName)
{
    if (mapName.IsEmpty())
        return false;
    OvFileStream stream;
    // A file without a head (version 0) is read as one without a header, rather than its first
    // actor record as one.
    if (stream.OpenRead(MapPath(mapName)) && stream.ReadInt32() < 1)
        stream.Close();
    world.OnLoadHeader(stream, mapName);
    stream.Close();
    return true;
}

bool OvMapLoading::SaveHeader(OvWorld& world, const OvString& path)
{
    if (path.IsEmpty())
        return false;
    // Writing beside the target keeps an existing map intact if the write fails midway.
    const OvString temporary = path.ConcatText(".tmp");
    OvFileStream stream;
    if (!stream.OpenWrite(temporary))
        return false;
    stream.WriteInt32(kWorldVersion);
    world.OnSaveHeader(stream);
    // The flush result is taken before closing, and the rename waits for the close because Windows
    // can refuse to rename an open file.
    const bool written = stream.Flush();
    stream.Close();
    std::error_code error;
    if (written)
        std::filesystem::rename(temporary.Text(), path.Text(), error);
    if (!written || error)
    {
        // The error has already been tested, so the removal may overwrite it; a failed removal
        // changes nothing in the result.
        std::filesystem::remove(temporary.Text(), error);
        OvDebugTrace("Map header: %s cannot be written\n", path.Text());
        return false;
    }
    return true;
}
