/*
 * Decides what a craft may fire and carries the shot out. Per-craft state lives in the CTuber, so
 * the functions depend on being called in order. FindReadyWeapons stores the ids that
 * GetReadyWeapon allows; FireSlot later fires only a stored id, charges its ammo and restarts the
 * slot timer that GetReadyWeapon compares with the fire interval. UpdateLockOn builds a homing
 * lock frame by frame, and CWeapon::LockTarget can take its target once lockProgress is exactly 1.
 * SafetyLock keeps one flag and one clock for the whole race, so Reset belongs at each start;
 * until release no slot is ready and locks are cleared.
 */
#include "game/combat/CTuberWeapons.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvLocalization.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/world/physics/OvPhysics.h"
#include "game/combat/CWeapon.h"
#include "game/combat/CWeaponClasses.h"
#include "game/combat/WeaponDescription.h"
#include "game/race/CPlayGamePhase.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CScreenEffects.h"
#include "game/race/CTuber.h"
#include "game/race/CTuberServices.h"

namespace {

struct WeaponSettings
{
    float frontFireDistance;
    float backFireDistance;
    float minLockDot;
    float empDisableLength;
    float slowingRocketDisableLength;
    float minigunFireTime;
    float minigunLightFireTime;
};

// Read from the configuration on the first call and kept, so later changes to the store have no
// effect. The values fill WeaponSettings by position: a new field needs its line at the same place
// here.
const WeaponSettings& Settings()
{
    static const WeaponSettings settings{
        *OvConfig::GetFloat("tuber.Weapons.FrontFireDistance", 4.0f),
        *OvConfig::GetFloat("tuber.Weapons.BackFireDistance", 4.0f),
        *OvConfig::GetFloat("tuber.Weapons.MinLockDot", 0.9f),
        *OvConfig::GetFloat("tuber.Weapons.EMPDisableLength", 5.0f),
        *OvConfig::GetFloat("tuber.Weapons.SlowingRocketDisableLength", 3.0f),
        *OvConfig::GetFloat("tuber.Minigun.FireTime", 0.3f),
        *OvConfig::GetFloat("tuber.Minigun.LightFireTime", 0.1f),
    };
    return settings;
}

// The muzzle clearance rays: the half diagonal of the craft's box plus the fire distance, and
// the extra room the wide mines need behind.
const float kFrontClearance = std::sqrt(3.0f);
// About 2.6, so with the default back distance of 4 a mine needs 6.6 units free behind the craft,
// and a wide mine 11.6.
const float kBackClearance = std::sqrt(6.75f);
constexpr float kWideMineClearance = 5.0f;
// Level geometry only: static shapes of groups 0 to 2.
constexpr uint32_t kClearanceGroups = 7;
// The muzzle moves ahead with speed from 35 % of the top speed on, 9.5 units further at full speed.
constexpr float kMuzzleSpeedStart = 0.35f;
// The growth covers the last 65 % of the speed range: 0.65 * 11.538462 = 7.5, which with the base
// of 2 makes the 9.5. At or below the threshold the offset is 0, so it jumps to 2 just above it.
constexpr float kMuzzleGrowth = 11.538462f;
constexpr float kMuzzleBase = 2.0f;
constexpr float kNoIncomingDistanceSquared = 1.0e8f;

CTuberWeapons::InterfaceSound& InterfaceSoundHook()
{
    static CTuberWeapons::InterfaceSound sound = nullptr;
    return sound;
}

void PlayInterfaceSound(const char* name)
{
    if (InterfaceSoundHook())
        InterfaceSoundHook()(name);
}

// One flag is enough for all craft, because UpdateLockOn reaches it only for the player's craft.
// It makes the completion sound play once per lock instead of on every frame the lock is held.
bool gLockSoundPending = false;

CTuberWeapons::PlayerNotices& Notices()
{
    static CTuberWeapons::PlayerNotices notices;
    return notices;
}

// Null for 0 and for any id that is not a weapon, which also keeps such ids from indexing the
// table. Callers use the null as their test for an empty slot.
const WeaponDescription* DescriptionOf(int32_t id)
{
    return WeaponId::IsWeapon(id) ? &gWeaponDescriptions.Records[id] : nullptr;
}

int32_t SlotWeapon(const CTuber& craft, int slot)
{
    return craft.pickedWeaponId[slot] != 0 ? craft.pickedWeaponId[slot] : craft.shipWeaponId[slot];
}

// Must choose the holder by the same test as SlotWeapon, or a weapon would be checked against the
// other one's ammo. With 3 picked-up rounds over 50 of the ship's, this gives 3 until the
// picked-up id returns to 0, then 50 again.
int32_t SlotAmmo(const CTuber& craft, int slot)
{
    return craft.pickedWeaponId[slot] != 0 ? craft.pickedAmmo[slot] : craft.shipAmmo[slot];
}

// The ray starts at the craft's position, not at the muzzle, which is why the callers add the
// clearance of the craft's box to the fire distance.
bool Clear(const CTuber& craft, const OvVector3& direction, float length)
{
    return !OvPhysics::RaycastAny(craft.GetWorldPosition(), direction, OvPhysics::kStaticShapes, kClearanceGroups,
                                  length);
}

int32_t ClampAmmo(int32_t ammo) { return std::clamp(ammo, 0, CTuberWeapons::kMaximumAmmo); }

// A craft another craft may aim at: fully visible, alive, racing and not a team mate.
bool IsRival(const CTuber& craft, const CTuber* other)
{
    return other && other != &craft && other->visibilityAlpha >= 1.0f && !other->tuberDead && !other->finished &&
           !craft.IsSameTeam(*other);
}

// Visits in ascending participant order and skips entries without a craft, so a visitor gets valid
// references. FindLockTarget and FindTargetInCone rely on the order to settle ties in favour of
// the earlier participant.
template <typename Visit>
void ForEachActiveCraft(Visit visit)
{
    CRaceSetup& setup = CurrentRaceSetup();
    for (int32_t i = 0; i < kParticipantCount; ++i)
    {
        CRaceParticipant* participant = setup.GetParticipant(i);
        if (participant && participant->IsActive() && participant->craft)
            visit(*participant, *participant->craft);
    }
}

}  // namespace

