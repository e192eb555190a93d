#pragma once

#include <cstdint>
#include <functional>

#include "Engine/foundation/OvList.h"
#include "Engine/foundation/OvMath.h"
#include "Engine/foundation/OvString.h"

class CMap;
class CPlayGamePhase;
class CRaceSetup;
class CTuber;
class CUberText;
class OvCamera;
class OvFont;
class OvSound;
class OvTexture;

// The HUD's layout: the "UI.Hud.*" values, 0 for every key the configuration lacks.
struct HudLayout
{
    float leftnumx = 0, leftnumy = 0, lefttexx = 0, lefttexy = 0;
    float rightnumx = 0, rightnumy = 0, righttexx = 0, righttexy = 0;
    float ammox = 0, ammoy = 0, primx = 0, primy = 0, secx = 0, secy = 0;
    float lapx = 0, lapy = 0, clapx = 0, clapy = 0, tlapx = 0, tlapy = 0;
    float killsx = 0, killsy = 0, coinsx = 0, coinsy = 0, scorex = 0, scorey = 0;
    float lastlapx = 0, lastlapy = 0, lastlapnumx = 0, lastlapnumy = 0;
    float fastestlapx = 0, fastestlapy = 0, fastestlapnumx = 0, fastestlapnumy = 0;
    float racetimex = 0, racetimey = 0, racetimenumx = 0, racetimenumy = 0;
    // Speed, TurboSpeed, Turbo and Energy, in that order.
    struct Gauge
    {
        int32_t x = 0, y = 0, radius = 0, count = 0;
        float angle = 0, startAngle = 0;
    } gauges[4];
    float weaponX = 0, mineX = 0, buffbacky = 0, buffbackspready = 0;
    float leftFillPart = 0, rightFillPart = 0;

    const Gauge& Speed() const { return gauges[0]; }
    const Gauge& TurboSpeed() const { return gauges[1]; }
};

// What the HUD reads of subsystems that live outside the race (weapons and pickups, the
// profile's key bindings, the chase camera, the safety lock, sound and keys). An empty entry
// answers: no picture, no live weapons or pickups, crosshair on, lock off.
struct CHudLinks
{
    std::function<OvTexture*(int32_t weaponId)> weaponPicture;  // null for 0: an empty slot shows nothing
    std::function<float(int32_t weaponId)> fireRate;             // shots per second of a ship weapon
    std::function<bool()> safetyLockHolds;
    std::function<bool()> crosshairEnabled;
    // Active pickups of the map: position, type id, active flag and the pickup's marker timer.
    std::function<void(const std::function<void(const OvVector3&, int32_t, bool, float&)>&)> forEachPickup;
    // A craft's live weapons: position, weapon id and the weapon's marker timer.
    std::function<void(CTuber&, const std::function<void(const OvVector3&, int32_t, float&)>&)> forEachLiveWeapon;
    // The nearest weapon locked on the craft: its position and owner; false when none.
    std::function<bool(CTuber&, OvVector3&, CTuber*&)> nearestIncomingWeapon;
    std::function<CTuber*(CTuber&, float distance, float minimumDot)> findTargetInCone;
    std::function<void()> drawPickupAnnouncements;
    // Defaults: a physics ray against static shapes of groups 7; a temporary OvSound; OvInput.
    std::function<bool(const OvVector3& origin, const OvVector3& direction, float distance)> sightBlocked;
    std::function<void(const OvString& name, const OvString& queued)> playOneShot;
    std::function<bool(int32_t key)> consumeKeyPress;
};

// The in-race head-up display: one static object that the race phase updates and draws every
// frame. It owns the message list of animated texts.
class CMainGameInterface
{
public:
    static CMainGameInterface& Get();

    CMainGameInterface() = default;
    // Empties the list's nodes; the texts were deleted by UnloadSounds at the last race's end.
    virtual ~CMainGameInterface();
    CMainGameInterface(const CMainGameInterface&) = delete;
    CMainGameInterface& operator=(const CMainGameInterface&) = delete;

    void LoadTextures();
    void LoadLayout();
    void LoadSounds();
    void UnloadSounds();
    // The race phase's start: weapon slots, corner pieces and statistics, and the message list on.
    void OnRaceStart();

    void Update();
    void Render();
    void SetTimeEndingLevel(float level) { timeEndingLevel = level; }
    // Takes ownership of the text.
    void AddMessage(CUberText* text);

