#pragma once

// The game's worlds. A map adds the header record that heads its file, its per-map settings of
// the configuration, the factory for the game's own kinds (start locations, pickups) and the
// placing of pickups on the path network. A game map is the one a race is driven on.

#include <vector>

#include "Engine/foundation/OvList.h"
#include "Engine/world/OvSkyBox.h"
#include "Engine/world/OvWorld.h"
#include "game/race/CMapHeader.h"

class CRaceParticipant;
class CStartLocation;

class CMap : public OvWorld
{
public:
    CMap();
    // The pickups are actors of the world; only the list's entries go here.
    ~CMap() override = default;

    // The record from an open stream; then, unless the name begins with "_" or "!", the map's
    // texts from the localization and its settings from the keys "Maps.<name>.*".
    void OnLoadHeader(OvFileStream& stream, const OvString& mapName) override;
    void OnSaveHeader(OvFileStream& stream) override;
    // Start locations and pickups; everything else the world's factory makes.
    OvActor* CreateActor(int32_t kind) override;
    // Files every pickup under the path node that governs its position.
    void OnLoaded() override { RegisterPickups(); }
    OvSkyBox* GetSkyBox() override { return &skyBox; }
    void RegisterPickups();

    // The step-wise map load, with the sky box the map keeps.
    bool BeginLoad(const OvString& mapName);
    bool LoadStep();
    bool LoadHeader(const OvString& mapName);
    bool SaveHeader(const OvString& path);

    CMapHeader header;
    OvSkyBox skyBox;
    OvList<OvActor*> pickups;  // the pickups this map made
    float fastestLap = 0.0f;   // of the current race; 0 while no lap was completed
    // Race clock at which the leading craft completed lap n, as entry n - 1; grows with the laps.
    std::vector<float> leaderLapTimes;
};

class CGameMap : public CMap
{
public:
    // Unless "debug.Render.EnablePerPixelLightsFromMap" is on, every light of the map gets the
    // light kind of the shipped configuration.
    bool BeginLoad(const OvString& mapName);
    // Without dynamic objects in the race, plain and game actors with dynamic bodies are
    // discarded; otherwise the world's rule applies.
    void OnActorLoaded(OvActor* actor) override;
};

// Makes a participant's craft; the tuber's code installs it. Null restores none.
using CTuberMaker = OvActor* (*)(CRaceParticipant& participant);
CTuberMaker SetTuberMaker(CTuberMaker maker);

// The first free start location whose start index is the participant's team, else the last free
// one; null when every one is taken.
CStartLocation* ChooseStartLocation(CMap& map, int32_t team);
// Places a new craft for the participant at its start location, at rest, and adds it to the map.
// Null, with nothing made, when no start location is free or no maker is installed.
OvActor* SpawnParticipantTuber(CMap& map, CRaceParticipant& participant);