CRaceSetup& CurrentRaceSetup()
{
    CRaceSetup* setup = CPlayGamePhase::Get().setup;
    return setup ? *setup : gRaceSetup;
}

// Hands back the hooks it replaces, so that a caller can put them back later. The struct is
// replaced as a whole: a hook left null in the new one goes silent.
CTuberWeapons::PlayerNotices CTuberWeapons::SetPlayerNotices(const PlayerNotices& notices)
{
    const PlayerNotices previous = Notices();
    Notices() = notices;
    return previous;
}

CTuberWeapons::InterfaceSound CTuberWeapons::SetInterfaceSound(InterfaceSound sound)
{
    InterfaceSound previous = InterfaceSoundHook();
    InterfaceSoundHook() = sound;
    return previous;
}

// Any failed test gives 0, which FireSlot treats as nothing to fire. The tests run from the
// craft's state over free space to the fire interval and the ammo, and nothing is changed here, so
// it can be asked at any time.
int32_t CTuberWeapons::GetReadyWeapon(CTuber& craft, bool primary)
{
    if (craft.weaponsDisabled || !SafetyLock::IsReleased())
        return 0;
    const WeaponSettings& settings = Settings();
    const int slot = primary ? 0 : 1;
    const int32_t id = SlotWeapon(craft, slot);
    const OvVector3 forward = craft.ForwardAxis();
    if (primary)
    {
        const float length = kFrontClearance + settings.frontFireDistance;
        if (!Clear(craft, forward, length))
            return 0;
        // The double bolt needs the same length free behind the craft as in front, so a wall close
        // to the tail blocks it too.
        if (id == WeaponId::kDoubleBolt && !Clear(craft, -forward, length))
            return 0;
    }
    else
    {
        if (craft.minesDisabled)
            return 0;
        float length = kBackClearance + settings.backFireDistance;
        if (id == WeaponId::kForceFieldMine || id == WeaponId::kMotionMine)
            length += kWideMineClearance;
        if (!Clear(craft, -forward, length))
            return 0;
    }
    const WeaponDescription* description = DescriptionOf(id);
    // The slot timer is set to 0 by a shot and has to reach the interval again: with an interval
    // of 0.5 a timer of 0.4 still refuses and 0.5 allows.
    if (!description || description->FireInterval > craft.slotTimer[slot])
        return 0;
    if (!craft.unlimitedAmmo && SlotAmmo(craft, slot) < description->AmmoPerShot)
        return 0;
    return id;
}

