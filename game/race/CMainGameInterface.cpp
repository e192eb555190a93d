/*
 * Runs the in-race HUD: one shared object holds its timers, sounds, pictures and messages. Update
 * advances these and reads the function-key switches; Render takes the screen size, derives the
 * scales and draws panel, overlays, messages and targeting marks in that order. What is shown
 * comes from the player, setup, map, camera and raceState fields, and from optional functions in
 * links that supply weapon and pickup data or replace engine calls. Textures and layout must be
 * loaded before drawing, and LoadSounds is paired with UnloadSounds, which also deletes the
 * messages.
 */
#include "game/race/CMainGameInterface.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvInput.h"
#include "Engine/foundation/OvLocalization.h"
#include "Engine/foundation/OvRandom.h"
#include "Engine/foundation/OvSound.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/render/OvCamera.h"
#include "Engine/render/OvCanvas.h"
#include "Engine/render/OvTexture.h"
#include "Engine/world/OvPathNode.h"
#include "Engine/world/OvWorldHost.h"
#include "Engine/world/physics/OvPhysics.h"
#include "game/race/CGameCamera.h"
#include "game/race/CHudCanvas.h"
#include "game/race/CMap.h"
#include "game/race/CPickupFactory.h"
#include "game/race/CPlayGamePhase.h"
#include "game/race/CRaceServices.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CTuber.h"
#include "game/race/CUberText.h"

namespace
{

constexpr float kPi = 3.14159265f;
// The colours are ARGB, and the number in the name is the alpha byte in decimal: 0xB2 is 178, 0x66
// is 102, 0x80 is 128 and 0xE5 is 229.
constexpr uint32_t kWhite178 = 0xB2FFFFFFu;
constexpr uint32_t kWhite102 = 0x66FFFFFFu;
constexpr uint32_t kWhite128 = 0x80FFFFFFu;
constexpr uint32_t kWhite229 = 0xE5FFFFFFu;
constexpr uint32_t kRed229 = 0xE5FF0000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// DrawWeaponMarkers leaves out live weapons with this id.
constexpr int32_t kStealthMineId = 17;
// ReadSwitches adds 0 to 6 to this code, so F1 to F7 are expected at the consecutive codes 59 to
// 65.
constexpr int32_t kKeyF1 = 59;

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }
float Frame() { return OvTimer::Get().frameTimeF; }
float Total() { return OvTimer::Get().totalTimeF; }
CHudCanvas& Canvas() { return GetHudCanvas(); }
HudFontSet& Fonts() { return GetHudFonts(); }
uint32_t WhiteAlpha(float alpha) { return HudColour(1.0f, 1.0f, 1.0f, alpha); }

OvString Translate(const char* key) { return OvLocalization::Instance().Translate(OvString(key)); }

OvString Number(int32_t value)
{
    OvString text;
    text.AppendNumber(uint32_t(value), 1, 10, true);
    return text;
}

// Returns a copy of the value as it stands at the call, not the pointer that OvConfig hands out.
float ConfigFloat(const char* key, float defaultValue) { return *OvConfig::GetFloat(OvString(key), defaultValue); }
int32_t ConfigInt(const char* key, int32_t defaultValue) { return *OvConfig::GetInt(OvString(key), defaultValue); }

// Settings read on first use and kept.
struct HudSettings
{
    int32_t lockStep = ConfigInt("game.Hud.LockStep", 50);
    int32_t warningStep = ConfigInt("game.Hud.WarningStep", 50);
    int32_t maximalWarningDistance = ConfigInt("game.Hud.MaximalWarningDistance", 200);
    float lockingRotationSpeed = ConfigFloat("game.Hud.LockingRotationSpeed", 5.0f);
    float lockedRotationSpeed = ConfigFloat("game.Hud.LockedRotationSpeed", 1.0f);
    float tuberNamePos = ConfigFloat("game.Hud.TuberNamePos", 0.01f);
    float healthBarPos = ConfigFloat("game.Hud.HealthBarPos", 0.01f);
    float healthBarAlpha = ConfigFloat("game.Hud.HealthBarAlpha", 1.0f);
    float crosshairRotationSpeed = ConfigFloat("game.Hud.CrosshairRotationSpeed", 0.0f);
    float fireRateFlashingLimit = ConfigFloat("game.Hud.FireRateFlashingLimt", 2.0f);
    float lastOneBlinkFreq = ConfigFloat("game.Hud.LastOneBlinkFreq", 4.0f);
    float boltLockDistance = ConfigFloat("tuber.Weapons.BoltLockDistance", 500.0f);
    float boltLockMinDot = ConfigFloat("tuber.Weapons.BoltLockMinDot", 0.995f);
};

// The settings are built by the first call, so the configuration has to be in place before a
// drawing method asks for them.
const HudSettings& Settings()
{
    static const HudSettings settings;
    return settings;
}

// A participant of kinds 1..4 with a craft.
CTuber* RacingCraft(const CRaceParticipant* participant)
{
    // Null in gives null out, so callers can pass a participant unchecked and test just the
    // result.
    return participant && participant->IsActive() ? participant->craft : nullptr;
}

uint32_t TeamColour(const CRaceSetup& setup, const CRaceParticipant& participant, float alpha)
{
    // Teams count from 1 and the colours from 0. Clamping before the subtraction keeps the index
    // between 0 and kParticipantCount - 1: team 0 gets colour 0, and a team above the count gets
    // the last one.
    const int32_t team = std::clamp(participant.team, 1, int32_t(kParticipantCount)) - 1;
    const TeamColor& c = setup.teamColors[team];
    return HudColour(c.red, c.green, c.blue, alpha);
}

// The atlas cell of a TuberAbility's icon: invulnerability, invisibility, quad damage, VaskEngine.
float AbilityIconColumn(int32_t kind)
{
    // Left edges in atlas pixels, indexed by kind and not in ascending order: kind 0 lies at 64
    // and kind 1 at 0. There is no range check here, so the caller must pass 0 to 3, as
    // DrawAbilityIcons makes sure of.
    static const float columns[4] = {64.0f, 0.0f, 128.0f, 192.0f};
    return columns[kind];
}

}  // namespace

// ---- Object and resources ---------------------------------------------------------------------

CMainGameInterface& CMainGameInterface::Get()
{
    static CMainGameInterface hud;
    return hud;
}

CMainGameInterface::~CMainGameInterface() { messages.Clear(); }

HudLayout& CMainGameInterface::Layout()
{
    static HudLayout layout;
    return layout;
}

void CMainGameInterface::LoadTextures()
{
    // Loaded once for the program, so the HUD's textures must survive the caches the shipyard and
    // the end of a tournament release (a cached texture turns persistent inside the scope too); a
    // dangling atlas crashed the first race's panel.
    OvKeepLoadedScope keep(gTextureManager);
    // A null texture is stored as it is; the drawing methods test for null and leave the picture
    // out.
    auto load = [](const char* name) {
        OvTexture* texture = gTextureManager.GetTexture(OvString(name), false, 0, true);
        if (texture)
            texture->SetFullDetail(0);
        return texture;
    };
    hudAtlas = load("Ingame.Atlases.Hud");
    lockingAtlas = load("Ingame.Atlases.Locking");
    bloodScreen = load("Ingame.Misc.BloodScreen");
    translocatorScreens[0] = load("Ingame.Misc.TranslocatorScreen01");
    translocatorScreens[1] = load("Ingame.Misc.TranslocatorScreen02");
    translocatorScreens[2] = load("Ingame.Misc.TranslocatorScreen03");
}

