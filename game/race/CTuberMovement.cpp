// How a craft is driven: who fills its control record, how the record becomes speed, turbo,
// hyper-brake, strafe and steering, and how the result reaches the body.

#include <algorithm>
#include <cmath>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvEngineUtilities.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/world/OvWorld.h"
#include "Engine/world/physics/OvPhysicHandle.h"
#include "game/race/CAgent.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CTuber.h"
#include "game/race/CTuberServices.h"
#include "game/race/ShipCatalogue.h"

namespace {

// The movement keys, read when a craft is built and kept for the crafts built after.
struct MovementSettings
{
    // These values hold until the first Read, and repeat the defaults that Read passes to the
    // configuration.
    float manoeuvrability = 0.8f;
    float turboAddon = 20.0f;
    float rotationAccelFactor = 0.5f;
    float rotationToAngular = 1.0f;
    float hyperBrakeUsage = 50.0f;
    float hyperBrakeMaxTime = 3.0f;
    float hyperBrakeExtraAccel = 1.0f;
    float keyboardSpeed = 0.5f;
    float strafeLength = 1.0f;
    float strafeStrength = 4.0f;
    float strafeCooldown = 4.0f;
    bool strafeEnabled = false;

    // The energy of a full charge: 50 per second for 3 seconds gives 150.
    float FullHyperBrake() const { return hyperBrakeUsage * hyperBrakeMaxTime; }

    void Read()
    {
        manoeuvrability = *OvConfig::GetFloat("tubers.Common.Manouverability", 0.8f);
        turboAddon = *OvConfig::GetFloat("tubers.Common.TurboAddon", 20.0f);
        rotationAccelFactor = *OvConfig::GetFloat("tuber.Movement.RotationAccelFactor", 0.5f);
        rotationToAngular = *OvConfig::GetFloat("tuber.Movement.RotationToAngular", 1.0f);
        hyperBrakeUsage = *OvConfig::GetFloat("tuber.HyperBrake.UsagePerSecond", 50.0f);
        hyperBrakeMaxTime = *OvConfig::GetFloat("tuber.HyperBrake.MaxTime", 3.0f);
        hyperBrakeExtraAccel = *OvConfig::GetFloat("tuber.HyperBrake.ExtraAccel", 1.0f);
        keyboardSpeed = *OvConfig::GetFloat("game.Input.KeyboardSpeed", 0.5f);
        strafeLength = *OvConfig::GetFloat("tuber.Strafe.Length", 1.0f);
        strafeStrength = *OvConfig::GetFloat("tuber.Strafe.Strength", 4.0f);
        strafeCooldown = *OvConfig::GetFloat("tuber.Strafe.Cooldown", 4.0f);
        strafeEnabled = *OvConfig::GetBool("build.Options.Strafe", false) != 0;
    }
};

// One instance serves all crafts. Building a craft reads the keys again, so strafe, hyper-brake
// and rotation values change for existing crafts too, while the values ApplyHandling copies into
// members stay as they were.
MovementSettings& Settings()
{
    static MovementSettings settings;
    return settings;
}

// A catch-up factor this small hands the body (almost) no velocity: nothing can be measured back.
constexpr float kMinimumMeasurableFactor = 0.001f;

float FrameTime()
{
    return OvTimer::Get().frameTimeF;
}

}  // namespace

// Derives the craft's own limits from its ship, which must be set beforehand because it is
// dereferenced unchecked.
void CTuber::ApplyHandling()
{
    MovementSettings& settings = Settings();
    settings.Read();
    maximumSpeed = ship->speed;
    acceleration = ship->acceleration;
    deceleration = 2.0f * ship->acceleration;
    manoeuvrability = settings.manoeuvrability;
    pitchManoeuvrability = 1.4f * settings.manoeuvrability;
    // turboAddon is a percentage: 20 on a ship speed of 100 gives a turbo maximum of 120.
    turboMaximumSpeed = (settings.turboAddon * 0.01f + 1.0f) * ship->speed;
    turboAcceleration = 2.0f * ship->acceleration;
}

