#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/foundation/OvList.h"
#include "Engine/world/OvActor.h"
#include "game/race/CInputMessage.h"
#include "game/race/CPickupAction.h"

class CRaceParticipant;
class OvLight;
class OvNewParticleSystem;
class OvPathNode;
class OvSound3D;
class OvTrail;
class OvVirtualFileSystem;
class CTrigger;
class CWeapon;
class ShipDescription;

// The racing craft: one per active participant, human or AI, living in the race world from the
// race start until the world goes. Its speed is a scalar along its forward axis that the craft
// integrates itself from its control record; the body only receives a velocity and an angular
// velocity each frame, and the speed is measured back from it, so collisions slow the craft.
class CTuber : public OvActor
{
public:
    // Strafe states.
    static constexpr int32_t kStrafeIdle = 0, kStrafeDashing = 1, kStrafeCooling = 2;
    // The body's collision group.
    static constexpr uint16_t kCollisionGroup = 5;

    // A craft for the participant (linked both ways), its ship found by the participant's ship
    // name. Without a participant (a bare record for the race's bookkeeping) it has the default
    // ship and drives nowhere.
    explicit CTuber(CRaceParticipant* participant = nullptr);
    // Clears the participant's link; outside world teardown the children are detached from the
    // craft where they stand and killed.
    ~CTuber() override;

    void OnTeleported() override;
    void Control() override;
    void Update() override;
    // The body and the children, the first time only.
    void Initialize() override;

    // The ship's loadout and a clean state (race start and respawn).
    void ResetState();
    // The seven handling values from the ship.
    void ApplyHandling();
    // Turns the craft's own control record into speed, desired velocity and angular velocity.
    void Move();
    void SetVelocityAlong(const OvVector3& velocity);
    void SetAngularTarget(const OvVector3& angular);
    void SetVelocityFactor(float factor) { velocityFactor = factor; }
    void AddTouchedObject(OvActor* actor) { touchedObjects.PushBack(actor); }
    void UpdateStrafe();
    void ReleaseIncomingLocks();
    // Damage, death and respawn (CTuberDamage.cpp).
    // Lowers health by a positive amount, scaled for AI attackers, and records attacker and cause;
    // false (nothing done) when the craft is invulnerable or the amount is not positive. A hit
    // with an attacker that takes health to 0 or below destroys the craft and scores the frag;
    // damage without an attacker may leave health below 0 on a living craft.
    bool TakeDamage(float amount, CTuber* attacker, int32_t causeId);
    void Die();
    void ShowDeathMessages();
    // While dead: counts the respawn time and respawns when it has run out.
    void CountRespawn(float frameTime);
    void Respawn();
    // Healing zones and the hyper-brake's regeneration.
    void Regenerate(float frameTime);
    // A name as the text renderer's colour mark: byte 1, AARRGGBB, the name, byte 2.
    static OvString ColourMark(const OvString& name, const float colour[4]);
    // The player's craft: the only one of the set-up's active participants with the flag.
    void SetLocalPlayer();

    bool IsSameTeam(const CTuber& other) const;
    bool IsEnemy(const CTuber* other) const;
    // A craft fading in or out of sight cannot be targeted either.
    bool IsTargetable() const { return !tuberDead && !finished && !invulnerable && visibilityAlpha >= 1.0f; }
    bool IsFirstPersonView() const;
    bool IsAlive() const { return tuberDead == 0; }

    // The craft's axes: rows of its world matrix.
    OvVector3 RightAxis() const { return GetWorldMatrix().Row(0); }
    OvVector3 UpAxis() const { return GetWorldMatrix().Row(1); }
    OvVector3 ForwardAxis() const { return GetWorldMatrix().Row(2); }

    // Reads the light and collision keys; the first craft constructed does it.
    static void LoadLightSettings();
    // A maker for the map's participant spawn.
    static OvActor* Make(CRaceParticipant& participant);

    // Links and identity.
    CRaceParticipant* participant = nullptr;
    const ShipDescription* ship = nullptr;
    uint8_t localPlayer = 0;
    CInputMessage input;
    uint8_t initialised = 0;
    float cameraFieldOfView = 0.0f;
    float speedRatio = 0.0f;

    // Handling.
    float maximumSpeed = 0.0f;
    float acceleration = 0.0f;
    float deceleration = 0.0f;
    float manoeuvrability = 0.0f;
    float pitchManoeuvrability = 0.0f;
    float turboMaximumSpeed = 0.0f;
    float turboAcceleration = 0.0f;
    float speedCap = 0.0f;  // 0: none
    float velocityFactor = 1.0f;
    float lastVelocityFactor = 1.0f;

