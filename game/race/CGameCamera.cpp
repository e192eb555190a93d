/*
 * Reads the race cameras' settings from the configuration store into one shared table and, each
 * frame, places the camera relative to the player's craft. Update selects a description, places
 * the camera behind the craft or on the path line, applies shake and eases the field of view
 * towards a goal set by speed. The direction kept after shaking is where the next frame starts, so
 * placement has to come before ApplyShake. Until LoadCameraDescriptions has run, the table holds
 * its struct defaults and no chase cameras are counted.
 */
#include "game/race/CGameCamera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvEngineUtilities.h"
#include "Engine/world/OvPathNetwork.h"
#include "Engine/world/OvWorld.h"
#include "Engine/world/physics/OvPhysics.h"
#include "game/race/CTuber.h"

namespace {

constexpr float kDegrees = 0.017453292f;

float ReadFloat(const OvString& prefix, const char* field, float fallback)
{
    return *OvConfig::GetFloat(OvString(prefix).AppendText(field), fallback);
}

uint8_t ReadFlag(const OvString& prefix, const char* field)
{
    return *OvConfig::GetInt(OvString(prefix).AppendText(field), 0) != 0 ? 1 : 0;
}

// The member initialisers do the lookups, so each construction queries the store for all of these
// values. The pointers are meant for immediate use and should not be kept across a rebuild of the
// store.
struct ShakeSettings
{
    float* vector = OvConfig::GetFloat(OvString("cameras.Shake.CameraShakeVector"), 2.5f);
    float* turbo = OvConfig::GetFloat(OvString("cameras.Shake.InvTurboAttenuator"), 0.01f);
    float* constant = OvConfig::GetFloat(OvString("cameras.Shake.InvCameraShakeAtt"), 0.02f);
    float* soft = OvConfig::GetFloat(OvString("cameras.Shake.CameraShakeSoftAtt"), 200.0f);
    float* increasing = OvConfig::GetFloat(OvString("cameras.Shake.InvCameraShakeIncreaseAtt"), 0.01f);
    float* radialBlur = OvConfig::GetFloat(OvString("cameras.Tuber.RadialMotionBlur"), 0.1f);
    float* fovSpeed = OvConfig::GetFloat(OvString("cameras.Tuber.FOVSpeed"), 5.0f);
};

// Looked up on each use: the store may be rebuilt between races (and between tests).
ShakeSettings Settings() { return ShakeSettings{}; }

float RandomUnit(float range)
{
    // Maps a draw of 0 to -range and 32767 to +range.
    return (static_cast<float>(NextRandom()) / 32767.0f * 2.0f - 1.0f) * range;
}

}  // namespace

CameraDescription LoadCameraDescription(const OvString& name)
{
    const OvString prefix = OvString("cameras.").Append(name);
    CameraDescription d;
    d.backDistance = ReadFloat(prefix, ".BackDistance", 5.0f);
    d.upDistance = ReadFloat(prefix, ".UpDistance", 1.5f);
    // The straight-line distance at rest, which PlaceChase eases towards and scales against; 5
    // back and 1.5 up give about 5.22. It is derived here, so changing either part later leaves it
    // stale.
    d.baseDistance = std::sqrt(d.backDistance * d.backDistance + d.upDistance * d.upDistance);
    d.accelerationFactor = ReadFloat(prefix, ".Accel", 1.0f);
    d.minimumHitDistance = ReadFloat(prefix, ".MinHitDistance", 1.0f);
    d.minimumVisibleDistance = ReadFloat(prefix, ".MinVisibleDistance", 0.0f);
    d.viewDirection = ReadFloat(prefix, ".ViewDirection", 1.0f);
    d.speed = ReadFloat(prefix, ".Speed", 5.0f);
    d.angularSpeed = ReadFloat(prefix, ".AngularSpeed", 5.0f);
    d.noShaking = ReadFlag(prefix, ".NoShaking");
    d.firstPerson = ReadFlag(prefix, ".FPS");
    d.centered = ReadFlag(prefix, ".Centered");
    d.stopping = ReadFlag(prefix, ".Stopping");
    d.lookFactor = ReadFloat(prefix, ".LookFactor", 0.0f);
    d.noTrail = ReadFlag(prefix, ".NoTrail");
    d.minimumDistance = ReadFloat(prefix, ".MinDistance", 2.0f);
    d.maximumDistance = ReadFloat(prefix, ".MaxDistance", 50.0f);
    d.minimumFov = ReadFloat(prefix, ".MinFOV", 90.0f) * kDegrees;
    d.maximumFov = ReadFloat(prefix, ".MaxFOV", 120.0f) * kDegrees;
    d.turboFov = ReadFloat(prefix, ".TurboFOV", 150.0f) * kDegrees;
    d.minimumFovSpeed = ReadFloat(prefix, ".MinFOVSpeed", 0.0f);
    d.maximumFovSpeed = ReadFloat(prefix, ".MaxFOVSpeed", 0.5f);
    d.noHitCheck = ReadFlag(prefix, ".NoHitCheck");
    return d;
}