void CMainGameInterface::LoadLayout()
{
    HudLayout& l = Layout();
    // anchors[i] receives the value read under anchorKeys[i], so both lists must keep the same
    // order. The static_assert notices a different length but not two swapped entries.
    float* const anchors[] = {&l.leftnumx,     &l.leftnumy,     &l.lefttexx,       &l.lefttexy,       &l.rightnumx,
                              &l.rightnumy,    &l.righttexx,    &l.righttexy,      &l.ammox,          &l.ammoy,
                              &l.primx,        &l.primy,        &l.secx,           &l.secy,           &l.lapx,
                              &l.lapy,         &l.clapx,        &l.clapy,          &l.tlapx,          &l.tlapy,
                              &l.killsx,       &l.killsy,       &l.coinsx,         &l.coinsy,         &l.scorex,
                              &l.scorey,       &l.lastlapx,     &l.lastlapy,       &l.lastlapnumx,    &l.lastlapnumy,
                              &l.fastestlapx,  &l.fastestlapy,  &l.fastestlapnumx, &l.fastestlapnumy, &l.racetimex,
                              &l.racetimey,    &l.racetimenumx, &l.racetimenumy};
    const char* const anchorKeys[] = {
        "leftnumx",    "leftnumy",    "lefttexx",       "lefttexy",       "rightnumx",   "rightnumy",
        "righttexx",   "righttexy",   "ammox",          "ammoy",          "primx",       "primy",
        "secx",        "secy",        "lapx",           "lapy",           "clapx",       "clapy",
        "tlapx",       "tlapy",       "killsx",         "killsy",         "coinsx",      "coinsy",
        "scorex",      "scorey",      "lastlapx",       "lastlapy",       "lastlapnumx", "lastlapnumy",
        "fastestlapx", "fastestlapy", "fastestlapnumx", "fastestlapnumy", "racetimex",   "racetimey",
        "racetimenumx", "racetimenumy"};
    static_assert(std::size(anchors) == std::size(anchorKeys));
    // Builds the full configuration key, so leftnumx is read from UI.Hud.leftnumx. An entry that
    // is not configured gets the default of 0.
    auto key = [](const std::string& name) { return OvString(("UI.Hud." + name).c_str()); };
    for (size_t i = 0; i < std::size(anchors); ++i)
        *anchors[i] = *OvConfig::GetFloat(key(anchorKeys[i]), 0.0f);

    // The speed and turbo-speed gauges are placed in whole reference pixels; the turbo and
    // energy gauges are kept as read, and nothing draws them.
    const char* const gaugeNames[] = {"Speed", "TurboSpeed", "Turbo", "Energy"};
    for (int32_t g = 0; g < 4; ++g)
    {
        HudLayout::Gauge& gauge = l.gauges[g];
        const std::string prefix = gaugeNames[g];
        const bool whole = g < 2;
        // The first two gauges are read as integers and the others as floats. Both arrive here as
        // float, and the casts below cut the fraction, so a configured 12.7 for the Turbo gauge
        // becomes 12.
        auto number = [&](const char* field) {
            return whole ? float(*OvConfig::GetInt(key(prefix + field), 0)) : *OvConfig::GetFloat(key(prefix + field), 0.0f);
        };
        gauge.x = int32_t(number("RotX"));
        gauge.y = int32_t(number("RotY"));
        gauge.radius = int32_t(number("RotRadius"));
        gauge.count = *OvConfig::GetInt(key(prefix + "RotCount"), 0);
        gauge.angle = *OvConfig::GetFloat(key(prefix + "RotAngle"), 0.0f);
        gauge.startAngle = *OvConfig::GetFloat(key(prefix + "RotStartAngle"), 0.0f);
    }
    l.weaponX = *OvConfig::GetFloat(key("WeaponX"), 0.0f);
    l.mineX = *OvConfig::GetFloat(key("MineX"), 0.0f);
    l.buffbacky = *OvConfig::GetFloat(key("buffbacky"), 0.0f);
    l.buffbackspready = *OvConfig::GetFloat(key("buffbackspready"), 0.0f);
    l.leftFillPart = *OvConfig::GetFloat(key("LeftFillPart"), 0.0f);
    l.rightFillPart = *OvConfig::GetFloat(key("RightFillPart"), 0.0f);
    // DrawSlots and DrawPanelTexts use these copies, so changing the layout's own fields
    // afterwards does not move the slots.
    weaponX = l.weaponX;
    mineX = l.mineX;
}

void CMainGameInterface::LoadSounds()
{
    // A second call before UnloadSounds does nothing, so a running race keeps its timers and
    // sounds. The two hit sounds are not created here; PlayHitSound makes them when they are first
    // needed.
    if (soundsLoaded)
        return;
    // Forgetting the pictures and their ids makes the next UpdateWeaponPictures fetch them anew,
    // so nothing from the previous race stays in the slots.
    weaponPicture = minePicture = nullptr;
    weaponPictureId = minePictureId = 0;
    standingsTimer = 0.0f;
    standingsAnimating = 0;
    timeEndingLevel = 0.0f;
    timeEndingTickTimer = 0.0f;
    timeEndingSound = new OvSound(OvString("Sounds.Interface.TimeEndingText"), false);
    heartBeatSound = new OvSound(OvString("Sounds.Interface.HeartBeat"), false);
    soundsLoaded = 1;
}

void CMainGameInterface::UnloadSounds()
{
    if (!soundsLoaded)
        return;
    // The loop runs over the addresses of the pointers so that it can reset them. The null matters
    // later: PlayHitSound creates its sound when it finds one, and UpdateHeartBeat returns.
    for (OvSound** sound : {&heartBeatSound, &hitSound, &immortalHitSound, &timeEndingSound})
    {
        if (*sound)
            (*sound)->Stop();
        delete *sound;
        *sound = nullptr;
    }
    // Texts still on screen belong to the HUD and are deleted before the list lets go of its
    // entries. From then on FindText no longer finds their handles.
    for (CUberText* text : messages)
        delete text;
    messages.RecycleAll();
    soundsLoaded = 0;
}

void CMainGameInterface::OnRaceStart()
{
    // Just these three switches go back on for a new race. The panel, nameplates, locking rings
    // and standings keep the state they had.
    weaponSlotsOn = 1;
    statisticsOn = 1;
    messagesOn = 1;
}

// Takes ownership: UpdateMessages or UnloadSounds later deletes the text, so it must come from new
// and must not be deleted by the caller while it is in the list. Null is ignored.
void CMainGameInterface::AddMessage(CUberText* text)
{
    if (text)
        messages.PushBack(text);
}

void CMainGameInterface::PlayOneShot(const OvString& name, const OvString& queued)
{
    // A function in links replaces the engine sound altogether, and it receives `queued` even when
    // that is empty.
    if (links.playOneShot)
    {
        links.playOneShot(name, queued);
        return;
    }
    OvSound sound(name, true);
    // The second sound is queued before playback starts; an empty name means that nothing follows
    // the first one.
    if (!queued.IsEmpty())
        sound.QueueBuffer(queued);
    sound.Play(false);
}

// ---- Update -----------------------------------------------------------------------------------

void CMainGameInterface::Update()
{
    UpdateMessages();
    const float frame = Frame();
    // These three timers only count up here; the lock, warning and wrong-way methods compare them
    // with their intervals and reset them. They also run while nothing is shown, so after a quiet
    // spell the first warning sounds at once instead of waiting out an interval.
    warningSoundTimer += frame;
    lockSoundTimer += frame;
    wrongWayTimer += frame;
    UpdateHeartBeat();
    PlayHitSound();
    PlayDistantExplosion();
    UpdateWeaponPictures();
    UpdateTimeEndingTick();
    ReadSwitches();
}

void CMainGameInterface::UpdateMessages()
{
    for (CUberText** entry = messages.First(); entry;)
    {
        // A finished text is deleted and its entry erased, then the loop goes on from Current().
        // It relies on the erase having moved the list's cursor to the following entry; a further
        // Next() would skip that text for a frame.
        if ((*entry)->IsDone())
        {
            delete *entry;
            messages.EraseCurrent();
            entry = messages.Current();
            continue;
        }
        (*entry)->Update();
        entry = messages.Next();
    }
}

void CMainGameInterface::UpdateHeartBeat()
{
    if (!heartBeatSound)
        return;
    CTuber* craft = player;
    // A missing, dead, finished or invulnerable craft silences the beat whatever its health.
    if (craft && !craft->tuberDead && !craft->finished && !craft->invulnerable)
    {
        // A craft without a maximum counts as full health, which avoids the division by zero and
        // keeps the beat quiet.
        const float ratio = craft->maximumHealth > 0.0f ? craft->health / craft->maximumHealth : 1.0f;
        // With a maximum of 100 the beat starts below 20 and pauses again at 20. The IsPlaying
        // test keeps it from being rewound in every frame while health stays low.
        if (ratio < 0.2f)
        {
            if (!heartBeatSound->IsPlaying())
            {
                heartBeatSound->Rewind();
                heartBeatSound->Play(true);
            }
        }
        else if (heartBeatSound->IsPlaying())
            heartBeatSound->Pause();
    }
    else
        heartBeatSound->Pause();
}