    // Motion.
    float speed = 0.0f;
    float previousSpeed = 0.0f;
    OvVector3 desiredVelocity;
    OvVector3 desiredAngularVelocity;
    uint8_t turboActive = 0;
    float turboIntensity = 0.0f;
    float hyperBrakeEnergy = 0.0f;
    uint8_t hyperBrakeBoost = 0;
    uint8_t hyperBrakeRearm = 1;
    int32_t strafeState = kStrafeIdle;
    float strafeElapsed = 0.0f;
    float strafeCooldown = 0.0f;
    uint8_t strafeRight = 0;
    OvList<OvActor*> touchedObjects;
    float collisionSoundTimer = 1000.0f;  // time since the last craft collision
    // Contacts of the last physics step: a static wall (point and normal for the scraping) and a
    // moving world object.
    uint8_t wallContact = 0;
    OvVector3 wallContactPoint;
    OvVector3 wallNormal;
    uint8_t movingObjectHit = 0;

    // Energy and health.
    float turboEnergy = 0.0f;
    float turboMaximum = 0.0f;      // starts at the ship's turbo amount
    float turboUsedThisLap = 0.0f;  // turbo spent since the lap began
    float health = 0.0f;
    float maximumHealth = 0.0f;
    uint8_t infiniteTurbo = 0;
    uint8_t healing = 0;

    // Weapons: slot 0 primary, slot 1 mines.
    int32_t shipWeaponId[2] = {0, 0};
    int32_t shipAmmo[2] = {0, 0};
    int32_t pickedWeaponId[2] = {0, 0};
    int32_t pickedAmmo[2] = {0, 0};
    float slotTimer[2] = {1000.0f, 1000.0f};
    int32_t readyWeaponId[2] = {0, 0};
    int32_t fireRequest = 0;  // 1 primary, 2 mine
    uint8_t unlimitedAmmo = 0;
    uint8_t weaponsDisabled = 0;
    uint8_t minesDisabled = 0;
    float empDisableTimer = -1.0f;
    float slowingRocketDisableTimer = -1.0f;
    float minesDisabledTimer = 0.0f;
    OvMatrix frontMuzzle;
    OvMatrix backMuzzle;
    int32_t swarmerVolley = 0;
    float swarmerTimer = 0.0f;
    uint8_t minigunBarrel = 0;  // the barrel of the next minigun round
    float minigunFlashTimer = 0.0f;
    float minigunFlashLightTimer = 0.0f;
    // Weapons locked on this craft (each removes itself when it lets go), the nearest of them for
    // the HUD warning, and the mines this craft dropped (each removes itself when it goes).
    OvList<CWeapon*> incomingWeapons;
    CWeapon* nearestIncomingWeapon = nullptr;
    OvList<CWeapon*> mines;
    float cycleTimer = 0.0f;  // wraps every second

    // Lock-on.
    float lockTime = 0.0f;
    float lockDuration = 0.0f;
    float lockProgress = 0.0f;
    CTuber* lockTarget = nullptr;
    int32_t lockWeaponId = 0;
    uint8_t lockedBySomeone = 0;

    // Damage and scoring.
    uint8_t invulnerable = 0;
    float damageMultiplier = 1.0f;
    CTuber* lastAttacker = nullptr;
    int32_t causeWeaponId = 0;
    CTuber* lastVictim = nullptr;
    float damageFlashTimer = 0.0f;
    uint8_t damageFlash = 0;
    uint8_t damageFlashRestart = 0;
    uint8_t tuberDead = 0;
    float respawnTimer = 0.0f;
    float lastKillTime = -1.0f;
    int32_t killStreak = 0;
    int32_t multiKillText = 0;  // the HUD handle of the multi-kill text on screen, 0 none

    // Abilities.
    uint8_t invisible = 0;
    float visibilityAlpha = 1.0f;
    uint8_t vaskEngine = 0;
    int32_t coinScore = 0;
    int32_t turboBonus = 0;
    int32_t coinStreaks[3] = {0, 0, 0};
    // The running abilities, at most one per kind, in the order they started.
    std::vector<std::unique_ptr<CPickupAction>> pickupActions;
    uint8_t permanentAbilities[4] = {0, 0, 0, 0};  // race cheats: never ended by expiry or death
    float vaskEngineTimer = 0.0f;

