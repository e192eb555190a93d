/*
 * Applies what a craft picks up: weapons go into a slot, coins count towards bonuses, and
 * abilities become timed actions in craft.pickupActions. Pickups enter through OnPickup(); coin
 * bonuses and ability pickups both end in AddAbility(). A new action switches its effect on in the
 * craft, UpdateAbilities() ticks the actions, and EndAbility() switches the effect off and removes
 * the action. The list holds at most one action per kind, and craft.abilities is a copy of it for
 * the HUD that must be rebuilt after each change. UpdateVisibility() turns the invisible flag into
 * a gradual fade.
 */
#include "game/combat/CTuberPickups.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvSound.h"
#include "Engine/foundation/OvTimer.h"
#include "game/combat/CPickup.h"
#include "game/combat/ExplosionRequests.h"
#include "game/combat/PickupAnnouncements.h"
#include "game/combat/WeaponDescription.h"
#include "game/race/CMainGameInterface.h"
#include "game/race/CPickupAction.h"
#include "game/race/CPickupFactory.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CScreenEffects.h"
#include "game/race/CTuber.h"
#include "game/race/CUberText.h"
#include "Engine/world/OvWorldHost.h"

namespace CTuberPickups {

namespace {

// Indexed by ability kind, so the order must match the cases in StartEffect() and EndEffect(). The
// names also form sound names, such as "Sounds.Pickup.QuadDamage".
constexpr const char* kAbilityNames[kAbilityCount] = {"Invisibility", "Invulnerability", "QuadDamage", "VaskEngine"};
// The announcement codes of the abilities, by kind.
constexpr int32_t kAbilityCodes[kAbilityCount] = {PickupTypeId::kInvisibility, PickupTypeId::kInvulnerability,
                                                  PickupTypeId::kQuadDamage, PickupTypeId::kVaskEngine};

void PlayPlain(const OvString& name)
{
    OvSound sound(name, true);
    sound.Play(false);  // a one-shot plays on after its object goes
}

// Reached only through NewAction(). Picking up an ability that is already running restarts its
// time but does not come here, so the turbo refill of kind 3 is given only when the action is new.
void StartEffect(CTuber& craft, int32_t kind)
{
    switch (kind)
    {
    case 0:
        craft.invisible = 1;
        SetMaterialPreset(craft, 1);
        break;
    case 1:
        craft.invulnerable = 1;
        break;
    case 2:
        craft.damageMultiplier = kQuadDamage;
        break;
    default:
        craft.turboEnergy = std::min(craft.turboEnergy + kVaskEngineTurboShare * craft.turboMaximum, craft.turboMaximum);
        craft.vaskEngine = 1;
        break;
    }
}

void EndEffect(CTuber& craft, int32_t kind)
{
    switch (kind)
    {
    case 0:
        // Only the flag is cleared; UpdateVisibility() then fades the craft back in and changes
        // the material.
        craft.invisible = 0;
        break;
    case 1:
        craft.invulnerable = 0;
        break;
    case 2:
        // Set back to 1 and not divided, which is right only because the same ability never
        // stacks.
        craft.damageMultiplier = 1.0f;
        break;
    default:
        craft.vaskEngine = 0;
        break;
    }
}

// What the HUD shows of the running abilities follows the actions.
void MirrorForHud(CTuber& craft)
{
    // Rebuilt from nothing each time, so entries of ended actions cannot linger and the order
    // matches the action list.
    craft.abilities.clear();
    for (const auto& action : craft.pickupActions)
        craft.abilities.push_back({action->Kind, action->Elapsed, action->Duration});
}

// Does not look for an existing action of the kind: callers must do so first, or the kind would be
// in the list twice. The reference stays good while the list grows, since the list holds pointers,
// but not after the action is erased.
CPickupAction& NewAction(CTuber& craft, int32_t kind)
{
    craft.pickupActions.push_back(std::make_unique<CPickupAction>(kind, &craft));
    CPickupAction& action = *craft.pickupActions.back();
    action.Duration = kAbilityDuration;
    StartEffect(craft, kind);
    return action;
}

bool BonusTextsShown(const CTuber& craft) { return craft.localPlayer && CMainGameInterface::Get().panelOn; }

// The callers use the heights 0.5, 0.55 and 0.6, so up to three bonus texts from one coin stand on
// separate rows. The message is handed to the interface and not freed here.
void ShowBonusText(const OvString& text, float y, const float colour[4])
{
    auto* message = new CUberText(text, 0.03f, y, UberTextEffect::kRightward, UberTextEffect::kRightward);
    message->SetTextFlags(4);
    message->SetAppearTime(0.25f);
    message->SetStayTime(2.0f);
    message->SetDisappearTime(0.25f);
    message->SetColour(colour[0], colour[1], colour[2], colour[3]);
    if (OvFont* font = GetHudFonts().font16)
        message->SetFont(font);
    CMainGameInterface::Get().AddMessage(message);
}

struct CoinSettings
{
    int32_t value, bonusStreak, bonusAbility;
};

const CoinSettings& Coin(int32_t index)
{
    // Read once, at the first call, and copied, so later changes to the configuration have no
    // effect. The index is not checked and must be 0 to 2, in the order of kCoinNames.
    static const CoinSettings coins[3] = {
        {*OvConfig::GetInt("Pickups.SmallCoin.Value", 10), *OvConfig::GetInt("Pickups.SmallCoin.BonusStreak", 30),
         *OvConfig::GetInt("Pickups.SmallCoin.BonusAbility", 1)},
        {*OvConfig::GetInt("Pickups.LargeCoin.Value", 50), *OvConfig::GetInt("Pickups.LargeCoin.BonusStreak", 10),
         *OvConfig::GetInt("Pickups.LargeCoin.BonusAbility", 1)},
        {*OvConfig::GetInt("Pickups.VaskCoin.Value", 100), *OvConfig::GetInt("Pickups.VaskCoin.BonusStreak", 3),
         *OvConfig::GetInt("Pickups.VaskCoin.BonusAbility", 1)},
    };
    return coins[index];
}

constexpr const char* kCoinNames[3] = {"SmallCoin", "LargeCoin", "VaskCoin"};

}  // namespace

OvString FormatBonusText(const OvString& format, int32_t value)
{
    // The format is text from the configuration, so it is expanded by hand and never given to
    // printf, where a wrong conversion would read arguments that are not there. With the value 30,
    // "%d coins, 100%%" becomes "30 coins, 100%".
    const std::string in = format.Text();
    std::string out;
    bool replaced = false;
    for (size_t i = 0; i < in.size(); ++i)
    {
        // A '%' as the last character has nothing after it to convert and is copied as it is.
        if (in[i] != '%' || i + 1 >= in.size())
        {
            out += in[i];
            continue;
        }
        if (in[i + 1] == '%')
        {
            out += '%';
            ++i;
            continue;
        }
        // An integer conversion with its flags and width; anything else stays as written.
        size_t end = i + 1;
        // Flags and width are skipped, not applied: "%05d" with 30 gives "30".
        while (end < in.size() && std::string_view("-+ 0#123456789").find(in[end]) != std::string_view::npos)
            ++end;
        // Only the first integer conversion takes the value. A second one, or another such as
        // "%s", is copied character by character.
        if (!replaced && end < in.size() && (in[end] == 'd' || in[end] == 'i' || in[end] == 'u'))
        {
            out += std::to_string(value);
            replaced = true;
            i = end;
            continue;
        }
        out += in[i];
    }
    const OvString whole(out.c_str());
    // Cut after the value is put in, so its digits count towards the limit.
    return whole.Substring(0, CUberText::WholeCut(whole, kBonusTextBytes));
}

// The result may be inactive, or null when the kind is not in the list. The craft keeps ownership,
// and the pointer is dead once EndAbility() removes the action.
CPickupAction* FindAbilityAction(CTuber& craft, int32_t kind)
{
    for (const auto& action : craft.pickupActions)
        if (action->Kind == kind)
            return action.get();
    return nullptr;
}

int32_t AbilitySlotIndex(CTuber& craft, int32_t kind)
{
    // Without an active action of the kind the answer is the list's size, which is where a new one
    // would be appended. With two other abilities in the list that is 2.
    for (size_t n = 0; n < craft.pickupActions.size(); ++n)
        if (craft.pickupActions[n]->Kind == kind && craft.pickupActions[n]->Active)
            return static_cast<int32_t>(n);
    return static_cast<int32_t>(craft.pickupActions.size());
}

CPickupAction* AddAbility(CTuber& craft, int32_t kind, bool showAnimation, float duration, bool force)
{
    if (kind < 0 || kind >= kAbilityCount)
        return nullptr;
    // In a race without weapons nothing is granted unless forced. The null result also tells
    // PickupCoin() not to show its bonus text.
    if (!gRaceSetup.weapons && !force)
        return nullptr;
    CPickupAction* action = FindAbilityAction(craft, kind);
    // A running ability is prolonged without a new announcement.
    if (action)
        action->Restart();
    else if (craft.localPlayer && showAnimation)
        // Made before the new action joins the list: it finds the row the action will take.
        AnnounceAbilityPickup(craft, kAbilityCodes[kind]);
    if (!action)
        action = &NewAction(craft, kind);
    // A duration of 0 leaves the action's own: kAbilityDuration for a new one.
    if (duration > 0.0f)
    {
        action->Duration = duration;
        action->Active = true;
    }
    MirrorForHud(craft);
    return action;
}

void SetPermanentAbility(CTuber& craft, int32_t kind, bool on)
{
    if (kind < 0 || kind >= kAbilityCount)
        return;
    // Written before the branch, so the flag is right even if no action exists. Switching off
    // removes the action at once, without a sound, whatever time it had left.
    craft.permanentAbilities[kind] = on ? 1 : 0;
    if (!on)
    {
        EndAbility(craft, kind, false, true);
        return;
    }
    CPickupAction* action = FindAbilityAction(craft, kind);
    if (action)
        action->Restart();
    else
        action = &NewAction(craft, kind);
    action->Duration = kPermanentDuration;
    action->Active = true;
    MirrorForHud(craft);
}

bool EndAbility(CTuber& craft, int32_t kind, bool playSound, bool force)
{
    // The kind is range-checked before it indexes permanentAbilities. A permanent ability ends
    // only by force.
    if (kind < 0 || kind >= kAbilityCount || (craft.permanentAbilities[kind] && !force))
        return false;
    auto found = std::find_if(craft.pickupActions.begin(), craft.pickupActions.end(),
                              [kind](const auto& action) { return action->Kind == kind; });
    if (found == craft.pickupActions.end())
        return false;
    EndEffect(craft, kind);
    if (craft.localPlayer && playSound)
    {
        OvSound3D sound(OvString("Sounds.Pickup.End").ConcatText(kAbilityNames[kind]), true);
        const OvVector3 p = craft.GetWorldPosition();
        sound.SetPosition({p.x, p.y, p.z});
        sound.SetVelocity({0.0f, 0.0f, 0.0f});
        sound.Play(false);
    }
    // Destroys the action and shifts the ones behind it, so this function must not be called from
    // inside a loop over pickupActions.
    craft.pickupActions.erase(found);
    MirrorForHud(craft);
    return true;
}

void EndAllAbilities(CTuber& craft, bool force)
{
    // Loops over the kinds and not the list, which shrinks as abilities end. Without force the
    // permanent ones stay.
    for (int32_t kind = 0; kind < kAbilityCount; ++kind)
        EndAbility(craft, kind, false, force);
}

void OnPickup(CTuber& craft, CPickup& pickup)
{
    const int32_t code = pickup.kind;
    if (CPickupFactory::IsWeaponOrMine(code))
    {
        OnPickupWeapon(craft, pickup);
        // Rerolled only after the craft has been served, because OnPickupWeapon() reads
        // pickup.kind. The cast holds because this branch is entered for weapon and mine codes
        // only.
        if (pickup.Random)
            static_cast<CPickupWeapon&>(pickup).Reroll();
    }
    else if (CPickupFactory::IsCoin(code))
    {
        PickupCoin(craft, pickup);
    }
    else if (CPickupFactory::IsAbility(code))
    {
        PickupAbility(craft, pickup);
    }
}

void OnPickupWeapon(CTuber& craft, CPickup& pickup)
{
    if (craft.localPlayer)
        RequestScreenPulse(ScreenPulse::kPickup);
    // Weapon id 0 means the code has no weapon: the slots stay as they are, though the screen
    // pulse has been requested.
    const int32_t weaponId = PickupCodeToWeaponId(pickup.kind);
    if (weaponId == 0)
        return;
    if (craft.localPlayer)
        AnnounceWeaponPickup(pickup.kind);
    const WeaponDescription& description = gWeaponDescriptions.Get(weaponId);
    // Primary weapons use slot 0, all others slot 1, so a pickup replaces only a weapon of its own
    // sort. Ammunition is set, not added, and kept within 0 to 999.
    const int32_t slot = description.IsPrimary ? 0 : 1;
    // What was left of the slot's weapon is lost with it.
    craft.pickedWeaponId[slot] = weaponId;
    craft.pickedAmmo[slot] = std::clamp(description.PickupAmmo, 0, 999);
    craft.slotTimer[slot] = 1000.0f;
}

void PickupCoin(CTuber& craft, CPickup& pickup)
{
    if (craft.localPlayer)
    {
        PlayPlain(OvString("Sounds.Pickup.Coin"));
        RequestScreenPulse(ScreenPulse::kPickup);
    }
    // The lookups are static, so each name is searched for once, at the first coin taken.
    static const int32_t* turboValue = OvConfig::GetInt("Pickups.Turbo.BonusValue", 200);
    static const float* turboRecharge = OvConfig::GetFloat("Pickups.Turbo.BonusRecharge", 0.5f);
    static const int32_t* turboAbility = OvConfig::GetInt("Pickups.Turbo.BonusAbility", 1);
    static const OvString* turboText = OvConfig::GetString("Pickups.Turbo.BonusText", OvString());
    static const int32_t* turboTextValue = OvConfig::GetInt("Pickups.Turbo.TurboBonusValue", 200);
    static const OvString* turboAbilityText = OvConfig::GetString("Pickups.Turbo.BonusAbilityText", OvString());

    // Relies on the three coin codes following each other from kCoinSmall, in the order of Coin().
    const int32_t taken = pickup.kind - PickupTypeId::kCoinSmall;
    if (taken < 0 || taken > 2)
        return;
    // coinScore is only added to here, while turboBonus is a running sum that is spent below.
    craft.coinScore += Coin(taken).value;
    craft.turboBonus += Coin(taken).value;
    // A streak counts coins of one kind in a row: after four small coins, a large one sets small
    // to 0 and large to 1.
    for (int32_t i = 0; i < 3; ++i)
        craft.coinStreaks[i] = i == taken ? craft.coinStreaks[i] + 1 : 0;

    const bool texts = BonusTextsShown(craft);
    for (int32_t i = 0; i < 3; ++i)
    {
        const CoinSettings& coin = Coin(i);
        // A streak length of 0 or less switches the bonus off; otherwise every coin would earn it.
        if (coin.bonusStreak <= 0 || craft.coinStreaks[i] < coin.bonusStreak)
            continue;
        // The streak is spent even if AddAbility() then refuses the ability.
        craft.coinStreaks[i] -= coin.bonusStreak;
        if (AddAbility(craft, coin.bonusAbility, true, 0.0f, false) && texts)
        {
            const OvString prefix = OvString("Pickups.").ConcatText(kCoinNames[i]);
            const OvString* format = OvConfig::GetString(prefix.ConcatText(".BonusText"), OvString());
            static constexpr float kMagenta[4] = {1.0f, 0.0f, 1.0f, 1.0f};
            ShowBonusText(FormatBonusText(*format, coin.bonusStreak), 0.5f, kMagenta);
        }
    }
    // At most one turbo bonus is paid per coin, and the rest is carried over: with a threshold of
    // 200, a sum of 190 plus a coin of 50 gives 240, pays once and leaves 40.
    if (*turboValue > 0 && craft.turboBonus >= *turboValue)
    {
        static constexpr float kYellow[4] = {1.0f, 1.0f, 0.0f, 1.0f};
        static constexpr float kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};
        if (texts)
            ShowBonusText(FormatBonusText(*turboText, *turboTextValue), 0.55f, kYellow);
        // The ability comes only if the recharge fills the tank. With a share of 0.5 and a maximum
        // of 100, energy 60 reaches 110, is cut to 100 and earns it; energy 30 becomes 80 and does
        // not.
        craft.turboEnergy += *turboRecharge * craft.turboMaximum;
        if (craft.turboEnergy >= craft.turboMaximum)
        {
            craft.turboEnergy = craft.turboMaximum;
            if (AddAbility(craft, *turboAbility, true, 0.0f, false) && texts)
                ShowBonusText(turboAbilityText->Substring(0, CUberText::WholeCut(*turboAbilityText, kBonusTextBytes)), 0.6f,
                              kRed);
        }
        craft.turboBonus -= *turboValue;
    }
}

