#pragma once

#include <cstdint>
#include <memory>

#include "Engine/foundation/OvPhaseManager.h"
#include "Engine/foundation/OvString.h"
#include "Engine/foundation/OvVirtualFileSystem.h"

class OvModel;
class OvNewParticleSystem;

// Where a movie of w x h pixels is drawn on a back buffer of W x H: letterboxed or pillarboxed at
// its own aspect ratio, centred; a movie of the screen's ratio fills it.
struct IntroRect
{
    int32_t x = 0, y = 0, width = 0, height = 0;
};
IntroRect ComputeMovieRect(int32_t movieWidth, int32_t movieHeight, int32_t screenWidth, int32_t screenHeight);

// What the intro needs of a movie player; the game's plays through the movie texture renderer.
class IntroMoviePlayer
{
public:
    virtual ~IntroMoviePlayer() = default;
    virtual bool Open(const OvString& path) = 0;
    virtual void Play() = 0;  // once, no looping
    virtual bool GetVideoSize(int32_t& width, int32_t& height) const = 0;
    virtual void Update() = 0;
    virtual bool IsPlaying() const = 0;
    // The newest finished frame drawn into that rectangle; nothing before the first frame.
    virtual void Draw(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
};

// The intro's movie: opened, started, updated and drawn letterboxed into the back buffer.
class IntroMovie
{
public:
    static IntroMovie& Get();

    // True when a movie is open already or the file opened.
    bool Open(const OvString& path);
    // Opens and starts the movie once; false when it cannot be opened or its size is unknown.
    bool Start(const OvString& path);
    void Update();
    void Draw();
    void Close();

    // Tests play through their own player; null restores the movie texture renderer.
    using PlayerMaker = std::unique_ptr<IntroMoviePlayer> (*)();
    static PlayerMaker SetPlayerMaker(PlayerMaker maker);

    uint8_t playing = 0;
    uint8_t opened = 0;
    IntroRect destination;
    std::unique_ptr<IntroMoviePlayer> player;
};

// The only phase of the first pass: the intro movies ("game.Intro.Movies") or, with movies off,
// the intro pictures ("game.Intro.Images"), one after another; Escape, Space or the first mouse or
// joystick button skips one. The exhausted list closes the window, which ends the pass.
class CIntroPhase final : public OvAbstractPhase
{
public:
    static CIntroPhase& Get();

    void Start() override;
    bool Update() override;
    void Render() override;

    // 0 before the first item, then the number of the next one; -1 after the last.
    int32_t itemIndex = 0;

private:
    void NextItem(bool movies);
};

// What the start-up needs of the game's shell and of the combat code, which lie above the front
// end. Set by the application; an unset hook is skipped.
struct CStartHooks
{
    bool (*isForeground)() = nullptr;               // the window has the input focus; unset: true
    void (*loadWeaponDescriptions)() = nullptr;     // the weapons' table
    void (*loadCraftAssets)() = nullptr;            // crafts, parts, pickups and explosions
    void (*loadHud)() = nullptr;                    // the HUD layout and textures, once
    void (*cacheSound)(const OvString&) = nullptr;  // unset: the sound buffer cache
};
CStartHooks& GetStartHooks();

// The first phase of the second pass: the splash picture with the legal text while every
// game-wide resource loads once, then the menu background with the main menu, or the profile
// chooser when no profile is current. Back from a race it opens the menus at once.
class CLoadMenuPhase final : public OvAbstractPhase
{
public:
    static CLoadMenuPhase& Get();

    void Start() override;
    void End() override;
    bool Update() override;

    // The menu background with the main menu (the current profile selected) or the chooser above.
    static void OpenMenus();
    // Back to the menus from a race: the switch to this phase, whose Start then opens them.
    static void ReturnFromRace();

    // Fills the race set-up for the stand-in race on that map. False, with a trace, without ships.
    static bool PrepareRace(const OvString& mapName);

    // The next Start hands over to the stand-in race instead of opening the menus (cleared then).
    bool startRaceOnStart = false;

    // 0 to 7: one step of the splash and loading per frame.
    int32_t state = 0;
    uint8_t returning = 0;
};

// The game-wide loading, once: fonts, catalogues, campaign, profiles, cameras, HUD, in-game
// assets and sounds, then the menu music and background.
void LoadAllResources();
// Models and effect templates the weapons copy, kept loaded for the whole program.
void LoadIngameAssets();
// Decodes every "ogg" of the "Sounds" subfolders except "Music" into the sound cache.
void LoadSoundBanks(OvVirtualFileSystem& fileSystem);

// The weapon classes' shared models in loading order and what was loaded (null when missing).
constexpr int32_t kSharedWeaponModelCount = 19;
extern const char* const kSharedWeaponModels[kSharedWeaponModelCount];
OvModel* GetSharedWeaponModel(const OvString& name);

// The effects the weapons copy when they launch; null when their resource is missing.
struct WeaponEffectTemplates
{
    OvNewParticleSystem* homingMissileTrail = nullptr;
    uint8_t homingMissileLight = 0;  // a "light" resource was there
    uint8_t swarmerLight = 0;
    OvString swarmerLightName;
    OvNewParticleSystem* quantumPrefire = nullptr;
    OvNewParticleSystem* quantumBolt[2] = {};
    OvNewParticleSystem* slowingRocket = nullptr;
    OvNewParticleSystem* translocatorAura = nullptr;
    OvNewParticleSystem* singularityMine[3] = {};
};
WeaponEffectTemplates& GetWeaponEffectTemplates();