    // Race progress.
    OvPathNode* currentNode = nullptr;  // the path node governing the craft
    OvPathNode* nextNode = nullptr;
    float distanceFromCurrent = 0.0f;  // along the current node's forward axis
    float distanceFromNext = 0.0f;
    OvVector3 nearestPathPoint;  // on the current node's forward line
    float previousLapFraction = -1.0f;  // of the governing node last frame; -1 before the first
    uint8_t wrongWay = 0;
    int32_t completedLaps = 0;  // follows path laps upward only
    int32_t pathLaps = 0;       // falls again when the start is crossed backwards
    float trackDistance = 0.0f;
    float lapFraction = 0.0f;
    float totalDistance = 0.0f;
    float raceProgress = 0.0f;  // path laps + lap fraction
    float lastFrameTrackDistance = 0.0f;
    float lastFrameLapFraction = 0.0f;
    float lastFrameTotalDistance = 0.0f;
    float lastFrameRaceProgress = 0.0f;
    float lapStartTime = 0.0f;
    float lastLapTime = 0.0f;
    float currentLapTime = 0.0f;
    float gapBehind = 1000.0f;
    uint8_t finished = 0;
    // Where the craft was when it finished; it drives on under an agent, but its race time stops.
    float raceProgressAtFinish = 0.0f;
    float lapFractionAtFinish = 0.0f;

    // What the AI driver keeps in the craft: the node it steers at, its steering strength, and
    // where it last moved from (a craft that stays put there for a second turns ghost).
    OvPathNode* aiTargetNode = nullptr;
    float aiFlyingCoef = 0.0f;
    OvVector3 stuckPosition;
    float stuckTimer = 0.0f;
    uint8_t ghost = 0;  // collisions off until the craft is back near the path centre
    float aimBias = 0.0f;  // widens the racer kinds the AI's bolts aim at; never set by the race

    // Laps and finish (CTuberLaps.cpp).
    // Where the craft is on the path network: governing node, wrong way, lap crossings, progress.
    void UpdatePathPosition();
    // Reload, lap times, records, the leader table, statistics, messages and the turbo refill.
    void OnLapCompleted();
    // A ship weapon's ammo after a lap by "tuber.Weapons.ReloadLogic": 1 adds the pickup amount,
    // 2 tops up to it, any other value sets it; never outside 0..999.
    static int32_t ReloadedAmmo(int32_t ammo, int32_t pickupAmmo, int32_t logic);
    void ShowLapMessages(float lapTime, bool newRecord);
    // Finished for good: the participant's result, no more contacts, an agent drives on.
    void OnRaceFinished(bool won);
    void ShowFinishMessages();

    // Looks.
    float currentScale = 1.0f;
    OvVector3 lightOffset{0.0f, 3.0f, -3.0f};
    float teleportTrailTimer = -1.0f;
    OvVector3 spawnPosition;
    CTrigger* trigger = nullptr;
    // Every child made by the craft (the trigger is one), with the key it got in the world: a
    // child another system deleted first is no longer found under it.
    struct Child
    {
        OvActor* actor;
        OvString key;
    };
    std::vector<Child> children;

    // Adds a child attached to the craft (unless it follows the craft by itself) and to its world.
    void AddChild(OvActor* child, bool attach = true);

    // What the HUD shows of the craft's effects: the running abilities (set by the ability
    // pickups), the translocator flash (set by the translocator) and the place the standings
    // board shows, which lags behind the place while a row slides.
    struct RunningAbility
    {
        int32_t kind = 0;  // TuberAbility
        float elapsed = 0.0f;
        float duration = 0.0f;
    };
    std::vector<RunningAbility> abilities;
    uint8_t translocatorFlash = 0;
    float translocatorFlashTimer = 0.0f;
    // The deafening effect a slowing-rocket hit starts: the player's effects fade out and back.
    uint8_t deafEffect = 0;
    float deafEffectTimer = 0.0f;
    int32_t displayedPlace = 0;

