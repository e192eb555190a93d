#include "game/frontend/RaceWiring.h"

#include "game/frontend/CInGameMenuPhase.h"
#include "game/frontend/COptionsSettings.h"
#include "game/frontend/CPhaseFader.h"
#include "game/frontend/KeyBindingSet.h"
#include "game/race/CInputMessage.h"
#include "game/race/CMainGameInterface.h"
#include "game/race/CPlayGamePhase.h"

void ConnectRaceToFrontEnd(CPlayGamePhase& race)
{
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
