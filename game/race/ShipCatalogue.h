#pragma once

#include <cstdint>

#include "Engine/foundation/OvHashMap.h"
#include "Engine/foundation/OvString.h"

class OvModel;
class OvMaterial;

// The five models of a ship: the craft itself and its four add-ons.
enum ShipModelSlot : int32_t
{
    ShipModelHull = 0,
    ShipModelQuadDamage = 1,
    ShipModelLights = 2,
    ShipModelTurbo = 3,
    ShipModelInvulnerability = 4,
    ShipModelSlotCount = 5,
};

// The ends of the scale that a ship's levels 0..10 choose from, "tubers.Common.<value>1" at level
// 0 and "tubers.Common.<value>10" at level 10.
struct ShipCommonValues
{
    float speed1 = 185.0f, speed10 = 200.0f;
    float acceleration1 = 60.0f, acceleration10 = 100.0f;
    float hp1 = 500.0f, hp10 = 900.0f;
    float turboAmount1 = 12.0f, turboAmount10 = 19.0f;

    static ShipCommonValues Read();
};

// One ship a craft can be built from, as "tubers." + name + ".<key>" describe it.
class ShipDescription
{
public:
    // Fills every field from the keys of `name`; absent keys give the defaults below.
    void Load(const OvString& shipName, const ShipCommonValues& common);

    int32_t unlockId = 1;  // index into the profile's unlock tables
    OvString name;
    OvString modelId;      // middle part of the model and projector names; default the name
    OvString displayName;  // translation of "Ships: <name>: NAME"
    float speedLevel = 0.9f;  // the configured level (0..10, default 9) times 0.1
    float accelerationLevel = 0.9f;
    float hpLevel = 0.9f;
    float turboLevel = 0.9f;
    float speed = 0.0f;
    float acceleration = 0.0f;
    int32_t health = 0;
    float turboAmount = 0.0f;
    OvString primaryWeapon;    // weapon name of slot 1, default "PlasmaBolt"
    OvString secondaryWeapon;  // weapon name of slot 2, default "ContactMine"
    OvString description;      // translation of "Ships: <name>: DESC"
    OvMaterial* projector = nullptr;  // not owned; the material manager's
    OvModel* models[ShipModelSlotCount] = {};  // owned by the catalogue's copy; see LoadModels
};

// The renderer's services that loading a ship's models needs, so that the catalogue does not
// depend on the renderer. Implemented over the model and material managers.
class ShipAssetLoader
{
public:
    virtual ~ShipAssetLoader() = default;

    // Resources created between the two calls survive purges.
    virtual void BeginKeepLoaded() = 0;
    virtual void EndKeepLoaded() = 0;
    // A new model of that name with material preset `preset`, or null when it does not load.
    virtual OvModel* LoadModel(const OvString& name, int32_t preset) = 0;
    // Makes a model's material preset ready in advance.
    virtual void ResolvePreset(OvModel* model, int32_t preset) = 0;
    virtual void DeleteModel(OvModel* model) = 0;
    // The material of that name (no reload), the default material when missing.
    virtual OvMaterial* GetMaterial(const OvString& name) = 0;
};

// Every ship of "tubers.List.Names" whose unlock id is at most 999, in configuration order.
class ShipCatalogue
{
public:
    ShipCatalogue() = default;
    ShipCatalogue(const ShipCatalogue&) = delete;
    ShipCatalogue& operator=(const ShipCatalogue&) = delete;

    // Empties the catalogue and reads the ships again. The models stay unloaded; release loaded
    // ones first.
    void Load();
    // Loads the five models and the projector of every ship ("Tubers.Models." + model id + a
    // suffix, "Tubers.Projectors." + model id), replacing models loaded before.
    void LoadModels(ShipAssetLoader& loader);
    // Deletes every loaded model.
    void ReleaseModels(ShipAssetLoader& loader);

    // The description of that name, or null.
    const ShipDescription* Find(const OvString& name) const;
    // Its display name, or an empty string for a name not in the catalogue.
    OvString GetDisplayName(const OvString& name) const;
    // The ship a craft races with: the named one, else the first of the catalogue with a trace.
    // Null only when the catalogue is empty; then no craft can be built.
    const ShipDescription* FindForCraft(const OvString& name) const;

    // The entry met first when the 127 buckets are walked from bucket 0 (the AI profiles' fallback
    // for an unknown ship), or null.
    const ShipDescription* FirstInBucketOrder() const;

    OvStringList& GetNames() const { return names; }
    int32_t Count() const { return ships.Count(); }

private:
    mutable OvHashMap<ShipDescription> ships;
    mutable OvStringList names;
};

// The one catalogue of the program; filled by the game's loading.
extern ShipCatalogue gShipCatalogue;
