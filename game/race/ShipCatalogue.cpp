/*
 * Builds the list of raceable ships from the configuration and looks them up by name. Loading
 * first reads the shared scale ends, then turns each ship's levels into real values and stores the
 * result in a hash map, with the names kept beside it in configuration order. Models and
 * projectors come in a separate pass through the asset loader, which needs the map already filled.
 * Models must be released through a loader before the descriptions are read again, because
 * clearing the map does not delete them.
 */
#include "game/race/ShipCatalogue.h"

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "game/race/RaceLinks.h"

ShipCatalogue gShipCatalogue;

namespace
{
// What to load for one model slot. The table below is indexed by ShipModelSlot, so its rows must
// stay in the order of that enum.
struct ModelSlotInfo
{
    const char* suffix;
    // Presets made ready once the model loaded (preset 0 comes with the load).
    int32_t presets[3];
    // Bounds the loop over the presets; unused entries are 0 and must not be read as presets.
    int32_t presetCount;
};

// The hull is also drawn see-through (1), faded out (2) and in preset 5; the turbo add-on also
// with the VaskEngine look (1).
constexpr ModelSlotInfo kModelSlots[ShipModelSlotCount] = {
    {"", {1, 2, 5}, 3},
    {"QuadDamage", {}, 0},
    {"Lights", {}, 0},
    {"Turbo", {1}, 1},
    {"Invulnerability", {}, 0},
};

OvString ShipKey(const OvString& shipName, const char* field)
{
    OvString key("tubers.");
    key.Append(shipName).AppendChar('.').AppendText(field);
    return key;
}

// A ship's unlock id is read with three defaults (1 by the description, -1 by the catalogue's
// filter, 0 by the AI profiles). The store keeps the default of the first reader for a key no
// file provides, so the id is taken from the files only and each reader applies its own default.
int32_t ReadUnlockId(const OvString& shipName, int32_t defaultValue)
{
    const ConfigRecord* record = OvConfig::Find(ShipKey(shipName, "UnlockID"), false);
    return record && record->inFile ? record->intValue : defaultValue;
}

// The level here is already scaled to 0..1 and is not clamped. The default level 9 becomes 0.9, so
// a speed scale of 185 to 200 gives 185 + 15 * 0.9 = 198.5.
float Interpolate(float atLevel0, float atLevel10, float level) { return atLevel0 + (atLevel10 - atLevel0) * level; }

OvString ShipText(const OvString& shipName, const char* what)
{
    OvString key("Ships: ");
    key.Append(shipName).AppendText(": ").AppendText(what);
    return TranslateText(key);
}
}  // namespace

ShipCommonValues ShipCommonValues::Read()
{
    ShipCommonValues values;
    // The member's initial value is passed as the default, so an absent key leaves the value from
    // the struct's declaration.
    auto read = [](const char* key, float& value) { value = *OvConfig::GetFloat(OvString(key), value); };
    read("tubers.Common.Speed1", values.speed1);
    read("tubers.Common.Speed10", values.speed10);
    read("tubers.Common.Acceleration1", values.acceleration1);
    read("tubers.Common.Acceleration10", values.acceleration10);
    read("tubers.Common.HP1", values.hp1);
    read("tubers.Common.HP10", values.hp10);
    read("tubers.Common.TurboAmount1", values.turboAmount1);
    read("tubers.Common.TurboAmount10", values.turboAmount10);
    return values;
}

void ShipDescription::Load(const OvString& shipName, const ShipCommonValues& common)
{
    unlockId = ReadUnlockId(shipName, 1);
    name = shipName;
    modelId = *OvConfig::GetString(ShipKey(shipName, "ModelID"), shipName);
    displayName = ShipText(shipName, "NAME");
    speedLevel = *OvConfig::GetFloat(ShipKey(shipName, "Speed"), 9.0f) * 0.1f;
    accelerationLevel = *OvConfig::GetFloat(ShipKey(shipName, "Acceleration"), 9.0f) * 0.1f;
    hpLevel = *OvConfig::GetFloat(ShipKey(shipName, "HP"), 9.0f) * 0.1f;
    turboLevel = *OvConfig::GetFloat(ShipKey(shipName, "Turbo"), 9.0f) * 0.1f;
    speed = Interpolate(common.speed1, common.speed10, speedLevel);
    acceleration = Interpolate(common.acceleration1, common.acceleration10, accelerationLevel);
    // The cast drops any fraction: level 5 on the scale 500 to 900 gives 700, while a result of
    // 700.8 would also give 700.
    health = static_cast<int32_t>(Interpolate(common.hp1, common.hp10, hpLevel));
    turboAmount = Interpolate(common.turboAmount1, common.turboAmount10, turboLevel);
    primaryWeapon = *OvConfig::GetString(ShipKey(shipName, "Primary"), OvString("PlasmaBolt"));
    secondaryWeapon = *OvConfig::GetString(ShipKey(shipName, "Secondary"), OvString("ContactMine"));
    description = ShipText(shipName, "DESC");
    // Pointers are only cleared, not deleted, as no loader is at hand here. Call this on a
    // description that holds no loaded models.
    projector = nullptr;
    for (OvModel*& model : models)
        model = nullptr;
}