    void DrawRacePanel(int32_t pass);
    void DrawStandings(int32_t pass);
    void UpdateWeaponPictures();
    uint32_t GetAmmoTextColour(bool primary);

    void UpdateHeartBeat();
    void PlayHitSound();
    void PlayDistantExplosion();
    void DrawBloodScreen();
    void DrawTranslocatorScreen();
    void DrawNameplates();
    void DrawLockIndicator();
    void DrawIncomingWarning();
    void ShowWrongWay();
    void DrawHealing();
    // Pickups use atlas column 768, weapons 832.
    void DrawMarker(bool weapon, float& timer, const OvVector3& position);
    void DrawPickupMarkers();
    void DrawWeaponMarkers();
    void DrawLockingRings();
    void DrawCrosshair();
    bool ShowsReverseCamera() const;

    // Screen fractions of a world position; false when it lies behind the camera.
    bool Project(const OvVector3& position, float& fx, float& fy) const;
    // The pixel x of a text anchor from the left or the right edge of the reference space.
    float AnchorFromLeft(float value) const;
    float AnchorFromRight(float value) const;

    static HudLayout& Layout();

    // The race it shows, set by the race phase before each Update and Render.
    CTuber* player = nullptr;
    CRaceSetup* setup = nullptr;
    CMap* map = nullptr;
    const OvCamera* camera = nullptr;
    int32_t raceState = 0;
    CHudLinks links;

    uint8_t soundsLoaded = 0;
    float warningSoundTimer = 0.0f;
    float lockSoundTimer = 0.0f;
    float wrongWayTimer = 0.0f;
    float bloodScreenTimer = 0.0f;
    float standingsTimer = 0.0f;
    uint8_t standingsAnimating = 0;
    float timeEndingLevel = 0.0f;
    float timeEndingTickTimer = 0.0f;
    OvSound* heartBeatSound = nullptr;
    OvSound* hitSound = nullptr;
    OvSound* immortalHitSound = nullptr;
    OvSound* timeEndingSound = nullptr;
    float s = 1.0f;
    float sx = 1.0f;
    float sy = 1.0f;
    int32_t screenWidth = 1024;
    int32_t screenHeight = 768;
    OvTexture* hudAtlas = nullptr;
    OvTexture* lockingAtlas = nullptr;
    OvTexture* bloodScreen = nullptr;
    OvTexture* translocatorScreens[3] = {};
    float weaponX = 0.0f;
    float mineX = 0.0f;
    uint8_t panelOn = 1;        // F1
    uint8_t weaponSlotsOn = 0;  // F2
    uint8_t statisticsOn = 0;   // F3
    int32_t namePlateMode = 1;  // F4: bit 0 health bars, bit 1 names
    uint8_t lockingRingsOn = 1; // F5
    uint8_t messagesOn = 0;     // F6
    uint8_t standingsOn = 1;    // F7
    uint8_t distantExplosionPending = 0;
    OvTexture* weaponPicture = nullptr;
    int32_t weaponPictureId = 0;
    OvTexture* minePicture = nullptr;
    int32_t minePictureId = 0;
    OvList<CUberText*> messages;

    // The lock indicator's own state, kept from race to race.
    OvString lockText;
    float lockBlinkTimer = 0.0f;

private:
    void UpdateMessages();
    void UpdateTimeEndingTick();
    void ReadSwitches();
    void DrawSlots();
    void DrawGauge(const HudLayout::Gauge& gauge, float lit, bool turbo);
    void DrawAbilityIcons();
    void DrawPanelTexts();
    OvTexture* FetchPicture(int32_t id);
    void PlayOneShot(const OvString& name, const OvString& queued = OvString());
    int32_t PlaceCount(int32_t place) const;
};

// A shadowed text at the screen fractions (x, y), truncated to pixels, at scale 1.
void DrawHudText(const OvString& text, OvFont* font, float x, float y, uint32_t colour, int32_t flags);
// The one-shot sound of a craft's head lights.
void PlayHeadLightSound();
// Hooks the HUD into the race phase (start, update, draw, end) and installs its text services.
void InstallHud(CPlayGamePhase& race);
// The HUD's fonts, textures and layout, once for the program (later calls do nothing).
void LoadHudResources();
