/*
 * Builds a race map from its header, configuration values and actors, and places the participants'
 * craft on it. Loading is handed to OvMapLoading in steps, while the overrides here fill the
 * header, pick the class of each actor and drop dynamic bodies when the race setup has dynamics
 * off. CreateActor collects pickups as they are made, and RegisterPickups later ties them to path
 * nodes, so it needs both actors and nodes in place. Spawning depends on a maker installed through
 * SetTuberMaker and on start locations that are still unoccupied.
 */
#include "game/race/CMap.h"

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvFileStream.h"
#include "Engine/world/OvMapLoading.h"
#include "Engine/world/OvPathNetworkPending.h"
#include "Engine/world/OvPathNode.h"
#include "game/race/CPickupFactory.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CStartLocation.h"
#include "game/race/MapNames.h"
#include "game/race/RaceLinks.h"

namespace {

// The f32 nearest to 1 / 255.
constexpr float kByteToUnit = 0.003921568859368563f;

// Scales each channel from 0..255 to 0..1, with alpha fixed at 1: "255,128,0" gives about (1,
// 0.502, 0, 1).
OvVector4 ParseLoadScreenColor(const OvString& text)
{
    float channels[3];
    for (int32_t i = 0; i < 3; ++i)
        channels[i] = text.Field(',', i).ToFloat(255.0f) * kByteToUnit;
    return {channels[0], channels[1], channels[2], 1.0f};
}

CTuberMaker& TuberMaker()
{
    // Stays null until SetTuberMaker installs a maker; until then SpawnParticipantTuber returns
    // null.
    static CTuberMaker maker = nullptr;
    return maker;
}

}  // namespace

CMap::CMap()
{
    header.map = this;
}

void CMap::OnLoadHeader(OvFileStream& stream, const OvString& mapName)
{
    // A short record is only traced; the configuration values below are still applied.
    if (stream.IsOpen() && !header.Read(stream))
        OvDebugTrace("Map %s: the header record is cut short\n", mapName.Text());
    // Such names skip the configuration lookups, so the header keeps what the record gave it.
    if (mapName.IsEmpty() || mapName[0] == '_' || mapName[0] == '!')
        return;
    const OvString prefix = OvString("Maps.").Concat(mapName);
    header.displayName = MapDisplayName(mapName);
    header.description = TranslateText(OvString("Maps: ").Concat(MapBaseName(mapName)).ConcatText(": DESC"));
    header.unlockId = *OvConfig::GetInt(prefix.ConcatText(".UnlockID"), -1);
    header.loadScreenColor = ParseLoadScreenColor(*OvConfig::GetString(prefix.ConcatText(".LoadScreenColor"), ""));
    ParseLapTimes(*OvConfig::GetString(prefix.ConcatText(".LapTime"), ""), header.lapTimeTargets);
}

void CMap::OnSaveHeader(OvFileStream& stream)
{
    header.Write(stream);
}

OvActor* CMap::CreateActor(int32_t kind)
{
    if (kind == ActorKind::kStartLocation)
        return new CStartLocation;
    if (OvActor* pickup = CPickupFactory::Create(kind))
    {
        pickups.PushBack(pickup);
        return pickup;
    }
    return OvWorld::CreateActor(kind);
}

void CMap::RegisterPickups()
{
    if (PathNodes().Count() == 0)
        return;
    for (const auto& entry : AllActors())
    {
        OvActor* actor = entry.value;
        if (!CPickupFactory::IsPickup(actor->kind))
            continue;
        // A pickup for which no governing node is found joins no node's list.
        if (OvPathNode* node = PendingGoverningPathNode(*this, actor->GetWorldPosition()))
            node->pickups.PushBack(actor);
    }
}

bool CMap::BeginLoad(const OvString& mapName)
{
    return OvMapLoading::BeginLoad(*this, skyBox, mapName);
}

bool CMap::LoadStep()
{
    return OvMapLoading::LoadStep(*this);
}

bool CMap::LoadHeader(const OvString& mapName)
{
    return OvMapLoading::LoadHeader(*this, mapName);
}

bool CMap::SaveHeader(const OvString& path)
{
    return OvMapLoading::SaveHeader(*this, path);
}

bool CGameMap::BeginLoad(const OvString& mapName)
{
    // The switch is inverted: true in the configuration gives 0, false or a missing key gives 1.
    lightKindSwitch = *OvConfig::GetBool("debug.Render.EnablePerPixelLightsFromMap", false) ? 0 : 1;
    return CMap::BeginLoad(mapName);
}

void CGameMap::OnActorLoaded(OvActor* actor)
{
    if (!gRaceSetup.dynamics && actor->kind >= ActorKind::kPlain && actor->IsDynamicBody())
    {
        // A discarded body also skips the base class's handling.
        actor->discard = 1;
        return;
    }
    CMap::OnActorLoaded(actor);
}

CTuberMaker SetTuberMaker(CTuberMaker maker)
{
    CTuberMaker previous = TuberMaker();
    TuberMaker() = maker;
    return previous;
}

// Prefers the free location whose index equals the team, else the last free one met. With free
// indices 0, 2, 1, team 2 gets the second and team 5 the third; null means all are taken.
CStartLocation* ChooseStartLocation(CMap& map, int32_t team)
{
    CStartLocation* lastFree = nullptr;
    for (const auto& entry : map.AllActors())
    {
        if (entry.value->kind != ActorKind::kStartLocation)
            continue;
        auto* location = static_cast<CStartLocation*>(entry.value);
        if (location->occupant)
            continue;
        lastFree = location;
        if (location->startIndex == team)
            return location;
    }
    return lastFree;
}

OvActor* SpawnParticipantTuber(CMap& map, CRaceParticipant& participant)
{
    CStartLocation* location = ChooseStartLocation(map, participant.team);
    if (!location)
    {
        OvDebugTrace("Race: no free start location for participant %d\n", participant.index);
        return nullptr;
    }
    CTuberMaker maker = TuberMaker();
    OvActor* tuber = maker ? maker(participant) : nullptr;
    // Returning before the occupant is set leaves the location free for another participant.
    if (!tuber)
        return nullptr;
    tuber->SetLocalMatrix(location->GetWorldMatrix());
    tuber->SetLinearVelocity(0.0f, 0.0f, 0.0f);
    tuber->SetAngularVelocity(0.0f, 0.0f, 0.0f);
    // Marks the place as taken, so the next ChooseStartLocation passes over it.
    location->occupant = tuber;
    map.AddActor(tuber);
    return tuber;
}
