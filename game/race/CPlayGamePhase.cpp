/*
 * Runs a race from spawning the crafts to leaving the map: Start sets up physics, drivers, crafts,
 * camera and cheats, Update advances a frame, Render draws, and End takes it all down. StepState
 * leads from the intro wait through preview cameras, countdown and racing to finalisation, and its
 * state and flags decide what the camera and Render do. Once done is set the states stop, while
 * the picture goes on behind the closing fade. Much of the work goes through optional hooks, some
 * with a built-in fallback. Fades and physics come back through plain functions that reach the
 * phase by Get.
 */
#include "game/race/CPlayGamePhase.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvEngine.h"
#include "Engine/foundation/OvInput.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/render/OvFlareRenderer.h"
#include "Engine/render/OvDebugRenderer.h"
#include "Engine/render/OvPostProcess.h"
#include "Engine/render/OvReflectionRenderer.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/world/physics/OvPhysics.h"
#include "game/race/CAIKernel.h"
#include "game/race/CAIEvents.h"
#include "game/race/CMap.h"
#include "game/race/CRaceServices.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CScreenEffects.h"
#include "game/race/CPickupFactory.h"
#include "game/race/CTuber.h"
#include "game/race/CTuberServices.h"
#include "game/race/RaceCheats.h"
#include "game/race/RaceTestKeys.h"

namespace
{
constexpr float kFadeSpeed = 2.0f;
constexpr float kMinimumFrameTime = 0.0125f;
constexpr float kPreCountdownTime = 1.0f;
constexpr float kCountdownStepTime = 0.6f;
constexpr int32_t kCountdownSteps = 4;
constexpr int32_t kPreviewCameraCount = 10;
constexpr int32_t kKeyEscape = 1;
constexpr int32_t kKeyOne = 2;  // 1 .. 9, 0 are the codes 2 .. 11
constexpr int32_t kNumberKeys = 10;
constexpr float kPi = 3.14159265f;

void Call(const std::function<void()>& hook)
{
    // An empty std::function throws when it is called, so an unset hook has to be skipped here.
    if (hook)
        hook();
}

float Frame() { return OvTimer::Get().frameTimeF; }

// Any press still waiting in this frame's input: a key, a mouse click or a joystick button.
bool AnyPressPending() { return OvInput::Get().pendingEvents > 0; }

void IgnoreSleepOrWake(OvPhysicsOwner*) {}

// The fade callbacks act on the one race phase.
void FadeToNextPreviewCamera() { CPlayGamePhase::Get().NextPreviewCamera(); }
void FadeToSkipPreviewCameras() { CPlayGamePhase::Get().SkipPreviewCameras(); }
void FadeToLeaveRace() { CPlayGamePhase::Get().LeaveRace(); }

// The depth of field the world is drawn with: focus distance, focus range, maximum blur.
void SetDepthOfField(float* const values[3])
{
    gRenderDevice.dofFocalDistance = *values[0];
    gRenderDevice.dofRange = *values[1];
    gRenderDevice.dofMaxBlur = *values[2];
}

// The reports go to the race's hooks; a body whose owner is no actor is nobody's business here.
void ForwardContact(OvPhysicsOwner* a, OvPhysicsOwner* b, const OvVector3* normalForce, const OvVector3*, uint32_t,
                    const OvVector3* firstContactPoint)
{
    // dynamic_cast gives null for a null pointer as well as for an owner of another type, so both
    // cases end at the test below.
    auto* first = dynamic_cast<OvActor*>(a);
    auto* second = dynamic_cast<OvActor*>(b);
    const auto& hook = CPlayGamePhase::Get().hooks.physicsContact;
    if (first && second && hook)
        hook(*first, *second, normalForce ? *normalForce : OvVector3{},
             firstContactPoint ? *firstContactPoint : OvVector3{});
}

void ForwardTrigger(OvPhysicsOwner* trigger, OvPhysicsOwner* other, uint32_t status)
{
    auto* triggerActor = dynamic_cast<OvActor*>(trigger);
    auto* otherActor = dynamic_cast<OvActor*>(other);
    const auto& hook = CPlayGamePhase::Get().hooks.physicsTrigger;
    if (triggerActor && otherActor && hook)
        hook(*triggerActor, *otherActor, status);
}

// Start installs the handlers and End takes them out before it deletes the world, so no report
// from the teardown reaches the hooks.
void SetPhysicsHandlers(bool installed)
{
    if (!OvPhysics::IsInitialised())
        return;
    OvPhysics::SetContactHandler(installed ? &ForwardContact : nullptr);
    OvPhysics::SetTriggerHandler(installed ? &ForwardTrigger : nullptr);
    OvPhysics::SetSleepHandler(installed ? &IgnoreSleepOrWake : nullptr);
    OvPhysics::SetWakeHandler(installed ? &IgnoreSleepOrWake : nullptr);
}
}  // namespace

