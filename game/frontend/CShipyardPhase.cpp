/*
 * Shows the ships in a 3D garage before a race and lets the player choose one. Start builds the
 * page hidden; Update then loads over many frames, first the garage scene and then one catalogue
 * name per call, until a fade reveals the controls. After that the same method animates ship,
 * camera and stat bars. The cursor picks the shown entry of ships, and ShowShipInfo brings texts,
 * bars, material and the Start button in line with it. Leaving runs through a fade whose callback
 * requests the next phase, and End stores the ship, frees the scene and restores the render
 * settings.
 */
#include "game/frontend/CShipyardPhase.h"

#include <algorithm>
#include <cmath>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvEngine.h"
#include "Engine/foundation/OvInput.h"
#include "Engine/foundation/OvLocalization.h"
#include "Engine/foundation/OvMath.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/render/CanvasText.h"
#include "Engine/render/OvCamera.h"
#include "Engine/render/OvCanvas.h"
#include "Engine/render/OvDebugRenderer.h"
#include "Engine/render/OvFlareRenderer.h"
#include "Engine/render/OvMaterial.h"
#include "Engine/render/OvMesh.h"
#include "Engine/render/OvPostProcess.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/render/OvTexture.h"
#include "Engine/render/OvWorldRenderer.h"
#include "Engine/ui/OvUIButton.h"
#include "Engine/ui/OvUIMain.h"
#include "Engine/ui/OvUIPicture.h"
#include "Engine/ui/OvUIText.h"
#include "Engine/world/OvActor.h"
#include "Engine/world/OvModelInstance.h"
#include "Engine/world/physics/OvPhysicModel.h"
#include "game/combat/WeaponDescription.h"
#include "game/frontend/CMenuPhase.h"
#include "game/frontend/CLoadMapPhase.h"
#include "game/frontend/CPhaseFader.h"
#include "game/frontend/CProfile.h"
#include "game/frontend/CSingleRacePhase.h"
#include "game/frontend/CTournamentManager.h"
#include "game/frontend/CTournamentMapPhase.h"
#include "game/frontend/MapCatalogue.h"
#include "game/frontend/MenuPageWidgets.h"
#include "game/race/CHudCanvas.h"
#include "game/race/CMap.h"
#include "game/race/CRaceSetup.h"
#include "game/race/ShipCatalogue.h"