void CMainGameInterface::PlayHitSound()
{
    // lastVictim serves as a one-time signal: it is set back to null below, so a hit is heard once
    // and not in every following frame.
    if (!player || !player->lastVictim)
        return;
    // A reference to the member, not a copy, so that the sound created below is stored in the
    // right field and reused for the next hit. Its address also tells which of the two names to
    // load.
    OvSound*& sound = player->lastVictim->invulnerable ? immortalHitSound : hitSound;
    if (!sound)
        sound = new OvSound(OvString(&sound == &immortalHitSound ? "Sounds.Interface.ImmortalHit" : "Sounds.Interface.Hit"),
                            false);
    sound->Play(false);
    player->lastVictim = nullptr;
}

void CMainGameInterface::PlayDistantExplosion()
{
    if (!distantExplosionPending)
        return;
    // Scales a random number from 0..kOvRandomMax to 1..3: the quotient is 0, 1 or 2 before 1 is
    // added. The multiplication has to come first, since dividing first in integers would give 0
    // each time.
    const int32_t digit = OvRandom() * 3 / (kOvRandomMax + 1) + 1;
    PlayOneShot(OvString("Sounds.Explosions.DistantExplosion").Concat(Number(digit)));
    distantExplosionPending = 0;
}

void CMainGameInterface::UpdateTimeEndingTick()
{
    // Exactly 0 means that no ending is near. The timer then stands still, so its value carries
    // over to the next time the level is raised.
    if (timeEndingLevel == 0.0f)
        return;
    timeEndingTickTimer += Frame();
    // The gap between ticks is 1 - level seconds but at least 0.3. A level of 0.5 ticks every half
    // second; a level of 0.9 would ask for 0.1 and is held at 0.3.
    if (timeEndingTickTimer >= 0.3f && timeEndingTickTimer >= 1.0f - timeEndingLevel)
    {
        if (timeEndingSound)
        {
            timeEndingSound->Rewind();
            timeEndingSound->Play(false);
        }
        timeEndingTickTimer = 0.0f;
    }
}

void CMainGameInterface::ReadSwitches()
{
    // n is the number of the function key, so pressed(1) asks about F1. A function in links can
    // answer instead of the engine's input.
    auto pressed = [this](int32_t n) {
        const int32_t key = kKeyF1 + n - 1;
        return links.consumeKeyPress ? links.consumeKeyPress(key) : OvInput::Get().ConsumeKeyPress(key);
    };
    if (pressed(1))
        panelOn = !panelOn;
    if (pressed(2))
        weaponSlotsOn = !weaponSlotsOn;
    if (pressed(3))
        statisticsOn = !statisticsOn;
    // Steps through 0 to 3, which DrawNameplates reads as two bits: 0 shows nothing, 1 the health
    // bar, 2 the name with its distance, and 3 both.
    if (pressed(4))
        namePlateMode = (namePlateMode + 1) % 4;
    if (pressed(5))
        lockingRingsOn = !lockingRingsOn;
    if (pressed(6))
        messagesOn = !messagesOn;
    if (pressed(7))
        standingsOn = !standingsOn;
}

OvTexture* CMainGameInterface::FetchPicture(int32_t id)
{
    // Id 0 is an empty slot: no picture, never the default texture.
    if (id == 0 || !links.weaponPicture)
        return nullptr;
    return links.weaponPicture(id);
}

void CMainGameInterface::UpdateWeaponPictures()
{
    // The ids are left alone here. That does no harm to a later race with weapons, because a null
    // picture is enough to make `keep` fetch again.
    if (!setup || !setup->weapons)
    {
        weaponPicture = minePicture = nullptr;
        return;
    }
    if (!player)
        return;
    // Brings one slot's picture up to date. A picked-up weapon takes the place of the ship's own
    // weapon in the same slot.
    auto keep = [this](int32_t slot, OvTexture*& picture, int32_t& pictureId) {
        const int32_t id = player->pickedWeaponId[slot] != 0 ? player->pickedWeaponId[slot] : player->shipWeaponId[slot];
        // Fetches when there is no picture yet or when the id has changed. An id of 0 does not
        // replace a picture that is already held, so a slot that has just run empty goes on
        // showing its last weapon.
        if (!picture || (id != 0 && id != pictureId))
        {
            picture = FetchPicture(id);
            pictureId = id;
        }
    };
    keep(0, weaponPicture, weaponPictureId);
    keep(1, minePicture, minePictureId);
}

// White means that the weapon in the slot can be used, red that it cannot. A non-zero ready id
// settles it at once; after that come empty ammunition, the safety lock and finally the fire rate.
uint32_t CMainGameInterface::GetAmmoTextColour(bool primary)
{
    if (!player)
        return kWhite229;
    const int32_t slot = primary ? 0 : 1;
    if (player->readyWeaponId[slot] != 0)
        return kWhite229;
    // Picked-up ammunition counts while at least one round is left, otherwise the ship's own does.
    const int32_t ammo = player->pickedAmmo[slot] >= 1 ? player->pickedAmmo[slot] : player->shipAmmo[slot];
    if (!player->unlimitedAmmo && ammo == 0)
        return kRed229;
    if (links.safetyLockHolds && links.safetyLockHolds())
        return kRed229;
    // The slot is not ready at this point. With the default limit of 2, a weapon with a rate of 3
    // stays white between shots, while a rate of 2 or less turns red until it is ready. Without
    // the function the rate is 0.
    const float fireRate = links.fireRate ? links.fireRate(player->shipWeaponId[slot]) : 0.0f;
    return fireRate > Settings().fireRateFlashingLimit ? kWhite229 : kRed229;
}

// ---- Render -----------------------------------------------------------------------------------

float CMainGameInterface::AnchorFromLeft(float value) const { return value * 1024.0f * s; }

// Keeps a fixed distance to the right edge in 1024-wide reference units, so the texts stay in
// their corner on wide screens. At 1920 x 1080, s is 1.40625, and 0.9 gives 1920 - 0.1 x 1440 =
// 1776; AnchorFromLeft(0.1) gives 144.
float CMainGameInterface::AnchorFromRight(float value) const
{
    return float(screenWidth) - (1.0f - value) * 1024.0f * s;
}

// Turns a world position into fractions of the screen, with (0, 0) at the top left. A point beside
// the view still succeeds, with fractions outside 0..1; on failure fx and fy are left untouched.
bool CMainGameInterface::Project(const OvVector3& position, float& fx, float& fy) const
{
    if (!camera)
        return false;
    const OvVector4 p = OvTransform(OvVector4{position.x, position.y, position.z, 1.0f}, camera->viewProjection);
    // A point whose clip-space z is not above 0 would come out of the division in a misleading
    // place, and w = 0 cannot be divided by. Written as a negated comparison, the test also
    // rejects a NaN.
    if (!(p.z > 0.0f) || p.w == 0.0f)
        return false;
    // After the division x and y run from -1 to 1 with y upwards, while the screen runs from 0 to
    // 1 with y downwards. So 0.5 on both axes gives fx 0.75 and fy 0.25.
    fx = (p.x / p.w + 1.0f) * 0.5f;
    fy = (1.0f - p.y / p.w) * 0.5f;
    return true;
}

void CMainGameInterface::Render()
{
    // Has to come first: the drawing methods below use screenWidth, screenHeight and s without
    // working them out themselves.
    Canvas().GetScreenSize(screenWidth, screenHeight);
    sx = float(screenWidth) / 1024.0f;
    sy = float(screenHeight) / 768.0f;
    // Panel parts are scaled by the height in both directions, so they keep their shape on a wide
    // screen instead of being stretched.
    s = sy;
    if (panelOn)
    {
        // The first pass draws pictures and the second texts, for the panel and the standings
        // together, so no picture of either covers a text of the other.
        for (int32_t pass = 1; pass <= 2; ++pass)
        {
            DrawRacePanel(pass);
            DrawStandings(pass);
        }
        if (links.drawPickupAnnouncements)
            links.drawPickupAnnouncements();
    }
    DrawBloodScreen();
    DrawTranslocatorScreen();
    DrawNameplates();
    if (messagesOn)
        for (CUberText* text : messages)
            text->Draw();
    // A paused race keeps the panel, overlays, nameplates and messages. The targeting marks below
    // are left out, and the timers that advance in their methods stand still.
    if (raceState == RaceState::kPaused)
        return;
    DrawLockIndicator();
    DrawIncomingWarning();
    ShowWrongWay();
    DrawHealing();
    DrawPickupMarkers();
    DrawWeaponMarkers();
    if (lockingRingsOn)
        DrawLockingRings();
    DrawCrosshair();
}

