#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Engine/foundation/OvPhaseManager.h"
#include "Engine/foundation/OvString.h"
#include "game/frontend/CProgressBar.h"

class CGameMap;
class CRaceSetup;
class OvFont;
class OvTexture;

// The map loading screen: loads the race set-up's map a little every frame behind the map's
// loading picture, the race information and a progress bar; once the map is complete the first
// key, mouse or joystick button press starts the race (the press is left for the race to see).
// Every race is entered through it. Its Render also draws the screen for the race's initial
// wait (where the bar cycles through hints) and for the phases that hand over to it; the picture
// and the bar outlive End for them.
class CLoadMapPhase final : public OvAbstractPhase
{
public:
    enum State : int32_t
    {
        StateSetUp = 0,
        StateLoading = 1,
        StateWaitingForKey = 2,
        StateRaceRequested = 3,
    };
    // Loading time spent per frame, in seconds.
    static constexpr double kSliceSeconds = 0.01;

    static CLoadMapPhase& Get();

    void Start() override;
    void End() override;
    bool Update() override;
    void Render() override;

    // What the loading goes through; an empty entry takes the game's own. Tests fill them.
    struct Hooks
    {
        std::function<bool(CGameMap& map, const OvString& mapName)> beginLoad;  // CGameMap::BeginLoad
        std::function<bool(CGameMap& map)> loadStep;                            // CMap::LoadStep
        std::function<bool()> faderBusy;  // the phase fader is not idle
        // Connects the race phase to the front end before it starts (default: key bindings,
        // fader, HUD, crafts, and the way back to the menus).
        std::function<void()> connectRace;
        // Asks for the race phase (default: a switch to `CPlayGamePhase`).
        std::function<void()> startRace;
        // The map could not be loaded: the default traces, tells the player and opens the menus.
        std::function<void(const OvString& mapName)> loadFailed;
    };
    Hooks hooks;

    // The texts of the screen, each from the set-up alone.
    static OvString LapsText(const CRaceSetup& setup);
    // The mode name in its "UI.LoadMap.ModeColor*" colour after "MODE: " in the loading colour.
    static OvString ModeText(int32_t raceType, uint32_t loadingColour);
    // "day", else "night"; then " / reverse" (or "reverse" alone); empty for a plain map name.
    static OvString VariantText(const OvString& mapName);
    static OvString DifficultyText(int32_t difficulty);
    // "OPPONENTS: " and the AI participants' display names in slot order, a line broken before
    // a name that would make the line reach `limit` pixels in `font` (measured by the HUD canvas).
    static OvString OpponentsText(const CRaceSetup& setup, int32_t limit, OvFont* font);
    // The bar's text during the race's initial wait: hint trunc(n x timer / initTime), the last
    // one at most; "PRESS_ANY_KEY" when there is no hint or no wait to spread them over.
    static OvString HintText(OvStringList& hints, float timer, float initTime);

    OvStringList hints;
    float loadingColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    OvTexture* picture = nullptr;
    std::unique_ptr<CProgressBar> bar;
    int32_t state = StateSetUp;
    uint8_t started = 0;
    CGameMap* map = nullptr;  // being loaded; the race phase owns it
    double loadStart = 0.0;   // timer seconds at which the current load began
    double loadSeconds = 0.0; // since the load began, as of the last Update

private:
    void SetUp();
    void LoadPicture(const OvString& name);
    void ReadHints();
    void Fail();
    bool LoadStep();
    bool FaderBusy() const;
    OvString pictureName;
};