// Fills the control record from the player, leaves it empty or passes the craft to its agent,
// depending on race state and craft. A craft that fits none of the branches keeps its desired
// velocities.
void CTuber::Control()
{
    CTuberServices& services = GetTuberServices();
    services.DropSpentWeapons(*this);
    services.FindReadyWeapons(*this);
    if (localPlayer)
        services.PlaceListener(*this);
    // Cleared on each call, so no key of the last frame survives into a branch that does not fill
    // the record.
    input.Reset();

    const int32_t state = services.GetRaceState();
    // A human racer with an agent (the finished craft, or test support's autopilot) is flown by it.
    const bool human = participant && participant->kind == ParticipantHuman && !participant->agent;
    if (state == RaceState::kRacing && !tuberDead && localPlayer && human && !finished)
    {
        input.CopyFrom(CInputMessage::Global());
        Move();
    }
    else if ((state != RaceState::kRacing && state != RaceState::kFinalisation) ||
             (state == RaceState::kRacing && tuberDead))
    {
        Move();  // the empty record: the craft only coasts
    }
    else if (participant && participant->agent)
    {
        services.UpdateAgent(*this);
    }

    // Bit 0 asks for the weapon and bit 1 for the mine, so both together give 3. Read after the
    // branches, because they fill the record.
    fireRequest = (input.fireWeapon ? 1 : 0) | (input.fireMine ? 2 : 0);
}

// Turns the control record into speed and desired velocities. The order matters: MeasureSpeed
// supplies the speed the rest works on, and UpdateHyperBrake may rewrite the keys that Accelerate,
// Brake and Steer read.
void CTuber::Move()
{
    const float frameTime = FrameTime();
    turboActive = 0;
    // A dead craft is stopped at once, on the body as well as in the desired values, and loses its
    // hyper-brake charge.
    if (tuberDead)
    {
        hyperBrakeEnergy = 0.0f;
        hyperBrakeBoost = 0;
        hyperBrakeRearm = 1;
        SetVelocityAlong({});
        SetAngularTarget({});
        speed = 0.0f;
        return;
    }

    MeasureSpeed();
    UpdateHyperBrake();
    if (input.moveForward)
        Accelerate(frameTime);
    if (input.moveBackward)
        Brake(frameTime);

    const bool noTurboLeft = !input.turbo || turboEnergy <= 0.0f;
    // Besides the case without keys, this brings a craft back down after turbo: Accelerate does
    // nothing above maximumSpeed without turbo, so the surplus fades here instead of being cut
    // off.
    if ((!input.moveForward && !input.moveBackward) || (input.moveForward && speed > maximumSpeed && noTurboLeft))
    {
        const float step = acceleration * frameTime;
        // Clamped at zero so that coasting cannot reverse the craft: with a step of 0.8, a speed
        // of 0.5 becomes 0, not -0.3.
        speed = speed > 0.0f ? std::max(0.0f, speed - step) : std::min(0.0f, speed + step);
    }

    Steer(frameTime);

    // A speedCap of zero means no cap. The member speed is left uncapped here.
    const float handed = speedCap > 0.0001f ? std::min(speed, speedCap) : speed;
    desiredVelocity = ForwardAxis() * handed;
}

// Takes speed back from the body, so that whatever changed its velocity since the last frame
// counts. The length has no direction, hence the sign from the forward axis.
void CTuber::MeasureSpeed()
{
    const OvVector3 velocity = physicHandle ? physicHandle->GetLinearVelocity() : linearVelocity;
    float measured = OvLength(velocity);
    if (OvDot(velocity, ForwardAxis()) < 0.0f)
        measured = -measured;
    measured = std::max(measured, -20.0f);
    // Being pushed backwards counts for little unless the player is reversing. Both limits apply
    // to the body's velocity, before the division by the factor.
    if (measured < -1.0f && !input.moveBackward)
        measured = -1.0f;
    // The body moved at speed x factor; without a usable factor the craft keeps its own speed.
    if (lastVelocityFactor >= kMinimumMeasurableFactor)
        speed = measured / lastVelocityFactor;
}