// Fade callbacks and physics handlers are bare function pointers that cannot carry a pointer to
// the phase, so they need this one instance. It is made on the first call.
CPlayGamePhase& CPlayGamePhase::Get()
{
    static CPlayGamePhase phase;
    return phase;
}

// Expects the world to be in place already; without one no craft or lamp is made, yet the states
// still run. The order counts: physics handlers and collision groups are ready before the crafts
// spawn, and the cheats come after them because they act on the player's craft.
void CPlayGamePhase::Start()
{
    OvTimer::Get().minFrameTime = kMinimumFrameTime;
    OvEngine::Get().physicsEnabled = 1;

    gFlareRenderer.Clear();
    quit = 0;
    Call(hooks.raceStarting);
    endMessageShown = 0;
    timeTrialLap = -10;
    timeTrialAllowance = 0.0f;
    timeTrialShownTime = 0.0f;
    introTimer = 0.0f;
    raceClock = 0.0f;
    endWaitTimer = 0.0f;
    finalizationTimer = 0.0f;
    musicStarted = 0;

    SetPhysicsHandlers(true);
    if (OvPhysics::IsInitialised())
    {
        // The reset comes before the pairs are set, so it cannot undo them. A hook takes the place
        // of the default pair, groups 5 and 0.
        OvPhysics::ResetGroupFlags();
        if (hooks.setupCollisionGroups)
            hooks.setupCollisionGroups();
        else
            OvPhysics::SetGroupCollision(5, 0, true);  // the crafts hit the tube
    }

    playerTuber = nullptr;
    Call(hooks.preloadAssets);
    CRaceSetup* setup = Setup();
    // The agents come first: a craft's health at its spawn depends on its driver's level.
    CAIKernel::Get().Init(*setup);
    if (world)
    {
        // The map loading sets the switch from the same set-up; a race started without it (a
        // test, a restart) still gets it right.
        CPickupFactory::SetWeaponsAllowed(setup->weapons != 0);
        CPickupFactory::RemoveWeaponPickups(*world);
        for (int32_t i = 0; i < kParticipantCount; ++i)
        {
            // An inactive participant gets no craft, and one whose spawning fails is passed over
            // while the rest still get theirs.
            CRaceParticipant* participant = setup->GetParticipant(i);
            if (!participant || !participant->IsActive())
                continue;
            OvActor* actor = SpawnParticipantTuber(*world, *participant);
            if (!actor)
            {
                OvDebugTrace("race: no start location for participant %d\n", static_cast<int>(i));
                continue;
            }
            // With several human participants the last one spawned stays in playerTuber, the craft
            // that the camera, the cheats and Render go by.
            if (participant->kind == ParticipantHuman && participant->craft)
            {
                participant->craft->SetLocalPlayer();
                playerTuber = participant->craft;
            }
        }
    }
    else
        OvDebugTrace("race: started without a map\n");

    if (world)
    {
        // A lamp riding ahead of the race camera lights the tube until the crafts carry lights.
        lamp = new OvActor();
        lamp->kind = ActorKind::kLight;
        lamp->modelFlag = 0;
        // The lamp is left to the map from here on: End clears the pointer and deletes the world,
        // with no delete for the lamp itself.
        world->AddActor(lamp);
    }
    if (world)
    {
        // The map's own ambient light and fog: without them the crafts' hulls (which have no
        // light map) were lit by their own lamp alone, black on every face turned away from it.
        world->header.Apply();
        camera.SetNearPlane(world->header.nearPlane);
        camera.SetFarPlane(world->header.farPlane);
    }
    camera.SetCamera(0);
    rearView = 0;
    camera.rearViewActive = 0;
    // The chain follows the render switches the options set since it was last built.
    OvPostProcess::Reinitialize();
    ResetScreenEffects();

    Call(hooks.resetSafetyLock);
    // The effect cheats still switched on are applied again to the new craft.
    for (int32_t cheat = RaceCheatMode + 1; cheat < RaceCheatCount; ++cheat)
        GetRaceCheatSwitches().SetApplied(cheat, false);
    // UpdateCheatCodes does nothing in any state but kPaused, so the state is set to that for one
    // call and then to the real first state. The false keeps cheats that are applied again from
    // being announced again.
    state = RaceState::kPaused;
    UpdateCheatCodes(false);
    state = RaceState::kIntroWait;
    GetTuberServices().raceState = state;

    // With zero here, a step taken before the timer's next reading adds nothing to introTimer.
    OvTimer::Get().frameTime = 0.0;
    OvTimer::Get().frameTimeF = 0.0f;

    InitCheckpoints();
    done = 0;
    restart = 0;
    previewsDone = 0;
    // From 0, NextPreviewCamera begins its search at number 1.
    previewIndex = 0;
    previewShowing = 0;
    previewTimer = 0.0f;
    timeTrialTextTimer = 0.0f;
    Call(hooks.startHud);
}

