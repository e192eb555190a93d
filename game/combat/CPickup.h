#pragma once

#include <cstdint>

#include "Engine/foundation/OvString.h"
#include "Engine/world/OvActor.h"

class CTuber;

// The actor kinds under which a map stores its pickups (and which the pickups keep).
namespace PickupTypeId {
inline constexpr int32_t kNuclearWarhead = 10003, kQuantumBolt = 10004, kSwarmer = 10005, kFFG = 10006,
                         kSlowingRocket = 10007, kTranslocator = 10008, kHomingMissile = 10009, kPlasmaBolt = 10010,
                         kDoubleBolt = 10011, kMinigun = 10013, kNukeMine = 10014, kMotionMine = 10016,
                         kStealthMine = 10017, kForceFieldMine = 10018, kElectricMine = 10019,
                         kSingularityMine = 10020, kHomingMine = 10021, kProximityMine = 10022, kContactMine = 10025,
                         kEMPMine = 10033, kCoinSmall = 10026, kCoinLarge = 10027, kCoinVask = 10028,
                         kInvisibility = 10029, kInvulnerability = 10030, kVaskEngine = 10031, kQuadDamage = 10032;
}  // namespace PickupTypeId

// The primary weapons first, then the mines: a random pickup alternates between the halves.
inline constexpr int32_t RandomPickupTable[20] = {10003, 10004, 10005, 10006, 10007, 10008, 10009,
                                                  10010, 10011, 10013, 10014, 10016, 10017, 10018,
                                                  10019, 10020, 10021, 10022, 10025, 10033};

// The weapon a weapon or mine pickup gives; 0 for any other code.
int32_t PickupCodeToWeaponId(int32_t code);
// The ability an ability pickup starts (TuberAbility); -1 for any other code.
int32_t PickupCodeToAbility(int32_t code);
// The name of the second column of the pickup table ("CoinVask", "FFG"); "" for no pickup.
const char* PickupName(int32_t code);

// A pickup placed by a map: it floats and spins at its home, is taken by the first craft that
// touches it and comes back after its respawn time. Not pooled: it belongs to the map.
class CPickup : public OvActor
{
public:
    static constexpr int32_t kGhostPreset = 1;
    static constexpr float kBobHeight = 0.5f;
    static constexpr float kBobSpeed = 4.0f;

    CPickup();
    ~CPickup() override;

    void Update() override;
    // The actor record, then Active and Random; rotation reset to the identity.
    void Serialize(OvFileStream& stream) const override;
    // Any actor-record version: RespawnTime below 30, Random from 29. A record cut short or a flag
    // byte other than 0 or 1 is traced and leaves the defaults.
    bool Deserialize(OvFileStream& stream) override;
    void Initialize() override;
    // The record that follows the actor record of that version.
    void WritePickupRecord(OvFileStream& stream) const;
    bool ReadPickupRecord(OvFileStream& stream, int32_t version);

    // A craft took it: with a respawn time it turns inactive (hidden coin, ghost otherwise) until
    // then; without one nothing changes.
    void OnCollected(CTuber& craft);
    bool IsCoin() const;

    // The glow model every pickup shows for the AI drivers.
    static void PreloadGlowModel();
    // The spin and bob all pickups share for a world time.
    static OvMatrix SharedSpin(float time);
    static float SharedBob(float time);

    float RespawnTimer = 0.0f;
    OvVector3 HomePosition;
    OvActor* Glow = nullptr;
    OvString GlowKey;
    bool Bob = true;
    bool Active = true;
    float RespawnTime = 30.0f;
    bool Random = false;
    bool AIGlow = false;
    const float* GlowScale = nullptr;
    const float* GlowAlpha = nullptr;
    float MarkerTimer = 0.0f;  // the HUD's marker animation

protected:
    // The model of the class's choice, before the shared initialisation.
    void ShowModel(const OvString& model);
    void TakeSettings(const char* group, float respawnDefault, bool glowDefault);
};

class CPickupWeapon : public CPickup
{
public:
    CPickupWeapon();
    void Update() override;
    void Initialize() override;
    // Draws the next code: a mine after a primary weapon, a primary weapon after a mine.
    void Reroll();
    static void PreloadModels();

    float LastRerollTime = 0.0f;
};

class CPickupCoin : public CPickup
{
public:
    CPickupCoin();
    void Initialize() override;
    static void PreloadModels();
};

class CPickupAbility : public CPickup
{
public:
    CPickupAbility();
    void Initialize() override;
    static void PreloadModels();

    int32_t Ability = 0;
};

// The actor's material preset, its model's too when loaded (1 the ghost of a taken pickup or the
// translucent craft, 2 the faded craft).
void SetMaterialPreset(OvActor& actor, int32_t preset);

// Installs the pickup classes as the map's pickup maker (once, before maps load).
void InstallPickupMaker();