// Bit 1 asks for the primary slot, bit 2 for the mines. Both are cleared even if nothing could be
// fired, so a refused request is not carried over to a later frame.
void CTuberWeapons::FireWeapons(CTuber& craft)
{
    if (craft.fireRequest & 1)
        FireSlot(craft, true);
    if (craft.fireRequest & 2)
        FireSlot(craft, false);
    craft.fireRequest = 0;
}

void CTuberWeapons::FireSlot(CTuber& craft, bool primary)
{
    if (craft.tuberDead || craft.finished)
        return;
    const WeaponSettings& settings = Settings();
    // A craft without a maximum speed counts as standing still, which avoids dividing by zero.
    const float ratio = craft.maximumSpeed > 0.0f ? craft.speed / craft.maximumSpeed : 0.0f;
    const float offset = ratio > kMuzzleSpeedStart ? (ratio - kMuzzleSpeedStart) * kMuzzleGrowth + kMuzzleBase : 0.0f;
    // Set before FireWeapon is called, so the muzzle matches the speed at the moment of the shot.
    // At full speed and the default distance of 4 it lies 13.5 units ahead.
    craft.frontMuzzle = OvMatrixTranslation(0.0f, 0.0f, offset + settings.frontFireDistance);

    const int32_t id = craft.readyWeaponId[primary ? 0 : 1];
    const WeaponDescription* description = DescriptionOf(id);
    if (!description)
        return;
    // The first of the four holders that has the id pays for the shot.
    for (int slot = 0; slot < 2; ++slot)
    {
        int32_t* ammo = nullptr;
        bool picked = false;
        if (craft.pickedWeaponId[slot] == id)
            ammo = &craft.pickedAmmo[slot], picked = true;
        else if (craft.shipWeaponId[slot] == id)
            ammo = &craft.shipAmmo[slot];
        else
            continue;
        if (!craft.unlimitedAmmo)
        {
            *ammo = ClampAmmo(*ammo - description->AmmoPerShot);
            // A picked-up weapon that cannot pay for another shot is given up at once, which
            // brings the ship's own weapon back into the slot. At 2 ammo per shot, 3 rounds leave
            // 1 and the slot is emptied. A ship weapon keeps its id even at 0 ammo.
            if (picked && *ammo < description->AmmoPerShot)
                craft.pickedWeaponId[slot] = craft.pickedAmmo[slot] = 0;
        }
        // Restarts the timer of the slot that paid, which is what makes GetReadyWeapon wait for
        // the fire interval.
        craft.slotTimer[slot] = 0.0f;
        break;
    }
    FireWeapon(&craft, id, 0);
    if (craft.localPlayer && craft.damageMultiplier == 4.0f && Notices().quadDamageShot)
        Notices().quadDamageShot(craft);
}