namespace
{
constexpr float kPi = 3.14159265f;
constexpr float kDegrees = kPi / 180.0f;
constexpr int32_t kMusicMenu = 1;
constexpr int32_t kMusicWorld = 2;
constexpr int32_t kClick1 = 0;
constexpr int32_t kClick2 = 1;
constexpr int32_t kPresetUnlocked = 0;
constexpr int32_t kPresetLocked = 5;
constexpr int32_t kAlignWordWrap = 16;
constexpr int32_t kEscape = 1;

const OvString kRoot("Root");
const OvString kStartButton("Shopping_StartRace_Button");
const OvString kBackButton("Shipyard_Back_Button");
const OvString kWindow("Shipyard_DescWindow");
const OvString kNextButton("Shipyard_NextShip_Button");
const OvString kPrevButton("Shipyard_PrevShip_Button");
// The widgets whose parent is the root. ShowControls reveals them and End destroys them by this
// list, while labels and bars go with the window; another root widget has to be added here too.
const OvString kTopLevel[] = {kStartButton, kBackButton, kWindow, kNextButton, kPrevButton};
const char* const kStatLabelNames[] = {"Shipyard_Speed", "Shipyard_Acceleration", "Shipyard_Steering", "Shipyard_HP"};
const char* const kStatBarNames[] = {"Shipyard_SpeedProgress", "Shipyard_AccelProgress", "Shipyard_SteeringProgress",
                                     "Shipyard_HPProgress"};
const char* const kStatTexts[] = {"UI: SPEED", "UI: ACCELERATION", "UI: TURBO", "UI: HP"};

// The garage camera, of a final type so that deleting it through its own type is exact.
class ShipyardCamera final : public OvCamera
{
};

CShipyardPhase& Phase() { return CShipyardPhase::Get(); }
OvString Translated(const char* key) { return OvLocalization::Instance().Translate(OvString(key)); }
float Float(const char* key, float fallback) { return *OvConfig::GetFloat(OvString(key), fallback); }
int32_t Int(const char* key, int32_t fallback) { return *OvConfig::GetInt(OvString(key), fallback); }
bool RequestPending() { return OvPhaseManager::Get().PendingRequests() > 0; }

// Music is an optional hook; without one the request is dropped.
void PlayMusic(int32_t choice)
{
    if (GetMenuHooks().playMusic)
        GetMenuHooks().playMusic(choice);
}

void Show(OvUIComponent* widget, bool on)
{
    if (widget)
        widget->visible = on ? 1 : 0;
}
void SetText(OvUILabel* label, const OvString& text)
{
    if (label && label->text)
        label->text->text = text;
}

// "UI: WEAPON: <display name of the weapon>".
OvString WeaponLine(const char* key, const OvString& weapon)
{
    OvString line = Translated(key);
    line.AppendText(": ");
    // Only an id above 0 counts as a known weapon; otherwise the raw name from the ship's
    // description is shown.
    const int32_t id = gWeaponDescriptions.GetIdByName(weapon);
    line.Append(id > 0 ? gWeaponDescriptions.Get(id).DisplayName : weapon);
    return line;
}

// The world whose garage is shown: the tournament's first map's, else the race set-up's.
OvString RaceWorld()
{
    CTournamentManager& campaign = CTournamentManager::Get();
    OvString map = gRaceSetup.mapName;
    if (campaign.InTournament() && !campaign.currentTournament->maps.IsEmpty())
        map = campaign.currentTournament->maps.Front().map;
    return MapCatalogue::Get().GetWorldName(map);
}

// The ship's model on a static body, turned to face the camera, hidden until chosen.
OvActor* MakeShipActor(CMap& scene, const ShipDescription& ship)
{
    auto* actor = new OvActor();
    actor->modelName = OvString("Tubers.Models.").Append(ship.modelId);
    actor->physicModel.physicsType = OvPhysicModel::kStaticMesh;
    actor->staticBody = 1;
    actor->SetRotation(OvMatrixRotationY(kPi));
    scene.AddActor(actor);
    // Tested after AddActor, because until then the actor has only a model name. On null
    // LoadNextShip makes no entry, so a ship without a model never reaches the list.
    if (!actor->model)
    {
        OvDebugTrace("CShipyardPhase: ship \"%s\" has no model; it is left out\n", ship.name.Text());
        delete actor;
        return nullptr;
    }
    return actor;
}

void ResetRenderEffects()
{
    OvPostProcess::Reinitialize();
    gFlareRenderer.Clear();
}

void PurgeCaches()
{
    gMeshManager.ReleaseAll(false);
    gMaterialManager.ReleaseAll(false);
    gTextureManager.ReleaseAll(false);
}

// Widget and fade callbacks act on the one shipyard.
void OnStartRace(int32_t, OvUIComponent*) { Phase().OnStartRaceClicked(); }
void OnBack(int32_t, OvUIComponent*) { Phase().OnBackClicked(); }
void OnNextShip(int32_t, OvUIComponent*) { Phase().StepShip(+1); }
void OnPrevShip(int32_t, OvUIComponent*) { Phase().StepShip(-1); }
void ShowControlsFaded() { Phase().ShowControls(); }
void StartRaceFadedOut() { Phase().StartRaceFaded(); }
void ReturnToMenuFaded() { Phase().ReturnToMenu(); }
}  // namespace

// An entry owns its actor, so clearing ships deletes the actors; End does that before it deletes
// the garage they were added to. The ship description is left alone, as it belongs to the
// catalogue.
CShipyardPhase::CTuberInfo::~CTuberInfo() { delete actor; }

CShipyardPhase& CShipyardPhase::Get()
{
    static CShipyardPhase phase;
    return phase;
}

// The order of the two requests matters: the pop removes the page on top, then the switch replaces
// the phase beneath it. The other way round, the pop would hit the shipyard itself.
void EnterShipyard()
{
    OvPhaseManager& phases = OvPhaseManager::Get();
    phases.Request(nullptr, PhaseRequestPop);
    phases.Request(&CShipyardPhase::Get(), PhaseRequestSwitch);
}

