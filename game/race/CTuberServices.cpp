/*
 * Gives a craft working default answers, taken from the play phase's camera, the frame timer and
 * the craft's own fields. Callers go through GetTuberServices, which returns the installed object
 * or else one shared default built on first use, so they need no null check. A subsystem overrides
 * the virtual methods it cares about and installs itself with SetTuberServices; the rest keep the
 * behaviour here.
 */
#include "game/race/CTuberServices.h"

#include "Engine/foundation/OvTimer.h"
#include "Engine/world/OvActor.h"
#include "Engine/world/physics/OvPhysicHandle.h"
#include "game/race/CAIKernel.h"
#include "game/race/CAgent.h"
#include "game/race/CPlayGamePhase.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CScreenEffects.h"
#include "game/race/CTuber.h"

namespace {

CTuberServices& StandIn()
{
    static CTuberServices standIn;
    return standIn;
}

CTuberServices*& Installed()
{
    static CTuberServices* installed = nullptr;
    return installed;
}

}  // namespace

CTuberServices& GetTuberServices()
{
    CTuberServices* installed = Installed();
    return installed ? *installed : StandIn();
}

CTuberServices* SetTuberServices(CTuberServices* services)
{
    CTuberServices* previous = Installed();
    // Only the pointer is stored, so the installer keeps ownership and must put back the returned
    // value, or null, before its object is destroyed.
    Installed() = services;
    return previous;
}

bool CTuberServices::IsPushable(OvActor& actor)
{
    const int32_t kind = actor.kind;
    if (!actor.physicHandle || !actor.physicHandle->IsCollisionEnabled())
        return false;
    // The last test is a limit, not a single kind: 10000 can still be pushed, 10001 and everything
    // above cannot.
    return kind != 4 && kind != ActorKind::kStartLocation && kind != 9 && kind != ActorKind::kTrigger && kind < 10001;
}

void CTuberServices::OnLocalPlayerAssigned(CTuber&) { CPlayGamePhase::Get().camera.playerJustAssigned = 1; }

void CTuberServices::ShakeCamera(int32_t kind, float seconds) { CPlayGamePhase::Get().camera.Shake(kind, seconds); }

bool CTuberServices::IsFirstPersonCamera()
{
    const CameraDescription* description = CPlayGamePhase::Get().camera.currentDescription;
    return description && description->firstPerson;
}

void CTuberServices::OnPlayerTeleported(CTuber&)
{
    CPlayGamePhase::Get().camera.playerJustTeleported = 1;
    RequestScreenPulse(ScreenPulse::kTeleport);
}

void CTuberServices::SwitchAbility(CTuber& tuber, int32_t ability, bool on)
{
    const uint8_t flag = on ? 1 : 0;
    switch (ability)
    {
    case kAbilityInvisibility:
        tuber.invisible = flag;
        break;
    case kAbilityInvulnerability:
        tuber.invulnerable = flag;
        break;
    case kAbilityQuadDamage:
        // Assigned rather than multiplied, so switching on twice still gives 4 and switching off
        // gives 1.
        tuber.damageMultiplier = on ? 4.0f : 1.0f;
        break;
    case kAbilityVaskEngine:
        tuber.vaskEngine = flag;
        break;
    default:
        break;
    }
}

void CTuberServices::UpdateAgent(CTuber& tuber)
{
    if (tuber.participant && tuber.participant->agent)
        tuber.participant->agent->Update();
    else
        tuber.Move();  // no driver: the craft coasts
}

float CTuberServices::GetAgentDamageModifier(CTuber& attacker)
{
    const CAgent* agent = attacker.participant ? attacker.participant->agent : nullptr;
    // A craft without a participant, agent or settings gets 1, which changes nothing when used as
    // a factor.
    return agent && agent->settings ? agent->settings->damageModifier : 1.0f;
}

float CTuberServices::GetAgentMaxHPModifier(CTuber& tuber)
{
    const CAgent* agent = tuber.participant ? tuber.participant->agent : nullptr;
    return agent && agent->settings ? agent->settings->maxHPModifier : 1.0f;
}

// Passes on the whole frame time, so calling it twice in a frame would count that time twice.
void CTuberServices::UpdateRespawn(CTuber& tuber) { tuber.CountRespawn(OvTimer::Get().frameTimeF); }

void CTuberServices::UpdateHealing(CTuber& tuber) { tuber.Regenerate(OvTimer::Get().frameTimeF); }