int32_t CTuberWeapons::GetPrimaryWeapon(const CTuber& craft) { return SlotWeapon(craft, 0); }
int32_t CTuberWeapons::GetSecondaryWeapon(const CTuber& craft) { return SlotWeapon(craft, 1); }
void CTuberWeapons::SetPrimaryAmmo(CTuber& craft, int32_t ammo) { craft.shipAmmo[0] = ClampAmmo(ammo); }
void CTuberWeapons::SetSecondaryAmmo(CTuber& craft, int32_t ammo) { craft.shipAmmo[1] = ClampAmmo(ammo); }
void CTuberWeapons::SetPickedPrimaryAmmo(CTuber& craft, int32_t ammo) { craft.pickedAmmo[0] = ClampAmmo(ammo); }
void CTuberWeapons::SetPickedSecondaryAmmo(CTuber& craft, int32_t ammo) { craft.pickedAmmo[1] = ClampAmmo(ammo); }

void CTuberWeapons::SetWeaponsDisabled(CTuber& craft, bool off)
{
    const uint8_t value = off ? 1 : 0;
    // Without this test the screen effect and the player's notice would be repeated on every call
    // that confirms the present state.
    if (craft.weaponsDisabled == value)
        return;
    craft.weaponsDisabled = value;
    PostWeaponsSwitchedScreenEffect(craft, off);
    if (craft.localPlayer && Notices().weaponsSwitched)
        Notices().weaponsSwitched(craft, off);
}

// Starts at 1 because index 0 is the one FireSlot passes to FireWeapon; UpdateBeforePath launches
// the following ones.
void CTuberWeapons::StartSwarmerLaunch(CTuber& craft)
{
    craft.swarmerVolley = 1;
    craft.swarmerTimer = 0.0f;
}

void CTuberWeapons::StartMinigunFlash(CTuber& craft)
{
    const WeaponSettings& settings = Settings();
    craft.minigunFlashTimer = settings.minigunFireTime;
    craft.minigunFlashLightTimer = settings.minigunLightFireTime;
    craft.UpdateMinigunMuzzles();  // the shot's own frame already flashes
}

CTuber* CTuberWeapons::FindTargetInCone(const CTuber& craft, float maximumDistance, float minimumCosine, bool backwards,
                                        int32_t kindMask)
{
    const OvVector3 axis = backwards ? -craft.ForwardAxis() : craft.ForwardAxis();
    const OvVector3 origin = craft.GetWorldPosition();
    // Nearest overall (index 0) and of each participant kind 1 to 4.
    CTuber* nearest[ParticipantHuman + 1] = {};
    float distance[ParticipantHuman + 1];
    // Starts beyond the reach, so the first craft that passes the distance test is always nearer
    // than the initial value.
    std::fill(std::begin(distance), std::end(distance), maximumDistance + 10.0f);
    ForEachActiveCraft([&](CRaceParticipant& participant, CTuber& other) {
        if (!IsRival(craft, &other))
            return;
        const OvVector3 offset = other.GetWorldPosition() - origin;
        const float length = OvLength(offset);
        // The zero length is tested before the division, so a craft at the very same position is
        // passed over.
        if (length > maximumDistance || length <= 0.0f || OvDot(offset / length, axis) < minimumCosine)
            return;
        // Each craft competes for the overall place and for that of its kind, so one pass serves
        // every mask. The kind is used as an index and must lie within the array.
        for (int32_t slot : {0, participant.kind})
            if (length < distance[slot])
            {
                distance[slot] = length;
                nearest[slot] = &other;
            }
    });
    if (kindMask == 0)
        return nearest[0];
    constexpr int32_t kKindOfBit[4] = {ParticipantHuman, ParticipantAIEasy, ParticipantAIMedium, ParticipantAIHard};
    // The order of the bits outranks distance: with mask 3, a human at 300 units is returned
    // before an easy AI at 50.
    for (int bit = 0; bit < 4; ++bit)
        if ((kindMask & (1 << bit)) && nearest[kKindOfBit[bit]])
            return nearest[kKindOfBit[bit]];
    return nullptr;
}