// Called at each Start, so changed settings take effect on the next visit. The roll, yaw and pitch
// deltas are in degrees and are turned into radians where they are used.
void CShipyardPhase::ReadSettings()
{
    settings.cameraDistance = Float("shipyard.Camera.Distance", 10.0f);
    settings.cameraY = Float("shipyard.Camera.Y", 1.0f);
    settings.cameraSpeed = Float("shipyard.Camera.Speed", 1.0f);
    settings.cameraYSpeed = Float("shipyard.Camera.YSpeed", 1.0f);
    settings.cameraYDelta = Float("shipyard.Camera.YDelta", 1.0f);
    settings.cameraLookAtY = Float("shipyard.Camera.LookAtY", 0.0f);
    settings.cameraFov = Float("shipyard.Camera.FOV", 1.0f);
    settings.rollDelta = Float("shipyard.Tuber.RollDelta", 90.0f);
    settings.yawDelta = Float("shipyard.Tuber.YawDelta", 90.0f);
    settings.pitchDelta = Float("shipyard.Tuber.PitchDelta", 90.0f);
    settings.rollFixed = Float("shipyard.Tuber.RollFixed", 0.0f);
    settings.yawFixed = Float("shipyard.Tuber.YawFixed", 0.0f);
    settings.pitchFixed = Float("shipyard.Tuber.PitchFixed", 0.0f);
    settings.rollSpeed = Float("shipyard.Tuber.RollSpeed", 7.0f);
    settings.yawSpeed = Float("shipyard.Tuber.YawSpeed", 7.0f);
    settings.pitchSpeed = Float("shipyard.Tuber.PitchSpeed", 7.0f);
    settings.tuberYFixed = Float("shipyard.Tuber.YFixed", 0.5f);
    settings.tuberYDelta = Float("shipyard.Tuber.YDelta", 0.1f);
    settings.tuberYSpeed = Float("shipyard.Tuber.YSpeed", 3.0f);
    settings.barsSpeed = Float("shipyard.Misc.ProgressBarsSpeed", 1.0f);
    settings.focusDistance = Float("cameras.DoF.ShipyardFocusDistance", 8.0f);
    settings.focusRange = Float("cameras.DoF.ShipyardFocusRange", 200.0f);
    settings.maxCoC = Float("cameras.DoF.ShipyardMaxCoC", 4.0f);
    settings.fadeDistance = Float("cameras.DoF.ShipyardFocusFadeDistance", 8.0f);
    settings.fadeRange = Float("cameras.DoF.ShipyardFocusFadeRange", 200.0f);
    settings.fadeMaxCoC = Float("cameras.DoF.ShipyardFadeMaxCoC", 4.0f);
    settings.fadeTime = Float("cameras.DoF.ShipyardFocusFadeTime", 0.0f);
    settings.backgroundPosY = Int("UI.Shipyard.BackgroundPosY", 0);
    settings.backgroundHeight = Int("UI.Shipyard.BackgroundHeight", 0);
    settings.textPosY = Int("UI.Shipyard.TextPosY", 0);
}

void CShipyardPhase::Start()
{
    CMenuPhase::Get().RemoveBackground();
    // End sets this back to 0 and turns physics off again.
    OvTimer::Get().minFrameTime = kMinimumFrameTime;
    OvEngine::Get().physicsEnabled = 1;
    ReadSettings();
    // Taken once per visit. It decides which ships are offered, which are unlocked and which
    // phases follow, so all of these go by the same mode.
    context = ShipyardContext::Current();

    worldName = RaceWorld();
    const OvString pictureName = ShipyardLoadingPicture(worldName, NextShipyardVisit());
    {
        OvKeepLoadedScope keep(gTextureManager);
        loadingPicture = gTextureManager.GetTexture(pictureName, false, 0, true);
    }
    if (loadingPicture)
        loadingPicture->SetFullDetail(0);
    else
        OvDebugTrace("CShipyardPhase: no loading picture \"%s\"\n", pictureName.Text());

    leaving = 0;
    startingRace = 0;
    controlsHidden = 1;
    // Kept before the lines below overwrite it; End puts it back.
    savedReflectionQuality = gRenderDevice.reflectionQuality;
    // What is kept is not the raw mode but what SavedMotionBlurMode makes of it, given whether
    // pixel blur is supported. Without a hook, support for the G16R16F target answers that
    // question.
    savedMotionBlurMode = SavedMotionBlurMode(
        gRenderDevice.motionBlurMode,
        hooks.pixelBlurSupported ? hooks.pixelBlurSupported() : gRenderDevice.supportsG16R16FTarget != 0);
    gRenderDevice.motionBlurMode = 0;
    gRenderDevice.SetReflectionQuality(1);
    // A hook that is set replaces the built-in step; an unset one falls back to the engine. The
    // same pattern recurs for the fader, loading, ship actors and the purge.
    if (hooks.resetRenderEffects)
        hooks.resetRenderEffects();
    else
        ResetRenderEffects();

    // Only the empty object is made here; Update begins the load and continues it step by step.
    garage = new CMap;
    garageFailed = 0;
    garageLoading = 0;
    camera = new ShipyardCamera;
    ready = 0;
    currentUnlocked = 0;
    stats = ShipStatAnimation{};
    gRenderDevice.projectionRebuild = 1;

    const OvString colourKey = OvString("Maps.Worlds.ShipyardLoadScreenColor:").Append(worldName);
    // A world without an entry gets FFFFFFFF, opaque white. The colour serves both the bar and the
    // page title in Render.
    loadingColour = ParseShipyardColour(*OvConfig::GetString(colourKey, OvString("FFFFFFFF")));

    progressBar = std::make_unique<CProgressBar>(false, true);
    progressBar->y = 0.9f;
    progressBar->value = 0.0f;
    progressBar->barColour = loadingColour;

    BuildWidgets();
    OvUIMain::Get().arrowVisible = 0;

    nextName = 0;
    listSteps = 0;
    ships.clear();
    cursor = -1;
    stepKeys = MenuStepKeys{};
    // Gives the camera a place and a projection at once, since Update does not move it until
    // loading is over.
    UpdateCamera();
    PlayMusic(kMusicWorld);
}