// The set-up and the phase outlive the map, so the craft pointers they hold are cleared before the
// world is deleted.
void CPlayGamePhase::End()
{
    Call(hooks.endHud);
    OvTimer::Get().minFrameTime = 0.0;
    OvEngine::Get().physicsEnabled = 0;
    SetPhysicsHandlers(false);
    Call(hooks.clearExplosions);
    ResetScreenEffects();  // while the map's screen values are still there
    if (CRaceSetup* setup = Setup())
        for (int32_t i = 0; i < kParticipantCount; ++i)
            if (CRaceParticipant* participant = setup->GetParticipant(i))
                participant->craft = nullptr;
    CAIKernel::Get().ClearAgents();
    playerTuber = nullptr;
    camera.playerTuber = nullptr;
    lamp = nullptr;
    if (world)
    {
        // A physics step still under way could touch bodies that the deletion removes, so it is
        // brought to its end first.
        OvEngine::Get().FinishPhysicsStep();
        delete world;
        world = nullptr;
    }
    DeleteGapTexts();
    introTimer = 0.0f;
    GetTuberServices().raceState = 0;
    GetTuberServices().raceClock = 0.0f;
}

// The callback may run before this returns, as it does without a fade hook. Callers therefore set
// the state, done and the like before they call.
void CPlayGamePhase::StartFade(void (*callback)())
{
    if (hooks.startFade)
        hooks.startFade(callback, kFadeSpeed, 0.0f, 0.0f, 0.0f, 1.0f);
    else
        callback();  // no fader: the screen changes at once
}

bool CPlayGamePhase::IsFading() const { return hooks.fadeActive && hooks.fadeActive(); }

// A teleport is only noted on the actor and carried out here, at the start of Update, before the
// states step and the world moves. This happens even while the race is paused or done.
void CPlayGamePhase::ApplyTeleports()
{
    if (!world)
        return;
    for (const auto& entry : world->AllActors())
    {
        OvActor* actor = entry.value;
        if (!actor->pendingTeleport)
            continue;
        actor->SetLocalMatrix(actor->teleportMatrix);
        actor->OnTeleported();
        actor->pendingTeleport = 0;
    }
}

// The states step first, so that the world, the camera and the HUD see the new state and clock in
// the same frame. While paused, the camera is still updated but the world and the HUD are not.
// After done the states no longer step, which freezes raceClock and the state timers.
bool CPlayGamePhase::Update()
{
    ApplyTeleports();
    if (done)
    {
        UpdateDone();
        return true;
    }
    Call(hooks.mapInput);
    const int32_t stateBefore = state;
    StepState();
    if (state != stateBefore)
        OvDebugTrace("race: state %d\n", static_cast<int>(state));
    GetTuberServices().raceState = state;
    GetTuberServices().raceClock = raceClock;
    Call(hooks.advanceSafetyLock);
    if (state == RaceState::kPaused)
    {
        OvEngine::Get().physicsPaused = 1;
        UpdateCamera();
        // Cheats are typed in the in-race menu, so only while paused: they are applied here.
        UpdateCheatCodes(true);
        return true;
    }
    OvEngine::Get().physicsPaused = 0;
    UpdateRunning();
    UpdateCheatCodes(true);
    Call(hooks.updateHud);
    return true;
}

