/*
 * Runs the collectable items of a map and ties their codes to names, weapons and abilities through
 * one table. The installed maker picks a class for a code, and the class's constructor reads its
 * group's settings. A stored record may then replace some of them, and Initialize chooses the look
 * and describes the body. From there Update computes the pose from world time around HomePosition,
 * while OnCollected and the respawn timer switch the item between active and taken. Spin and
 * several settings sit in function statics shared by the pickups.
 */
#include "game/combat/CPickup.h"

#include <cmath>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvEngineUtilities.h"
#include "Engine/foundation/OvFileStream.h"
#include "Engine/foundation/OvRandom.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/foundation/OvVirtualFileSystem.h"
#include "Engine/render/OvModelManager.h"
#include "Engine/render/OvRecordReader.h"
#include "Engine/world/OvWorld.h"
#include "Engine/world/OvWorldHost.h"
#include "Engine/world/physics/OvPhysicHandle.h"
#include "game/race/CPickupFactory.h"

namespace {

constexpr float kPi = 3.14159265f;

// One row per code. A row names a weapon or an ability or, for coins, neither.
struct PickupEntry
{
    int32_t code;
    const char* name;
    int32_t weaponId;  // 0: no weapon
    int32_t ability;   // -1: no ability
};

// The two "none" values differ because 0 is a real ability: 10029 gives weapon 0 (none) and
// ability 0. The name is also the last part of the model's settings key, so renaming a row changes
// the key that is looked up.
constexpr PickupEntry kPickups[] = {
    {10003, "NuclearWarhead", 10, -1}, {10004, "QuantumBolt", 4, -1},     {10005, "Swarmer", 5, -1},
    {10006, "FFG", 9, -1},             {10007, "SlowingRocket", 6, -1},   {10008, "Translocator", 7, -1},
    {10009, "HomingMissile", 3, -1},   {10010, "PlasmaBolt", 1, -1},      {10011, "DoubleBolt", 2, -1},
    {10013, "Minigun", 8, -1},         {10014, "NukeMine", 18, -1},       {10016, "MotionMine", 16, -1},
    {10017, "StealthMine", 17, -1},    {10018, "ForceFieldMine", 15, -1}, {10019, "ElectricMine", 19, -1},
    {10020, "SingularityMine", 12, -1}, {10021, "HomingMine", 13, -1},    {10022, "ProximityMine", 14, -1},
    {10025, "ContactMine", 11, -1},    {10033, "EMPMine", 20, -1},        {10026, "CoinSmall", 0, -1},
    {10027, "CoinLarge", 0, -1},       {10028, "CoinVask", 0, -1},        {10029, "Invisibility", 0, 0},
    {10030, "Invulnerability", 0, 1},  {10031, "VaskEngine", 0, 3},       {10032, "QuadDamage", 0, 2},
};

// Null for an unknown code; the three public lookups turn that into their own "none" value.
const PickupEntry* Find(int32_t code)
{
    for (const PickupEntry& entry : kPickups)
        if (entry.code == code)
            return &entry;
    return nullptr;
}

// Code 10005 gives "Pickups.Models.Swarmer".
OvString ModelOf(int32_t code) { return OvString("Pickups.Models.").ConcatText(PickupName(code)); }

// A model that fails to load is traced and skipped, so the rest still load and EndKeepLoaded is
// always reached once BeginKeepLoaded has run.
void KeepModels(std::initializer_list<const char*> names)
{
    OvVirtualFileSystem* files = GetFileSystem();
    if (!files)
        return;
    BeginKeepLoaded();
    for (const char* name : names)
        if (!OvModelManager::Instance().LoadModel(*files, OvString(name), 0))
            OvDebugTrace("PICKUPS: no model \"%s\"\n", name);
    EndKeepLoaded();
}

// The temporary string behind Text() lives until the KeepModels call ends, so the pointer in the
// list stays valid for as long as it is used.
void KeepModelsOf(bool (*belongs)(int32_t code))
{
    for (const PickupEntry& entry : kPickups)
        if (belongs(entry.code))
            KeepModels({ModelOf(entry.code).Text()});
}

// The code only selects the class and is not stored in the object. Kind must be set before
// Initialize, which chooses the model by it.
OvActor* MakePickup(int32_t code)
{
    if (CPickupFactory::IsWeaponOrMine(code))
        return new CPickupWeapon;
    if (CPickupFactory::IsCoin(code))
        return new CPickupCoin;
    if (CPickupFactory::IsAbility(code))
        return new CPickupAbility;
    return nullptr;
}

}  // namespace