void CShipyardPhase::BuildWidgets()
{
    OvUIMain& ui = OvUIMain::Get();
    auto hidden = [](OvUIComponent* widget) {
        Show(widget, false);
        return widget;
    };
    hidden(ui.CreateButtonFromConfig(kStartButton, Translated("UI: START"), kRoot, &OnStartRace));
    hidden(ui.CreateButtonFromConfig(kBackButton, Translated("UI: BACK"), kRoot, &OnBack));
    OvUIWindow* window = ui.CreateWindowFromConfig(kWindow, Translated("UI: SHIP INFO"), kRoot);
    hidden(window);
    hidden(ui.CreateButtonFromConfig(kNextButton, Translated("UI: NEXT"), kRoot, &OnNextShip));
    hidden(ui.CreateButtonFromConfig(kPrevButton, Translated("UI: PREV"), kRoot, &OnPrevShip));

    // Kept as pointers because ShowShipInfo and Update write to them repeatedly; End clears them
    // once the window is gone.
    nameLabel = ui.CreateLabelFromConfig(OvString("Shipyard_ShipName"), OvString(), kWindow, -1);
    descriptionLabel = ui.CreateLabelFromConfig(OvString("Shipyard_Description"), OvString(), kWindow, kAlignWordWrap);
    weaponLabel = ui.CreateLabelFromConfig(OvString("Shipyard_WeaponName"), OvString(), kWindow, -1);
    mineLabel = ui.CreateLabelFromConfig(OvString("Shipyard_MineName"), OvString(), kWindow, -1);
    for (int32_t i = 0; i < ShipStatAnimation::kStats; ++i)
    {
        statLabels[i] = ui.CreateLabelFromConfig(OvString(kStatLabelNames[i]), Translated(kStatTexts[i]), kWindow, -1);
        statBars[i] = ui.CreateProgressBarFromConfig(OvString(kStatBarNames[i]), kWindow);
    }

    // On a screen wider than the UI box the window keeps its distance from the screen's left edge.
    if (window && ui.boxHeight > 0 && ui.boxWidth > 0)
    {
        // Width of the UI box when scaled to the screen's height. A 1024 x 768 box on a 1920 x
        // 1080 screen becomes 1440 wide, so the window is shifted; on 1280 x 1024 it would be
        // 1365, wider than the screen, and the window stays.
        const float scaledWidth = float(ui.boxWidth) * float(ui.screenHeight) / float(ui.boxHeight);
        if (scaledWidth < float(ui.screenWidth))
        {
            const float shift = (float(ui.screenWidth) - scaledWidth) / 2.0f / float(ui.boxWidth);
            const OvUIRelativeRect r = window->relRect;
            window->SetRect(r.x - shift, r.y, r.width, r.height);
        }
    }
}

bool CShipyardPhase::FaderBusy() const
{
    return hooks.faderBusy ? hooks.faderBusy() : CPhaseFader::Get().State() != CPhaseFader::Idle;
}

bool CShipyardPhase::FaderFadingIn() const
{
    return hooks.faderFadingIn ? hooks.faderFadingIn() : CPhaseFader::Get().State() == CPhaseFader::FadingIn;
}

// Null while the list is unbuilt or empty, when the cursor is -1, so callers have to test the
// result.
CShipyardPhase::CTuberInfo* CShipyardPhase::Current() const
{
    return cursor >= 0 && cursor < static_cast<int32_t>(ships.size()) ? ships[static_cast<size_t>(cursor)].get()
                                                                       : nullptr;
}