void PickupAbility(CTuber& craft, CPickup& pickup)
{
    // A negative kind means the code is no ability, and nothing happens, not even the sound. A
    // valid one is heard even if AddAbility() refuses it.
    const int32_t kind = PickupCodeToAbility(pickup.kind);
    if (kind < 0)
        return;
    if (craft.localPlayer)
    {
        PlayPlain(OvString("Sounds.Pickup.").ConcatText(kAbilityNames[kind]));
        RequestScreenPulse(ScreenPulse::kPickup);
    }
    AddAbility(craft, kind, true, 0.0f, false);
}

void UpdateAbilities(CTuber& craft)
{
    // A dead or finished craft keeps its abilities with their time standing still.
    if (craft.tuberDead || craft.finished)
        return;
    bool vaskBurned = false;
    // Kinds are collected first and ended after the loop, since EndAbility() erases from the list
    // being walked.
    std::vector<int32_t> expired;
    for (const auto& action : craft.pickupActions)
    {
        action->Tick();
        if (!action->Active)
            expired.push_back(action->Kind);
    }
    // Looked up after the ticks, so an engine that has just run out no longer fires. The pointer
    // is used only before the expired actions are erased below.
    CPickupAction* vask = FindAbilityAction(craft, 3);
    if (vask && vask->Active && craft.turboActive)
    {
        vaskBurned = true;
        craft.vaskEngineTimer += OvTimer::Get().frameTimeF;
        const WeaponDescription& weapon = gWeaponDescriptions.Get(WeaponId::kVaskEngine);
        if (weapon.FireRate > 0.0f)
        {
            static const float* size = OvConfig::GetFloat("Weapons.VaskEngine.ExplosionSize", 30.0f);
            // The lower bound keeps the loop below finite: with an interval of 0 the timer would
            // never fall under it.
            const float interval = std::max(weapon.FireInterval, 0.001f);
            // The distance the craft covers in one interval, and 0 when it moves backwards. At
            // speed 200 and interval 0.1 the step is 20: a timer of 0.25 sets off two explosions,
            // with size 30 at 35 and 55 behind the craft, and keeps 0.05 for the next tick.
            const float step = std::max(craft.speed * interval, 0.0f);
            const OvVector3 position = craft.GetWorldPosition();
            const OvVector3 forward = craft.ForwardAxis();
            // One explosion per interval of travel, in a row behind the craft.
            for (int32_t i = 0; craft.vaskEngineTimer >= interval; ++i)
            {
                craft.vaskEngineTimer -= interval;
                RequestSplashExplosion(position - forward * (static_cast<float>(i) * step + *size + 5.0f), &craft,
                                       *size, weapon.Damage, 2, WeaponId::kVaskEngine);
            }
        }
    }
    for (int32_t kind : expired)
        if (!craft.permanentAbilities[kind])
            EndAbility(craft, kind, true, false);
    // Without the reset, time left from one boost would bring the next one's first explosion
    // early.
    if (!vaskBurned)
        craft.vaskEngineTimer = 0.0f;
    MirrorForHud(craft);
}

