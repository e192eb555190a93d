/*
 * Builds a racing craft, resets it and runs its frame, leaving weapons, looks, abilities and race
 * state to the services object. The constructor links the participant, picks a ship and calls
 * ResetState for clean values; Initialize later adds the body, looks and trigger, and fills the
 * ammo that the reset left at 0. Each frame, Update lets the services and the path tracking change
 * the craft's fields first, then hands the desired velocities on, runs the base update and moves
 * the trigger sphere along.
 */
#include "game/race/CTuber.h"

#include <algorithm>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/world/OvWorld.h"
#include "Engine/world/physics/OvPhysicHandle.h"
#include "Engine/world/physics/OvPhysics.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CTrigger.h"
#include "game/race/CTuberServices.h"
#include "game/race/ShipCatalogue.h"

namespace {

// The collision box is the same for every ship, whatever its mesh.
struct CollisionSettings
{
    float size[3] = {1.0f, 1.0f, 4.0f};
};

// One instance shared by every craft: LoadLightSettings writes it, CreateBody reads it.
CollisionSettings& Collision()
{
    static CollisionSettings settings;
    return settings;
}

bool& LightSettingsRead()
{
    static bool read = false;
    return read;
}

// The ship of a craft whose participant names none the catalogue holds, when the catalogue is
// empty too: the common values' defaults, so the craft still has a handling.
const ShipDescription& DefaultShip()
{
    // Built on the first call and kept as a static, because craft store its address in their ship
    // pointer.
    static const ShipDescription ship = [] {
        ShipDescription description;
        description.Load(OvString("Default"), ShipCommonValues::Read());
        return description;
    }();
    return ship;
}

constexpr float kTriggerRadius = 20.0f;
constexpr uint16_t kTriggerGroup = 10;
// Enter and stay: the ramming push needs the objects inside the sphere every frame.
constexpr uint16_t kTriggerFlags = 1 | 4;

}  // namespace

CTuber::CTuber(CRaceParticipant* raceParticipant) : participant(raceParticipant)
{
    if (participant)
    {
        participant->craft = this;
        ship = gShipCatalogue.FindForCraft(participant->shipName);
    }
    // ResetState and Initialize follow the ship pointer without a check, so it must be set from
    // here on.
    if (!ship)
        ship = &DefaultShip();

    controlFlag = 1;
    updateFlag = 1;
    if (!LightSettingsRead())
    {
        LoadLightSettings();
        LightSettingsRead() = true;
    }

    kind = ActorKind::kTuber;
    renderFlagA = 1;
    renderValue = 400.0f;
    GetTuberServices().CreateSounds(*this);

    ResetState();
}

CTuber::~CTuber()
{
    // The link is cleared only while it still names this craft; if the participant has been given
    // another one, that link stays.
    if (participant && participant->craft == this)
        participant->craft = nullptr;
    CTuberServices& services = GetTuberServices();
    services.DeleteSounds(*this);
    services.EndAbilities(*this, false);
    if (!OvWorld::s_ShuttingDown)
    {
        services.ForgetWeapons(*this);
        for (const Child& child : children)
        {
            if (!world)
            {
                delete child.actor;  // made outside any world: nobody else holds it
                continue;
            }
            OvActor* found = nullptr;
            // The stored pointer may be dangling, so it is only compared, not followed, until the
            // world returns the same actor for the key. If the key now belongs to a different
            // actor, the child is skipped.
            if (!world->AllActors().Find(child.key, found) || found != child.actor)
                continue;  // gone already
            child.actor->Detach();
            child.actor->Kill();
        }
    }
    children.clear();
    touchedObjects.Clear();
}

void CTuber::LoadLightSettings()
{
    CollisionSettings& collision = Collision();
    collision.size[0] = *OvConfig::GetFloat("tuber.Collision.SizeX", 1.0f);
    collision.size[1] = *OvConfig::GetFloat("tuber.Collision.SizeY", 1.0f);
    collision.size[2] = *OvConfig::GetFloat("tuber.Collision.SizeZ", 4.0f);
}

OvActor* CTuber::Make(CRaceParticipant& participant)
{
    return new CTuber(&participant);
}

