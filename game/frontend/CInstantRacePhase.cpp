/*
 * Draws a random race from what the profile has unlocked and starts it behind a black fade. Update
 * acts once, when the previous screen has finished fading out: DrawSetup fills the global race
 * set-up, and the fade's callback then queues the loading screen. If no map or no AI profile is
 * available, the main menu comes back instead.
 */
#include "game/frontend/CInstantRacePhase.h"

#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvList.h"
#include "Engine/ui/OvUIMain.h"
#include "game/frontend/AIProfileCatalogue.h"
#include "game/frontend/CLoadMapPhase.h"
#include "game/frontend/CMainMenuPhase.h"
#include "game/frontend/CMenuPhase.h"
#include "game/frontend/CPhaseFader.h"
#include "game/frontend/MapCatalogue.h"
#include "game/race/CRaceSetup.h"

namespace
{
constexpr int32_t kDeniedSound = 2;
constexpr float kFadeSpeed = 2.0f;  // half a second to black

// Position r x n / 32768 of n elements.
int32_t DrawIndex(int32_t count) { return AIProfileCatalogue::DrawRandom() * count / 32768; }
}  // namespace

CInstantRacePhase& CInstantRacePhase::Get()
{
    static CInstantRacePhase phase;
    return phase;
}

bool CInstantRacePhase::DrawSetup(CRaceSetup& setup)
{
    OvStringList maps;
    MapCatalogue::Get().ListAvailable(maps, false);
    if (maps.IsEmpty())
    {
        OvDebugTrace("CInstantRacePhase: no map is open to the profile; no instant race\n");
        return false;
    }
    const OvString mapName = maps.At(DrawIndex(maps.Count()));
    // The reset comes before the fields are filled, and only after a map was found, so a lack of
    // maps leaves the set-up untouched.
    setup.ResetWithPlayer();
    setup.mapName = mapName;

    setup.dynamics = AIProfileCatalogue::DrawRandom() / 16384 != 0 ? 1 : 0;
    setup.weapons = 1;
    // Draws run from 0 to 32767, so this gives 1 to 10 laps: 16384 * 5 / 16384 + 1 = 6, and the
    // highest draw gives 9 + 1 = 10.
    setup.lapCount = AIProfileCatalogue::DrawRandom() * 5 / 16384 + 1;
    setup.raceType = RaceTypeStandard;
    setup.unlimitedTurbo = 0;
    setup.instantRace = 1;

    int32_t level = AIProfileCatalogue::DrawRandom() * 3 / 32768 + 1;
    OvList<const AIProfile*> profiles;
    AIProfileCatalogue::Get().ListUnlockedForLevel(profiles, level);
    // A level without usable profiles falls back step by step to easier ones, for example 3, 2, 1.
    while (profiles.IsEmpty() && level > 1)
    {
        --level;
        profiles.Clear();
        AIProfileCatalogue::Get().ListUnlockedForLevel(profiles, level);
    }
    if (profiles.IsEmpty())
    {
        OvDebugTrace("CInstantRacePhase: no AI profile with an unlocked ship; no instant race\n");
        return false;
    }
    setup.difficulty = level >= 1 && level <= 3 ? level : 1;

    // Gives 2 to 6 participants including the player in slot 0, so 1 to 5 opponents. Profiles are
    // drawn independently, and one may appear more than once.
    const int32_t participants = AIProfileCatalogue::DrawRandom() * 5 / 32768 + 2;
    for (int32_t slot = 1; slot < participants; ++slot)
    {
        const AIProfile* profile = profiles.At(DrawIndex(profiles.Count()));
        if (CRaceParticipant* participant = setup.SetParticipant(slot, profile->level, profile->ship, slot + 1))
            participant->displayName = OvString();
    }
    setup.AssignAINames();
    setup.GetParticipant(0)->shipName = profiles.At(DrawIndex(profiles.Count()))->ship;
    return true;
}

bool CInstantRacePhase::Update()
{
    if (done || !OvUIMain::Get().IsFadeOutIdle())
        return true;
    // Set before the draw, so a failed draw also asks for the main menu only once.
    done = 1;
    if (!DrawSetup(gRaceSetup))
    {
        PlayMenuSound(kDeniedSound);
        OvPhaseManager::Get().Request(&CMainMenuPhase::Get(), PhaseRequestSwitch);
        return true;
    }
    CPhaseFader::Get().Start(&StartInstantRaceFaded, kFadeSpeed, 0.0f, 0.0f, 0.0f, 1.0f);
    return true;
}

void CInstantRacePhase::StartInstantRaceFaded()
{
    OvPhaseManager& phases = OvPhaseManager::Get();
    // The order matters: the pop removes the top phase first, and the switch then replaces the one
    // beneath it with the loading screen.
    phases.Request(nullptr, PhaseRequestPop);
    phases.Request(&CLoadMapPhase::Get(), PhaseRequestSwitch);
}