// 0 stands for an unknown code as well as for a coin or an ability.
int32_t PickupCodeToWeaponId(int32_t code)
{
    const PickupEntry* entry = Find(code);
    return entry ? entry->weaponId : 0;
}

int32_t PickupCodeToAbility(int32_t code)
{
    const PickupEntry* entry = Find(code);
    return entry ? entry->ability : -1;
}

// Never null, so the result can be joined to a key without a test.
const char* PickupName(int32_t code)
{
    const PickupEntry* entry = Find(code);
    return entry ? entry->name : "";
}

void SetMaterialPreset(OvActor& actor, int32_t preset)
{
    // The index is kept even when there is no model yet to apply it to.
    actor.materialPresetIndex = preset;
    if (actor.model)
        actor.model->SetPreset(preset);
}

void InstallPickupMaker() { CPickupFactory::SetMaker(&MakePickup); }

// ---- CPickup ----------------------------------------------------------------------------------

CPickup::CPickup()
{
    modelName = OvString("Pickups.Models.Mine");
    materialPresetIndex = 0;
    physicModel.editorPhysicsType = OvPhysicModel::kDynamicMesh;
    updateFlag = 1;
}

CPickup::~CPickup()
{
    if (OvWorld::s_ShuttingDown || !Glow || !world)
        return;
    OvActor* found = nullptr;
    // Glow may have left the world before its pickup, so the pointer is not followed until the
    // world still lists the same actor under the remembered key.
    if (world->AllActors().Find(GlowKey, found) && found == Glow && !found->dead)
    {
        Glow->Detach();
        Glow->Kill();
    }
}

// The group completes the key: "Weapons" reads "Pickups.Weapons.RespawnTime". Time and glow switch
// are copied, while scale and alpha stay pointers into the settings and are read when the glow is
// made.
void CPickup::TakeSettings(const char* group, float respawnDefault, bool glowDefault)
{
    const OvString prefix = OvString("Pickups.").ConcatText(group).ConcatText(".");
    RespawnTime = *OvConfig::GetFloat(prefix.ConcatText("RespawnTime"), respawnDefault);
    AIGlow = *OvConfig::GetBool(prefix.ConcatText("AIGlow"), glowDefault) != 0;
    GlowScale = OvConfig::GetFloat(prefix.ConcatText("AIGlowScale"), 1.0f);
    GlowAlpha = OvConfig::GetFloat(prefix.ConcatText("AIGlowAlpha"), 1.0f);
}

bool CPickup::IsCoin() const { return CPickupFactory::IsCoin(kind); }

void CPickup::ShowModel(const OvString& model)
{
    modelName = model;
    modelFlag = 1;
}

void CPickup::Serialize(OvFileStream& stream) const
{
    // Pickups are never stored turned: they spin by the world's clock.
    auto& self = const_cast<CPickup&>(*this);
    const OvVector3 position = self.GetLocalMatrix().Translation();
    // This changes the live pickup, not a copy; its next Update puts the turn back.
    self.SetLocalMatrix(OvMatrixTranslation(position.x, position.y, position.z));
    OvActor::Serialize(stream);
    WritePickupRecord(stream);
}

// These two bytes are the layout ReadPickupRecord expects from version 30 on. Change both
// together, with a new version.
void CPickup::WritePickupRecord(OvFileStream& stream) const
{
    stream.WriteU8(Active ? 1 : 0);
    stream.WriteU8(Random ? 1 : 0);
}

bool CPickup::Deserialize(OvFileStream& stream)
{
    if (!OvActor::Deserialize(stream))
        return false;
    const OvVector3 position = GetLocalMatrix().Translation();
    // A turn found in the stored pose is dropped here as well; only the position counts.
    SetLocalMatrix(OvMatrixTranslation(position.x, position.y, position.z));
    return ReadPickupRecord(stream, recordVersion);
}