CameraDescriptionTable& CameraDescriptions()
{
    // Built on the first call and never moved. Cameras keep pointers into it, and a reload
    // overwrites the entries in place, so those pointers stay valid.
    static CameraDescriptionTable table;
    return table;
}

void LoadCameraDescriptions()
{
    CameraDescriptionTable& table = CameraDescriptions();
    int32_t count = *OvConfig::GetInt(OvString("cameras.Init.Count"), 1);
    if (count > CameraDescriptionTable::kMaximumChaseCameras)
    {
        OvDebugTrace("cameras.Init.Count %d is more than %d chase cameras; the first %d are used\n", count,
                     CameraDescriptionTable::kMaximumChaseCameras, CameraDescriptionTable::kMaximumChaseCameras);
        count = CameraDescriptionTable::kMaximumChaseCameras;
    }
    if (count < 0)
    {
        OvDebugTrace("cameras.Init.Count %d is negative; no chase camera is used\n", count);
        count = 0;
    }
    // Stored only after both limits are applied, because NextCamera, SetCamera and
    // SelectDescription trust it as a bound for the chase array. Entries past the count keep their
    // earlier contents.
    table.chaseCount = count;
    for (int32_t n = 0; n < count; ++n)
        table.chase[n] = LoadCameraDescription(OvString(("Camera" + std::to_string(n + 1)).c_str()));
    table.finishing = LoadCameraDescription(OvString("FinishingCamera"));
    table.reverse = LoadCameraDescription(OvString("ReverseCamera"));
}

CGameCamera::CGameCamera() { Initialise(); }

CGameCamera::CGameCamera(OvViewContext& context) : OvCamera(context) { Initialise(); }

void CGameCamera::Initialise()
{
    nearPlane = 0.2f;
    farPlane = 3000.0f;
    position = {};
    direction = {};
    up = {0.0f, 1.0f, 0.0f};
}

// Leaves currentDescription pointing into the shared table in every case, which Update relies on
// when it dereferences it. An index left too high by a reload with fewer cameras falls back to
// entry 0.
void CGameCamera::SelectDescription()
{
    CameraDescriptionTable& table = CameraDescriptions();
    const bool finishing = (playerTuber && playerTuber->finished) ||
                           (raceState == kRaceStateFinalisation && !quitRequested);
    if (finishing)
        currentDescription = &table.finishing;
    else if (rearViewActive)
        currentDescription = &table.reverse;
    else if (currentIndex >= 0 && currentIndex < table.chaseCount)
        currentDescription = &table.chase[currentIndex];
    else
        currentDescription = &table.chase[0];  // no chase camera configured: the defaults
}