    // Sounds, lights and effects (CTuberEffects.cpp).
    static constexpr int32_t kMaxFlames = 10;
    static constexpr int32_t kArcGroups = 2, kArcsPerGroup = 10;
    static constexpr uint8_t kLightNormal = 0, kLightHeadlight = 1, kLightFinish = 2;
    // The particle systems, trail material and models every craft copies, kept loaded; a second
    // call reads only what is missing. Clear deletes the templates (the end of the game).
    static void LoadSharedAssets(OvVirtualFileSystem& fileSystem);
    static void ClearSharedAssets();
    // Takes `system` as the shared template of that name (tests, tools).
    static void SetSharedParticleTemplate(const char* name, OvNewParticleSystem* system);
    // Every child actor but the trigger: flames, smoke, sparks, lights, add-ons, glow, trail.
    void CreateEffects();
    // One engine flame per "tubers.<ship>.Propulsion<n>" point, at most kMaxFlames.
    void LoadPropulsions();
    void DeleteEffectSounds();
    // Lights, damage effects, turbo, sounds, flames and the deaf effect, in that order.
    void UpdateEffects();
    void UpdateLights();
    void UpdateDamageEffects();
    void UpdateTurbo();
    void UpdateSounds();
    void UpdateEngineFlames();
    void UpdateDeafEffect();
    void UpdateAddons();
    void UpdatePathNodePulse();
    void ApplyPathNodeEffectFlag();
    // Distant opponents drawn larger, with a glow, so the player sees them far ahead.
    void UpdateGlowAndScale(const CTuber* player);
    void RegisterOccluder();
    void HideTrailNow();
    // The ten arcs of each group, made once; CreateEffects makes them, and the fields that attach
    // arcs make sure of them before their trigger reports. Outside physics reports only: it adds
    // actors to the world.
    void CreateElectricArcs();
    // Stretches the group's first arc not yet used this frame from the craft toward the point,
    // (distance - offset) x 0.1 long on its z axis, and shows it; the next add-on update shows
    // only the arcs used since. Nothing when all ten are used, when the craft has no arcs or when
    // the point is on the craft. Safe inside physics reports.
    void AttachElectricArc(int32_t group, const OvVector3& point, float offset);
    int32_t CountShownArcs(int32_t group) const;
    // The minigun's flashes emit while the flash timer runs, their lights while the light timer
    // runs.
    void UpdateMinigunMuzzles();

    // The flames' strength: 0 at rest, 1 from a tenth of the top speed.
    static float FlameRatio(float speed, float topSpeed);
    // The smoke at that health: below 0 when the craft does not smoke.
    static float SmokeIntensity(float health, float maximumHealth);
    // The effects' volume factor `seconds` into the deafening.
    static float DeafFactor(float seconds);
    // The opponent's draw scale at that distance from the player's craft.
    static float DistanceScale(float distance);
    // 1 to k from the engine's random source.
    static int32_t RandomPick(int32_t k);
    // The path-node pulse value last seen by any craft.
    static float s_LastPathPulseValue;

    OvNewParticleSystem* flames[kMaxFlames] = {};
    int32_t flameCount = 0;
    OvNewParticleSystem* damageSmoke[2] = {};
    OvNewParticleSystem* damageSparks = nullptr;
    OvNewParticleSystem* scratchSparks = nullptr;
    OvLight* craftLight = nullptr;  // its intensity factor is the light's fade (0..1)
    OvLight* projectorLight = nullptr;
    OvActor* addons[5] = {};  // by ship model slot; 0 unused
    OvActor* speedScreen = nullptr;
    OvActor* aiGlow = nullptr;
    OvTrail* trail = nullptr;
    OvActor* arcs[kArcGroups][kArcsPerGroup] = {};
    // By barrel: the flash and the flash light at "tuber.Minigun.X<n>", "Y<n>", "Z<n>".
    OvNewParticleSystem* minigunFlashes[2] = {};
    OvNewParticleSystem* minigunLights[2] = {};
    uint8_t arcUsed[kArcGroups][kArcsPerGroup] = {};
    uint8_t lightMode = kLightNormal;
    uint8_t headlightMode = 0;
    uint8_t finishLightMode = 0;
    float lightDistance = 0.0f;  // z of the light in the craft's space, after the headlight ray
    float speedScreenTimer = 0.0f;
    float speedScreenAlpha = 0.0f;
    float damageSparksTimer = 0.0f;
    float staticScratchTimer = 0.0f;
    float staticScratchDuration = 0.0f;
    float dynamicScratchTimer = 0.0f;
    float sparksTimer = 0.0f;
    uint8_t scratchSparksEmitting = 0;
    OvSound3D* loopScratch = nullptr;
    OvSound3D* engineSound = nullptr;
    OvSound3D* turboSound = nullptr;
    uint8_t engineSoundStarted = 0;
    uint8_t turboSoundPlaying = 0;

private:
    void MeasureSpeed();
    void UpdateHyperBrake();
    void Accelerate(float frameTime);
    void Brake(float frameTime);
    void Steer(float frameTime);
    void IdleHover();
    void RammingPush();
    void CreateBody();
    void CreateTrigger();
};