// ---- Race panel -------------------------------------------------------------------------------

void CMainGameInterface::DrawGauge(const HudLayout::Gauge& gauge, float lit, bool turbo)
{
    const float width = (turbo ? 16.0f : 32.0f) * s, height = (turbo ? 8.0f : 16.0f) * s;
    const float half = turbo ? 8.0f : 16.0f, drop = turbo ? 0.0f : 4.0f;
    // Cells: speed lit (64, 464), dark (96, 464), 32 x 16; turbo speed dark (0, 464), lit (32, 464), 16 x 8.
    const float darkLeft = turbo ? 0.0f : 96.0f, litLeft = turbo ? 32.0f : 64.0f;
    const float cellWidth = turbo ? 16.0f : 32.0f, cellBottom = turbo ? 472.0f : 480.0f;
    // The lit share in units of segments. With 20 segments and a share of 0.53 this is 10.6:
    // segments 0 to 9 are fully lit, segment 10 gets alpha 0.6 and the rest are transparent.
    const float litAmount = float(gauge.count) * Clamp01(lit);
    // The whole dark ring is drawn before the lit one, so a dark segment cannot cover a lit
    // neighbour that it overlaps.
    for (int32_t layer = 0; layer < 2; ++layer)
        for (int32_t i = 0; i < gauge.count; ++i)
        {
            // The configured angles are in degrees. The gauge's centre lies gauge.y reference
            // pixels above the bottom edge; angle 0 puts a segment straight below it and 90
            // degrees to its left. `half` and `drop` shift from that point to the picture's
            // top-left corner.
            const float a = (float(i) * gauge.angle + gauge.startAngle) * kPi / 180.0f;
            const float x = (float(gauge.x) - float(gauge.radius) * std::sin(a) - half) * s;
            const float y = float(screenHeight) + (float(gauge.radius) * std::cos(a) - float(gauge.y) - drop) * s;
            const float left = layer == 0 ? darkLeft : litLeft;
            const uint32_t colour = layer == 0 ? kWhite : WhiteAlpha(Clamp01(litAmount - float(i)));
            Canvas().DrawRotatedImage(x, y, width, height, a, left, 464.0f, left + cellWidth, cellBottom, colour, hudAtlas,
                                      OvCanvasBlendNormal);
        }
}

void CMainGameInterface::DrawRacePanel(int32_t pass)
{
    // DrawPanelTexts and DrawAbilityIcons use the player without a test of their own and rely on
    // this one. Without the atlas the panel's texts are left out too.
    if (!hudAtlas || !player || (pass != 1 && pass != 2))
        return;
    if (pass == 2)
    {
        DrawPanelTexts();
        return;
    }
    CHudCanvas& canvas = Canvas();
    const int32_t W = screenWidth, H = screenHeight;
    const CTuber& craft = *player;
    // A craft that has finished or moves slower than 2 reads as standing. DrawPanelTexts repeats
    // this rule for the number, so a change here belongs there as well, or gauge and number would
    // disagree.
    const float v = craft.finished || craft.speed < 2.0f ? 0.0f : craft.speed;

    const int32_t instrumentWidth = int32_t(252.0f * s), instrumentHeight = int32_t(192.0f * s);
    canvas.DrawImage(0, H - instrumentHeight, instrumentWidth, instrumentHeight, 0, 0, 252, 192, kWhite, hudAtlas,
                     OvCanvasBlendNormal);

    const int32_t barHeight = int32_t(148.0f * s), barWidth = int32_t(128.0f * s);
    const float health = craft.maximumHealth > 0.0f ? Clamp01(craft.health / craft.maximumHealth) : 0.0f;
    // The bar is shortened from the top by cutting the target and the atlas cell alike, so the
    // picture is not squeezed. At half health the height is halved and the cell starts at 44 + 74
    // = 118 instead of 44.
    const int32_t healthHeight = int32_t(float(barHeight) * health);
    canvas.DrawImage(0, H - healthHeight, barWidth, healthHeight, 256, 44 + (1.0f - health) * 148.0f, 384, 192, kWhite,
                     hudAtlas, OvCanvasBlendNormal);

    const HudLayout& layout = Layout();
    DrawGauge(layout.Speed(), craft.maximumSpeed > 0.0f ? std::fabs(v) / craft.maximumSpeed : 0.0f, false);
    // The second gauge covers just the range between the two maxima: with 100 and 150, a speed of
    // 125 lights half of it. Below 100 the value is negative, which DrawGauge clamps to 0. The
    // condition also rules out a division by zero.
    const float turboLit = craft.turboMaximumSpeed > craft.maximumSpeed
                               ? (std::fabs(v) - craft.maximumSpeed) / (craft.turboMaximumSpeed - craft.maximumSpeed)
                               : 0.0f;
    DrawGauge(layout.TurboSpeed(), turboLit, true);

    canvas.DrawImage(W - instrumentWidth, H - instrumentHeight, instrumentWidth, instrumentHeight, 388, 0, 640, 192,
                     kWhite, hudAtlas, OvCanvasBlendNormal);

    // Cut from the top like the health bar, but standing at the right edge.
    const float turbo = craft.turboMaximum > 0.0f ? Clamp01(craft.turboEnergy / craft.turboMaximum) : 0.0f;
    const int32_t turboHeight = int32_t(float(barHeight) * turbo);
    if (turboHeight > 0)
        canvas.DrawImage(W - barWidth, H - turboHeight, barWidth, turboHeight, 672, 44 + (1.0f - turbo) * 148.0f, 800,
                         192, kWhite, hudAtlas, OvCanvasBlendNormal);

    static const float* usage = OvConfig::GetFloat(OvString("tuber.HyperBrake.UsagePerSecond"), 50.0f);
    static const float* maxTime = OvConfig::GetFloat(OvString("tuber.HyperBrake.MaxTime"), 3.0f);
    // With the defaults of 50 per second and 3 seconds the capacity is 150, so a hyperBrakeEnergy
    // of 75 glows at alpha 0.5.
    const float capacity = *usage * *maxTime;
    const float glow = capacity > 0.0f ? craft.hyperBrakeEnergy / capacity : 0.0f;
    // The glow is added on top of the turbo bar and covers its full height, however far the bar
    // itself is filled.
    if (glow > 0.0f)
        canvas.DrawImage(W - barWidth, H - barHeight, barWidth, barHeight, 672, 44, 800, 192, WhiteAlpha(std::min(glow, 1.0f)),
                         hudAtlas, OvCanvasBlendAdditive);

    if (statisticsOn)
    {
        canvas.DrawImage(0, 0, int32_t(148.0f * s), int32_t(85.0f * s), 312, 227, 460, 312, kWhite, hudAtlas,
                         OvCanvasBlendNormal);
        canvas.DrawImage(W - int32_t(162.0f * s), 0, int32_t(162.0f * s), int32_t(180.0f * s), 142, 200, 304, 380, kWhite,
                         hudAtlas, OvCanvasBlendNormal);
    }
    DrawSlots();
    DrawAbilityIcons();
}