void CGameCamera::NextCamera()
{
    const int32_t count = CameraDescriptions().chaseCount;
    // With three cameras the index runs 0, 1, 2, 0. The test for zero avoids a modulo by zero.
    currentIndex = count > 0 ? (currentIndex + 1) % count : 0;
}

void CGameCamera::SetCamera(int32_t index)
{
    if (index >= 0 && index < CameraDescriptions().chaseCount)
        currentIndex = index;
}

// A new shake replaces the running one and starts from zero; the two are not combined.
void CGameCamera::Shake(int32_t mode, float seconds)
{
    shakeMode = mode;
    shakeDuration = seconds;
    shakeTimer = 0.0f;
}

void CGameCamera::Update()
{
    const float dt = frameTime;
    if (shakeMode != kShakeNone)
    {
        // The timer also runs while the race is paused. It advances before the shake is applied,
        // so a shake of zero seconds ends here without being seen.
        shakeTimer += dt;
        if (shakeTimer >= shakeDuration)
            shakeMode = kShakeNone, shakeTimer = 0.0f, shakeDuration = 0.0f;
    }
    // Resumes from the direction stored by ApplyShake, dropping anything written to direction in
    // between. When paused or without a craft, this restored view is what the base class gets.
    direction = savedDirection;
    SelectDescription();

    CTuber* craft = playerTuber;
    if (!craft)
        viewChanged = 1;
    if (craft && raceState != kRaceStatePaused)
    {
        const CameraDescription& d = *currentDescription;
        const bool reverse = currentDescription == &CameraDescriptions().reverse;
        // True on the first unpaused frame after entering or leaving the reverse camera.
        // PlaceChase then jumps to the new view instead of swinging through the craft.
        const bool switched = reverse != previousReverse;
        previousReverse = reverse;
        // A stopping camera keeps its last position and direction, but shake and field of view
        // still apply.
        if (!d.stopping)
        {
            if (d.centered)
                PlaceCentered(*craft, d);
            else
                PlaceChase(*craft, d, switched);
        }
        ApplyShake(*craft);
        // Hides a living craft when the eased camera distance is under the description's limit.
        // The flag of a craft that is not alive is left alone.
        if (craft->IsAlive())
            craft->visible = d.minimumVisibleDistance <= currentDistance ? 1 : 0;
        UpdateFov(*craft, d);
        // Cleared only after placement has used it. While paused it stays set, so the snap still
        // happens on the first frame that places the camera.
        playerJustAssigned = 0;
    }
    OvCamera::Update();
}

void CGameCamera::PlaceChase(CTuber& craft, const CameraDescription& d, bool switched)
{
    const OvVector3 target = OvNormalize(craft.ForwardAxis() * d.viewDirection);
    const OvVector3 targetUp = craft.UpAxis();
    const bool snap = playerJustAssigned || d.noShaking;
    if (snap)
        previousSpeed = 0.0f;

    // kick compares the speed gained since the last frame with the gain its acceleration explains.
    // From 100 to 112 at acceleration 60 over 0.02 s, 12 / 1.2 is 10, and an acceleration factor
    // of 0.1 pulls the camera back by 1. Ratios under 5 count as ordinary driving, and a step near
    // zero is excluded from the division.
    const float s = craft.speed;
    const float capped = std::min(s, craft.turboMaximumSpeed);
    const float step = craft.acceleration * frameTime;
    float kick = std::fabs(step) < 0.001f ? 0.0f : (capped - previousSpeed) / step;
    if (kick < 5.0f)
        kick = 0.0f;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    const float distance =
        std::clamp(d.accelerationFactor * kick + d.baseDistance, d.minimumDistance, std::max(d.minimumDistance, d.maximumDistance));
    previousSpeed = s;

    // The share of the remaining gap closed this frame: speed 5 at 0.02 s closes a tenth. The cap
    // at 1 stops a long frame from overshooting the goal.
    float kp = std::min(d.speed * frameTime, 1.0f);
    float kd = std::min(d.angularSpeed * frameTime, 1.0f);
    if (snap || switched)
        kp = kd = 1.0f;

    // A teleport snaps only the direction; distances and the up vector still ease.
    if (playerJustTeleported)
    {
        direction = target;
        playerJustTeleported = 0;
    }
    // Easing between nearly opposite directions would shrink the vector through zero. A small
    // sideways push gives the turn a side to go round.
    if (OvDot(direction, target) < -0.99f)
        direction += OvCross(targetUp, target) * 0.1f;
    direction += (target - direction) * kd;
    up += (targetUp - up) * kd;

    currentBackDistance += (d.backDistance - currentBackDistance) * kp;
    currentDistance += (distance - currentDistance) * kp;
    currentUpDistance += (d.upDistance - currentUpDistance) * kp;

    // Back and up distances grow by the same factor, so the viewing angle is kept: a distance of 6
    // over a base of 5 stretches both by 1.2. A base near zero, as for a camera sitting on the
    // craft, uses 1 to avoid the division.
    const float scale = std::fabs(d.baseDistance) < 0.001f ? 1.0f : currentDistance / d.baseDistance;
    const OvVector3 craftPosition = craft.GetWorldPosition();
    position = craftPosition - direction * (scale * currentBackDistance) + up * (scale * currentUpDistance);
    if (!d.noHitCheck)
        CheckWalls(craft, d);
}

