#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Engine/foundation/OvList.h"
#include "Engine/foundation/OvPhaseManager.h"
#include "Engine/foundation/OvString.h"
#include "game/frontend/CProgressBar.h"
#include "game/frontend/MenuPageInput.h"
#include "game/frontend/ShipyardRules.h"

class CMap;
class OvActor;
class OvCamera;
class OvTexture;
class OvUILabel;
class OvUIProgressBar;
class ShipDescription;

// The ship choice between the race set-up and the race: the race world's garage scene loads step
// by step behind a loading picture and a progress bar, then one ship is listed per frame; the
// chosen ship sways under an orbiting camera beside its name, description, weapons and four stat
// bars. Start race hands the ship to the race (map loading screen, or the tournament's map phase);
// Back and Escape return to the page the shipyard was entered from. The phase runs alone on the
// stack, in place of the menu background.
class CShipyardPhase final : public OvAbstractPhase
{
public:
    // One listed ship: its model actor in the garage (owned) and its catalogue entry.
    class CTuberInfo
    {
    public:
        CTuberInfo(OvActor* actor, const ShipDescription* ship) : actor(actor), ship(ship) {}
        virtual ~CTuberInfo();
        CTuberInfo(const CTuberInfo&) = delete;
        CTuberInfo& operator=(const CTuberInfo&) = delete;

        OvActor* actor = nullptr;
        const ShipDescription* ship = nullptr;
    };

    static constexpr float kFadeSpeed = 2.0f;
    static constexpr double kMinimumFrameTime = 0.0125;

    static CShipyardPhase& Get();

    void Start() override;
    void End() override;
    void HandleInput() override;
    bool Update() override;
    void Render() override;

    // Lists the next catalogue ship; true once every name was seen (the current ship is then
    // chosen and shown).
    bool LoadNextShip();
    void ShowShipInfo();
    bool IsShipUnlocked() const;
    void UpdateCamera();
    // Pages one ship on (+1) or back (-1), wrapping; nothing with no ship listed.
    void StepShip(int32_t direction);
    void OnStartRaceClicked();
    void OnBackClicked();
    // The fade ends.
    void ShowControls();
    void StartRaceFaded();
    void ReturnToMenu();

    // The listed ship under the cursor, or null with none.
    CTuberInfo* Current() const;

    // What the screen goes through; an empty entry takes the game's own. Tests fill them.
    struct Hooks
    {
        std::function<bool(CMap& scene, const OvString& name)> beginLoad;  // OvWorld::BeginLoad
        std::function<bool(CMap& scene)> loadStep;                         // OvWorld::LoadStep
        std::function<bool()> faderBusy;           // the phase fader is not idle
        std::function<bool()> faderFadingIn;       // the fader is still darkening the screen
        std::function<bool()> pixelBlurSupported;  // the device can draw pixel motion blur
        // The ship's model actor, added to the scene; null leaves the ship out.
        std::function<OvActor*(CMap& scene, const ShipDescription& ship)> makeShipActor;
        // Post-processing re-created and lens flares forgotten for the garage's settings.
        std::function<void()> resetRenderEffects;
        // Meshes, materials and textures not marked persistent released.
        std::function<void()> purgeCaches;
    };
    Hooks hooks;

    // Where Back leads in a tournament: the campaign's tournament page (pushed over the menu
    // background). The single race set-up page otherwise.
    OvAbstractPhase* tournamentPage = nullptr;

    OvTexture* loadingPicture = nullptr;
    uint8_t currentUnlocked = 0;
    int32_t savedReflectionQuality = 0;
    int32_t savedMotionBlurMode = 0;
    uint8_t leaving = 0;
    uint8_t controlsHidden = 0;
    uint8_t startingRace = 0;
    float dofFadeTimer = 0.0f;
    ShipStatAnimation stats;
    std::unique_ptr<CProgressBar> progressBar;
    OvUILabel* statLabels[ShipStatAnimation::kStats] = {};
    OvUIProgressBar* statBars[ShipStatAnimation::kStats] = {};
    OvUILabel* descriptionLabel = nullptr;
    OvUILabel* nameLabel = nullptr;
    OvUILabel* weaponLabel = nullptr;
    OvUILabel* mineLabel = nullptr;
    uint8_t ready = 0;
    uint32_t loadingColour = 0xFFFFFFFFu;
    size_t nextName = 0;        // the catalogue name LoadNextShip looks at next
    int32_t listSteps = 0;      // LoadNextShip calls of this visit
    OvString worldName;
    CMap* garage = nullptr;     // owned
    uint8_t garageFailed = 0;   // the scene did not open or a step failed: nothing to drive
    uint8_t garageLoading = 0;
    OvCamera* camera = nullptr; // owned
    std::vector<std::unique_ptr<CTuberInfo>> ships;
    int32_t cursor = -1;        // index of the current ship; -1 with none
    ShipyardContext context;
    MenuStepKeys stepKeys;

private:
    struct Settings
    {
        float cameraDistance, cameraY, cameraSpeed, cameraYSpeed, cameraYDelta, cameraLookAtY, cameraFov;
        float rollDelta, yawDelta, pitchDelta, rollFixed, yawFixed, pitchFixed, rollSpeed, yawSpeed, pitchSpeed;
        float tuberYFixed, tuberYDelta, tuberYSpeed;
        float barsSpeed;
        float focusDistance, focusRange, maxCoC, fadeDistance, fadeRange, fadeMaxCoC, fadeTime;
        int32_t backgroundPosY, backgroundHeight, textPosY;
    };
    void ReadSettings();
    void BuildWidgets();
    void SetSelected(CTuberInfo* info, bool shown);
    void SwayCurrentShip(float t);
    bool FaderBusy() const;
    bool FaderFadingIn() const;
    void FinishList();
    Settings settings{};
};

// The end of a set-up page's fade: the top page leaves the stack and the shipyard replaces the
// menu background. The tournament page calls it (with `tournamentPage` set) to open the shipyard.
void EnterShipyard();