void CMainGameInterface::DrawSlots()
{
    if (!weaponSlotsOn || !setup || !setup->weapons)
        return;
    CHudCanvas& canvas = Canvas();
    const int32_t W = screenWidth, H = screenHeight;
    const int32_t d = int32_t(129.0f * s), p = int32_t(128.0f * s);
    // The centres are fractions of the whole width, not distances from an edge. DrawPanelTexts
    // works them out again, and the 129 and 128 pixel sizes with them, to place the ammunition
    // numbers, so both methods must change together.
    const int32_t weaponCentre = int32_t(float(W) * weaponX), mineCentre = int32_t(float(W) * mineX);
    // Both frames are drawn even when a slot has no picture.
    for (int32_t centre : {weaponCentre, mineCentre})
        canvas.DrawImage(centre - d / 2, H - d, d, d, 470, 207, 599, 311, kWhite, hudAtlas, OvCanvasBlendNormal);
    if (weaponPicture)
        canvas.DrawQuad(weaponCentre - p / 2, H - p, p, p, kWhite, weaponPicture, OvCanvasBlendNormal);
    if (minePicture)
        canvas.DrawQuad(mineCentre - p / 2, H - p, p, p, kWhite, minePicture, OvCanvasBlendNormal);
}

void CMainGameInterface::DrawAbilityIcons()
{
    CHudCanvas& canvas = Canvas();
    const int32_t W = screenWidth, H = screenHeight;
    const int32_t b = int32_t(106.0f * s), icon = int32_t(64.0f * s);
    float y = Layout().buffbacky;
    for (const CTuber::RunningAbility& ability : player->abilities)
    {
        // A kind without an icon is passed over before y moves on, so it leaves no gap in the
        // column. The test also protects the table in AbilityIconColumn.
        if (ability.kind < 0 || ability.kind > 3)
            continue;
        const int32_t top = int32_t(float(H) * y);
        canvas.DrawImage(W - b, top, b, b, 614, 215, 720, 321, kWhite, hudAtlas, OvCanvasBlendNormal);
        const float remaining = ability.duration - ability.elapsed;
        // The icon stays at alpha 0.7 until 3 seconds are left, then pulses between 0 and 0.7,
        // about 1.6 times a second. An ability past its end counts as 0 seconds left, which gives
        // a steady 0.35.
        const float alpha = remaining <= 3.0f ? (std::sin(10.0f * std::max(remaining, 0.0f)) + 1.0f) * 0.5f * 0.7f : 0.7f;
        const float column = AbilityIconColumn(ability.kind);
        canvas.DrawImage(W - int32_t(74.0f * s), top + int32_t(16.0f * s), icon, icon, column, 392, column + 64, 456,
                         WhiteAlpha(alpha), hudAtlas, OvCanvasBlendNormal);
        // y is a fraction of the height, so the backing's pixel size is divided by H before the
        // configured gap is added.
        y += float(b) / float(H) + Layout().buffbackspready;
    }
}

int32_t CMainGameInterface::PlaceCount(int32_t place) const
{
    if (!setup)
        return 0;
    // In this race type the total is the number of racers still unfinished, but at least the place
    // itself: with 3 unfinished and place 5 the result is 5, so the panel does not show 5/3.
    if (setup->raceType == RaceTypeLastOne)
        return std::max(setup->CountUnfinished(), place);
    return setup->CountActive();
}

void CMainGameInterface::DrawPanelTexts()
{
    const CTuber& craft = *player;
    const CRaceParticipant* participant = craft.participant;
    const HudLayout& l = Layout();
    HudFontSet& fonts = Fonts();
    const float W = float(screenWidth);
    const float v = craft.finished || craft.speed < 2.0f ? 0.0f : craft.speed;
    // The anchors are in pixels while DrawHudText expects fractions, hence the division by W. y is
    // already a fraction of the height and passes through.
    auto left = [&](const OvString& text, OvFont* font, float x, float y, uint32_t colour) {
        DrawHudText(text, font, AnchorFromLeft(x) / W, y, colour, 0);
    };
    auto right = [&](const OvString& text, OvFont* font, float x, float y, uint32_t colour) {
        DrawHudText(text, font, AnchorFromRight(x) / W, y, colour, 0);
    };

    left(Translate("UI: SPEED"), fonts.font12, l.lefttexx, l.lefttexy, kWhite178);
    // A speed of 50 is shown as 180; the fraction is cut off, not rounded.
    left(Number(int32_t(std::fabs(v * 3.6f))), fonts.font32, l.leftnumx, l.leftnumy, kWhite178);

    const int32_t place = participant ? participant->place : 0;
    right(Translate("UI: POSITION"), fonts.font12, l.righttexx, l.righttexy, kWhite178);
    // Until a place is known the label stands alone, without a number.
    if (place > 0)
        right(Number(place).ConcatText("/").Concat(Number(PlaceCount(place))), fonts.font32, l.rightnumx, l.rightnumy,
              kWhite178);

    if (weaponSlotsOn && setup && setup->weapons)
    {
        // Unlimited ammunition is shown as 999. A picked-up weapon shows its own count even when
        // that is 0; the ship's count appears once nothing is picked up.
        auto shownAmmo = [&](int32_t slot) {
            if (craft.unlimitedAmmo)
                return 999;
            return craft.pickedWeaponId[slot] != 0 ? craft.pickedAmmo[slot] : craft.shipAmmo[slot];
        };
        const int32_t weaponCentre = int32_t(W * weaponX), mineCentre = int32_t(W * mineX);
        // The text is anchored at the slot's right edge, half the frame's width from its centre,
        // and at the bottom of the screen. The two flags make it end at that point instead of
        // starting there.
        DrawHudText(Number(shownAmmo(0)), fonts.font50, float(weaponCentre + int32_t(129.0f * s) / 2) / W, 1.0f,
                    GetAmmoTextColour(true), CanvasText::kRight | CanvasText::kBottom);
        DrawHudText(Number(shownAmmo(1)), fonts.font50, float(mineCentre + int32_t(128.0f * s) / 2) / W, 1.0f,
                    GetAmmoTextColour(false), CanvasText::kRight | CanvasText::kBottom);
    }

    if (setup && setup->raceType == RaceTypeLastOne)
    {
        if (place > 0)
        {
            const int32_t m = PlaceCount(place);
            uint32_t colour = kWhite;
            // The racer in last place blinks in red, with alpha swinging between 0 and 1, four
            // times a second by default. The test for a place above 1 keeps a lone remaining racer
            // at 1/1 from blinking.
            if (place > 1 && place == m)
                colour = HudColour(1.0f, 0.0f, 0.0f,
                                   (std::sin(Total() * Settings().lastOneBlinkFreq * 2.0f * kPi) + 1.0f) * 0.5f);
            const OvString line = Translate("UI: POS").ConcatText(" ").Concat(Number(place)).ConcatText("/").Concat(Number(m));
            DrawHudText(line, fonts.font50, 0.5f, l.lapy, colour, CanvasText::kCentreX);
        }
    }
    else if (setup)
    {
        // Laps are shown counting from 1. After the last one, completedLaps + 1 would exceed the
        // total, so a three-lap race stays at 3/3 instead of showing 4/3.
        const int32_t shownLap = std::min(craft.completedLaps + 1, setup->lapCount);
        const OvString line =
            Translate("UI: LAP").ConcatText(" ").Concat(Number(shownLap)).ConcatText("/").Concat(Number(setup->lapCount));
        DrawHudText(line, fonts.font50, 0.5f, l.lapy, kWhite128, CanvasText::kCentreX);
    }

    // Without a participant or a map, the values that come from them are shown as 0.
    if (statisticsOn)
    {
        left(Translate("UI: FRAGS").ConcatText(" ").Concat(Number(participant ? participant->frags : 0)), fonts.font12,
             l.killsx, l.killsy, kWhite178);
        left(Translate("UI: COINS").ConcatText(" ").Concat(Number(craft.coinScore)), fonts.font12, l.coinsx, l.coinsy,
             kWhite178);
        right(Translate("UI: LAST LAP TIME"), fonts.font12, l.lastlapx, l.lastlapy, kWhite102);
        right(FormatRaceTime(craft.lastLapTime, ':'), fonts.font16, l.lastlapnumx, l.lastlapnumy, kWhite178);
        right(Translate("UI: FASTEST LAP"), fonts.font12, l.fastestlapx, l.fastestlapy, kWhite102);
        right(FormatRaceTime(map ? map->fastestLap : 0.0f, ':'), fonts.font16, l.fastestlapnumx, l.fastestlapnumy,
              kWhite178);
        right(Translate("UI: RACE TIME"), fonts.font12, l.racetimex, l.racetimey, kWhite102);
        right(FormatRaceTime(participant ? participant->raceTime : 0.0f, ':'), fonts.font16, l.racetimenumx,
              l.racetimenumy, kWhite178);
    }
}