void CGameCamera::CheckWalls(CTuber& craft, const CameraDescription& d)
{
    const OvVector3 origin = craft.GetWorldPosition();
    const OvVector3 v = position - origin;
    const float length = OvLength(v);
    // A camera on the craft (first person) has no ray to cast.
    if (length < 1e-4f || d.minimumHitDistance <= 0.001f)
        return;
    const OvVector3 along = v / length;
    const float cosine = OvDot(craft.ForwardAxis(), along);
    // Straight behind or ahead the margin is measured along the ray; keep sin away from 0.
    const float sine = std::max(std::sqrt(std::max(0.0f, 1.0f - cosine * cosine)), 0.05f);
    // The ray is lengthened so that walls just behind the camera are found too. A margin of 1 with
    // a sine of 0.5 adds 2; straight behind, the floor of 0.05 adds 20.
    const float reach = length + d.minimumHitDistance / sine;

    RaycastHit hit;
    RaycastHit last;
    bool anyHit = false;
    float travelled = 0.0f;
    OvVector3 from = origin;
    // Each pass restarts 0.001 beyond the last impact, so that the same surface is not hit again,
    // and last ends up as the farthest surface within reach.
    while (travelled < reach &&
           OvPhysics::RaycastClosest(from, along, OvPhysics::kStaticShapes, hit, 0xffffffffu, reach - travelled))
    {
        travelled += hit.distance;
        last = hit;
        anyHit = true;
        from = hit.impact + along * 0.001f;
        travelled += 0.001f;
    }
    if (!anyHit || travelled >= reach)
        return;
    // A surface between craft and camera pulls the camera to the margin off the impact point. One
    // behind the camera shifts it along the normal until it is exactly the margin from that plane:
    // at 0.4 with a margin of 1, it moves 0.6.
    if (travelled <= length)
        position = last.impact + last.normal * d.minimumHitDistance;
    else
        position += last.normal * (d.minimumHitDistance - OvDot(last.normal, position - last.impact));
}

// Sits behind the path point nearest the craft rather than behind the craft itself, without
// easing. Without a world or a path node, the craft's own position serves instead.
void CGameCamera::PlaceCentered(CTuber& craft, const CameraDescription& d)
{
    const OvVector3 craftPosition = craft.GetWorldPosition();
    OvVector3 nearest = craftPosition;
    if (craft.world)
    {
        const OvPathSegment segment = craft.world->GetPathSegment(craftPosition, nullptr);
        if (segment.node)
            nearest = segment.projected;
    }
    position = nearest - craft.ForwardAxis() * d.backDistance;
    // lookFactor blends the aim: 1 looks at the craft, 0 looks along its forward axis.
    direction = OvNormalize(OvNormalize(craftPosition - position) * d.lookFactor +
                            craft.ForwardAxis() * (1.0f - d.lookFactor));
    // The two cross products give an up vector at right angles to the view and as close as
    // possible to the craft's own.
    up = OvCross(direction, OvNormalize(OvCross(craft.UpAxis(), direction)));
}

