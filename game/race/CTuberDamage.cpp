/*
 * Applies damage to a craft, credits the kill, takes the wreck out of play and brings the craft
 * back after a delay. TakeDamage stores the attacker and cause on the victim, and Die and
 * ShowDeathMessages read them from those fields, so they must be set before either runs. Die
 * updates the kill streak before it asks for the messages, because the multi-kill text is chosen
 * by that streak. CountRespawn adds up frame time while the craft is dead and then calls Respawn.
 * Regenerate is a separate per-frame step that heals or drains health by the current path node.
 */
#include <algorithm>
#include <cstdio>
#include <string>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvLocalization.h"
#include "Engine/foundation/OvRandom.h"
#include "Engine/world/OvPathNetwork.h"
#include "Engine/world/OvPathNode.h"
#include "Engine/world/physics/OvPhysicHandle.h"
#include "game/race/CRaceServices.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CTuber.h"
#include "game/race/CTuberServices.h"
#include "game/race/CScreenEffects.h"

namespace {

constexpr float kStreakWindow = 5.0f;        // seconds of race time between kills of one streak
constexpr float kRespawnInvulnerability = 3.0f;
constexpr int32_t kMostMultiKill = 20;
constexpr int32_t kCrashCause = 22;

const char* CauseName(int32_t cause)
{
    // The position in the table is the cause id, so 8 gives MINIGUN; entry 0 is null and names no
    // cause.
    static constexpr const char* kNames[] = {
        nullptr,          "PLASMABOLT",      "DOUBLEBOLT",     "HOMINGMISSILE", "QUANTUMBOLT",    "SWARMER",
        "SLOWINGROCKET",  "TRANSLOCATOR",    "MINIGUN",        "FFG",           "NUCLEARWARHEAD", "CONTACTMINE",
        "SINGULARITYMINE", "HOMINGMINE",     "PROXIMITYMINE",  "FORCEFIELDMINE", "MOTIONMINE",    "STEALTHMINE",
        "NUKEMINE",       "ELECTRICMINE",    "EMPMINE",        "VASKENGINE",    "DYNAMICOBJECT",
    };
    // Keeps the table and the range check below in step: 23 entries for ids 0 to 22.
    static_assert(sizeof(kNames) / sizeof(kNames[0]) == kCrashCause + 1);
    return cause >= 1 && cause <= kCrashCause ? kNames[cause] : nullptr;
}

float AiDifficultyModifier(int32_t difficulty)
{
    // The key is looked up once, on the first call; the value itself is read through the pointer
    // on each call.
    static const float* easy = OvConfig::GetFloat("AI.Common.EasyDamageModifier", 1.0f);
    static const float* medium = OvConfig::GetFloat("AI.Common.MediumDamageModifier", 1.0f);
    static const float* hard = OvConfig::GetFloat("AI.Common.HardDamageModifier", 1.0f);
    switch (difficulty)
    {
    case 1:
        return *easy;
    case 2:
        return *medium;
    case 3:
        return *hard;
    default:
        return 1.0f;
    }
}

uint32_t ColourByte(float channel)
{
    if (channel >= 1.0f)
        return 255;
    // Written as a negated test so that a NaN also ends up as 0 instead of reaching the cast.
    if (!(channel > 0.0f))
        return 0;
    // The added half rounds to the nearest step: 0.5 becomes 127.5, then 128.
    return static_cast<uint32_t>(channel * 255.0f + 0.5f);
}

// Fills the caller's array and returns it, so the result can be passed straight on; it is valid
// only as long as that array.
const float* TeamColour(const CTuber& craft, float (&colour)[4])
{
    colour[0] = colour[1] = colour[2] = colour[3] = 1.0f;
    const int32_t team = craft.participant ? craft.participant->team : 0;
    // Teams count from 1, the colour table from 0; without a team the colour stays white.
    if (team >= 1 && team <= kParticipantCount)
    {
        const TeamColor& c = gRaceSetup.teamColors[team - 1];
        colour[0] = c.red;
        colour[1] = c.green;
        colour[2] = c.blue;
        colour[3] = c.alpha;
    }
    return colour;
}

OvString NameMark(const CTuber& craft)
{
    float colour[4];
    return CTuber::ColourMark(craft.participant ? craft.participant->displayName : OvString(""), TeamColour(craft, colour));
}

// Every "%a"/"%A" becomes the attacker's mark and every "%k"/"%K" the victim's.
std::string FillNames(const std::string& text, const std::string& attacker, const std::string& victim)
{
    std::string out;
    // One pass over the template: inserted names are not scanned again, so a player name
    // containing "%k" is left as it is.
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '%' && i + 1 < text.size())
        {
            const char next = text[i + 1];
            if (next == 'a' || next == 'A' || next == 'k' || next == 'K')
            {
                out += (next == 'a' || next == 'A') ? attacker : victim;
                // Skips the letter after the percent sign; a percent sign before another letter or
                // at the end is copied unchanged.
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string Translate(const std::string& key) { return OvLocalization::Instance().Translate(OvString(key.c_str())).Text(); }

}  // namespace

OvString CTuber::ColourMark(const OvString& name, const float colour[4])
{
    // The input is ordered red, green, blue, alpha, but alpha goes into the top byte: opaque red
    // gives FFFF0000.
    const uint32_t argb = ColourByte(colour[3]) << 24 | ColourByte(colour[0]) << 16 | ColourByte(colour[1]) << 8 |
                          ColourByte(colour[2]);
    // Eight hex digits and the terminating zero.
    char hex[9];
    std::snprintf(hex, sizeof(hex), "%08X", argb);
    OvString mark;
    mark.AppendChar('\x01');
    mark.AppendText(hex);
    mark.Append(name);
    mark.AppendChar('\x02');
    return mark;
}

bool CTuber::TakeDamage(float amount, CTuber* attacker, int32_t causeId)
{
    // The negated comparison turns away zero, negative and NaN amounts. True means that the hit
    // was accepted, not that it killed.
    if (invulnerable || !(amount > 0.0f))
        return false;
    lastAttacker = attacker;
    causeWeaponId = causeId;
    if (attacker)
        attacker->lastVictim = this;

    // Only hits by AI crafts are scaled; damage from humans or from no attacker counts in full.
    float factor = 1.0f;
    if (attacker && attacker->participant && attacker->participant->IsAI())
        factor = GetTuberServices().GetAgentDamageModifier(*attacker) * AiDifficultyModifier(gRaceSetup.difficulty);
    health -= factor * amount;

    // A wreck can still lose health, but it cannot give a second frag. A hit without an attacker
    // also ends here.
    if (health > 0.0f || tuberDead || !attacker)
        return true;
    if (attacker->participant)
    {
        // Destroying oneself or a team mate costs a frag, and the count never drops below zero.
        int32_t& frags = attacker->participant->frags;
        if (attacker != this && !IsSameTeam(*attacker))
            ++frags;
        else
            frags = std::max(0, frags - 1);
    }
    Die();
    return true;
}

void CTuber::Die()
{
    if (tuberDead)
        return;
    CTuberServices& services = GetTuberServices();
    // Set before the services are called, so a nested call to Die returns at the check above.
    tuberDead = 1;
    visible = 0;
    services.HideTrail(*this);
    desiredAngularVelocity = {};
    if (physicHandle)
        physicHandle->SetAngularVelocity(desiredAngularVelocity);
    acceleration = 0.0f;
    swarmerVolley = 0;
    SetCollisionEnabled(false);
    hyperBrakeEnergy = 0.0f;

    services.EndAbilities(*this, true);
    services.ReleaseIncomingLocks(*this);
    services.OnTuberDestroyed(*this);  // wreck parts and the craft's explosion
    // Cleared only after OnTuberDestroyed, which therefore still finds the craft's last speed.
    speed = 0.0f;

    if (localPlayer)
    {
        static const float* respawnTime = OvConfig::GetFloat("tuber.Respawn.Time", 2.0f);
        services.ShakeCamera(1, 1.0f);
        PostDeathScreenEffect(*this, 0.7f * *respawnTime);
    }

    CTuber* attacker = lastAttacker;
    if (!attacker)
        return;
    // Streaks are timed on the attacker's own race clock, or on 0 without a participant.
    const float attackerTime = attacker->participant ? attacker->participant->raceTime : 0.0f;
    if (attacker != this)
    {
        // Starting from no streak, kills at 10, 14 and 20 s give 1, 2 and 1 again, as the last gap
        // is 6 s. A gap of exactly 5 s still counts, and a negative lastKillTime never times out.
        if (attacker->lastKillTime >= 0.0f && attackerTime - attacker->lastKillTime > kStreakWindow)
        {
            attacker->lastKillTime = -1.0f;
            attacker->killStreak = 1;
        }
        else
            ++attacker->killStreak;
    }
    else
        killStreak = 0;
    attacker->lastKillTime = attackerTime;
    ShowDeathMessages();
    coinStreaks[0] = coinStreaks[1] = coinStreaks[2] = 0;
    turboBonus = 0;
}

void CTuber::ShowDeathMessages()
{
    CRaceServices& hud = GetRaceServices();
    CTuber* attacker = lastAttacker;
    if (!hud.IsPanelOn() || !attacker)
        return;
    static const int32_t* variants = OvConfig::GetInt("game.Hud.MaxDeathTexts", 1);
    const char* cause = CauseName(causeWeaponId);
    std::string key;
    if (attacker != this && cause)
    {
        // A setting below 1 turns off the multi-kill text and voice as well, because the method
        // ends here.
        if (*variants < 1)
            return;
        // Picks a variant from 1 up: with 3 variants a draw of 20000 gives 60000 / 32768 = 1, plus
        // 1, so text 2.
        key = std::string("MSG: DEATH_") + cause + "_" + std::to_string(OvRandom() * *variants / 32768 + 1);
    }
    else
        key = "MSG: SUICIDE";

    CRaceText message;
    message.text = FillNames(Translate(key), NameMark(*attacker).Text(), NameMark(*this).Text()).c_str();
    message.inMessageRow = true;
    message.appearEffect = message.disappearEffect = -1;
    message.font = RaceFont::Font16;
    hud.ShowText(message);

    if (attacker == this)
        killStreak = 0;
    if (!attacker->localPlayer || attacker->killStreak < 2)
        return;
    // Texts and voices are numbered up to 20, so a streak of 25 uses number 20.
    const int32_t n = std::min(attacker->killStreak, kMostMultiKill);
    CRaceText multiKill;
    multiKill.text = Translate("MSG: MULTI_KILL_" + std::to_string(n)).c_str();
    multiKill.x = 0.5f;
    multiKill.y = 0.15f;
    multiKill.font = RaceFont::Font30;
    const float cyan[4] = {0.0f, 1.0f, 1.0f, 1.0f}, yellow[4] = {1.0f, 1.0f, 0.0f, 1.0f},
                red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    // Cyan for 2 to 9, yellow for 10 to 14, red from 15.
    const float* colour = n < 10 ? cyan : n < 15 ? yellow : red;
    std::copy(colour, colour + 4, multiKill.colour);
    // The attacker keeps the id of its last multi-kill text so that a new one replaces it instead
    // of being drawn over it.
    if (attacker->multiKillText > 0)
        hud.DeleteText(attacker->multiKillText);
    attacker->multiKillText = hud.ShowText(multiKill);
    hud.PlayVoice(OvString(("Sounds.Voice.MultiKill" + std::to_string(n)).c_str()), OvString(""));
}

void CTuber::CountRespawn(float frameTime)
{
    if (!tuberDead)
        return;
    static const float* aiTime = OvConfig::GetFloat("tuber.Respawn.AITime", 2.0f);
    static const float* humanTime = OvConfig::GetFloat("tuber.Respawn.Time", 2.0f);
    respawnTimer += frameTime;
    const bool ai = participant && participant->IsAI();
    if (respawnTimer >= (ai ? *aiTime : *humanTime))
        Respawn();
}

void CTuber::Respawn()
{
    CTuberServices& services = GetTuberServices();
    health = maximumHealth;
    swarmerVolley = 0;
    speed = 0.0f;
    turboActive = 0;
    cameraFieldOfView = -1.0f;
    visible = 1;
    tuberDead = 0;
    // Without this the next death would start with its waiting time already used up.
    respawnTimer = 0.0f;
    fireRequest = 0;
    ApplyHandling();

    OvPathNode* node = currentNode;
    if (node)
    {
        const OvVector3 position = GetWorldPosition();
        if (OvPathNode* ahead = FindNearestPathNodeAhead(node, position))
            node = ahead;
        // The craft comes back where it was destroyed, but takes its orientation from the path
        // node so that it faces along the track.
        OvMatrix pose = node->GetWorldMatrix();
        pose.SetTranslation(position);
        SetLocalMatrix(pose);
    }
    if (gRaceSetup.weapons)
        services.StartAbility(*this, CTuberServices::kAbilityInvulnerability, kRespawnInvulnerability);
    SetCollisionEnabled(true);
    if (localPlayer)
        services.OnLocalPlayerAssigned(*this);
    PostRespawnScreenEffect(*this);  // ends the fade only if this craft started it
}

void CTuber::Regenerate(float frameTime)
{
    healing = 0;
    if (!tuberDead && !finished && currentNode)
    {
        static const float* baseHealing = OvConfig::GetFloat("tuber.Healing.BaseHealingHP", 500.0f);
        // Health per frame: a node value of 50 with a base of 500 and a maximum of 100 heals 10
        // per second. A base of zero turns it off.
        const float rate = *baseHealing != 0.0f ? currentNode->nodeValue3 / *baseHealing * maximumHealth * frameTime : 0.0f;
        if (rate > 0.0f)
        {
            health = std::min(maximumHealth, health + rate);
            healing = 1;
        }
        else if (rate < 0.0f && !invulnerable)
        {
            health += rate;
            // The drain is nobody's hit, so an earlier attacker must not stay on record for it.
            lastAttacker = nullptr;
            causeWeaponId = 0;
        }
    }
    // Applies on top of node healing, only at a full stop with energy left; Die empties
    // hyperBrakeEnergy, so a fresh wreck gains nothing here.
    if (speed == 0.0f && hyperBrakeEnergy > 0.0f)
    {
        static const float* regeneration = OvConfig::GetFloat("tuber.HyperBrake.HealthRegeneration", 10.0f);
        health = std::min(maximumHealth, health + *regeneration * frameTime);
    }
}