// ---- Standings --------------------------------------------------------------------------------

void CMainGameInterface::DrawStandings(int32_t pass)
{
    if (!standingsOn || !setup || (pass != 1 && pass != 2))
        return;
    const int32_t n = setup->CountActive();
    // A single racer gets no standings list.
    if (n < 2)
        return;
    const int32_t W = screenWidth, H = screenHeight;
    if (pass == 1)
    {
        if (!standingsAnimating)
        {
            for (int32_t i = 0; i < kParticipantCount; ++i)
            {
                const CRaceParticipant* participant = setup->GetParticipant(i);
                const CTuber* craft = RacingCraft(participant);
                // displayedPlace is the place that the list last settled on, and place is the
                // current one. A difference starts the slide. While a slide runs, this search is
                // skipped, so a further change waits until the running one has ended.
                if (craft && craft->displayedPlace != participant->place)
                {
                    standingsTimer = 0.0f;
                    standingsAnimating = 1;
                }
            }
        }
        else
            standingsTimer += Frame();
        if (hudAtlas)
        {
            CHudCanvas& canvas = Canvas();
            const int32_t width = int32_t(200.0f * s);
            canvas.DrawImage(0, int32_t(float(H) * 0.2f), width, int32_t(31.0f * s), 0, 201, 128, 232, kWhite, hudAtlas,
                             OvCanvasBlendNormal);
            // Built from the pixel height just drawn, after truncation, so that the next piece
            // starts at this one's lower edge.
            float y = float(int32_t(31.0f * s)) / float(H) + 0.2f;
            if (n > 2)
            {
                // Just the middle piece grows, by 0.03 of the height for every racer beyond two.
                // Eight racers on a 768-pixel screen give 6 x 768 x 0.03 = 138 pixels.
                const int32_t middle = int32_t(float(n - 2) * float(H) * 0.03f);
                canvas.DrawImage(0, int32_t(float(H) * y), width, middle, 0, 248, 128, 280, kWhite, hudAtlas,
                                 OvCanvasBlendNormal);
                y += float(middle) / float(H);
            }
            canvas.DrawImage(0, int32_t(float(H) * y), width, int32_t(63.0f * s), 0, 296, 128, 359, kWhite, hudAtlas,
                             OvCanvasBlendNormal);
            // The row strips start 0.01 above the names of the second pass and share their step of
            // 0.03, so both have to be moved together.
            for (int32_t k = 0; k < n; ++k)
                canvas.DrawImage(0, int32_t(float(H) * (0.21f + 0.03f * float(k))), width, int32_t(32.0f * s), 0, 360, 128,
                                 392, kWhite, hudAtlas, OvCanvasBlendNormal);
        }
    }
    else
    {
        float rowY = 0.22f;
        // Going through the places instead of the participants sorts the rows. A place that nobody
        // holds takes up no row, and if two racers share a place the first one found is shown.
        for (int32_t p = 1; p <= n; ++p)
        {
            CRaceParticipant* holder = nullptr;
            for (int32_t i = 0; i < kParticipantCount && !holder; ++i)
            {
                CRaceParticipant* participant = setup->GetParticipant(i);
                if (RacingCraft(participant) && participant->place == p)
                    holder = participant;
            }
            if (!holder)
                continue;
            CTuber& craft = *holder->craft;
            // Racers who have finished without winning are dimmed.
            const float alpha = craft.finished && !holder->won ? 0.2f : 0.7f;
            float x = 0.01f, y = rowY;
            if (standingsAnimating && craft.displayedPlace != holder->place)
            {
                // The slide takes half a second. A racer going from place 4 to place 2 starts at
                // 0.31, passes 0.28 after a quarter of a second and ends at 0.25.
                const float f = std::min(standingsTimer * 2.0f, 1.0f);
                const float from = float(craft.displayedPlace - 1) * 0.03f + 0.22f;
                y = from + (rowY - from) * f;
                // Names swing aside on their way and come back: by up to 0.015 of the width at
                // half time, to the right for a racer who loses places and to the left for one who
                // gains them. So two names that swap places do not run over each other.
                const float direction = craft.displayedPlace < holder->place ? 1.0f : -1.0f;
                x = direction * (f < 0.5f ? f : 1.0f - f) * 0.03f + 0.005f;
                // std::min returns exactly 1 once the slide is over, so the exact comparison
                // holds. Storing the place now keeps the next search from starting the same slide
                // again.
                if (f == 1.0f)
                    craft.displayedPlace = holder->place;
            }
            const OvString row = Number(p).ConcatText(". ").Concat(holder->displayName);
            Canvas().DrawText(Fonts().font12, row, int32_t(float(W) * x), int32_t(float(H) * y),
                              TeamColour(*setup, *holder, alpha), 0, 1.0f, true);
            rowY += 0.03f;
        }
    }
    // The end lies 0.1 seconds after the slide itself, which leaves time for a frame in which the
    // names reach their rows and their new places are stored.
    if (standingsAnimating && standingsTimer > 0.6f)
        standingsAnimating = 0;
}

// ---- Overlays ---------------------------------------------------------------------------------

void CMainGameInterface::DrawBloodScreen()
{
    if (!player || !player->damageFlash)
        return;
    bloodScreenTimer += Frame();
    // Handled after the frame time is added, so a new hit starts at exactly 0 and therefore at
    // full strength, even in the middle of an earlier flash.
    if (player->damageFlashRestart)
    {
        bloodScreenTimer = 0.0f;
        player->damageFlashRestart = 0;
    }
    // The flash fades evenly over 0.7 seconds, with alpha 0.5 after 0.35. At its end the player's
    // flag is cleared and the timer is ready for the next hit.
    if (bloodScreenTimer >= 0.7f)
    {
        bloodScreenTimer = 0.0f;
        player->damageFlash = 0;
        return;
    }
    if (bloodScreen)
        Canvas().DrawQuad(0, 0, screenWidth, screenHeight, WhiteAlpha(1.0f - bloodScreenTimer / 0.7f), bloodScreen,
                          OvCanvasBlendNormal);
}

void CMainGameInterface::DrawTranslocatorScreen()
{
    if (!player || !player->translocatorFlash)
        return;
    // The timer belongs to the player, not to the HUD. The picture fades evenly over one second.
    player->translocatorFlashTimer += Frame();
    if (player->translocatorFlashTimer > 1.0f)
    {
        player->translocatorFlash = 0;
        player->translocatorFlashTimer = 0.0f;
        return;
    }
    // Changes the picture 50 times a second. At 1.05 seconds the product is 52.5, cut to 52, and
    // 52 % 3 = 1 selects the second screen.
    OvTexture* frame = translocatorScreens[int32_t(Total() * 50.0f) % 3];
    if (frame)
        Canvas().DrawQuad(0, 0, screenWidth, screenHeight, WhiteAlpha(1.0f - player->translocatorFlashTimer), frame,
                          OvCanvasBlendNormal);
}