// The world moves before the camera is updated, so the camera follows the craft's place in this
// frame and not in the last one. Weapons and checkpoints are handled only while racing, not in the
// countdown or the finalisation.
void CPlayGamePhase::UpdateRunning()
{
    // The crafts add their flare occluders afresh every frame.
    gFlareRenderer.ClearOccluders();
    Call(hooks.drainExplosions);
    if (world)
        world->Update();
    Call(hooks.updateAnnouncements);
    // The player's path node may widen the refraction to the whole screen.
    if (CRaceSetup* setup = Setup())
        for (int32_t i = 0; i < kParticipantCount; ++i)
            if (CRaceParticipant* participant = setup->GetParticipant(i); participant && participant->craft)
                participant->craft->ApplyPathNodeEffectFlag();
    UpdateCamera();
    if (state == RaceState::kRacing)
    {
        Call(hooks.fireWeapons);
        if (hooks.evaluateCheckpoints)
            hooks.evaluateCheckpoints();
        else
            UpdateCheckpoints();
    }
    Call(hooks.repulseCrafts);
    UpdateEffects();
    // The range relies on the order of the state values. The state is tested before the key, so an
    // Escape during the previews is not consumed here.
    if (state >= RaceState::kPreCountdown && state <= RaceState::kFinalisation &&
        OvInput::Get().ConsumeKeyPress(kKeyEscape))
    {
        if (hooks.openInGameMenu)
            hooks.openInGameMenu();
        else
            QuitRace();  // no in-race menu yet: Escape ends the race
    }
    HandleCameraKeys();
    if (effectTestKeys)
        RaceTestKeys::Handle(playerTuber);
}

void CPlayGamePhase::HandleCameraKeys()
{
    OvInput& input = OvInput::Get();
    // The camera bindings are keyboard codes here, whatever their mouse or joystick flags say.
    const CRaceCameraKeys keys = hooks.cameraKeys ? hooks.cameraKeys() : CRaceCameraKeys{};
    if (input.ConsumeKeyPress(keys.changeCamera))
        camera.NextCamera();
    if (keys.reverseCamera != 0)
    {
        // The rear view lasts as long as the key is held, since this reads the keyboard's present
        // state and not a press. The code is an index into keyboardNow, so its range is tested
        // first; a code outside it gives 0.
        const int32_t code = keys.reverseCamera;
        rearView = code > 0 && code < OvInput::kKeyCount && input.keyboardNow[code] ? 1 : 0;
        camera.rearViewActive = rearView;
        camera.SelectDescription();
    }
    // With a modifier held, the number keys are left unconsumed.
    if (input.altDown || input.ctrlDown || input.shiftDown || !playerTuber)
        return;
    for (int32_t n = 0; n < kNumberKeys; ++n)
        if (input.ConsumeKeyPress(kKeyOne + n))
        {
            // Key 1 has code 2 and gives n = 0, the first camera; key 0 has code 11 and gives n =
            // 9.
            camera.SetCamera(n);
            break;
        }
}

// Takes the place of the normal frame once done is set. The world keeps moving behind the fade,
// unless the race was ended while paused; then only the camera and the HUD are updated.
void CPlayGamePhase::UpdateDone()
{
    if (state == RaceState::kPaused)
    {
        UpdateCamera();
        Call(hooks.updateHud);
        return;
    }
    if (world)
        world->Update();
    UpdateCamera();
    UpdateEffects();
    Call(hooks.updateHud);
}