// Decides between charging and boosting. Brake builds up energy while brake and turbo are held at
// a standstill; letting go, or a full charge, starts the boost. hyperBrakeRearm records that the
// keys were released, so keys still held from charging do not cancel the boost, while pressing
// them anew does.
void CTuber::UpdateHyperBrake()
{
    const bool want = input.moveBackward && input.turbo;
    const float full = Settings().FullHyperBrake();
    if (hyperBrakeEnergy <= 0.0f)
    {
        hyperBrakeEnergy = 0.0f;
        hyperBrakeBoost = 0;
        hyperBrakeRearm = 1;
    }
    else if (!hyperBrakeBoost)
    {
        if (!want || hyperBrakeEnergy >= full)
            hyperBrakeBoost = 1;
        // Overrides the line above: a fresh press with energy left over goes back to braking, even
        // when the charge is full.
        if (want && hyperBrakeRearm)
        {
            hyperBrakeBoost = 0;
            hyperBrakeRearm = 0;
        }
    }
    else
    {
        if (want && hyperBrakeRearm)
        {
            hyperBrakeBoost = 0;
            hyperBrakeRearm = 0;
        }
        else if (!want)
        {
            hyperBrakeRearm = 1;
        }
    }
    // The boost drives through the ordinary keys: Accelerate sees forward and turbo, and Brake is
    // not called because backward is cleared.
    if (hyperBrakeBoost)
    {
        input.moveBackward = 0;
        input.moveForward = 1;
        input.turbo = 1;
    }
}

// Adds speed by hyper-brake boost, turbo or plain thrust, in that order of preference. Rolling to
// either side adds a bonus in all three.
void CTuber::Accelerate(float frameTime)
{
    const MovementSettings& settings = Settings();
    const float bonus = (input.rotateLeft || input.rotateRight) ? acceleration * settings.rotationAccelFactor : 0.0f;
    const bool turboAvailable = turboEnergy > 0.0f || infiniteTurbo;
    if (input.turbo && hyperBrakeBoost)
    {
        // Proportional to the charge: with an extra factor of 1, a full charge adds one whole
        // acceleration and half a charge adds half.
        const float stored = acceleration / settings.FullHyperBrake() * settings.hyperBrakeExtraAccel * hyperBrakeEnergy;
        speed += (turboAcceleration + bonus + stored) * frameTime * 2.0f;
        speed = std::min(speed, turboMaximumSpeed);
        turboActive = 1;
    }
    else if (input.turbo && !input.moveBackward && turboAvailable)
    {
        // Thrust shrinks as speed rises and, without the bonus, reaches zero at the turbo maximum.
        const float falloff = turboMaximumSpeed > 0.0f ? turboAcceleration * speed / turboMaximumSpeed : 0.0f;
        speed += (turboAcceleration + bonus - falloff) * frameTime * 2.0f;
        speed = std::min(speed, turboMaximumSpeed);
        turboActive = 1;
    }
    else if (speed < maximumSpeed)
    {
        // With acceleration 40 and a maximum of 100, a craft at 50 gains 20 per second.
        speed += (acceleration + bonus - acceleration * speed / maximumSpeed) * frameTime;
        speed = std::min(speed, maximumSpeed);
    }
}