void CMainGameInterface::DrawNameplates()
{
    if (namePlateMode == 0 || !player || !setup)
        return;
    const HudSettings& settings = Settings();
    const float W = float(screenWidth), H = float(screenHeight);
    // A craft without a node counts as branch 0. The test below hides a nameplate only when both
    // branches are non-zero and different, so a 0 on either side lets it through.
    const int32_t playerBranch = player->currentNode ? player->currentNode->branchIdA : 0;
    for (int32_t i = 0; i < kParticipantCount; ++i)
    {
        const CRaceParticipant* participant = setup->GetParticipant(i);
        CTuber* craft = RacingCraft(participant);
        // The player's own craft, dead craft and invisible craft get no nameplate, so an invisible
        // opponent is not given away.
        if (!craft || craft == player || craft->tuberDead || craft->invisible)
            continue;
        const int32_t branch = craft->currentNode ? craft->currentNode->branchIdA : 0;
        if (branch != 0 && playerBranch != 0 && branch != playerBranch)
            continue;
        float fx = 0.0f, fy = 0.0f;
        if (!Project(craft->GetWorldPosition(), fx, fy))
            continue;
        const float d = OvLength(craft->GetWorldPosition() - player->GetWorldPosition());
        if (d > 500.0f)
            continue;
        // The plate fades with distance, from 0.8 close by to 0.3 at the limit of 500. A finished
        // craft takes the opacity of its model instead, so the plate vanishes along with it.
        const float a = !craft->finished ? 0.8f - d * 0.002f * 0.5f : (craft->model ? craft->model->GetOpacity() : 1.0f);
        if (namePlateMode & 2)
        {
            const OvString name = participant->displayName.ConcatText(" (").Concat(Number(int32_t(d))).ConcatText(")");
            Canvas().DrawText(Fonts().font12, name, int32_t(W * fx), int32_t((fy + settings.tuberNamePos) * H),
                              TeamColour(*setup, *participant, a), CanvasText::kCentreX, 1.0f, true);
        }
        if (namePlateMode & 1)
        {
            const float a2 = settings.healthBarAlpha * a;
            const int32_t bw = int32_t(W * 0.05f), bh = int32_t(H * 0.012f);
            const int32_t x = int32_t(W * fx) - bw / 2;
            const int32_t y = int32_t(H * fy) + int32_t(H * settings.healthBarPos) - bh / 2;
            const float health = craft->maximumHealth > 0.0f ? craft->health / craft->maximumHealth : 0.0f;
            CHudCanvas& canvas = Canvas();
            // Three nested quads without a texture: a white border, a black field one pixel inside
            // it and the health one pixel further in. The fill shortens from the right: a bar 51
            // pixels wide has 47 inside, and half health fills 23.
            canvas.DrawQuad(x, y + 10, bw, bh, HudColour(1, 1, 1, a2), nullptr, OvCanvasBlendNormal);
            canvas.DrawQuad(x + 1, y + 11, bw - 2, bh - 2, HudColour(0, 0, 0, a2), nullptr, OvCanvasBlendNormal);
            canvas.DrawQuad(x + 2, y + 12, int32_t(float(bw - 4) * health), bh - 4,
                            craft->invulnerable ? HudColour(0, 1, 0, a2) : HudColour(1, 0, 0, a2), nullptr,
                            OvCanvasBlendNormal);
        }
    }
}

void CMainGameInterface::DrawLockIndicator()
{
    if (!panelOn || raceState == RaceState::kPaused || !player)
        return;
    // A lock that has ended still leaves its text on screen until the timer passes 2. A timer of
    // exactly 0 means that there is nothing left to fade out.
    if (!player->lockedBySomeone)
    {
        if (lockBlinkTimer == 0.0f)
            return;
        if (lockBlinkTimer > 2.0f)
        {
            lockBlinkTimer = 0.0f;
            return;
        }
    }
    OvVector3 weaponPosition;
    CTuber* locker = nullptr;
    // The text is rebuilt only when an incoming weapon with a known locker is reported. Otherwise
    // lockText keeps the last name and distance, which the fade-out after a lock still needs.
    if (links.nearestIncomingWeapon && links.nearestIncomingWeapon(*player, weaponPosition, locker) && locker)
    {
        const int32_t d = int32_t(OvLength(locker->GetWorldPosition() - player->GetWorldPosition()));
        // The distance is rounded down to a multiple of the step, so 137 is shown as 100 with the
        // default of 50. The minimum of 1 guards the remainder against a configured 0.
        const int32_t step = std::max(Settings().lockStep, 1);
        const OvString name = locker->participant ? locker->participant->displayName : OvString();
        lockText = Translate("MSG: LOCK").ConcatText("  ").Concat(name).ConcatText("  ").Concat(Number(d - d % step));
    }
    // The sine rises from 0 to full strength within one second and falls back to 0 at two. While
    // the lock lasts, the timer is held at 1 below, so the text fades in, stays bright and fades
    // out during the second after release.
    DrawHudText(lockText, Fonts().font24, 0.55f, 0.8f, HudColour(1, 1, 0, Clamp01(std::sin(lockBlinkTimer * kPi / 2.0f))),
                0);
    lockBlinkTimer += Frame();
    if (player->lockedBySomeone)
        lockBlinkTimer = std::min(lockBlinkTimer, 1.0f);
    // Sounds once a second at most, also while the text is fading out.
    if (lockSoundTimer >= 1.0f)
    {
        lockSoundTimer = 0.0f;
        PlayOneShot(OvString("Sounds.Interface.Lock"));
    }
}

void CMainGameInterface::DrawIncomingWarning()
{
    if (!panelOn || raceState == RaceState::kPaused || !player || !links.nearestIncomingWeapon)
        return;
    OvVector3 weaponPosition;
    CTuber* owner = nullptr;
    if (!links.nearestIncomingWeapon(*player, weaponPosition, owner))
        return;
    const HudSettings& settings = Settings();
    const int32_t step = std::max(settings.warningStep, 1);
    int32_t d = int32_t(OvLength(weaponPosition - player->GetWorldPosition()));
    // Rounded down before the comparison, so with the defaults a weapon at 249 counts as 200 and
    // is still announced, while one at 250 is not.
    d -= d % step;
    if (d <= settings.maximalWarningDistance)
        DrawHudText(Translate("MSG: WARNING").ConcatText("  ").Concat(Number(d)), Fonts().font24, 0.15f, 0.8f,
                    0xFFFF0000u, 0);
    // The distance limit applies to the text alone; the sound repeats for as long as an incoming
    // weapon is reported.
    if (warningSoundTimer > 1.0f)
    {
        warningSoundTimer = 0.0f;
        PlayOneShot(OvString("Sounds.Interface.Warning"));
    }
}

void CMainGameInterface::ShowWrongWay()
{
    if (!panelOn || !player || !player->wrongWay || player->tuberDead || player->finished || wrongWayTimer < 0.5f ||
        raceState == RaceState::kPaused)
        return;
    // A new short text is added every half second while the player goes the wrong way. It does not
    // stay and fades within a quarter of a second, so the message blinks. The message list deletes
    // it when it is done.
    CUberText* text =
        CUberText::CUberTextInRow(Translate("MSG: WRONG_WAY"), UberTextEffect::kNone, UberTextEffect::kFade, Fonts().font32);
    text->SetColour(1.0f, 1.0f, 1.0f, 1.0f);
    text->SetStayTime(0.0f);
    text->SetDisappearTime(0.25f);
    AddMessage(text);
    wrongWayTimer = 0.0f;
}

void CMainGameInterface::DrawHealing()
{
    if (!player || !player->healing || !panelOn)
        return;
    // The text pulses between half and full red: p runs from 0.5 to 1, which makes the red byte
    // 128 to 255.
    const float p = (std::sin(10.0f * float(OvTimer::Get().Seconds())) + 1.0f) * 0.25f + 0.5f;
    const uint32_t red = uint32_t(std::clamp(std::lround(p * 255.0f), 0L, 255L));
    // The colour is put together as ARGB: alpha 0xB2, the pulsing byte shifted into red, and no
    // green or blue.
    DrawHudText(Translate("MSG: HEALING"), Fonts().font20, 0.5f, 0.82f, 0xB2000000u | red << 16, CanvasText::kCentreX);
}

// ---- Markers, rings and crosshair -------------------------------------------------------------