void CPlayGamePhase::StepState()
{
    const float dt = Frame();
    switch (state)
    {
    case RaceState::kIntroWait:
    {
        // The lookup by name is made once per program run; the value is still read through the
        // pointer on each pass.
        static float* introTime = OvConfig::GetFloat("game.Hud.InitRaceTime", 3.0f);
        static uint8_t* musicBeforePreviews = OvConfig::GetBool("game.Music.PlaySongRaceBeforePreviewCameras", false);
        introTimer += dt;
        if (introTimer < *introTime)
            break;
        state = RaceState::kPreviewCameras;
        if (*musicBeforePreviews)
        {
            musicStarted = 1;
            Call(hooks.startRaceMusic);
        }
        preCountdownTimer = 0.0f;
        // The first preview camera comes in through the same callback as the later ones. Until it
        // has run, previewShowing is 0 and the next state just waits.
        StartFade(&FadeToNextPreviewCamera);
        break;
    }
    case RaceState::kPreviewCameras:
    {
        static float* previewTime = OvConfig::GetFloat("cameras.Preview.PreviewTime", 2.0f);
        // Waiting out the fade keeps previewTimer from running and a second fade from starting.
        // The callback of the last fade sets previewsDone, and the countdown states begin once
        // that fade is over.
        if (IsFading())
            break;
        if (previewsDone)
            state = RaceState::kPreCountdown;
        else if (previewShowing)
        {
            if (AnyPressPending())
                StartFade(&FadeToSkipPreviewCameras);
            else
            {
                previewTimer += dt;
                if (previewTimer > *previewTime)
                    StartFade(&FadeToNextPreviewCamera);
            }
        }
        break;
    }
    case RaceState::kPreCountdown:
        preCountdownTimer += dt;
        if (preCountdownTimer >= kPreCountdownTime)
        {
            countdownStep = 0;
            countdownTimer = 0.0f;
            state = RaceState::kCountdown;
        }
        break;
    case RaceState::kCountdown:
        StepCountdown(dt);
        break;
    case RaceState::kRacing:
        // The clock runs in this state only, so a pause adds nothing to it and it keeps its value
        // during the finalisation.
        raceClock += dt;
        if (hooks.runRules)
            hooks.runRules();
        else
        {
            UpdateRanking();
            UpdateRules();
        }
        break;
    case RaceState::kFinalisation:
    {
        static float* finalizationTime = OvConfig::GetFloat("game.GamePlay.RaceFinalizationTime", 7.0f);
        finalizationTimer += dt;
        if (finalizationTimer >= *finalizationTime && !done)
        {
            // The results are settled before the fade starts, because its callback leaves the
            // race. Setting done stops further steps, so this happens once.
            if (hooks.projectResults)
                hooks.projectResults();
            else
                ProjectResults();
            done = 1;
            StartFade(&FadeToLeaveRace);
        }
        break;
    }
    default:
        break;
    }
}

// Step n is due n times 0.6 seconds into the countdown, so step 0 comes in the first frame. If
// that frame lasts 1.3 seconds, steps 1 and 2 follow in the next two frames and step 3 waits for
// 1.8. Step 3 opens the race in the same call.
void CPlayGamePhase::StepCountdown(float dt)
{
    countdownTimer += dt;
    // One step per frame at most: late steps follow in the next frames.
    if (countdownStep >= kCountdownSteps || countdownTimer < kCountdownStepTime * countdownStep)
        return;
    if (hooks.showCountdown)
        hooks.showCountdown(countdownStep);
    ++countdownStep;
    if (countdownStep == kCountdownSteps)
        state = RaceState::kRacing;
}

// Searches from previewIndex + 1 up to 10 and passes over numbers without a record, so a map with
// only PreviewCamera1 and PreviewCamera4 shows two views. When none is left, the previews end.
void CPlayGamePhase::NextPreviewCamera()
{
    static float* defaultFocus[3] = {OvConfig::GetFloat("cameras.Preview.DefaultFocusDistance", 8.0f),
                                     OvConfig::GetFloat("cameras.Preview.DefaultFocusRange", 200.0f),
                                     OvConfig::GetFloat("cameras.Preview.DefaultMaxCoC", 4.0f)};
    // RenderPreview reads these same settings, so writing through the pointers is how a camera's
    // focus reaches the picture.
    static float* shownFocus[3] = {OvConfig::GetFloat("cameras.Preview.FocusDistance", 8.0f),
                                   OvConfig::GetFloat("cameras.Preview.FocusRange", 200.0f),
                                   OvConfig::GetFloat("cameras.Preview.MaxCoC", 4.0f)};
    const OvString mapName = Setup()->mapName;
    for (int32_t n = previewIndex + 1; n <= kPreviewCameraCount; ++n)
    {
        std::string key = std::string("Maps.") + mapName.Text() + ".PreviewCamera" + std::to_string(n);
        ConfigRecord* record = OvConfig::Find(key.c_str(), false);
        if (!record)
            continue;
        // Comma-separated numbers; missing fields read as 0, missing focus fields as the defaults.
        float fields[10] = {};
        // Fields 0 to 2 are the position, 3 to 6 the rotation quaternion and 7 to 9 the focus
        // distance, focus range and maximum blur. A record of seven numbers thus gets the default
        // focus.
        for (int32_t f = 0; f < 3; ++f)
            fields[7 + f] = *defaultFocus[f];
        const char* text = record->text.Text();
        for (int32_t f = 0; f < 10 && text && *text; ++f)
        {
            char* end = nullptr;
            // When strtof finds no number it leaves end at text, and the field keeps its preset
            // value: "1,,3" gives 1, 0 and 3. The search for the next comma also steps over
            // anything left behind a number.
            const float value = std::strtof(text, &end);
            if (end != text)
                fields[f] = value;
            const char* comma = std::strchr(end ? end : text, ',');
            text = comma ? comma + 1 : nullptr;
        }
        previewIndex = n;
        previewPosition = {fields[0], fields[1], fields[2]};
        for (int32_t f = 0; f < 4; ++f)
            previewRotation[f] = fields[3 + f];
        const OvMatrix rotation = OvMatrixRotationQuaternion(
            OvQuaternion(previewRotation[0], previewRotation[1], previewRotation[2], previewRotation[3]));
        // Row 2 serves as the view direction and row 1 as up; both stay fixed until the next
        // camera is loaded.
        previewForward = rotation.Row(2);
        previewUp = rotation.Row(1);
        for (int32_t f = 0; f < 3; ++f)
        {
            previewFocus[f] = fields[7 + f];
            *shownFocus[f] = fields[7 + f];
        }
        previewShowing = 1;
        previewTimer = 0.0f;
        return;
    }
    SkipPreviewCameras();
}

