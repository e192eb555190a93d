#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Engine/foundation/OvPhaseManager.h"
#include "game/race/CGameCamera.h"
#include "game/race/CTuberServices.h"

class CGameMap;
class CRaceSetup;
class CTuber;
class OvActor;
struct OvVector3;

namespace RaceState {
inline constexpr int32_t kIntroWait = 0;
inline constexpr int32_t kPreviewCameras = 1;
inline constexpr int32_t kPreCountdown = 2;
inline constexpr int32_t kCountdown = 3;
inline constexpr int32_t kPaused = 6;
}  // namespace RaceState

// The keyboard codes the race reads for its camera keys (0: no key).
struct CRaceCameraKeys
{
    int32_t changeCamera = 46;  // C
    int32_t reverseCamera = 19; // R
};

// What the race phase calls of the subsystems around it (input mapping, rules, camera, HUD, AI,
// effects, menus, the next phase). Each subsystem fills its own entry; an empty one is skipped.
struct CRaceHooks
{
    std::function<void()> mapInput;            // key bindings into the control record
    std::function<void()> advanceSafetyLock;
    std::function<void()> drainExplosions;
    std::function<void()> updateAnnouncements;  // the HUD's pickup announcements, after the world
    std::function<void()> fireWeapons;         // racing only
    // The three below replace the race's own step when filled (tests of the frame order).
    std::function<void()> evaluateCheckpoints; // racing only
    std::function<void()> repulseCrafts;
    std::function<void()> updateEffects;       // screen pulse and screen effects
    std::function<void()> updateHud;
    std::function<void()> runRules;            // ranking and the rules of the race type
    std::function<void()> projectResults;
    std::function<void()> startRaceMusic;
    std::function<void(int32_t step)> showCountdown;
    std::function<void()> openInGameMenu;      // Escape in states 2 to 5
    std::function<void()> setupCollisionGroups;
    std::function<void()> leaveRace;           // replaces the phase with the next one
    std::function<void()> raceStarting;        // race start: the screens after the race forget the last one
    std::function<void()> drawLoadingScreen;
    std::function<void()> drawHud;
    // Shows a cheat's announcement in the first free message row; unset: a trace.
    std::function<void(const OvString& text)> announceCheat;
    // The screen fader: covers the screen with the colour at `speed` alpha units per second and
    // runs the callback once when covered. Unset: the callback runs at once, unfaded.
    std::function<void(void (*callback)(), float speed, float red, float green, float blue, float alpha)> startFade;
    std::function<bool()> fadeActive;  // a fade is running; unset: never
    // The keyboard codes of the change-camera and reverse-camera bindings; unset: C and R.
    std::function<CRaceCameraKeys()> cameraKeys;
    std::function<void()> resetSafetyLock;     // race start, once the crafts exist
    std::function<void()> preloadAssets;       // race start, before the crafts: what shots and wrecks copy
    std::function<void()> clearExplosions;     // race end: queued hits never reach the next race
    // The physics reports of the race, on the main thread while a step is collected: a contact
    // (normal force summed over the report, first contact point) and a trigger overlap (the
    // trigger's actor first; status 1 enter, 2 leave, 4 stay).
    std::function<void(OvActor& a, OvActor& b, const OvVector3& normalForce, const OvVector3& point)> physicsContact;
    std::function<void(OvActor& trigger, OvActor& other, uint32_t status)> physicsTrigger;
    // The HUD's sounds and switches at the race start, its sounds and messages at the end.
    std::function<void()> startHud;
    std::function<void()> endHud;
};

// A checkpoint on the lap, with the race time at which each slot's craft passed it last.
struct RaceCheckpoint
{
    float lapFraction = 0.0f;
    float passTime[6] = {};
};

// The phase that runs one race on the map the loading put into `world`: a short wait, the tour
// of the map's preview cameras, a countdown, the race, a finalization period and the fade to the
// next phase, all timed by the frame time.
class CPlayGamePhase final : public OvAbstractPhase
{
public:
    static CPlayGamePhase& Get();

    void Start() override;
    void End() override;
    bool Update() override;
    void Render() override;