// The layout depends on the version: 28 holds active and respawn time, 29 adds random at the end,
// and 30 drops the respawn time, so the value from the settings stays.
bool CPickup::ReadPickupRecord(OvFileStream& stream, int32_t version)
{
    OvRecordReader in(stream);
    const uint8_t active = in.U8();
    const float respawn = version < 30 ? in.Float() : RespawnTime;
    const uint8_t random = version >= 29 ? in.U8() : 0;
    if (!in.Ok() || active > 1 || random > 1)
    {
        OvDebugTrace("PICKUP %d: bad pickup record (version %d), defaults kept\n", static_cast<int>(kind),
                     static_cast<int>(version));
        // The fields are still untouched here. A flag above 1 in a readable stream returns true
        // and loading goes on with the defaults; a failed read returns false.
        return in.Ok();
    }
    Active = active != 0;
    RespawnTime = respawn;
    Random = random != 0;
    return true;
}

void CPickup::Initialize()
{
    // Taken before anything moves the pickup, since every later pose is built from this point.
    HomePosition = GetLocalMatrix().Translation();
    static const bool disabled = *OvConfig::GetBool("debug.Physics.DisablePickups", false) != 0;
    if (disabled)
    {
        // No body means physicHandle may be null, which is why its users test it.
        physicModel.physicsType = OvPhysicModel::kNone;
    }
    else
    {
        static const float* commonSize = OvConfig::GetFloat("Pickups.Common.PhysicSize", 4.0f);
        static const float* coinSize = OvConfig::GetFloat("Pickups.Coins.PhysicSize", 4.0f);
        physicModel.physicsType = OvPhysicModel::kDynamicSphere;
        physicModel.explicitSize = 1;
        physicModel.size[0] = IsCoin() ? *coinSize : *commonSize;
        physicModel.group = 2;
        physicModel.triggerFlags = 1;
        physicModel.mass = 0.1f;
        physicModel.startAsleep = 0;
    }
    // Static: the body never moves by itself; Update pushes the spun, bobbing pose.
    staticBody = 1;
    // The base call comes after the body's description is complete; gravity is switched off
    // afterwards, on the finished actor.
    OvActor::Initialize();
    SetGravityEnabled(false);
    if (AIGlow && world)
    {
        auto* glow = new OvActor;
        glow->modelName = OvString("Tubers.Models.AIGlow");
        const float scale = GlowScale ? *GlowScale : 1.0f;
        glow->SetScale(scale, scale, scale);
        glow->SetParent(this);
        glow->visible = 1;
        world->AddActor(glow);
        // Tested only after AddActor, since a fresh actor has just a model name. The key stored
        // below is what the destructor looks the glow up by.
        if (glow->model && GlowAlpha)
            glow->model->SetOpacity(*GlowAlpha);
        Glow = glow;
        GlowKey = glow->keyName;
    }
}

// A quarter turn per second: time 1 gives pi/2, time 4 a full turn. The matrix is rebuilt only
// when the time differs from the last call, so pickups updated in the same frame share one
// calculation.
OvMatrix CPickup::SharedSpin(float time)
{
    // Every pickup of a map turns in step: one rotation per world time.
    static float computedFor = -1.0f;
    static OvMatrix spin = OvMatrix::Identity();
    if (time != computedFor)
    {
        computedFor = time;
        spin = OvMatrixRotationY(time * kPi * 0.5f);
    }
    return spin;
}

// Depends on time alone and stays within kBobHeight above or below the home position.
float CPickup::SharedBob(float time) { return kBobHeight * std::sin(kBobSpeed * time); }