void CPlayGamePhase::UpdateEffects()
{
    if (hooks.updateEffects)
    {
        hooks.updateEffects();
        return;
    }
    UpdateScreenPulse();
    UpdateScreenEffects();
}

// Reached by a press during a preview, by the end of the list, or at once when the map has no
// preview camera. Setting previewsDone lets Render change to the race view and lets StepState move
// on when the fade is over.
void CPlayGamePhase::SkipPreviewCameras()
{
    previewShowing = 0;
    previewsDone = 1;
    // The view fades in from grey.
    CAIEvents::PostEvent(0, ScreenEffectKind::kFadeToColour, 1.0f, playerTuber);
    // The music may have begun before the previews already; musicStarted keeps it from being
    // started twice.
    if (!musicStarted)
    {
        musicStarted = 1;
        Call(hooks.startRaceMusic);
    }
}

void CPlayGamePhase::LeaveRace() { Call(hooks.leaveRace); }

// Compares what is switched on with what is applied and acts only on a difference, so calling it
// in every paused frame neither applies nor announces a cheat twice.
void CPlayGamePhase::UpdateCheatCodes(bool withMessages)
{
    if (state != RaceState::kPaused)
        return;
    CRaceCheatSwitches& cheats = GetRaceCheatSwitches();
    auto announce = [&](int32_t cheat, bool on) {
        if (!withMessages)
            return;
        const OvString text = RaceCheatMessage(cheat, on);
        if (hooks.announceCheat)
            hooks.announceCheat(text);
        else
            OvDebugTrace("race: %s\n", text.Text());
    };
    // The mode switch carries the others: turning it on switches on every cheat after it, and the
    // loop below applies them in the same call. Turning it off takes them all back in the same
    // way.
    const bool mode = cheats.IsOn(RaceCheatMode);
    if (mode != cheats.IsApplied(RaceCheatMode))
    {
        cheats.SetApplied(RaceCheatMode, mode);
        for (int32_t cheat = RaceCheatMode + 1; cheat < RaceCheatCount; ++cheat)
            cheats.SetOn(cheat, mode);
        announce(RaceCheatMode, mode);
    }
    if (!playerTuber)
        return;  // kept for the craft
    for (int32_t cheat = RaceCheatMode + 1; cheat < RaceCheatCount; ++cheat)
    {
        const bool on = cheats.IsOn(cheat);
        if (on == cheats.IsApplied(cheat))
            continue;
        cheats.SetApplied(cheat, on);
        ApplyRaceCheat(*playerTuber, cheat, on);
        announce(cheat, on);
    }
}

// Apart from done, quit also keeps Render from showing the end message. Both are set before
// StartFade, since without a fader the race is left within that call. A second request returns at
// the top.
void CPlayGamePhase::QuitRace()
{
    if (done)
        return;
    EndRace(true);
    quit = 1;
    done = 1;
    StartFade(&FadeToLeaveRace);
}