void CTuberWeapons::ReleaseIncomingLocks(CTuber& craft)
{
    while (craft.incomingWeapons.Count() > 0)
    {
        CWeapon* weapon = craft.incomingWeapons.Front();
        // Erased before the weapon is told, so the loop ends even when a listed weapon has another
        // target. ReleaseTarget then looks for itself in the list and copes with not being found.
        craft.incomingWeapons.Erase(craft.incomingWeapons.Front());
        if (weapon && weapon->LockedTarget == &craft)
            weapon->ReleaseTarget();
    }
    craft.nearestIncomingWeapon = nullptr;
}

void CTuberWeapons::ClearLockTarget(CTuber& craft)
{
    craft.lockTime = craft.lockDuration = craft.lockProgress = 0.0f;
    craft.lockWeaponId = 0;
    // The flag on the target is shared by all craft that lock it. Another craft with a completed
    // lock sets it again in its own next UpdateLockOn.
    if (craft.lockTarget)
        craft.lockTarget->lockedBySomeone = 0;
    craft.lockTarget = nullptr;
}

CTuber* CTuberWeapons::FindLockTarget(const CTuber& craft)
{
    if (!CurrentRaceSetup().weapons)
        return nullptr;
    const float minimumDot = Settings().minLockDot;
    const OvVector3 forward = craft.ForwardAxis();
    const OvVector3 origin = craft.GetWorldPosition();
    CTuber* best = nullptr;
    // Starting at the minimum makes one comparison serve as both the cone test and the search for
    // the best. The winner is the craft closest to the aiming line, not the nearest: cosine 0.99
    // at 400 units beats 0.95 at 50.
    float bestDot = minimumDot;
    ForEachActiveCraft([&](CRaceParticipant&, CTuber& other) {
        if (!IsRival(craft, &other))
            return;
        const OvVector3 offset = other.GetWorldPosition() - origin;
        const float length = OvLength(offset);
        if (length > kLockReach || length <= 0.0f)
            return;
        const float dot = OvDot(offset / length, forward);
        if (dot > bestDot)  // ties keep the earlier participant
        {
            bestDot = dot;
            best = &other;
        }
    });
    return best;
}

// Checked on every frame after the lock begins. Changing the primary weapon breaks the lock, since
// lockTime was counted for the weapon in lockWeaponId. Visibility is not tested here; UpdateLockOn
// deals with a target that fades.
bool CTuberWeapons::IsLockValid(const CTuber& craft)
{
    const CTuber* target = craft.lockTarget;
    if (!target || target->tuberDead || target->finished)
        return false;
    if (GetPrimaryWeapon(craft) != craft.lockWeaponId)
        return false;
    const OvVector3 offset = target->GetWorldPosition() - craft.GetWorldPosition();
    const float length = OvLength(offset);
    if (length > kLockReach)
        return false;
    return length > 0.0f && OvDot(offset / length, craft.ForwardAxis()) >= Settings().minLockDot;
}

// Compares squared distances, which needs no square root; the starting value corresponds to 10000
// units, and weapons from there on are ignored. The list itself keeps the position of the walk
// between First and Next, so the loop must not start another search in it.
void CTuberWeapons::FindNearestIncomingWeapon(CTuber& craft)
{
    craft.nearestIncomingWeapon = nullptr;
    float best = kNoIncomingDistanceSquared;
    const OvVector3 origin = craft.GetWorldPosition();
    for (CWeapon** weapon = craft.incomingWeapons.First(); weapon; weapon = craft.incomingWeapons.Next())
    {
        const float squared = OvLengthSquared((*weapon)->GetWorldPosition() - origin);
        if (squared < best)
        {
            best = squared;
            craft.nearestIncomingWeapon = *weapon;
        }
    }
}

