/*
 * Fills the table of weapon records from the configuration, the localization and the texture
 * manager, and answers look-ups by id or name. Load works in two passes: LoadDescription reads the
 * values of each record, then pictures and fire intervals are added. GetIdByName loads the table
 * on demand, while GetWeaponPicture reads it as it stands.
 */
#include "game/combat/WeaponDescription.h"

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvEngineUtilities.h"
#include "Engine/foundation/OvLocalization.h"
#include "Engine/render/OvTexture.h"

namespace {

struct WeaponName
{
    const char* name;
    const char* upperCase;
};

// Indexed by weapon id, so the order must match the constants in WeaponId. A changed name also
// changes the configuration, localization and picture keys built from it.
constexpr WeaponName kNames[WeaponId::kRecordCount] = {
    {"", ""},
    {"PlasmaBolt", "PLASMABOLT"},
    {"DoubleBolt", "DOUBLEBOLT"},
    {"HomingMissile", "HOMINGMISSILE"},
    {"QuantumBolt", "QUANTUMBOLT"},
    {"Swarmer", "SWARMER"},
    {"SlowingRocket", "SLOWINGROCKET"},
    {"Translocator", "TRANSLOCATOR"},
    {"Minigun", "MINIGUN"},
    {"FFG", "FFG"},
    {"NuclearWarhead", "NUCLEARWARHEAD"},
    {"ContactMine", "CONTACTMINE"},
    {"SingularityMine", "SINGULARITYMINE"},
    {"HomingMine", "HOMINGMINE"},
    {"ProximityMine", "PROXIMITYMINE"},
    {"ForceFieldMine", "FORCEFIELDMINE"},
    {"MotionMine", "MOTIONMINE"},
    {"StealthMine", "STEALTHMINE"},
    {"NukeMine", "NUKEMINE"},
    {"ElectricMine", "ELECTRICMINE"},
    {"EMPMine", "EMPMINE"},
    {"VaskEngine", "VASKENGINE"},
    {"", "DYNAMICOBJECT"},
};

// A null texture is passed on as it is; otherwise full detail is set before the picture is stored.
OvTexture* LoadPictureFromTextureManager(const OvString& name)
{
    OvTexture* texture = gTextureManager.GetTexture(name, false, 0, true);
    if (texture)
        texture->SetFullDetail(0);
    return texture;
}

// The function-local static is initialised on first use, so a loader can be installed or used
// during static construction too.
CWeaponDescriptionManager::PictureLoader& Loader()
{
    static CWeaponDescriptionManager::PictureLoader loader = &LoadPictureFromTextureManager;
    return loader;
}

float ReadFloat(const OvString& prefix, const char* field)
{
    return *OvConfig::GetFloat(prefix.ConcatText(field), 0.0f);
}

int32_t ReadInt(const OvString& prefix, const char* field)
{
    return *OvConfig::GetInt(prefix.ConcatText(field), 0);
}

}  // namespace

CWeaponDescriptionManager gWeaponDescriptions;

const char* WeaponId::Name(int32_t id)
{
    return id >= 0 && id < kRecordCount ? kNames[id].name : "";
}

const char* WeaponId::UpperCaseName(int32_t id)
{
    return id >= 0 && id < kRecordCount ? kNames[id].upperCase : "";
}

// Returns the replaced loader so that a caller can put it back; null selects the texture manager
// again. Pictures already in the table stay until the next Load.
CWeaponDescriptionManager::PictureLoader CWeaponDescriptionManager::SetPictureLoader(PictureLoader loader)
{
    PictureLoader previous = Loader();
    Loader() = loader ? loader : &LoadPictureFromTextureManager;
    return previous;
}

// Needs Id and Name set beforehand: the name forms the keys, as in "Weapons.PlasmaBolt.FireRate",
// and the id decides on the display name. Missing numbers read as 0.
void CWeaponDescriptionManager::LoadDescription(WeaponDescription& record)
{
    const OvString prefix = OvString("Weapons.").Append(record.Name).ConcatText(".");
    // Ids 1 to 20 get a translated name; record 21 keeps its DisplayName as it was.
    if (record.Id < WeaponId::kVaskEngine)
    {
        const OvString key = OvString("Weapons: ").Append(record.Name).ConcatText(": NAME");
        record.DisplayName = OvLocalization::Instance().Translate(key);
    }
    record.FireRate = ReadFloat(prefix, "FireRate");
    record.PickupAmmo = ReadInt(prefix, "PickupAmmo");
    record.AmmoPerShot = ReadInt(prefix, "AmmoPerShot");
    record.Damage = ReadFloat(prefix, "Damage");
    record.Speed = ReadFloat(prefix, "Speed");
    record.HomingLockTime = ReadFloat(prefix, "HomingLockTime");
    record.IsPrimary = *OvConfig::GetBool(prefix.ConcatText("IsPrimary"), false) != 0;
    record.UnlockID = ReadInt(prefix, "UnlockID");
    record.ActivationTime = ReadFloat(prefix, "ActivationTime");
    record.EffectiveRadius = ReadFloat(prefix, "EffectiveRadius");
}

void CWeaponDescriptionManager::Load()
{
    // Records 0 and 22 are skipped and keep their defaults, including an Id of 0.
    for (int32_t id = WeaponId::kFirstWeapon; id <= WeaponId::kVaskEngine; ++id)
    {
        WeaponDescription& record = Records[id];
        record.Id = id;
        record.Name = OvString(kNames[id].name);
        LoadDescription(record);
    }
    Records[0].Picture = gTextureManager.defaultBlack;

    BeginKeepLoaded();
    {
        // The inner block destroys this scope object before EndKeepLoaded runs.
        OvKeepLoadedScope keep(gTextureManager);
        for (int32_t id = WeaponId::kFirstWeapon; id <= WeaponId::kVaskEngine; ++id)
        {
            WeaponDescription& record = Records[id];
            if (WeaponId::IsWeapon(id))
                record.Picture = Loader()(OvString("Pickups.Pictures.").Append(record.Name));
            // A rate of 4 shots per second gives 0.25 s. A rate of 0 or less gives 0.01 s instead
            // of dividing by zero or going negative.
            record.FireInterval = record.FireRate > 0.0f ? 1.0f / record.FireRate : 0.01f;
        }
    }
    EndKeepLoaded();
    Loaded = true;
}

int32_t CWeaponDescriptionManager::GetIdByName(const OvString& name)
{
    if (!Loaded)
        Load();
    // An empty name can match record 22, but its stored Id is 0, so the answer is still "none".
    for (int32_t id = 1; id < WeaponId::kRecordCount; ++id)
        if (Records[id].Name.Length() == name.Length() && Records[id].Name == name)
            return Records[id].Id;
    return 0;
}

// The range check comes before the index, so any id may be passed. Before Load has run, the
// pictures of valid ids are null as well.
OvTexture* GetWeaponPicture(int32_t id)
{
    return WeaponId::IsWeapon(id) ? gWeaponDescriptions.Records[id].Picture : nullptr;
}