// With turbo held it brakes hard and then charges the hyper-brake; otherwise it slows down and
// goes on into reverse.
void CTuber::Brake(float frameTime)
{
    if (input.turbo && !hyperBrakeBoost)
    {
        const float step = deceleration * frameTime * 10.0f;
        // True when this step would reach past zero: speed 3 with a step of 8 does, speed 30 does
        // not. A standing craft also counts as crossing, which is how charging continues frame
        // after frame.
        const bool crosses = speed >= 0.0f ? speed - step < 0.0f : speed + step > 0.0f;
        if (!crosses)
        {
            speed += speed >= 0.0f ? -step : step;
            return;
        }
        // Marks the keys as held for charging; were it left at 1, UpdateHyperBrake would take them
        // for a fresh press.
        hyperBrakeRearm = 0;
        CTuberServices& services = GetTuberServices();
        // The energy is still zero only at the start of a charge, so the message is not repeated
        // while it grows.
        if (localPlayer && hyperBrakeEnergy == 0.0f)
            services.ShowHyperBrakeMessage(*this);
        services.ShakeCamera(3, 0.1f);
        hyperBrakeEnergy += Settings().hyperBrakeUsage * frameTime;
        speed = 0.0f;
        return;
    }
    // Braking from forward motion is twice as strong as gaining speed in reverse, which ends at a
    // third of maximumSpeed.
    speed -= deceleration * frameTime * (speed >= 0.0f ? 2.0f : 1.0f);
    speed = std::max(speed, -0.333f * maximumSpeed);
}

// Combines mouse, look keys, agent steering and roll keys into one angular velocity. It writes
// desiredAngularVelocity and leaves the body alone.
void CTuber::Steer(float frameTime)
{
    const MovementSettings& settings = Settings();
    float mx = static_cast<float>(input.mouseDeltaX) / 70.0f;
    float my = static_cast<float>(input.mouseDeltaY) / 70.0f;
    const float k = GetTuberServices().GetKeyboardSensitivity() * settings.keyboardSpeed * 70.0f;
    const auto startStrafe = [this](bool right) {
        // A strafe cannot be restarted or change sides until UpdateStrafe has returned the state
        // to idle.
        if (strafeState != kStrafeIdle)
            return;
        strafeRight = right ? 1 : 0;
        strafeState = kStrafeDashing;
        ReleaseIncomingLocks();
    };
    if (input.lookRight)
    {
        // With turbo held the look keys strafe instead of turning.
        if (input.turbo)
            startStrafe(true);
        else
            mx += k;
    }
    else if (input.lookLeft)
    {
        if (input.turbo)
            startStrafe(false);
        else
            mx -= k;
    }
    if (input.lookDown)
        my += k;
    else if (input.lookUp)
        my -= k;
    mx = std::clamp(mx, -1.0f, 1.0f);
    my = std::clamp(my, -1.0f, 1.0f);

    // A frame of 0.02 gives 5. A frame without duration gives no turning instead of a division by
    // zero.
    const float f = frameTime > 0.0f ? 0.1f / frameTime : 0.0f;
    OvVector3 angular = UpAxis() * (kOvPi * manoeuvrability * mx * f) +
                        RightAxis() * (kOvPi * pitchManoeuvrability * my * f) -
                        ForwardAxis() * (mx * settings.rotationToAngular * f);
    // Replaces the mouse and key result completely; the roll keys below are still added on top.
    if (input.aiSteering)
        angular = OvVector3(input.aiAngularVelocity[0], input.aiAngularVelocity[1], input.aiAngularVelocity[2]);
    if (input.rotateLeft)
        angular = angular + ForwardAxis() * (kOvPi * 0.5f);
    if (input.rotateRight)
        angular = angular + ForwardAxis() * (-kOvPi * 0.5f);

    // For crafts flown as AI the previous desiredAngularVelocity is the starting point, so it must
    // survive between frames. Other crafts take the new value at once.
    if (participant && (participant->IsAI() || (participant->agent && participant->agent->flownAsAI)))
        ApproachPoint(desiredAngularVelocity, angular, 0.0f, 10.0f, frameTime);
    else
        desiredAngularVelocity = angular;
}

// Hands the velocity to the body scaled by velocityFactor and notes that factor. MeasureSpeed
// divides by the noted one, so the result stays right even if velocityFactor changes in between.
void CTuber::SetVelocityAlong(const OvVector3& velocity)
{
    desiredVelocity = velocity;
    const OvVector3 handed = velocity * velocityFactor;
    SetLinearVelocity(handed.x, handed.y, handed.z);
    lastVelocityFactor = velocityFactor;
}