    void StepState();
    // Fade callbacks.
    void NextPreviewCamera();
    void SkipPreviewCameras();
    void LeaveRace();
    // While paused: applies every race cheat switch that changed since it was last applied to
    // the player's craft, announcing each when asked to.
    void UpdateCheatCodes(bool withMessages);
    // Ends the race from the outside (Escape until the in-race menu exists), as the menu's quit
    // does: the race ends without an end message, done, and the fade to the next phase.
    void QuitRace();

    // Race rules (CPlayGameRules.cpp). Every racing frame: places, gaps and the AI catch-up, then
    // the rules of the race type and the end condition.
    void UpdateRanking();
    void UpdateRules();
    // Finalization: every running craft finishes as not won. Nothing once already finalizing.
    void EndRace(bool quitRace);
    // Seconds allowed for lap `lap` (1-based) of a time trial.
    float TimeTrialAllowance(int32_t lap) const;
    // Times for the racers short of their laps, so that the results are complete and in order.
    void ProjectResults();
    void InitCheckpoints();
    void UpdateCheckpoints();
    void ShowEndMessage();
    void DrawTimeTrialClock();

    std::vector<RaceCheckpoint> checkpoints;
    float bestCheckpointProgress[6] = {};  // path laps + fraction of the last checkpoint counted
    int32_t passedCheckpoint[6] = {-1, -1, -1, -1, -1, -1};  // index passed this frame, or -1
    int32_t gapTextAhead = 0;   // handles of the two gap texts, 0 for none
    int32_t gapTextBehind = 0;

    // Where the race runs: the map (owned and deleted by End), its set-up and the player's craft.
    CGameMap* world = nullptr;
    CRaceSetup* setup = nullptr;  // the global set-up unless a test gives its own
    CTuber* playerTuber = nullptr;
    CRaceHooks hooks;

    float introTimer = 0.0f;
    float raceClock = 0.0f;
    float finalizationTimer = 0.0f;
    float endWaitTimer = 0.0f;
    int32_t state = RaceState::kIntroWait;
    int32_t savedState = RaceState::kIntroWait;
    uint8_t done = 0;
    uint8_t restart = 0;
    uint8_t previewsDone = 0;
    uint8_t quit = 0;
    uint8_t endMessageShown = 0;
    uint8_t musicStarted = 0;
    int32_t timeTrialLap = -10;
    float timeTrialAllowance = 0.0f;
    float timeTrialShownTime = 0.0f;
    float timeTrialTextTimer = 0.0f;
    int32_t countdownStep = 0;
    float countdownTimer = 0.0f;
    float preCountdownTimer = 0.0f;
    int32_t previewIndex = 0;
    float previewTimer = 0.0f;
    OvVector3 previewPosition{0.0f, 0.0f, 0.0f};
    float previewRotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    OvVector3 previewForward{0.0f, 0.0f, 1.0f};
    OvVector3 previewUp{0.0f, 1.0f, 0.0f};
    float previewFocus[3] = {8.0f, 200.0f, 4.0f};
    uint8_t previewShowing = 0;

    // The chase camera the race is drawn through, and the rear-view control it reads.
    CGameCamera camera;
    uint8_t rearView = 0;
    OvActor* lamp = nullptr;  // owned by the world
    // Test support only (RaceTestKeys.h): set by the game from the platform's test-support switch.
    uint8_t effectTestKeys = 0;

private:
    CRaceSetup* Setup() const;
    void DeleteGapTexts();
    // Which checkpoint each craft crossed this frame, and when; then the player's gap texts.
    void RecordCheckpointPassages();
    void ShowCheckpointGaps();
    void UpdateStandardRules();
    void UpdateTimeTrialRules();
    void UpdateLastOneRules();
    // Every craft finished: the end at once; the player or enough racers finished: after a wait.
    void UpdateRaceEnd();
    void StepCountdown(float dt);
    void StartFade(void (*callback)());
    bool IsFading() const;
    void ApplyTeleports();
    // The screen pulse and the screen effects, or the hook in their place.
    void UpdateEffects();
    void UpdateRunning();
    void UpdateDone();
    void UpdateCamera();
    void HandleCameraKeys();
    void RenderPreview();
};
