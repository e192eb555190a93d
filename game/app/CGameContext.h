#pragma once

#include <cstdint>

#include "Engine/foundation/OvString.h"

class CGameWindow;
class OvFont;
class OvWorld;
class CGameCamera;
class CTuber;

// The game's global context: current music, frame-rate display, movie switch, the game window,
// the game fonts, the world, the race camera and the player's craft. One object for the process.
class CGameContext
{
public:
    CGameContext();
    ~CGameContext();
    CGameContext(const CGameContext&) = delete;
    CGameContext& operator=(const CGameContext&) = delete;

    static CGameContext& Get();

    // Starts the music of a choice (1 menus, 2 shipyard, 3 race, 4 statistics, 5 and 6 credits);
    // nothing when that choice already plays, silence for an unknown one or an empty stream name.
    void PlayMusic(int32_t id);
    // The stream a choice plays ("Sounds.Music.<name>"), empty when it has none.
    OvString MusicStreamName(int32_t id) const;

    int32_t musicId = 0;
    uint8_t showFps = 0;
    uint8_t playMovies = 1;
    CGameWindow* window = nullptr;
    OvFont* font12 = nullptr;
    OvFont* font16 = nullptr;
    OvFont* font20 = nullptr;
    OvFont* font24 = nullptr;
    OvFont* font30 = nullptr;
    OvFont* font32 = nullptr;
    OvFont* font50 = nullptr;
    OvFont* fontBig = nullptr;
    OvFont* fontDebug = nullptr;
    OvWorld* world = nullptr;
    CGameCamera* camera = nullptr;  // the race phase's chase camera
    CTuber* playerTuber = nullptr;
    uint8_t raceFlags[3] = {};

    // Read by the music choices 2 to 4 until the shipyard and the race set-up hold them.
    OvString shipyardWorldName;
    OvString raceMapName;
};