void CPickup::Update()
{
    const float frameTime = OvTimer::Get().frameTimeF;
    if (!Active)
    {
        // Counts only while the pickup is taken. With a respawn time of 5 it returns in the first
        // update that brings the sum to 5 or more.
        RespawnTimer += frameTime;
        if (RespawnTimer >= RespawnTime)
        {
            // Undoes what OnCollected did, so the two must match: coins vanish and reappear, the
            // others change between the ghost preset and preset 0.
            if (IsCoin())
                visible = 1;
            else
                SetMaterialPreset(*this, 0);
            Active = true;
            if (Glow)
                Glow->visible = 1;
            if (physicHandle)
                physicHandle->SetResponseEnabled(true);
            RespawnTimer = 0.0f;
            SetPosition(HomePosition);
        }
    }
    const float t = world ? world->worldTime : 0.0f;
    OvVector3 position = HomePosition;
    if (Bob)
        position.y += SharedBob(t);
    // The pose is built afresh from home and time instead of being added to the last one, so no
    // error gathers over a long race.
    OvMatrix pose = SharedSpin(t);
    pose.SetTranslation(position);
    SetLocalMatrix(pose);
    // A pose push, not a simulated motion: the trigger reports at the new place next step.
    if (physicHandle)
        physicHandle->SetGlobalPose(pose);
    OvActor::Update();
}

void CPickup::OnCollected(CTuber&)
{
    // Written as a negation so that zero, negative and NaN times all count as "no respawn".
    if (!(RespawnTime > 0.0f))
        return;  // never deactivated: the next touch takes it again
    if (IsCoin())
        visible = 0;
    else
        SetMaterialPreset(*this, kGhostPreset);
    Active = false;
    if (Glow)
        Glow->visible = 0;
    // The body stays and only stops responding, so Update can switch it on again. The timer needs
    // no reset here because Update clears it at each respawn.
    if (physicHandle)
        physicHandle->SetResponseEnabled(false);
}

// The glow has no row in kPickups, so the class preloads do not cover it.
void CPickup::PreloadGlowModel() { KeepModels({"Tubers.Models.AIGlow"}); }

// ---- Classes ----------------------------------------------------------------------------------

CPickupWeapon::CPickupWeapon() { TakeSettings("Weapons", 5.0f, true); }

void CPickupWeapon::Initialize()
{
    // The look must be settled before CPickup::Initialize. A random pickup also draws its first
    // code here.
    if (Random)
        Reroll();
    else
        ShowModel(ModelOf(kind));
    CPickup::Initialize();
}

void CPickupWeapon::Update()
{
    CPickup::Update();
    static const float* randomTime = OvConfig::GetFloat("Pickups.Weapons.RandomTime", 1.0f);
    // Active is not tested, so the code keeps changing while the pickup waits to respawn.
    if (Random && OvTimer::Get().totalTimeF - LastRerollTime >= *randomTime)
        Reroll();
}

void CPickupWeapon::Reroll()
{
    // For results of OvRandom below 32768, k lies between 0 and 9: 10000 gives 50000 / 16384 = 3.
    const int32_t k = (OvRandom() * 5) / 16384;
    // The present code picks the half of the table: with k = 3 a weapon draws entry 13, anything
    // else entry 3.
    kind = RandomPickupTable[CPickupFactory::IsWeapon(kind) ? k + 10 : k];
    // Only the code changes what the craft receives: the look stays the random one.
    const OvString random("Pickups.Models.RandomWeapon");
    // The name is already right after the first roll, so later rolls leave the model alone.
    if (modelName != random)
        ShowModel(random);
    LastRerollTime = OvTimer::Get().totalTimeF;
}

void CPickupWeapon::PreloadModels()
{
    KeepModelsOf(&CPickupFactory::IsWeaponOrMine);
    // The shared random look belongs to no single code, so it is named separately.
    KeepModels({"Pickups.Models.RandomWeapon"});
}

CPickupCoin::CPickupCoin() { TakeSettings("Coins", 30.0f, false); }

void CPickupCoin::Initialize()
{
    ShowModel(ModelOf(kind));
    CPickup::Initialize();
}

void CPickupCoin::PreloadModels() { KeepModelsOf(&CPickupFactory::IsCoin); }

CPickupAbility::CPickupAbility() { TakeSettings("Ability", 15.0f, true); }

void CPickupAbility::Initialize()
{
    // Read from the code at this point, so a kind set later would not change the ability; -1 means
    // none.
    Ability = PickupCodeToAbility(kind);
    ShowModel(ModelOf(kind));
    CPickup::Initialize();
}

void CPickupAbility::PreloadModels() { KeepModelsOf(&CPickupFactory::IsAbility); }
