#include "game/frontend/CStartPhases.h"

#include "Engine/foundation/OvAppWindow.h"
#include "Engine/foundation/OvEngine.h"
#include "Engine/foundation/OvInput.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvLocalization.h"
#include "game/frontend/AIProfileCatalogue.h"
#include "game/frontend/CProfile.h"
#include "game/frontend/MapCatalogue.h"
#include "game/race/ShipCatalogue.h"

namespace
{
constexpr int32_t kKeyEscape = 1;

void CloseGameWindow()
{
    if (OvAppWindow* window = OvEngine::Get().window)
        window->Close();
}
}  // namespace

CIntroPhase& CIntroPhase::Get()
{
    static CIntroPhase phase;
    return phase;
}

bool CIntroPhase::Update()
{
    if (!closed)
    {
        closed = true;
        CloseGameWindow();
    }
    return true;
}

namespace
{
// The game-wide catalogues in the order they rely on each other: the AI profiles check their
// ships against the ship catalogue and take their display names from the localization table.
void LoadCatalogues()
{
    if (OvLocalization::Instance().TextCount() == 0)
        OvLocalization::Instance().Load();
    // A catalogue filled before may hold loaded models: it stays as it is.
    if (gShipCatalogue.Count() == 0)
        gShipCatalogue.Load();
    MapCatalogue& maps = MapCatalogue::Get();
    maps.Load();
    for (const OvString& name : maps.Names())
        OvDebugTrace("Map %s: world \"%s\"\n", name.Text(), maps.GetWorldName(name).Text());
    AIProfileCatalogue& catalogue = AIProfileCatalogue::Get();
    catalogue.Load();
    for (const auto& entry : catalogue.Profiles())
        OvDebugTrace("AI profile %s: level %d, ship %s\n", entry.key.Text(), entry.value.level, entry.value.ship.Text());
}
}  // namespace

CLoadMenuPhase& CLoadMenuPhase::Get()
{
    static CLoadMenuPhase phase;
    return phase;
}

void CLoadMenuPhase::Start()
{
    ProfileList& profiles = ProfileList::Get();
    profiles.Load();
    LoadCatalogues();
    InstallAIProfileFrontEnd();
    profiles.Select();
}

void CLoadMenuPhase::HandleInput()
{
    if (OvInput::Get().ConsumeKeyPress(kKeyEscape))
        CloseGameWindow();
}