// Handles a single catalogue name per call, which lets the progress bar move between two models.
// It returns true on the call that takes the last name, after finishing the list: three names give
// false, false, true. An empty catalogue finishes on the first call.
bool CShipyardPhase::LoadNextShip()
{
    OvStringList& names = gShipCatalogue.GetNames();
    if (nextName < static_cast<size_t>(names.Count()))
    {
        const OvString name = names.At(static_cast<int32_t>(nextName));
        const ShipDescription* ship = gShipCatalogue.Find(name);
        if (ship && IsShipOffered(*ship, context))
        {
            OvActor* actor = hooks.makeShipActor ? hooks.makeShipActor(*garage, *ship) : MakeShipActor(*garage, *ship);
            if (actor)
            {
                // Hidden at first, as all ships share one place in the garage; SetSelected shows
                // the chosen one.
                actor->visible = 0;
                ships.push_back(std::make_unique<CTuberInfo>(actor, ship));
            }
        }
        // Advances for names that are not offered or have no model as well, or the same name would
        // come up on the next call again.
        ++nextName;
        if (nextName < static_cast<size_t>(names.Count()))
            return false;
    }
    FinishList();
    return true;
}

void CShipyardPhase::FinishList()
{
    // The first ship is the fallback; the loop below moves the cursor to the profile's last ship
    // if that one is offered in this mode.
    cursor = ships.empty() ? -1 : 0;
    const CProfile* profile = ProfileList::Get().Current();
    if (profile)
        for (size_t i = 0; i < ships.size(); ++i)
            if (ships[i]->ship->name == profile->lastShipName)
                cursor = static_cast<int32_t>(i);
    if (ships.empty())
        OvDebugTrace("CShipyardPhase: no ship to offer; only Back is open\n");
    SetSelected(Current(), true);
    // The cursor must be set before this point, and the lock state is cleared so that ShowShipInfo
    // treats the first ship as following a locked one.
    currentUnlocked = 0;
    ShowShipInfo();
    // ShowShipInfo passes true for a locked first ship; beginning again with false treats both
    // cases alike.
    stats.Begin(stats.target, false);
}

void CShipyardPhase::SetSelected(CTuberInfo* info, bool shown)
{
    if (info && info->actor)
        info->actor->visible = shown ? 1 : 0;
}

bool CShipyardPhase::IsShipUnlocked() const
{
    const CTuberInfo* info = Current();
    // No ship counts as locked, which keeps Start disabled and makes Render write the locked text.
    return info && IsShipyardShipUnlocked(*info->ship, context);
}

void CShipyardPhase::ShowShipInfo()
{
    const CTuberInfo* info = Current();
    // Read before the next line overwrites the state. Begin gets false only on a step from a
    // locked ship to an unlocked one, and true on the other steps.
    const bool wasLocked = !currentUnlocked;
    currentUnlocked = IsShipUnlocked() ? 1 : 0;
    if (info)
    {
        const ShipDescription& ship = *info->ship;
        SetText(nameLabel, ship.displayName);
        SetText(descriptionLabel, ship.description);
        SetText(weaponLabel, WeaponLine("UI: WEAPON", ship.primaryWeapon));
        SetText(mineLabel, WeaponLine("UI: MINE", ship.secondaryWeapon));
        const float targets[ShipStatAnimation::kStats] = {ship.speedLevel, ship.accelerationLevel, ship.turboLevel,
                                                          ship.hpLevel};
        stats.Begin(targets, !(currentUnlocked && wasLocked));
        if (info->actor)
        {
            const int32_t preset = currentUnlocked ? kPresetUnlocked : kPresetLocked;
            // Set in both places: the index on the actor and, if there is one, the model already
            // in use.
            info->actor->materialPresetIndex = preset;
            if (info->actor->model)
                info->actor->model->SetPreset(preset);
        }
    }
    else
        SetText(nameLabel, OvString());
    // A locked ship shows its name and its model in the locked preset, but no description, weapons
    // or bars, and cannot be started.
    const bool details = currentUnlocked != 0;
    for (OvUIComponent* widget : {static_cast<OvUIComponent*>(descriptionLabel), static_cast<OvUIComponent*>(weaponLabel),
                                  static_cast<OvUIComponent*>(mineLabel)})
        Show(widget, details);
    for (int32_t i = 0; i < ShipStatAnimation::kStats; ++i)
    {
        Show(statLabels[i], details);
        Show(statBars[i], details);
    }
    SetWidgetEnabled(kStartButton, details);
}

void CShipyardPhase::StepShip(int32_t direction)
{
    // No stepping once a fade out has begun, so StartRaceFaded and End still find the ship that
    // was shown at the click.
    if (ships.empty() || leaving || startingRace)
        return;
    PlayMenuSound(kClick1);
    // Hide first, while Current still returns the old ship; after the cursor moves, that ship
    // could no longer be reached this way.
    SetSelected(Current(), false);
    const int32_t count = static_cast<int32_t>(ships.size());
    // In C++ the remainder of a negative number is not positive, hence the added count. With 5
    // ships, one step back from 0 gives (-1 + 5) % 5 = 4, and one step on from 4 gives 0.
    cursor = ((cursor + direction) % count + count) % count;
    SetSelected(Current(), true);
    ShowShipInfo();
}