void CPlayGamePhase::UpdateCamera()
{
    // The camera's inputs are copied in before each update, so the phase's own members are the
    // ones to change. The lamp comes last, 15 units along the view from the position the camera
    // has just reached.
    camera.playerTuber = playerTuber;
    camera.frameTime = Frame();
    camera.raceState = state;
    camera.quitRequested = quit;
    camera.rearViewActive = rearView;
    camera.Update();
    OvPostProcess::radialBlurStrength = camera.radialBlurStrength;
    if (lamp && playerTuber)
        lamp->SetPosition(camera.position + camera.direction * 15.0f);
}

// Needs a world, which Render has checked before it calls this.
void CPlayGamePhase::RenderPreview()
{
    static float* lookAtFocus = OvConfig::GetFloat("cameras.Preview.LookAtFocus", 100.0f);
    static float* positionFreq = OvConfig::GetFloat("cameras.Preview.PositionFreq", 1.0f);
    static float* rotationFreq = OvConfig::GetFloat("cameras.Preview.RotationFreq", 1.0f);
    static float* fov = OvConfig::GetFloat("cameras.Preview.FOV", 90.0f);
    const float t = OvTimer::Get().totalTimeF;
    const OvVector3& p = previewPosition;
    const OvVector3& f = previewForward;
    const OvVector3& u = previewUp;
    const OvVector3 side = OvCross(f, u);
    const float sp = std::sin(2.0f * kPi * *positionFreq * t);
    const float cr = std::cos(2.0f * kPi * *rotationFreq * t);
    const float sr = std::sin(2.0f * kPi * *rotationFreq * t);
    const OvVector3 lookAt{p.x + f.x * *lookAtFocus, p.y + f.y * *lookAtFocus, p.z + f.z * *lookAtFocus};
    // The eye circles the configured position, along side and up at the rotation rate, with a
    // swing along up at the position rate added. With both rates at 1 it stands at p + side for t
    // = 0 and at p + 2u for t = 0.25, while the point looked at stays fixed.
    const OvVector3 eye{p.x + u.x * sp + side.x * cr + u.x * sr, p.y + u.y * sp + side.y * cr + u.y * sr,
                        p.z + u.z * sp + side.z * cr + u.z * sr};
    OvCamera preview;
    preview.position = eye;
    preview.direction = OvNormalize(OvVector3{lookAt.x - eye.x, lookAt.y - eye.y, lookAt.z - eye.z});
    preview.up = u;
    // The setting is in degrees: 90 becomes about 1.57 radians. The clipping planes are the race
    // camera's, which Start took from the map header.
    preview.SetProjection(*fov * kPi / 180.0f, camera.nearPlane, camera.farPlane, 0.0f);
    preview.Update();
    float* const focus[3] = {OvConfig::GetFloat("cameras.Preview.FocusDistance", 8.0f),
                             OvConfig::GetFloat("cameras.Preview.FocusRange", 200.0f),
                             OvConfig::GetFloat("cameras.Preview.MaxCoC", 4.0f)};
    SetDepthOfField(focus);
    gReflectionRenderer.SetPosition(preview.position);
    world->Render(preview);
}

void CPlayGamePhase::Render()
{
    if (!world)
        return;
    // Before the first preview camera is found the loading screen is drawn. Without a player craft
    // it comes back after the previews and stays, since the race view is built around that craft.
    if (!playerTuber || !previewsDone)
    {
        if (previewShowing)
            RenderPreview();
        else
            Call(hooks.drawLoadingScreen);
        return;
    }
    float* const focus[3] = {OvConfig::GetFloat("cameras.DoF.RaceFocusDistance", 8.0f),
                             OvConfig::GetFloat("cameras.DoF.RaceFocusRange", 200.0f),
                             OvConfig::GetFloat("cameras.DoF.RaceMaxCoC", 4.0f)};
    SetDepthOfField(focus);
    // The reflection cube sits on the player's craft.
    gReflectionRenderer.SetPosition(playerTuber->GetWorldMatrix().Translation());
    gDebugRenderer.debugCameraPosition = camera.position;
    world->Render(camera);
    // The scope object lives to the end of the function, so the end message and the time-trial
    // clock fall under it as well.
    OvProfileScope hud(31, "HUD");
    Call(hooks.drawHud);
    if (state == RaceState::kFinalisation && !quit)
        ShowEndMessage();
    DrawTimeTrialClock();
}

// Falls back to the global set-up and so never returns null; Start and NextPreviewCamera use the
// result without a test.
CRaceSetup* CPlayGamePhase::Setup() const { return setup ? setup : &gRaceSetup; }
