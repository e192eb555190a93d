/*
 * Fills the race phase's hooks with captureless lambdas that reach the front end through its
 * singletons when they are called. ConnectRaceToLoadingScreen runs ConnectRaceToFrontEnd as one of
 * its steps and adds the set-up, the HUD and the phase changes at the end of a race. State passes
 * from the race to the results phase through flags written just before the switch is requested.
 */
#include "game/frontend/RaceWiring.h"

#include "game/frontend/CEndGamePhase.h"
#include "game/frontend/CInGameMenuPhase.h"
#include "game/frontend/CLoadMapPhase.h"
#include "game/frontend/COptionsSettings.h"
#include "game/frontend/CPhaseFader.h"
#include "game/frontend/CStartPhases.h"
#include "game/frontend/KeyBindingSet.h"
#include "game/race/CInputMessage.h"
#include "game/race/CMainGameInterface.h"
#include "game/race/CMap.h"
#include "game/race/CPlayGamePhase.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CTuber.h"

void ConnectRaceToFrontEnd(CPlayGamePhase& race)
{
    // The bindings are fetched on each call rather than captured, so a later change to them is
    // picked up.
    race.hooks.mapInput = [] { COptionsSettings::Get().keyBindings.MapToCommands(&CInputMessage::Global()); };
    race.hooks.cameraKeys = [] {
        const KeyBindingSet& bindings = COptionsSettings::Get().keyBindings;
        return CRaceCameraKeys{bindings.Binding(BindChangeCamera).code, bindings.Binding(BindReverseCamera).code};
    };
    race.hooks.startFade = [](void (*callback)(), float speed, float red, float green, float blue, float alpha) {
        CPhaseFader::Get().Start(callback, speed, red, green, blue, alpha);
    };
    race.hooks.fadeActive = [] { return CPhaseFader::Get().State() != CPhaseFader::Idle; };
    InstallInGameMenu(race);
    CMainGameInterface::Get().links.crosshairEnabled = [] { return COptionsSettings::Get().keyBindings.crosshair != 0; };
}

void ConnectRaceToLoadingScreen(CPlayGamePhase& race)
{
    SetTuberMaker(&CTuber::Make);
    // The race gets a pointer to the global set-up, not a copy of it.
    race.setup = &gRaceSetup;
    ConnectRaceToFrontEnd(race);
    race.hooks.leaveRace = [] {
        // A restart asked in the pause menu starts the same set-up again without the results;
        // a finished or quit race goes to the results, which skip themselves after a quit.
        const CPlayGamePhase& playing = CPlayGamePhase::Get();
        CEndGamePhase& results = CEndGamePhase::Get();
        // Written on both paths, so a value left by an earlier race cannot survive.
        results.quit = playing.quit;
        if (playing.restart)
        {
            // The results phase is told of the restart although this path switches to the restart
            // phase instead.
            results.restart = 1;
            OvPhaseManager::Get().Request(&CRestartPhase::Get(), PhaseRequestSwitch);
        }
        else
            OvPhaseManager::Get().Request(&results, PhaseRequestSwitch);
    };
    race.hooks.raceStarting = [] { CEndGamePhase::Get().ClearRaceFlags(); };
    InstallHud(race);
    race.hooks.drawLoadingScreen = [] { CLoadMapPhase::Get().Render(); };
}