void ShipCatalogue::Load()
{
    ships.Init();
    names.Clear();

    const ShipCommonValues common = ShipCommonValues::Read();
    const OvString list = *OvConfig::GetString(OvString("tubers.List.Names"), OvString());
    for (int32_t field = 0;; ++field)
    {
        const OvString shipName = list.Field(',', field);
        // The first empty name ends the list, so names after it are not read.
        if (shipName.IsEmpty())
            break;
        // Ships kept back for later releases carry an unlock id of 1000 or more.
        if (ReadUnlockId(shipName, -1) > 999)
            continue;
        ShipDescription description;
        description.Load(shipName, common);
        // The description is inserted while its model pointers are still null, so the local one
        // and the stored one never share a model.
        ships.Insert(shipName, description);
        names.PushBack(shipName);
    }
}

void ShipCatalogue::LoadModels(ShipAssetLoader& loader)
{
    loader.BeginKeepLoaded();
    // The iteration position is held by the map, not by this loop. Nothing called inside may start
    // another walk over the ships, as FirstInBucketOrder does.
    for (auto* entry = ships.IterFirst(); entry; entry = ships.IterNext())
    {
        ShipDescription& ship = entry->value;
        for (int32_t slot = 0; slot < ShipModelSlotCount; ++slot)
        {
            const ModelSlotInfo& info = kModelSlots[slot];
            // The old model goes before its replacement is loaded. The slot is then overwritten
            // even when loading fails, so it never keeps a deleted pointer.
            if (ship.models[slot])
                loader.DeleteModel(ship.models[slot]);
            OvString modelName("Tubers.Models.");
            modelName.Append(ship.modelId).AppendText(info.suffix);
            ship.models[slot] = loader.LoadModel(modelName, 0);
            // A missing model skips only its own presets; the ship's other slots and its projector
            // are still loaded.
            if (!ship.models[slot])
                continue;
            for (int32_t i = 0; i < info.presetCount; ++i)
                loader.ResolvePreset(ship.models[slot], info.presets[i]);
        }
        OvString projectorName("Tubers.Projectors.");
        projectorName.Append(ship.modelId);
        ship.projector = loader.GetMaterial(projectorName);
    }
    // The loop above has no early return, so the begin call is always matched by this one.
    loader.EndKeepLoaded();
}

void ShipCatalogue::ReleaseModels(ShipAssetLoader& loader)
{
    for (auto* entry = ships.IterFirst(); entry; entry = ships.IterNext())
    {
        for (OvModel*& model : entry->value.models)
        {
            if (model)
                loader.DeleteModel(model);
            // Clearing the slot makes a second release harmless and lets LoadModels run again
            // without deleting the model twice.
            model = nullptr;
        }
        // Only forgotten, since the material is not owned by the ship.
        entry->value.projector = nullptr;
    }
}

// The result points to the catalogue's own entry, so do not keep it across Load, which empties the
// map.
const ShipDescription* ShipCatalogue::Find(const OvString& name) const { return ships.FindValue(name); }

OvString ShipCatalogue::GetDisplayName(const OvString& name) const
{
    const ShipDescription* ship = Find(name);
    return ship ? ship->displayName : OvString();
}

const ShipDescription* ShipCatalogue::FindForCraft(const OvString& name) const
{
    if (const ShipDescription* ship = Find(name))
        return ship;
    // Checked first because Front needs at least one name. The fallback is the first ship accepted
    // from the configured list.
    if (names.IsEmpty())
    {
        OvDebugTrace("MISSING SHIP %s: the ship catalogue is empty\n", name.Text());
        return nullptr;
    }
    OvDebugTrace("MISSING SHIP %s: racing with %s\n", name.Text(), names.Front().Text());
    return Find(names.Front());
}

const ShipDescription* ShipCatalogue::FirstInBucketOrder() const
{
    // This order follows the hashing of the names, so the ship can differ from the one
    // FindForCraft falls back to.
    auto* entry = ships.IterFirst();
    return entry ? &entry->value : nullptr;
}