void CGameCamera::ApplyShake(CTuber& craft)
{
    const ShakeSettings settings = Settings();
    const float range = *settings.vector;
    // r has unit length, so the factors below alone set the strength.
    const OvVector3 r = OvNormalize({RandomUnit(range), RandomUnit(range), RandomUnit(range)});
    // One source applies at a time, and active turbo hides a requested shake. With the defaults, a
    // soft shake fades from 0.01 to about 0.0033 and an increasing one grows from 0 to 0.01. The
    // duration tests guard the divisions.
    if (craft.IsAlive() && craft.turboActive)
        direction += r * *settings.turbo;
    else if (shakeMode == kShakeConstant)
        direction += r * *settings.constant;
    else if (shakeMode == kShakeSoft && shakeDuration > 0.0f)
        direction += r / ((shakeTimer / shakeDuration + 0.5f) * *settings.soft);
    else if (shakeMode == kShakeIncreasing && shakeDuration > 0.0f)
        direction += r * (*settings.increasing * shakeTimer / shakeDuration);
    const OvVector3 normalised = OvNormalize(direction);
    // A degenerate direction keeps looking along the craft.
    direction = OvLengthSquared(normalised) > 0.0f ? normalised : craft.ForwardAxis();
    // The shake is stored as well, so it carries into the next frame, where the easing in
    // PlaceChase pulls the direction back to the craft.
    savedDirection = direction;
}

void CGameCamera::UpdateFov(CTuber& craft, const CameraDescription& d)
{
    const ShakeSettings settings = Settings();
    const float s = craft.speed;
    const float top = craft.maximumSpeed;
    const float turboTop = craft.turboMaximumSpeed;
    // Not capped, so it exceeds 1 under turbo, and the blur strength derived from it does too.
    craft.speedRatio = top > 0.0f ? std::max(0.0f, s / top) : 0.0f;
    radialBlurStrength = *settings.radialBlur * craft.speedRatio;

    float goal = d.minimumFov;
    // Between the normal and turbo top speeds the goal is interpolated: at 150 between 100 and
    // 200, with 120 and 150 degrees, it is 135.
    if (s >= turboTop)
        goal = d.turboFov;
    else if (s >= top)
        goal = std::fabs(turboTop - top) < 0.001f
                   ? d.maximumFov
                   : d.maximumFov + (s - top) / (turboTop - top) * (d.turboFov - d.maximumFov);
    else if (s > 0.0f && top > 0.0f)
    {
        // Both limits are tested first, so the interpolation runs only when the maximum ratio
        // exceeds the minimum and cannot divide by zero.
        const float r = s / top;
        if (r <= d.minimumFovSpeed)
            goal = d.minimumFov;
        else if (r >= d.maximumFovSpeed)
            goal = d.maximumFov;
        else
            goal = d.minimumFov + (r - d.minimumFovSpeed) / (d.maximumFovSpeed - d.minimumFovSpeed) *
                                      (d.maximumFov - d.minimumFov);
    }
    const float k = std::clamp(frameTime * *settings.fovSpeed, frameTime * 0.1f, 1.0f);
    // A negative value marks a craft with no field of view yet, which takes the goal at once. The
    // value lives on the craft, so each craft eases from its own.
    if (craft.cameraFieldOfView < 0.0f)
        craft.cameraFieldOfView = goal;
    else
        craft.cameraFieldOfView += (goal - craft.cameraFieldOfView) * k;
    SetFov(craft.cameraFieldOfView);
}