void CTuber::ResetState()
{
    CTuberServices& services = GetTuberServices();
    ApplyHandling();
    shipWeaponId[0] = services.GetWeaponIdByName(ship->primaryWeapon);
    shipWeaponId[1] = services.GetWeaponIdByName(ship->secondaryWeapon);
    // Both slots end up with no ammo here; Initialize gives the ship weapons theirs. The slot
    // timers count up in Update and start far along, at 1000.
    for (int slot = 0; slot < 2; ++slot)
    {
        shipAmmo[slot] = pickedWeaponId[slot] = pickedAmmo[slot] = 0;
        slotTimer[slot] = 1000.0f;
    }
    modelName = OvString("Tubers.Models.");
    modelName.Append(ship->modelId);

    // Only an AI craft that already has an agent gets its health scaled: a ship health of 200 with
    // a modifier of 1.5 gives 300, while a human keeps 200.
    float healthFactor = 1.0f;
    if (participant && participant->IsAI() && participant->agent)
        healthFactor = services.GetAgentMaxHPModifier(*this);
    maximumHealth = static_cast<float>(ship->health) * healthFactor;
    health = maximumHealth;

    speed = 0.0f;
    turboActive = 0;
    tuberDead = 0;
    respawnTimer = 0.0f;
    // Abilities end before the visibility, invulnerability and damage fields are set below, so the
    // clean values win over anything the ending writes to them.
    services.EndAbilities(*this, true);

    desiredVelocity = {};
    desiredAngularVelocity = {};
    killStreak = 0;
    lockTime = lockDuration = lockProgress = 0.0f;
    lockTarget = nullptr;
    lockWeaponId = 0;
    lockedBySomeone = 0;
    speedRatio = 0.0f;
    cameraFieldOfView = 0.785398f;
    coinScore = turboBonus = 0;
    coinStreaks[0] = coinStreaks[1] = coinStreaks[2] = 0;
    completedLaps = pathLaps = 0;
    currentNode = nextNode = nullptr;
    distanceFromCurrent = distanceFromNext = 0.0f;
    previousLapFraction = -1.0f;
    wrongWay = 0;
    trackDistance = lapFraction = totalDistance = raceProgress = 0.0f;
    lastFrameTrackDistance = lastFrameLapFraction = lastFrameTotalDistance = lastFrameRaceProgress = 0.0f;
    turboIntensity = 0.0f;
    invisible = invulnerable = 0;
    visibilityAlpha = 1.0f;
    damageMultiplier = 1.0f;
    vaskEngine = 0;
    lastKillTime = -1.0f;
    hyperBrakeEnergy = 0.0f;
    hyperBrakeBoost = 0;
    hyperBrakeRearm = 1;
}

void CTuber::Initialize()
{
    // A second pass would make another body and another trigger, so the flag set near the end
    // stops it here.
    if (initialised)
        return;
    OvActor::Initialize();
    materialPresetIndex = 0;
    recordFlag1 = 1;
    motionBlur = 1;
    motionBlurFactor = 0.0f;

    CTuberServices& services = GetTuberServices();
    turboEnergy = turboMaximum = ship->turboAmount;
    shipWeaponId[0] = services.GetWeaponIdByName(ship->primaryWeapon);
    shipWeaponId[1] = services.GetWeaponIdByName(ship->secondaryWeapon);
    for (int slot = 0; slot < 2; ++slot)
    {
        // The pickup amount is kept within 0 to 999: 1200 becomes 999 and -1 becomes 0.
        shipAmmo[slot] = std::clamp(services.GetWeaponPickupAmmo(shipWeaponId[slot]), 0, 999);
        pickedWeaponId[slot] = pickedAmmo[slot] = 0;
    }
    cameraFieldOfView = -1.0f;
    infiniteTurbo = gRaceSetup.unlimitedTurbo;
    teleportTrailTimer = -1.0f;

    // CreateTrigger has the physics ignore the pair of sphere and craft, so the craft's body is
    // made before it.
    CreateBody();
    services.CreateLooks(*this);
    CreateTrigger();

    initialised = 1;
    spawnPosition = GetWorldPosition();
    swarmerVolley = 0;
}

void CTuber::CreateBody()
{
    const CollisionSettings& collision = Collision();
    physicModel.physicsType = OvPhysicModel::kDynamicBox;
    physicModel.group = kCollisionGroup;
    physicModel.triggerFlags = 0;
    physicModel.mass = 10000.0f;
    physicModel.gravity = 0;
    physicModel.materialIndex = OvPhysics::GetMaterialIndex(1);
    physicModel.explicitSize = 1;
    for (int i = 0; i < 3; ++i)
        physicModel.size[i] = collision.size[i];
    hasPhysics = 1;
    CreatePhysics();
    // Without a body the craft is still initialised; only the continuous collision set-up below is
    // skipped.
    if (!physicHandle)
    {
        OvDebugTrace("TUBER %s: no physics body\n", GetDescription().Text());
        return;
    }
    // The settings hold full edge lengths, while the box corners are measured from its centre: 1 x
    // 1 x 4 gives 0.5, 0.5 and 2.
    const OvVector3 half(collision.size[0] * 0.5f, collision.size[1] * 0.5f, collision.size[2] * 0.5f);
    physicHandle->EnableCCDSkeletons(-half, half, 0.0f);
    physicHandle->SetCCDMotionThreshold(20.0f);
    // No sync here: the body stays asleep until the first velocity reaches it.
}