void CMainGameInterface::DrawMarker(bool weapon, float& timer, const OvVector3& position)
{
    if (!lockingAtlas || !player)
        return;
    const OvVector3 D = position - player->GetWorldPosition();
    const float d = OvLength(D);
    const OvVector3 forward = player->ForwardAxis();
    const float forwardLength = OvLength(forward);
    // The cosine of the angle between the craft's forward axis and the target. The limit of 0.5
    // below hides what lies more than 60 degrees off the axis. A target at distance 0, or an axis
    // without length, counts as straight ahead.
    const float cosine = d > 0.0f && forwardLength > 0.0f ? OvDot(D, forward) / (d * forwardLength) : 1.0f;
    bool hidden = cosine < 0.5f || d > 600.0f;
    if (!hidden && d > 0.0f)
    {
        // The sight test is made only for targets that pass the angle and distance limits. It
        // needs a direction of length 1, hence the guard against distance 0. Without the function
        // in links and without physics, nothing blocks the view.
        const OvVector3 direction = D * (1.0f / d);
        hidden = links.sightBlocked ? links.sightBlocked(player->GetWorldPosition(), direction, d)
                                    : OvPhysics::IsInitialised() &&
                                          OvPhysics::RaycastAny(player->GetWorldPosition(), direction,
                                                                OvPhysics::kStaticShapes, 7, d);
    }
    float fx = 0.0f, fy = 0.0f;
    if (hidden || !Project(position, fx, fy))
    {
        // Starting over at 0 makes the brackets fly in again when the target comes back into view.
        timer = 0.0f;
        return;
    }
    // The timer runs at double speed, so f reaches 1 after half a second. It is not capped itself
    // because the sine below goes on using it for the brackets' slow movement.
    timer += 2.0f * Frame();
    const float f = std::min(timer, 1.0f);
    const float W = float(screenWidth), H = float(screenHeight);
    // Scaled separately by width and height, unlike the panel, so the brackets stretch with the
    // screen.
    const int32_t cw = int32_t(W / 1024.0f * 16.0f), ch = int32_t(H / 768.0f * 31.0f);
    const float c = weapon ? 832.0f : 768.0f;
    const float breathe = std::sin(4.0f * timer) * 0.01f;
    const int32_t y = int32_t(H * (fy - (float(ch) / H) * 0.5f));
    // The brackets come in from the two screen edges and meet around the target. Halfway, with fx
    // at 0.6, the left one is centred on 0.3 and the right one on 0.8; at f = 1 both are at 0.6.
    // The offset of 0.03 then keeps them apart, and `breathe` moves them in opposite directions.
    const int32_t leftX = int32_t(W * (fx * f - (float(cw) / W) * 0.5f - 0.03f - breathe));
    const int32_t rightX = int32_t(W * ((1.0f - f) * (1.0f - fx) + fx - (float(cw) / W) * 0.5f + breathe + 0.03f));
    CHudCanvas& canvas = Canvas();
    canvas.DrawImage(leftX, y, cw, ch, c, 0, c + 16, 31, WhiteAlpha(f), lockingAtlas, OvCanvasBlendNormal);
    canvas.DrawImage(rightX, y, cw, ch, c + 32, 0, c + 48, 31, WhiteAlpha(f), lockingAtlas, OvCanvasBlendNormal);
}

void CMainGameInterface::DrawPickupMarkers()
{
    if (!links.forEachPickup)
        return;
    // The timer is passed by reference, so each pickup has its own animation. For an inactive
    // pickup or a coin DrawMarker is not called and the timer keeps its value.
    links.forEachPickup([this](const OvVector3& position, int32_t type, bool active, float& timer) {
        if (active && !CPickupFactory::IsCoin(type))
            DrawMarker(false, timer, position);
    });
}

void CMainGameInterface::DrawWeaponMarkers()
{
    if (!links.forEachLiveWeapon || !setup)
        return;
    for (int32_t i = 0; i < kParticipantCount; ++i)
    {
        const CRaceParticipant* participant = setup->GetParticipant(i);
        // Asks just for a craft and not whether the participant is active. The player's own
        // weapons are included.
        if (!participant || !participant->craft)
            continue;
        links.forEachLiveWeapon(*participant->craft, [this](const OvVector3& position, int32_t id, float& timer) {
            if (id != kStealthMineId)
                DrawMarker(true, timer, position);
        });
    }
}

void CMainGameInterface::DrawLockingRings()
{
    if (!player || !player->lockTarget || !lockingAtlas)
        return;
    float fx = 0.0f, fy = 0.0f;
    if (!Project(player->lockTarget->GetWorldPosition(), fx, fy))
        return;
    const HudSettings& settings = Settings();
    // Negative until the lock is complete, then positive. The rotation is this time multiplied by
    // a speed, so it passes through 0 at the moment the speed changes and the rings do not jump.
    const float e = player->lockTime - player->lockDuration;
    const float r = e * (e < 0.0f ? settings.lockingRotationSpeed : settings.lockedRotationSpeed);
    const float W = float(screenWidth), H = float(screenHeight);
    static const int32_t cells[3] = {1, 0, 2};
    for (int32_t i = 0; i < 3; ++i)
    {
        // The rings appear one after the other, at a progress of 0, one third and two thirds.
        if (player->lockProgress < float(i) / 3.0f)
            continue;
        // A ring becomes clearer and smaller while t goes from 0 to 1, with its size falling from
        // 852 to 84 pixels. At a progress of 0.5 the first ring has t = 0.75 and 276 pixels, and
        // the second t = 0.25 and 660.
        const float t = std::min((player->lockProgress - float(i) / 3.0f) * 1.5f, 1.0f);
        const float z = float(int32_t((1.0f - 3.0f * t + 2.33f) * 256.0f));
        // With positive speeds, the first and third ring turn against the second while the lock
        // builds up; once it is complete all three turn the same way.
        const float angle = (i == 0 || i == 2) && r < 0.0f ? -r : r;
        const float left = 256.0f * float(cells[i]);
        Canvas().DrawRotatedImage(float(int32_t(W * (fx - (z / W) * 0.5f))), float(int32_t(H * (fy - (z / H) * 0.5f))), z,
                                  z, angle, left, 0, left + 256, 256, WhiteAlpha(t * 0.8f), lockingAtlas,
                                  OvCanvasBlendNormal);
    }
}

bool CMainGameInterface::ShowsReverseCamera() const
{
    // The cast gives null for no camera and for a camera of another class, and both mean false.
    // The comparison is by address, so the chase camera must point at the shared description
    // itself and not at a copy.
    const auto* chase = dynamic_cast<const CGameCamera*>(camera);
    return chase && chase->currentDescription == &CameraDescriptions().reverse;
}

void CMainGameInterface::DrawCrosshair()
{
    if (!player || !setup || !setup->weapons || player->finished)
        return;
    // Without the function in links the crosshair counts as enabled.
    if (links.crosshairEnabled && !links.crosshairEnabled())
        return;
    if (ShowsReverseCamera())
        return;
    float fx = 0.5f, fy = 0.5f;
    uint32_t colour = kWhite;
    const int32_t primary = player->pickedWeaponId[0] != 0 ? player->pickedWeaponId[0] : player->shipWeaponId[0];
    // Just these primary weapons make the crosshair look for a target. When one is found and can
    // be projected, the crosshair moves onto it and turns red; otherwise it stays white in the
    // middle of the screen.
    if ((primary == 1 || primary == 2 || primary == 4 || primary == 8) && links.findTargetInCone)
    {
        const HudSettings& settings = Settings();
        if (CTuber* target = links.findTargetInCone(*player, settings.boltLockDistance, settings.boltLockMinDot))
        {
            float tx = 0.0f, ty = 0.0f;
            if (Project(target->GetWorldPosition(), tx, ty))
            {
                fx = tx, fy = ty;
                colour = 0xFFFF0000u;
            }
        }
    }
    if (!lockingAtlas)
        return;
    const float W = float(screenWidth), H = float(screenHeight);
    // One size, taken from the width, serves both directions, so the crosshair stays square.
    const int32_t c = int32_t(W / 1024.0f * 32.0f);
    Canvas().DrawRotatedImage(float(int32_t(W * fx) - c / 2), float(int32_t(H * fy) - c / 2), float(c), float(c),
                              Settings().crosshairRotationSpeed * Total(), 896, 0, 928, 32, colour, lockingAtlas,
                              OvCanvasBlendNormal);
}

// ---- Free functions ---------------------------------------------------------------------------

void DrawHudText(const OvString& text, OvFont* font, float x, float y, uint32_t colour, int32_t flags)
{
    // Asks the canvas for the size instead of using the HUD's fields, because the race services
    // also call this function directly. x and y are fractions: 0.5 on a screen 1024 pixels wide
    // gives pixel 512.
    CHudCanvas& canvas = GetHudCanvas();
    int32_t width = 0, height = 0;
    canvas.GetScreenSize(width, height);
    canvas.DrawText(font, text, int32_t(float(width) * x), int32_t(float(height) * y), colour, flags, 1.0f, true);
}

void PlayHeadLightSound()
{
    // Goes straight to the engine, so a playOneShot function in links does not see this sound.
    OvSound sound(OvString("Sounds.Tuber.HeadLight"), true);
    sound.Play(false);
}