void CTuberWeapons::UpdateLockOn(CTuber& craft)
{
    if (GetTuberServices().GetRaceState() == RaceState::kPaused)
        return;
    const int32_t weapon = GetPrimaryWeapon(craft);
    const WeaponDescription* description = DescriptionOf(weapon);
    const bool canLock = SlotAmmo(craft, 0) >= 1 && !craft.finished && !craft.tuberDead && description &&
                         description->HomingLockTime > 0.0f;

    // IsRival only keeps new locks off a craft that is not fully visible, so existing ones are
    // removed here, from the side of the craft being hidden. The flag spares the search while no
    // completed lock has been reported.
    if (craft.visibilityAlpha < 1.0f && craft.lockedBySomeone)
    {
        craft.lockedBySomeone = 0;
        ForEachActiveCraft([&](CRaceParticipant&, CTuber& other) {
            if (other.lockTarget == &craft)
                ClearLockTarget(other);
        });
    }
    if (!SafetyLock::IsReleased() || !canLock)
    {
        ClearLockTarget(craft);
        return;
    }
    if (!craft.lockTarget)
    {
        if (CTuber* target = FindLockTarget(craft))
        {
            craft.lockTarget = target;
            craft.lockWeaponId = weapon;
        }
        // The frame that finds a target adds no lock time; counting starts with the next one.
        return;
    }
    if (!IsLockValid(craft))
    {
        ClearLockTarget(craft);
        return;
    }
    craft.lockTime += OvTimer::Get().frameTimeF;
    craft.lockDuration = description->HomingLockTime;
    // Capped at exactly 1, which CWeapon::LockTarget compares for. With a lock time of 2 seconds,
    // 0.5 seconds give 0.25.
    craft.lockProgress = std::min(1.0f, craft.lockTime / craft.lockDuration);
    if (craft.lockProgress >= 1.0f)
        craft.lockTarget->lockedBySomeone = 1;

    if (&craft != CPlayGamePhase::Get().playerTuber)
        return;
    if (craft.lockProgress < 1.0f)
    {
        PlayInterfaceSound("Sounds.Interface.Locking");
        gLockSoundPending = true;
    }
    else if (gLockSoundPending)
    {
        PlayInterfaceSound("Sounds.Interface.Locked");
        gLockSoundPending = false;
    }
}

void CTuberWeapons::UpdateBeforePath(CTuber& craft)
{
    const WeaponSettings& settings = Settings();
    const float frameTime = OvTimer::Get().frameTimeF;
    craft.backMuzzle = OvMatrixTranslation(0.0f, 0.0f, -settings.backFireDistance);

    // A negative timer is idle and 0 or more is running, so a disabling effect starts its timer at
    // 0. Each counts up to its length and is then parked at -1.
    for (auto [timer, length] : {std::pair{&craft.empDisableTimer, settings.empDisableLength},
                                 std::pair{&craft.slowingRocketDisableTimer, settings.slowingRocketDisableLength}})
        if (*timer >= 0.0f)
        {
            *timer += frameTime;
            if (*timer >= length)
                *timer = -1.0f;
        }
    // Both timers must be idle, so the shorter effect cannot end the longer one early. It also
    // means that weapons switched off without a running timer come back at the next update.
    if (craft.empDisableTimer < 0.0f && craft.slowingRocketDisableTimer < 0.0f && craft.weaponsDisabled)
        SetWeaponsDisabled(craft, false);

    if (craft.tuberDead || craft.finished)
        craft.swarmerVolley = 0;
    if (craft.swarmerVolley > 0)
    {
        const WeaponDescription& swarmer = gWeaponDescriptions.Records[WeaponId::kSwarmer];
        craft.swarmerTimer += frameTime;
        // The volley number is both the index of the next launch and the count already made. With
        // 4 ammo per shot and an interval of 1 second, indices 1, 2 and 3 follow more than 0.25
        // seconds apart, and reaching 4 ends the volley.
        if (craft.swarmerVolley >= swarmer.AmmoPerShot)
            craft.swarmerVolley = 0;
        else if (craft.swarmerTimer > swarmer.FireInterval / static_cast<float>(swarmer.AmmoPerShot))
        {
            FireWeapon(&craft, WeaponId::kSwarmer, static_cast<uint32_t>(craft.swarmerVolley));
            ++craft.swarmerVolley;
            craft.swarmerTimer = 0.0f;
        }
    }

    for (float* timer : {&craft.minigunFlashTimer, &craft.minigunFlashLightTimer})
        if (*timer > 0.0f)
            *timer -= frameTime;
    FindNearestIncomingWeapon(craft);
}

