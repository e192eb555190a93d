#pragma once

#include <cstdint>
#include <functional>

#include "Engine/foundation/OvPhaseManager.h"

class CRaceSetup;
class OvTexture;

// The results screen after every race: assigns the race's points, feeds and advances a running
// tournament, lets the race result list (and in a tournament the standings) fly in over the
// win or lose picture and offers the exits of the mode: Back or Restart after a single race,
// Continue or Break during a tournament, End after its last race. A race quit from the pause
// menu skips the results and fades straight back to the menus.
class CEndGamePhase final : public OvAbstractPhase
{
public:
    static CEndGamePhase& Get();

    void Start() override;
    void End() override;
    void HandleInput() override;
    bool Update() override;
    void Render() override;

    // The exits: Back, Continue or End Tournament (and Escape); Break Tournament; Restart.
    void Leave();
    void Break();
    void Restart();

    // Fade callbacks: each queues its phase requests once the screen is covered.
    static void OnRestartFaded();
    static void OnLeaveFaded();
    static void BackToTournamentPage();
    static void BackToSingleRace();
    static void BackToMainMenu();

    // The race's points: in a time trial the player gets the winner's points only when it won;
    // otherwise every participant the points of its place.
    static void AssignPoints(CRaceSetup& setup);
    // Moves both lists towards their end positions by one frame of `frameTime` seconds.
    void FlyIn(float frameTime);

    // The results screen forgets how the last race was left (called at every race start).
    void ClearRaceFlags()
    {
        quit = 0;
        restart = 0;
    }

    OvTexture* resultPicture = nullptr;
    float raceListPosition = 0.0f;  // fractions of the 768-unit reference height
    float standingsPosition = 0.0f;
    uint8_t tournamentMode = 0;
    uint8_t tournamentOver = 0;
    uint8_t quit = 0;     // the race was quit from the pause menu
    uint8_t restart = 0;  // a restart was confirmed: End keeps the loaded resources

    // Releases the race's resources at End; empty: the post effects, the physics step in flight
    // and every non-persistent mesh, material and texture. Tests count the calls instead.
    std::function<void()> purgeResources;
    // The campaign's tournament page; null returns to the main menu in its place.
    static inline OvAbstractPhase* tournamentPage = nullptr;
    static OvAbstractPhase& TournamentPage();

private:
    void StartFade(void (*callback)());
    void BuildRaceList();
    void BuildStandings();
    void BuildButtons();
    void PurgeResources();
};

// One frame between a confirmed restart and the map loading screen: clears every participant's
// results and loads the same set-up again, drawing the loading screen meanwhile.
class CRestartPhase final : public OvAbstractPhase
{
public:
    static CRestartPhase& Get();

    void Start() override;
    void Render() override;
};