void CShipyardPhase::OnStartRaceClicked()
{
    if (startingRace || leaving || RequestPending())
        return;
    PlayMenuSound(kClick1);
    // A locked ship still gets the click sound, but neither flag nor fade.
    if (!IsShipUnlocked())
        return;
    // Blocks a second click, Back and stepping for the length of the fade; the flag is cleared by
    // the next Start.
    startingRace = 1;
    CPhaseFader::Get().Start(&StartRaceFadedOut, kFadeSpeed, 0.0f, 0.0f, 0.0f, 1.0f);
}

void CShipyardPhase::OnBackClicked()
{
    if (startingRace || leaving || RequestPending())
        return;
    PlayMenuSound(kClick2);
    // Set before the fade starts, so that neither another Back nor Start can replace its callback.
    leaving = 1;
    CPhaseFader::Get().Start(&ReturnToMenuFaded, kFadeSpeed, 0.0f, 0.0f, 0.0f, 1.0f);
}

// Runs as the callback of the fade that Update starts when loading is done. While controlsHidden
// is set, a fader that is fading in keeps Render on the loading screen and HandleInput deaf; once
// it is cleared here, later fades no longer do so. The focus transition counts from this moment.
void CShipyardPhase::ShowControls()
{
    OvUIMain& ui = OvUIMain::Get();
    for (const OvString& name : kTopLevel)
        Show(ui.FindComponent(name), true);
    ui.arrowVisible = 1;
    controlsHidden = 0;
    dofFadeTimer = 0.0f;
}

// Writes the ship's name before requesting the phase that follows. In a tournament it goes to the
// manager and the tournament map comes next; otherwise it goes to participant 0, the human player,
// and the map is loaded.
void CShipyardPhase::StartRaceFaded()
{
    const CTuberInfo* info = Current();
    const OvString ship = info ? info->ship->name : OvString();
    if (context.tournament)
    {
        CTournamentManager::Get().tournamentShip = ship;
        OvPhaseManager::Get().Request(&CTournamentMapPhase::Get(), PhaseRequestSwitch);
        return;
    }
    if (CRaceParticipant* player = gRaceSetup.GetParticipant(0))
        player->shipName = ship;
    OvPhaseManager::Get().Request(&CLoadMapPhase::Get(), PhaseRequestSwitch);
}

void CShipyardPhase::ReturnToMenu()
{
    PlayMusic(kMusicMenu);
    CMenuPhase& menu = CMenuPhase::Get();
    OvPhaseManager& phases = OvPhaseManager::Get();
    // The menu has to come first, as the page is pushed on top of it. That page is the
    // tournament's if one is set, and the single-race page in all other cases.
    phases.Request(&menu, PhaseRequestSwitch);
    phases.Request(context.tournament && tournamentPage ? tournamentPage : &CSingleRacePhase::Get(),
                   PhaseRequestPush);
    // Start removed the menu background, so it is made again on the way back.
    menu.CreateBackground();
}

void CShipyardPhase::HandleInput()
{
    // Returns before the key is consumed, so Escape does nothing while the garage loads or its
    // fade hides the controls.
    if (!ready || (controlsHidden && FaderFadingIn()))
        return;
    if (OvInput::Get().ConsumeKeyPress(kEscape))
        OnBackClicked();
}