// Mines stay off only while the timer is positive, so code that sets minesDisabled has to set the
// timer with it, or the next call clears the flag.
void CTuberWeapons::UpdateMinesDisabled(CTuber& craft)
{
    if (craft.minesDisabledTimer > 0.0f)
        craft.minesDisabledTimer -= OvTimer::Get().frameTimeF;
    if (craft.minesDisabledTimer <= 0.0f)
        craft.minesDisabled = 0;
}

// Also clears a picked-up id that has no description, which would otherwise hide the ship's weapon
// without ever being able to fire.
void CTuberWeapons::DropSpentWeapons(CTuber& craft)
{
    for (int slot = 0; slot < 2; ++slot)
    {
        const WeaponDescription* description = DescriptionOf(craft.pickedWeaponId[slot]);
        if (craft.pickedWeaponId[slot] != 0 && (!description || craft.pickedAmmo[slot] < description->AmmoPerShot))
            craft.pickedWeaponId[slot] = craft.pickedAmmo[slot] = 0;
    }
}

void CTuberWeapons::FindReadyWeapons(CTuber& craft)
{
    craft.readyWeaponId[0] = GetReadyWeapon(craft, true);
    craft.readyWeaponId[1] = GetReadyWeapon(craft, false);
}

float SafetyLock::GetDuration()
{
    // Kept as a value: read once, and safe when the store is rebuilt (tests).
    static const float duration = *OvConfig::GetFloat("game.GamePlay.SafetyLockTime", 5.0f);
    return duration;
}

// A lone craft with weapons on starts released, having no rival to be protected from.
void SafetyLock::Reset()
{
    released = false;
    elapsed = 0.0f;
    const CRaceSetup& setup = CurrentRaceSetup();
    if (setup.CountActive() < 2 && setup.weapons)
        released = true;
}

void SafetyLock::Update()
{
    if (released || !CurrentRaceSetup().weapons)
        return;
    // Time spent in other race states, such as a pause, does not count, so the lock lasts its full
    // length of actual racing.
    if (GetTuberServices().GetRaceState() == RaceState::kRacing)
        elapsed += OvTimer::Get().frameTimeF;
    const float duration = GetDuration();
    if (elapsed >= duration)
    {
        released = true;
        elapsed = duration;
    }
}

bool SafetyLock::ShowsText()
{
    const CRaceSetup& setup = CurrentRaceSetup();
    return setup.CountActive() >= 2 && setup.weapons && !released;
}

bool SafetyLock::DescribeText(SafetyLockText& out)
{
    if (!ShowsText())
        return false;
    const float duration = GetDuration();
    const float remaining = std::max(0.0f, duration - elapsed);
    const OvString& label = OvLocalization::Instance().Translate(OvString("MSG: SAFETY_LOCK"));
    char line[1000];
    // The label is passed as an argument and not as the format, so a percent sign in a translation
    // is printed as it stands. With 5 seconds of lock and 1.75 elapsed the line ends in 3.25.
    std::snprintf(line, sizeof line, "%s: %.2f", label.Text(), static_cast<double>(remaining));
    out.text = OvString(line);
    if (elapsed <= 0.7f * duration)
    {
        out.red = 0.0f, out.green = 1.0f, out.blue = 0.0f, out.alpha = 0.8f;
        out.timeEndingLevel = -1.0f;
        return true;
    }
    out.red = 1.0f, out.green = 0.0f, out.blue = 0.0f;
    // The sine moves the value between 0.4 and 1.2 and the cap holds it at 1, so each pulse stays
    // fully opaque for a moment. One pulse takes about 0.42 seconds.
    out.alpha = std::min(1.0f, (0.5f * std::sin(15.0f * elapsed) + 1.0f) * 0.8f);
    out.timeEndingLevel = duration > 0.0f ? elapsed / duration : 1.0f;
    return true;
}