void UpdateVisibility(CTuber& craft)
{
    static const float* fadeIn = OvConfig::GetFloat("tuber.Render.InvisibilityFadeInSpeed", 1.0f);
    static const float* fadeOut = OvConfig::GetFloat("tuber.Render.InvisibilityFadeOutSpeed", 1.0f);
    static const float* finishFade = OvConfig::GetFloat("tuber.Render.RaceFinishedFadeOutSpeed", 1.0f);
    const float frameTime = OvTimer::Get().frameTimeF;
    // Runs from 1 (visible) to -1 (fully invisible), and its absolute value is the opacity.
    // Turning invisible thus fades the craft out to 0 and then brings it back in with the other
    // material.
    float& alpha = craft.visibilityAlpha;
    const float before = alpha;
    if (!craft.finished)
    {
        if (!craft.invisible && alpha < 1.0f)
            alpha = std::min(alpha + *fadeIn * frameTime, 1.0f);
        else if (craft.invisible && alpha > -1.0f)
            alpha = std::max(alpha - *fadeOut * frameTime, -1.0f);
    }
    else if (craft.participant && craft.participant->IsAI() && alpha != 0.0f)
    {
        const float move = *finishFade * frameTime;
        // Moves towards 0 from either side without passing it, so the test for exactly 0 holds and
        // the craft is then hidden. Only finished AI craft do this; other finished craft keep
        // their alpha.
        alpha = alpha > 0.0f ? std::max(alpha - move, 0.0f) : std::min(alpha + move, 0.0f);
        if (alpha == 0.0f)
            craft.visible = 0;
    }
    // The material changes only when alpha has moved: 0 for fully visible, 1 in between, 2 at 0
    // and below. Comparing with exactly 1 works because the fade is clamped to it.
    if (alpha != before)
        SetMaterialPreset(craft, alpha == 1.0f ? 0 : (alpha <= 0.0f ? 2 : 1));
    if (craft.model)
        craft.model->SetOpacity(std::fabs(alpha));
}

}  // namespace CTuberPickups