bool CShipyardPhase::Update()
{
    const float frameTime = OvTimer::Get().frameTimeF;
    if (!ready)
    {
        // Loading waits for the fade to end, as a long step would make it jerk.
        if (FaderBusy())
            return true;
        bool listed = false;
        // The branches stand in reverse order of time. The last one begins the load, the middle
        // one repeats the load step on later frames, and the first lists the ships once the garage
        // is loaded. A failure at either loading stage leads to the first branch on the next
        // frame.
        if (garageFailed || (garage && garage->loaded))
        {
            // FinishList returns nothing, so the comma supplies the true. After a failure no ship
            // has been listed, and the page opens with Back as the way out.
            listed = garageFailed ? (FinishList(), true) : LoadNextShip();
            ++listSteps;
            if (progressBar)
                progressBar->value =
                    garageFailed ? 1.0f : ShipyardListProgress(listSteps, gShipCatalogue.GetNames().Count());
        }
        else if (garageLoading)
        {
            // The scene fills the first 0.8 of the bar, so a garage that is half loaded shows 0.4;
            // ShipyardListProgress sets the value from then on.
            if (!(hooks.loadStep ? hooks.loadStep(*garage) : garage->LoadStep()))
            {
                OvDebugTrace("CShipyardPhase: the garage of \"%s\" failed to load\n", worldName.Text());
                garageFailed = 1;
            }
            else if (progressBar)
                progressBar->value = 0.8f * std::clamp(garage->loadProgress, 0.0f, 1.0f);
        }
        else
        {
            const OvString sceneName = OvString("_garage_").Append(worldName);
            // Set before the call, so the next frame goes on with load steps and does not begin
            // again.
            garageLoading = 1;
            // Once the load has begun, the scene's header can be used, and its settings are
            // applied straight away.
            if (!(hooks.beginLoad ? hooks.beginLoad(*garage, sceneName) : garage->BeginLoad(sceneName)))
            {
                OvDebugTrace("CShipyardPhase: no garage scene \"%s\"\n", sceneName.Text());
                garageFailed = 1;
            }
            else
                garage->header.Apply();
        }
        if (listed)
        {
            // From the next call on, Update takes its second half; the controls still wait for the
            // fade's callback.
            ready = 1;
            if (!garageFailed)
                gRenderDevice.bloomScale = garage->header.screenValues[1];
            listSteps = 1;
            CPhaseFader::Get().Start(&ShowControlsFaded, kFadeSpeed, 0.0f, 0.0f, 0.0f, 1.0f);
        }
        return true;
    }

    if (!startingRace && !leaving)
        stepKeys.Run([this](int32_t direction) { StepShip(direction); });
    stats.Advance(frameTime, settings.barsSpeed);
    for (int32_t i = 0; i < ShipStatAnimation::kStats; ++i)
        if (statBars[i])
            statBars[i]->SetValue(stats.current[i]);

    const float t = OvTimer::Get().totalTimeF;
    // Camera and ship are placed before the two updates below, which thus work with this frame's
    // positions.
    UpdateCamera();
    SwayCurrentShip(t);
    camera->Update();
    if (!garageFailed)
        garage->Update();
    return true;
}

void CShipyardPhase::SwayCurrentShip(float t)
{
    const CTuberInfo* info = Current();
    if (!info || !info->actor)
        return;
    const Settings& s = settings;
    // Computed from the total time and not summed up per frame, so the sway does not depend on the
    // frame rate. The delta is the amplitude: 90 swings the ship from -90 to 90 degrees. The fixed
    // value is added inside the sine, so it shifts the start of the swing and not its middle.
    const float roll = std::sin(s.rollSpeed * t + s.rollFixed) * s.rollDelta * kDegrees;
    // The added half turn is the one from MakeShipActor; without it the ship would sway with its
    // back to the camera.
    const float yaw = std::sin(s.yawSpeed * t + s.yawFixed) * s.yawDelta * kDegrees + kPi;
    const float pitch = std::sin(s.pitchSpeed * t + s.pitchFixed) * s.pitchDelta * kDegrees;
    // Here the fixed value lies outside the sine and is the middle height: with 0.5 and a delta of
    // 0.1 the ship floats between 0.4 and 0.6.
    const float y = std::sin(s.tuberYSpeed * t) * s.tuberYDelta + s.tuberYFixed;
    info->actor->SetPositionAndRotation(0.0f, y, 0.0f, OvMatrixRotationYawPitchRoll(yaw, pitch, roll));
}

void CShipyardPhase::UpdateCamera()
{
    if (!camera)
        return;
    const Settings& s = settings;
    const float t = OvTimer::Get().totalTimeF;
    // The speed is in degrees per second, so a speed of 1 takes the camera round the ship in 360
    // seconds.
    const float a = s.cameraSpeed * t * kDegrees;
    // A circle about the vertical axis with a slow rise and fall. At time 0, with a distance of 10
    // and a height of 1, the camera stands at (0, 1, 10).
    const OvVector3 position{std::sin(a) * s.cameraDistance,
                             s.cameraY + std::sin(s.cameraYSpeed * t * kDegrees) * s.cameraYDelta,
                             std::cos(a) * s.cameraDistance};
    camera->position = position;
    // Points from the camera to the spot at height cameraLookAtY on the axis.
    camera->direction =
        OvNormalize(OvVector3{-position.x, s.cameraLookAtY - position.y, -position.z});
    // Read on each call, because the one in Start comes before the scene's header is loaded.
    const float nearPlane = garage ? garage->header.nearPlane : 1.0f;
    const float farPlane = garage ? garage->header.farPlane : 2000.0f;
    camera->SetProjection(s.cameraFov, nearPlane, farPlane, 0.0f);
}

