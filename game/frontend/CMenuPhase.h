#pragma once

#include <cstdint>

#include "Engine/foundation/OvPhaseManager.h"
#include "Engine/foundation/OvString.h"

class OvUIMovie;
class OvUIPicture;
class OvTexture;

// What the menus need of the game's shell, which lies above the front end: the game context's
// movie switch and music. Set by the application; unset hooks play movies and no music.
struct CMenuHooks
{
    bool (*playMovies)() = nullptr;
    void (*playMusic)(int32_t choice) = nullptr;
};
CMenuHooks& GetMenuHooks();

// The bottom phase while the menus are shown: the full-screen background (the looping menu movie,
// or the still picture when movies are off), a black frame fading out to reveal it, the version
// label and the menu music. Menu pages are pushed or switched above it.
class CMenuPhase final : public OvAbstractPhase
{
public:
    static CMenuPhase& Get();

    void Start() override;
    void End() override;
    bool Update() override;
    void Render() override;

    // Builds the movie or the picture behind everything, once: nothing when one stands already.
    void CreateBackground();
    void RemoveBackground();

    OvUIMovie* movie = nullptr;
    OvUIPicture* picture = nullptr;
    uint8_t movies = 0;

    // Beside the executable.
    static constexpr const char* kMoviePath = "Movies/menu.seq";
    static constexpr const char* kBackgroundTexture = "Ingame.Misc.MenuBackground";
};

// Plays a menu sound once: 0 "Sounds.Menu.Click1", 1 "Click2", 2 "Denied", 3 "KeyPress"; any
// other kind plays nothing. The sound object goes at once; its voice plays to the end.
void PlayMenuSound(int32_t kind);

// Tests record the menu sounds instead of playing them; null plays them. Returns the one before.
using MenuSoundPlayer = void (*)(const OvString& soundName);
MenuSoundPlayer SetMenuSoundPlayer(MenuSoundPlayer player);