void CTuber::SetAngularTarget(const OvVector3& angular)
{
    desiredAngularVelocity = angular;
    SetAngularVelocity(angular.x, angular.y, angular.z);
}

void CTuber::ReleaseIncomingLocks()
{
    GetTuberServices().ReleaseIncomingLocks(*this);
}

// Steps a strafe through dashing and cooling back to idle. Steer starts it by setting the state
// and the side.
void CTuber::UpdateStrafe()
{
    const MovementSettings& settings = Settings();
    if (!settings.strafeEnabled)
    {
        strafeState = kStrafeIdle;
        strafeCooldown = 0.0f;
        return;
    }
    const float frameTime = FrameTime();
    if (strafeState == kStrafeDashing)
    {
        if (strafeElapsed < settings.strafeLength)
        {
            const float side = strafeRight ? settings.strafeStrength : -settings.strafeStrength;
            if (physicHandle)
                physicHandle->AddVelocityChange(RightAxis() * side, true);
            strafeElapsed += frameTime;
        }
        // Tested again after the time is added, so the dash ends in the same call that uses up its
        // length.
        if (strafeElapsed >= settings.strafeLength)
        {
            strafeState = kStrafeCooling;
            strafeElapsed = 0.0f;
        }
    }
    else if (strafeState == kStrafeCooling)
    {
        // The member counts up from zero; the setting of the same name is the limit it has to
        // reach.
        if (strafeCooldown < settings.strafeCooldown)
        {
            strafeCooldown += frameTime;
        }
        else
        {
            strafeState = kStrafeIdle;
            strafeCooldown = 0.0f;
        }
    }
}

// Adds a gentle bob and sway to a craft standing still. It adds to the desired velocities, so it
// belongs after the code that sets them.
void CTuber::IdleHover()
{
    if (tuberDead || speed != 0.0f)
        return;
    const float t = world ? world->worldTime : 0.0f;
    desiredVelocity = desiredVelocity + UpAxis() * std::sin(3.0f * t);
    const bool still = desiredAngularVelocity.x == 0.0f && desiredAngularVelocity.y == 0.0f &&
                       desiredAngularVelocity.z == 0.0f;
    // During the race the sway is left out while the craft is turning, so it does not disturb the
    // steering.
    if (GetTuberServices().GetRaceState() != RaceState::kRacing || still)
        desiredAngularVelocity = desiredAngularVelocity + ForwardAxis() * (0.04f * std::cos(3.0f * t)) +
                                 RightAxis() * (0.02f * std::sin(3.0f * t));
}

// Empties the list of touched objects and changes the velocity of those that may be pushed. Below
// half the turbo maximum, for example under 60 of 120, the contacts are dropped without effect.
void CTuber::RammingPush()
{
    CTuberServices& services = GetTuberServices();
    while (!touchedObjects.IsEmpty())
    {
        OvActor* other = touchedObjects.Front();
        // Removed before the tests, so that a skipped object cannot keep the loop running forever.
        touchedObjects.Erase(touchedObjects.Front());
        if (speed < 0.5f * turboMaximumSpeed || other->kind == ActorKind::kTuber || !services.IsPushable(*other))
            continue;
        const OvVector3 towards = GetWorldPosition() - other->GetWorldPosition();
        // Two positions that coincide give no direction to normalise.
        if (OvLengthSquared(towards) <= 0.0f)
            continue;
        const OvVector3 pushed = other->linearVelocity + OvNormalize(towards) * 20.0f;
        other->SetLinearVelocity(pushed.x, pushed.y, pushed.z);
    }
}

void CTuber::OnTeleported()
{
    // Keeps the speed but turns it into the new forward direction. With the old velocity left on
    // the body, MeasureSpeed would compare it with the new axis and could read it as driving
    // backwards.
    SetVelocityAlong(ForwardAxis() * speed);
    CTuberServices& services = GetTuberServices();
    if (localPlayer)
        services.OnPlayerTeleported(*this);
    services.HideTrail(*this);
    teleportTrailTimer = 0.0f;
    minesDisabled = 1;
    minesDisabledTimer = 0.8f;
}