void CTuber::CreateTrigger()
{
    trigger = new CTrigger;
    trigger->owner = this;
    trigger->SetLocalMatrix(OvMatrixTranslation(GetWorldPosition()));
    trigger->physicModel.physicsType = OvPhysicModel::kDynamicSphere;
    trigger->physicModel.size[0] = kTriggerRadius;
    trigger->physicModel.explicitSize = 1;
    trigger->physicModel.group = kTriggerGroup;
    trigger->physicModel.triggerFlags = kTriggerFlags;
    trigger->physicModel.mass = 10.0f;
    trigger->physicModel.gravity = 0;
    // The sphere follows the craft by its pose; it is never pushed by what it overlaps.
    trigger->physicModel.startAsleep = 1;
    // Not attached, because Update places the sphere itself. The description above has to be
    // complete before the world receives the actor.
    AddChild(trigger, false);
    if (trigger->physicHandle)
    {
        trigger->physicHandle->SetKinematic(true);
        trigger->physicHandle->SetResponseEnabled(false);
        // The craft sits at the centre of its own sphere, so without this the two would overlap
        // all the time.
        OvPhysics::IgnoreActorPair(trigger, this);
    }
}

void CTuber::AddChild(OvActor* child, bool attach)
{
    if (attach)
        child->SetParent(this);
    if (world)
        world->AddActor(child);
    // The key is read after AddActor, since the world assigns it and the destructor looks the
    // child up by it.
    children.push_back({child, child->keyName});
}

void CTuber::Update()
{
    CTuberServices& services = GetTuberServices();
    const float frameTime = OvTimer::Get().frameTimeF;

    services.UpdateWeaponsBeforePath(*this);
    // Runs before the lap check further down, which compares the path laps found here.
    UpdatePathPosition();
    services.UpdateVisibility(*this);
    collisionSoundTimer += frameTime;
    services.UpdateLooks(*this);

    damageFlashTimer += frameTime;
    slotTimer[0] += frameTime;
    slotTimer[1] += frameTime;
    cycleTimer += frameTime;
    // The remainder is dropped, not carried over: 0.99 plus a frame of 0.03 restarts at 0, not at
    // 0.02.
    if (cycleTimer >= 1.0f)
        cycleTimer = 0.0f;
    services.UpdateMinesDisabled(*this);

    IdleHover();
    services.UpdateAddonsAndTrail(*this);
    services.UpdateAbilities(*this);
    if (tuberDead)
        services.UpdateRespawn(*this);

    // Shakes only while the player's craft gains speed in the low range: with a top speed of 300,
    // between 1 and 60. previousSpeed still holds the last frame's value, as it is replaced
    // further down.
    if (localPlayer && speed > 1.0f && speed > previousSpeed && speed < 0.2f * maximumSpeed)
        services.ShakeCamera(2, 1.0f);
    services.UpdateHealing(*this);

    if (services.GetRaceState() == RaceState::kRacing && !finished)
    {
        currentLapTime += frameTime;
        if (participant)
            participant->raceTime = services.GetRaceClock();
        // Crossing the start backwards lowers pathLaps and completes nothing: with two completed
        // laps, a path count going 2, 1, 2 does not pass this test, and 3 does.
        if (pathLaps > completedLaps)
            OnLapCompleted();
    }
    services.UpdatePathPulse(*this);
    services.UpdateLockOn(*this);
    if (!localPlayer)
        services.UpdateGlowAndScale(*this);
    RammingPush();

    previousSpeed = speed;
    // Passed on after all the steps above, so what they wrote to the desired velocities counts in
    // this frame.
    SetVelocityAlong(desiredVelocity);
    SetAngularVelocity(desiredAngularVelocity.x, desiredAngularVelocity.y, desiredAngularVelocity.z);

    OvActor::Update();
    // Placed after the base update, from the position the craft has by then. Only the translation
    // is used, as a sphere needs no rotation.
    if (trigger && trigger->physicHandle)
        trigger->physicHandle->SetGlobalPose(OvMatrixTranslation(GetWorldPosition()));
    services.RegisterOccluder(*this);
    UpdateStrafe();
}

void CTuber::SetLocalPlayer()
{
    for (int32_t i = 0; i < kParticipantCount; ++i)
    {
        CRaceParticipant* slot = gRaceSetup.GetParticipant(i);
        if (slot && slot->IsActive() && slot->craft)
            slot->craft->localPlayer = 0;
    }
    // Set after the loop, which may have cleared this craft's own flag along with the others.
    localPlayer = 1;
    GetTuberServices().OnLocalPlayerAssigned(*this);
}

bool CTuber::IsSameTeam(const CTuber& other) const
{
    // A craft without a participant is on nobody's team, not even its own.
    return participant && other.participant && participant->team == other.participant->team;
}

bool CTuber::IsEnemy(const CTuber* other) const
{
    // A craft that is even slightly faded, at 0.99 for instance, is no enemy. Unlike IsTargetable,
    // this ignores invulnerability, so an invulnerable opponent still counts. Null gives false.
    return other && other != this && other->visibilityAlpha >= 1.0f && !other->finished && !other->tuberDead &&
           !IsSameTeam(*other);
}

bool CTuber::IsFirstPersonView() const
{
    // For any craft but the local player's this is false without asking for the camera.
    return localPlayer && GetTuberServices().IsFirstPersonCamera();
}