void CShipyardPhase::Render()
{
    CHudCanvas& canvas = GetHudCanvas();
    int32_t width = 0, height = 0;
    canvas.GetScreenSize(width, height);
    OvFont* font = LoadScreenFont("UI.Fonts.Font32", "32");
    // Being ready is not enough: the loading screen stays up until the fader has stopped fading
    // in, so the change happens behind the fade.
    if (ready && !(controlsHidden && FaderFadingIn()))
    {
        const Settings& s = settings;
        dofFadeTimer += OvTimer::Get().frameTimeF;
        // Goes from 0 to 1 and blends the depth of field from the fade values to the final ones:
        // with a fade time of 2, half a second gives 0.25. A fade time of 0 gives 1 at once and
        // never reaches the division.
        const float f = s.fadeTime > dofFadeTimer ? dofFadeTimer / s.fadeTime : 1.0f;
        gRenderDevice.dofFocalDistance = s.fadeDistance + (s.focusDistance - s.fadeDistance) * f;
        gRenderDevice.dofRange = s.fadeRange + (s.focusRange - s.fadeRange) * f;
        gRenderDevice.dofMaxBlur = s.fadeMaxCoC + (s.maxCoC - s.fadeMaxCoC) * f;
        gDebugRenderer.debugCameraPosition = OvVector3{0.0f, 0.0f, 0.0f};
        if (!garageFailed && garage && camera)
            garage->Render(*camera);
        if (!currentUnlocked)
        {
            // White with a black outline, centred on the screen.
            const OvString text = Translated("UI: LOCKED");
            const int32_t flags = CanvasText::kCentreX | CanvasText::kCentreY;
            // Offsets of -2, 0 and 2 in both directions give nine places, and the middle one is
            // skipped. The eight black copies come first so that the white text lies on top.
            for (int32_t dy = -2; dy <= 2; dy += 2)
                for (int32_t dx = -2; dx <= 2; dx += 2)
                    if (dx || dy)
                        canvas.DrawText(font, text, width / 2 + dx, height / 2 + dy, 0xFF000000u, flags, 1.0f, false);
            canvas.DrawText(font, text, width / 2, height / 2, 0xFFFFFFFFu, flags, 1.0f, false);
        }
        return;
    }
    const Settings& s = settings;
    // Position and height count in lines of a 768-line screen: 192 becomes 270 on one of 1080
    // lines. A height of 0, the fallback, leaves the picture out.
    if (loadingPicture && s.backgroundHeight > 0)
        canvas.DrawQuad(0, static_cast<int32_t>(float(s.backgroundPosY) / 768.0f * float(height)), width,
                        static_cast<int32_t>(float(s.backgroundHeight) / 768.0f * float(height)), 0xFFFFFFFFu,
                        loadingPicture, OvCanvasBlendNormal);
    if (progressBar)
        progressBar->Draw();
    canvas.DrawText(font, Translated("UI: SHIPYARD"), width / 2,
                    static_cast<int32_t>(float(s.textPosY) / 768.0f * float(height)), loadingColour,
                    CanvasText::kCentreX, 1.0f, true);
}

void CShipyardPhase::End()
{
    OvTimer::Get().minFrameTime = 0.0;
    OvEngine::Get().physicsEnabled = 0;
    // Has to come before ships is cleared, which deletes the entry. The ship shown last is
    // remembered however the page is left, even if it is locked.
    if (const CTuberInfo* info = Current())
        if (CProfile* profile = ProfileList::Get().Current())
            profile->lastShipName = info->ship->name;
    ProfileList::Get().Save();

    OvEngine::Get().FinishPhysicsStep();  // no step may still use the bodies of the ships
    ships.clear();
    cursor = -1;
    delete static_cast<ShipyardCamera*>(camera);
    camera = nullptr;
    OvUIMain& ui = OvUIMain::Get();
    for (const OvString& name : kTopLevel)
        if (OvUIComponent* widget = ui.FindComponent(name))
            ui.DestroyNow(widget);
    // The labels and bars were children of the window just destroyed, so these pointers no longer
    // lead anywhere.
    nameLabel = descriptionLabel = weaponLabel = mineLabel = nullptr;
    for (int32_t i = 0; i < ShipStatAnimation::kStats; ++i)
    {
        statLabels[i] = nullptr;
        statBars[i] = nullptr;
    }
    progressBar.reset();
    delete garage;
    garage = nullptr;

    gRenderDevice.SetReflectionQuality(savedReflectionQuality);
    gRenderDevice.motionBlurMode = savedMotionBlurMode;
    loadingPicture = nullptr;
    // It may still point to the camera deleted above.
    gWorldRenderer.camera = nullptr;
    // Comes last, when the ships and the garage are gone and no longer use the cached meshes,
    // materials and textures.
    if (hooks.purgeCaches)
        hooks.purgeCaches();
    else
        PurgeCaches();
}
