/*
 * Drives the program from its opening movies or pictures through the loading screen to the menus.
 * CIntroPhase steps through a comma list, playing each movie through the shared IntroMovie or
 * fading each picture in and out, and marks the application window dead when the list runs out.
 * CLoadMenuPhase is a small state machine: it fades in a splash, loads the catalogues, models,
 * effects and sounds in one blocking step, fades the splash out and queues the menu phases. The
 * same phase also serves as the way back from a race and as a direct way into one. Hooks let other
 * code replace or add services, and an unset hook has a default or is skipped.
 */
#include "game/frontend/CStartPhases.h"

#include <chrono>
#include <string>
#include <vector>

#include "Engine/foundation/OvAppWindow.h"
#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvEngine.h"
#include "Engine/foundation/OvEngineUtilities.h"
#include "Engine/foundation/OvInput.h"
#include "Engine/foundation/OvLocalization.h"
#include "Engine/foundation/OvUnmanagedSound.h"
#include "Engine/render/OvCanvas.h"
#include "Engine/render/OvModel.h"
#include "Engine/render/OvModelManager.h"
#include "Engine/render/OvMovieTextureRenderer.h"
#include "Engine/render/OvShader.h"
#include "Engine/ui/OvUIHost.h"
#include "Engine/ui/OvUIMain.h"
#include "Engine/ui/OvUIPicture.h"
#include "Engine/ui/OvUIText.h"
#include "Engine/world/OvNewParticleSystem.h"
#include "game/frontend/AIProfileCatalogue.h"
#include "game/frontend/CClassicCreditsPhase.h"
#include "game/frontend/COptionsInputPhase.h"
#include "game/frontend/CCampaignPhases.h"
#include "game/frontend/CEncyclopediaPhase.h"
#include "game/frontend/CHighscorePhase.h"
#include "game/frontend/CInstantRacePhase.h"
#include "game/frontend/CLoadMapPhase.h"
#include "game/frontend/CMainMenuPhase.h"
#include "game/frontend/CMenuPhase.h"
#include "game/frontend/COptionsPhase.h"
#include "game/frontend/COptionsVideoPhase.h"
#include "game/frontend/COptionsSettings.h"
#include "game/frontend/CProfile.h"
#include "game/frontend/CProfilePages.h"
#include "game/frontend/CSingleRacePhase.h"
#include "game/frontend/KeySequenceDetector.h"
#include "game/frontend/CTournamentManager.h"
#include "game/frontend/MapCatalogue.h"
#include "game/race/CGameCamera.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CTuber.h"
#include "game/race/CUberText.h"
#include "game/race/RaceLinks.h"
#include "game/race/ShipCatalogue.h"

namespace
{
constexpr int32_t kKeyEscape = 1;
constexpr int32_t kKeySpace = 57;
constexpr int32_t kStandInLaps = 3;
constexpr int32_t kAlignBottom = 8;
const OvString kRoot("Root");
const OvString kIntroPicture("Intro_Picture");
const OvString kLoadBackground("LoadMenu_Background");
const OvString kSplash("LoadMenu_SplashScreen");
const OvString kLegalText("LoadMenu_LegalText");

void StartRace()
{
    // The race of the set-up again (a restart), else the stand-in track.
    const OvString map = gRaceSetup.mapName.IsEmpty() ? OvString("TestTube") : OvString(gRaceSetup.mapName);
    // The name is held in a local because PrepareRace resets gRaceSetup, where it may have come
    // from, before it stores the name again. When PrepareRace fails, no phase is requested.
    if (CLoadMenuPhase::PrepareRace(map))
        OvPhaseManager::Get().Request(&CLoadMapPhase::Get(), PhaseRequestSwitch);
}

void EndMainLoop()
{
    if (OvAppWindow* window = OvEngine::Get().window)
        window->MarkDead();
}

// Chooses between the movie list and the picture list, with movies as the default when no hook is
// set. Update and Render ask anew on each call, so the answer has to stay the same while an item
// is on view.
bool MoviesOn()
{
    const CMenuHooks& hooks = GetMenuHooks();
    return hooks.playMovies ? hooks.playMovies() : true;
}

// With no hook the game counts as being in front, so the intro cannot stall waiting for an answer
// nobody gives.
bool IsForeground()
{
    const CStartHooks& hooks = GetStartHooks();
    return hooks.isForeground ? hooks.isForeground() : true;
}

// Fully faded in: the visibility fade is done, or the drawn alpha stands at the colour's own.
// The colour's own alpha may be below 1, so the drawn alpha alone cannot be compared with 1.
bool FullyShown(const OvUIComponent& widget)
{
    // With a base alpha of 0.5 a drawn alpha above 0.4995 counts as shown. With a base alpha of 0
    // the second test fails for a drawn alpha of 0, so only the finished fade can answer.
    return widget.visibilityFade >= 1.0f || widget.drawColor.a > 0.999f * widget.baseColor.a;
}

// The game's player: the movie texture renderer drawn on the 2-D canvas.
class RendererPlayer final : public IntroMoviePlayer
{
public:
    bool Open(const OvString& path) override { return renderer.Open(path, true, true); }
    void Play() override { renderer.Play(false); }
    bool GetVideoSize(int32_t& width, int32_t& height) const override
    {
        return renderer.GetVideoSize(width, height);
    }
    void Update() override { renderer.Update(); }
    bool IsPlaying() const override { return renderer.IsPlaying(); }
    void Draw(int32_t x, int32_t y, int32_t width, int32_t height) override
    {
        const platform::gpu::TextureHandle frame = renderer.GetTexture();
        // A default handle means there is no frame to show yet; the black quad from
        // CIntroPhase::Render then stays visible.
        if (frame != platform::gpu::TextureHandle{})
            OvGetUIHost().DrawVideoFrame(x, y, width, height, 0.0f, 0.0f, 1.0f, 1.0f, 0xFFFFFFFFu, frame, 1);
    }

private:
    OvMovieTextureRenderer renderer;
};

std::unique_ptr<IntroMoviePlayer> MakeRendererPlayer() { return std::make_unique<RendererPlayer>(); }
// Called by IntroMovie::Open for each new player. SetPlayerMaker turns null into the default
// maker, so this pointer can be called without a check.
IntroMovie::PlayerMaker playerMaker = &MakeRendererPlayer;

// Read, not consumed: the UI and later phases see the same events.
bool SkipPressed()
{
    const OvInput& input = OvInput::Get();
    return input.keyboardEvent[kKeyEscape] || input.keyboardEvent[kKeySpace] || input.mouseEvent[0] ||
           input.joystickEvent[0];
}
}  // namespace

// Fits the movie into the screen at its own aspect ratio, centred, with the uncovered bars left to
// the caller. A 1920x800 movie on a 1280x1024 screen has aspect 2.4 against 1.25, so the height
// becomes 533 and y becomes 245. A 640x480 movie on 1920x1080 is narrower than the screen, so the
// width becomes 1440 and x becomes 240.
IntroRect ComputeMovieRect(int32_t movieWidth, int32_t movieHeight, int32_t screenWidth, int32_t screenHeight)
{
    IntroRect rect{0, 0, screenWidth, screenHeight};
    // A size below 1 gives the whole screen, which also keeps the divisions below away from zero.
    if (movieWidth < 1 || movieHeight < 1 || screenWidth < 1 || screenHeight < 1)
        return rect;
    const float movieAspect = static_cast<float>(movieWidth) / static_cast<float>(movieHeight);
    const float screenAspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    if (movieAspect > screenAspect)
    {
        rect.height = static_cast<int32_t>(static_cast<float>(screenWidth) / movieAspect);
        rect.y = (screenHeight - rect.height) / 2;
    }
    else if (movieAspect < screenAspect)
    {
        rect.width = static_cast<int32_t>(static_cast<float>(screenHeight) * movieAspect);
        rect.x = (screenWidth - rect.width) / 2;
    }
    return rect;
}

// ---- IntroMovie -----------------------------------------------------------------------------

IntroMovie& IntroMovie::Get()
{
    static IntroMovie movie;
    return movie;
}

// Returns the maker that was in use, so a caller can put it back later. A player that is already
// open is unaffected; the change shows at the next Open that creates one.
IntroMovie::PlayerMaker IntroMovie::SetPlayerMaker(PlayerMaker maker)
{
    PlayerMaker before = playerMaker;
    playerMaker = maker ? maker : &MakeRendererPlayer;
    return before;
}

// An open movie stays as it is and the new path is ignored, so Close has to come before the next
// item can be opened.
bool IntroMovie::Open(const OvString& path)
{
    if (opened)
        return true;
    player = playerMaker();
    if (!player || !player->Open(path))
    {
        OvDebugTrace("IntroMovie: cannot open %s, skipped\n", path.Text());
        // The failed player is dropped and opened stays 0, so Update, Draw and Close do nothing
        // until a later Open succeeds.
        player.reset();
        return false;
    }
    opened = 1;
    return true;
}

bool IntroMovie::Start(const OvString& path)
{
    // Cleared first so that every failure below leaves it at 0. CIntroPhase::Update reads that as
    // a finished movie and moves on, which is why NextItem can ignore the result of Start.
    playing = 0;
    if (!Open(path))
        return false;
    player->Play();
    int32_t width = 0, height = 0;
    // The player stays open on this path; the Close that CIntroPhase::Update makes for a movie
    // that is not playing releases it.
    if (!player->GetVideoSize(width, height) || width < 1 || height < 1)
    {
        OvDebugTrace("IntroMovie: %s has no picture size, skipped\n", path.Text());
        return false;
    }
    int32_t screenWidth = 0, screenHeight = 0;
    OvGetUIHost().GetBackBufferSize(screenWidth, screenHeight);
    // Worked out once per movie from the back buffer size at this moment; Draw reuses it for each
    // frame.
    destination = ComputeMovieRect(width, height, screenWidth, screenHeight);
    playing = 1;
    return true;
}

void IntroMovie::Update()
{
    if (!opened || !player)
        return;
    player->Update();
    playing = player->IsPlaying() ? 1 : 0;
}

void IntroMovie::Draw()
{
    if (opened && player)
        player->Draw(destination.x, destination.y, destination.width, destination.height);
}

// May be called repeatedly: CIntroPhase::Update calls it on each pass while it waits for the
// window to come to the front, and after the first call it has no effect.
void IntroMovie::Close()
{
    if (!opened)
        return;
    playing = 0;
    opened = 0;
    player.reset();
}

// ---- CIntroPhase ----------------------------------------------------------------------------

CIntroPhase& CIntroPhase::Get()
{
    static CIntroPhase phase;
    return phase;
}

void CIntroPhase::Start()
{
    // Zero means that no item has been opened yet; the first Update then calls NextItem.
    itemIndex = 0;
    OvUIMain::Get().arrowVisible = 0;
}

// itemIndex holds the progress: 0 before the first item, n while item n - 1 is on view, and -1
// once the list is used up. At most one item is started per call, and the result is true on every
// path.
bool CIntroPhase::Update()
{
    if (itemIndex < 0)
        return true;
    const bool movies = MoviesOn();
    OvUIMain& ui = OvUIMain::Get();
    IntroMovie& movie = IntroMovie::Get();
    OvUIComponent* picture = nullptr;
    if (movies)
        movie.Update();
    else
        picture = ui.FindComponent(kIntroPicture);

    // In picture mode a picture that can no longer be found has finished its fade-out, so the next
    // one is due.
    if (itemIndex == 0 || (!movies && !picture))
    {
        NextItem(movies);
        return true;
    }
    // Covers both a movie that has run to its end and one that failed to start.
    if (movies && !movie.playing)
    {
        movie.Close();
        // The next movie waits until the player is back in the game.
        if (IsForeground())
            NextItem(movies);
        return true;
    }
    // A skip ends only the current item, not the whole intro. The current movie or picture has to
    // go first, since Open would keep an open movie and the next picture is created under the same
    // name.
    if (SkipPressed())
    {
        if (movies)
            movie.Close();
        else
            ui.DestroyNow(picture);
        NextItem(movies);
        return true;
    }
    // The direction test leaves a picture that is already closing alone; otherwise the fade-out
    // would be requested again on later frames.
    if (!movies && picture->visibilityFadeDirection >= 0 && FullyShown(*picture))
    {
        static const float* fadeOut = OvConfig::GetFloat("game.Intro.FadeOutSpeed", 0.5f);
        picture->SetFadeSpeed(*fadeOut);
        ui.CloseWithFade(kIntroPicture, false);
    }
    return true;
}

// Opens the list entry at itemIndex and advances the index. For the list "a,b", indices 0 and 1
// give a and b, and index 2 gives an empty field, which ends the intro. An empty field between two
// commas ends it in the same way, so entries after it are not reached.
void CIntroPhase::NextItem(bool movies)
{
    static const OvString* movieList = OvConfig::GetString("game.Intro.Movies", "");
    static const OvString* imageList = OvConfig::GetString("game.Intro.Images", "");
    const OvString name = (movies ? *movieList : *imageList).Field(',', itemIndex);
    if (name.IsEmpty())
    {
        EndMainLoop();
        // With -1 later updates return at once, so the end is signalled once, and Render draws no
        // movie.
        itemIndex = -1;
        return;
    }
    if (movies)
    {
        IntroMovie::Get().Start(OvString("Movies/").Concat(name).ConcatText(".seq"));
    }
    else
    {
        static const float* fadeIn = OvConfig::GetFloat("game.Intro.FadeInSpeed", 0.5f);
        OvUIHost& host = OvGetUIHost();
        // A missing picture fades the default texture in and out.
        OvTexture* texture = host.GetTexture(OvString("Ingame.Misc.").Concat(name));
        host.SetFullDetail(texture);
        OvUIMain& ui = OvUIMain::Get();
        OvUIPicture* picture = ui.CreatePictureFromConfig(kIntroPicture, kRoot);
        picture->texture = texture;
        // Hidden first, so that the picture comes in through the fade requested below.
        picture->visible = 0;
        picture->SetFadeSpeed(*fadeIn);
        ui.ShowWithFade(kIntroPicture, false);
    }
    // Advances even when the item could not be opened, so a bad entry is passed over and not tried
    // again forever.
    ++itemIndex;
}

void CIntroPhase::Render()
{
    OvUIHost& host = OvGetUIHost();
    int32_t width = 0, height = 0;
    host.GetBackBufferSize(width, height);
    host.FlushAll();
    // Black over the whole back buffer supplies the bars around a movie that does not fill the
    // screen. The flushes on both sides keep this quad in order with what was queued before it and
    // with the movie frame drawn after it.
    host.DrawQuad(0, 0, width, height, 0xFF000000u, nullptr, 1);
    host.FlushAll();
    if (itemIndex >= 1 && MoviesOn())
        IntroMovie::Get().Draw();
}

// ---- Loading ----------------------------------------------------------------------------------

CStartHooks& GetStartHooks()
{
    static CStartHooks hooks;
    return hooks;
}

// The order matters: sharedWeaponModels uses the same indices, and kFrontFieldGenerator expects
// its model at index 5. Inserting a name before that entry means changing the constant too.
const char* const kSharedWeaponModels[kSharedWeaponModelCount] = {
    "Weapons.Models.StandardLaser",       "Weapons.Models.DoubleBolt",   "Weapons.Models.QuantumPrefire",
    "Weapons.Models.QuantumBolt",         "Weapons.Models.SlowingRocket", "Weapons.Models.FrontFieldGenerator",
    "Weapons.Models.MiniGunAmmo",         "Weapons.Models.NuclearWarhead", "Weapons.Models.ContactMine",
    "Weapons.Models.SingularityMine",     "Weapons.Models.HomingMine",   "Weapons.Models.ProximityMine",
    "Weapons.Models.ForceFieldMine",      "Weapons.Models.ForceFieldMineField", "Weapons.Models.MotionMine",
    "Weapons.Models.StealthMine",         "Weapons.Models.NukeMine",     "Weapons.Models.ElectricMine",
    "Weapons.Models.EMPMine",
};

namespace
{
// An entry is null until LoadIngameAssets has loaded its model, and stays null when the model is
// missing.
OvModel* sharedWeaponModels[kSharedWeaponModelCount] = {};
constexpr int32_t kFrontFieldGenerator = 5;

// Returns null only when the resource does not exist. A resource that exists but fails to load
// still gives a system with default values, so users of a template need a null check but not a
// load check.
OvNewParticleSystem* LoadTemplate(OvVirtualFileSystem& fileSystem, const char* name)
{
    const OvString resource(name);
    if (!fileSystem.Exists(resource, ResourceType::Particles))
    {
        OvDebugTrace("LoadIngameAssets: no particle system %s\n", name);
        return nullptr;
    }
    auto* system = new OvNewParticleSystem;
    if (!system->Load(fileSystem, resource))
        OvDebugTrace("LoadIngameAssets: particle system %s kept its defaults\n", name);
    return system;
}

bool HasLight(OvVirtualFileSystem& fileSystem, const char* name)
{
    return fileSystem.Exists(OvString(name), ResourceType::Light);
}

void LoadEffectTemplates(OvVirtualFileSystem& fileSystem)
{
    WeaponEffectTemplates& t = GetWeaponEffectTemplates();
    if (t.homingMissileTrail || t.quantumPrefire)
        return;  // loaded once for the program
    t.homingMissileTrail = LoadTemplate(fileSystem, "Assets.Weapons.HomingMissile1");
    t.homingMissileLight = HasLight(fileSystem, "Assets.Weapons.HomingMissile") ? 1 : 0;
    // The swarmer borrows the homing missile's light when it has none of its own. The chosen name
    // is then checked again, so the flag is 0 when neither light exists.
    t.swarmerLightName = OvString(HasLight(fileSystem, "Assets.Weapons.Swarmer") ? "Assets.Weapons.Swarmer"
                                                                                : "Assets.Weapons.HomingMissile");
    t.swarmerLight = HasLight(fileSystem, t.swarmerLightName.Text()) ? 1 : 0;
    t.quantumPrefire = LoadTemplate(fileSystem, "Assets.Weapons.QuantumPrefire");
    t.quantumBolt[0] = LoadTemplate(fileSystem, "Assets.Weapons.QuantumBolt1");
    t.quantumBolt[1] = LoadTemplate(fileSystem, "Assets.Weapons.QuantumBolt2");
    t.slowingRocket = LoadTemplate(fileSystem, "Assets.Weapons.SlowingRocket");
    t.translocatorAura = LoadTemplate(fileSystem, "Assets.Weapons.TranslocatorAura1");
    t.singularityMine[0] = LoadTemplate(fileSystem, "Assets.Weapons.GravityMine1");
    t.singularityMine[1] = LoadTemplate(fileSystem, "Assets.Weapons.GravityMine2");
    t.singularityMine[2] = LoadTemplate(fileSystem, "Assets.Weapons.GravityMine3");
}

// The game-wide catalogues in the order they rely on each other: the AI profiles check their
// ships against the ship catalogue and take their display names from the localization table;
// the campaign checks its map and profile names against both catalogues.
OvString TranslateByLocalization(const OvString& key) { return OvLocalization::Instance().Translate(key); }

void LoadCatalogues()
{
    // A text table that is already filled is kept. It has to be ready before the catalogues load,
    // because they translate texts while reading.
    if (OvLocalization::Instance().TextCount() == 0)
        OvLocalization::Instance().Load();
    // Map titles and descriptions and ship names are translated as the catalogues read them.
    SetTextTranslator(&TranslateByLocalization);
    // A catalogue filled before may hold loaded models: it stays as it is.
    if (gShipCatalogue.Count() == 0)
        gShipCatalogue.Load();
    MapCatalogue& maps = MapCatalogue::Get();
    maps.Load();
    for (const OvString& name : maps.Names())
        OvDebugTrace("Map %s: world \"%s\"\n", name.Text(), maps.GetWorldName(name).Text());
    AIProfileCatalogue& catalogue = AIProfileCatalogue::Get();
    catalogue.Load();
    for (const auto& entry : catalogue.Profiles())
        OvDebugTrace("AI profile %s: level %d, ship %s\n", entry.key.Text(), entry.value.level, entry.value.ship.Text());
    // Without the campaign, the tournaments are not read and the stamp picture below is not
    // prepared either.
    if (!CMainMenuPhase::CampaignEnabled())
        return;
    CTournamentManager& campaign = CTournamentManager::Get();
    campaign.LoadCampaign();
    for (const TournamentRecord& record : campaign.tournaments)
        OvDebugTrace("Tournament %d \"%s\": unlock id %d, %d races, %d opponents\n", record.number, record.name.Text(),
                     record.unlockId, record.maps.Count(), record.opponents.Count());
    OvUIHost& host = OvGetUIHost();
    host.SetFullDetail(host.GetTexture(OvString("Ingame.Misc.Stamp")));
}

// The front end's own pages and services, wired once.
void InstallFrontEnd()
{
    InstallAIProfileFrontEnd();
    InstallKeySequenceDetector();
    InstallHighscorePage();
    InstallCreditsPage();
    InstallEncyclopediaPage();
    InstallSingleRacePage();
    InstallCampaignPages();
    // Only empty page slots are filled, so a page assigned earlier keeps its place. The leave
    // callback at the end is assigned regardless.
    CMainMenuPhase::Pages& pages = CMainMenuPhase::Get().pages;
    if (!pages.profiles)
        pages.profiles = &CChooseProfilePhase::Get();
    if (!pages.options)
        pages.options = &COptionsPhase::Get();
    if (!pages.instantRace)
        pages.instantRace = &CInstantRacePhase::Get();
    InstallVideoOptionsPage();
    COptionsPhase& options = COptionsPhase::Get();
    if (!options.pages.controls)
        options.pages.controls = &COptionsInputPhase::Get();
    COptionsInputPhase::leave = &OptionsPageBack;
}
}  // namespace

// Gives null both for a name outside the shared list and for a listed model that is not loaded, so
// a caller has to handle null in either case.
OvModel* GetSharedWeaponModel(const OvString& name)
{
    for (int32_t i = 0; i < kSharedWeaponModelCount; ++i)
        if (name == kSharedWeaponModels[i])
            return sharedWeaponModels[i];
    return nullptr;
}

WeaponEffectTemplates& GetWeaponEffectTemplates()
{
    static WeaponEffectTemplates templates;
    return templates;
}

// Can be called more than once: models already present are kept, while missing ones are tried
// again. Its keep-loaded bracket nests inside the one in LoadAllResources.
void LoadIngameAssets()
{
    BeginKeepLoaded();
    if (gShaderManager.loaded)
        gShaderManager.GetShader(OvString("Shaders.Default.Default"), false, true);
    const CStartHooks& hooks = GetStartHooks();
    if (hooks.loadCraftAssets)
        hooks.loadCraftAssets();
    if (OvVirtualFileSystem* fileSystem = GetFileSystem())
    {
        OvModelManager& models = OvModelManager::Instance();
        for (int32_t i = 0; i < kSharedWeaponModelCount; ++i)
        {
            // Pointers handed out by GetSharedWeaponModel may still be in use, so a loaded model
            // is not replaced.
            if (sharedWeaponModels[i])
                continue;
            const OvString name(kSharedWeaponModels[i]);
            // A missing model leaves its weapon without a shared copy; the owner falls back.
            sharedWeaponModels[i] = models.LoadModel(*fileSystem, name, 0);
            if (!sharedWeaponModels[i])
                OvDebugTrace("LoadIngameAssets: no model %s\n", name.Text());
            else if (i == kFrontFieldGenerator)
                sharedWeaponModels[i]->Update(1);
        }
        LoadEffectTemplates(*fileSystem);
    }
    else
        OvDebugTrace("LoadIngameAssets: no file system, no weapon models\n");
    EndKeepLoaded();
}

// Caches the Ogg sounds found in the subfolders of "Sounds" under dotted names: subfolder A with
// sound B becomes "Sounds.A.B". The hook, when set, takes the place of the built-in cache.
void LoadSoundBanks(OvVirtualFileSystem& fileSystem)
{
    const CStartHooks& hooks = GetStartHooks();
    const OvString folder("Sounds");
    OvStringList subfolders;
    fileSystem.ListSubfolders(subfolders, folder, ResourceType::Ogg);
    for (const OvString& subfolder : subfolders)
    {
        if (subfolder == "Music")  // streamed when played
            continue;
        OvStringList names;
        fileSystem.ListNames(names, folder, subfolder, ResourceType::Ogg);
        for (const OvString& name : names)
        {
            const OvString full = folder.ConcatText(".").Concat(subfolder).ConcatText(".").Concat(name);
            if (hooks.cacheSound)
                hooks.cacheSound(full);
            else
                OvSoundBuffer::GetCached(full);
        }
    }
}

// Runs to completion within one call. The catalogues come before the profile list and the
// front-end pages, and the menu background is built last, once the resources are loaded and the
// pages are wired.
void LoadAllResources()
{
    const CStartHooks& hooks = GetStartHooks();
    LoadHudFonts();
    BeginKeepLoaded();
    if (hooks.loadWeaponDescriptions)
        hooks.loadWeaponDescriptions();
    LoadCatalogues();
    ProfileList::Get().Load();
    LoadCameraDescriptions();
    if (hooks.loadHud)
        hooks.loadHud();
    LoadIngameAssets();
    if (OvVirtualFileSystem* fileSystem = GetFileSystem())
        LoadSoundBanks(*fileSystem);
    EndKeepLoaded();
    InstallFrontEnd();
    if (GetMenuHooks().playMusic)
        GetMenuHooks().playMusic(1);
    CMenuPhase::Get().CreateBackground();
}

// ---- CLoadMenuPhase -------------------------------------------------------------------------

CLoadMenuPhase& CLoadMenuPhase::Get()
{
    static CLoadMenuPhase phase;
    return phase;
}

void CLoadMenuPhase::Start()
{
    // A direct race start takes precedence over a return to the menus. Each flag is cleared as it
    // is used, so a later start of this phase takes the normal route unless the flag is set again.
    if (startRaceOnStart)
    {
        startRaceOnStart = false;
        StartRace();
        return;
    }
    if (returning)
    {
        returning = 0;
        OpenMenus();
        return;
    }
    state = 0;
    OvUIMain& ui = OvUIMain::Get();
    OvUIColorFrame* background = ui.CreateColorFrameFromConfig(kLoadBackground, kRoot);
    background->SetRect(0.0f, 0.0f, 1.0f, 1.0f);
    background->SetFullScreen(true);
    background->baseColor = {0.0f, 0.0f, 0.0f, 1.0f};

    static const float* fadeSpeed = OvConfig::GetFloat("UI.LegalText.FadeSpeed", 0.5f);
    OvUIPicture* splash = ui.CreatePictureFromConfig(kSplash, kRoot);
    splash->texture = OvGetUIHost().GetTexture(OvString("Ingame.Misc.Intro"));
    // Stays hidden until state 1 of Update requests the fade-in.
    splash->visible = 0;
    splash->SetFadeSpeed(*fadeSpeed);
    ui.CreateLabelFromConfig(kLegalText, OvLocalization::Instance().Translate(OvString("TEXT: LegalText")), kSplash,
                             kAlignBottom);
    ui.arrowVisible = 0;
}

// The splash is not destroyed here, because on the loading route Update opens the menus only after
// the fade-out has removed it. The arrow hidden by the intro and by Start becomes visible again.
void CLoadMenuPhase::End()
{
    OvUIMain& ui = OvUIMain::Get();
    ui.DestroyComponent(kLoadBackground);
    ui.DestroyComponent(kLegalText);
    ui.arrowVisible = 1;
}

// A break moves on to the next state, while a return stays in the current one. The order is 1 fade
// in, 2 wait until shown, 4 load, 6 fade out, 7 wait until gone and open the menus, 8 rest. States
// 0, 3 and 5 just let one update pass, so the fully shown splash gets an update of its own before
// the blocking load.
bool CLoadMenuPhase::Update()
{
    OvUIMain& ui = OvUIMain::Get();
    switch (state)
    {
    case 1: ui.ShowWithFade(kSplash, false); break;
    case 2:
    {
        const OvUIComponent* splash = ui.FindComponent(kSplash);
        // Without the splash there is nothing to wait for.
        if (splash && !(splash->visible && FullyShown(*splash)))
            return true;
        break;
    }
    case 4:
    {
        const auto begin = std::chrono::steady_clock::now();
        LoadAllResources();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
        OvDebugTrace("CLoadMenuPhase: game-wide resources loaded in %.2f s\n", took.count());
        break;
    }
    case 6: ui.CloseWithFade(kSplash, false); break;
    case 7:
        if (!ui.FindComponent(kSplash))
        {
            OpenMenus();
            state = 8;  // the requests are queued once
        }
        return true;
    case 8: return true;
    default: break;
    }
    ++state;
    return true;
}

// The switch is queued before the push, so that the chosen page ends up on top of the menu
// background. A current profile is selected before the main menu is requested.
void CLoadMenuPhase::OpenMenus()
{
    OvPhaseManager& phases = OvPhaseManager::Get();
    phases.Request(&CMenuPhase::Get(), PhaseRequestSwitch);
    // Without a current profile the player chooses or creates one first.
    ProfileList& profiles = ProfileList::Get();
    if (profiles.Current())
    {
        profiles.Select();
        phases.Request(&CMainMenuPhase::Get(), PhaseRequestPush);
    }
    else
        phases.Request(&CChooseProfilePhase::Get(), PhaseRequestPush);
}

// The flag is set before the request, so that Start goes straight to OpenMenus without a splash or
// a second load.
void CLoadMenuPhase::ReturnFromRace()
{
    Get().returning = 1;
    OvPhaseManager::Get().Request(&Get(), PhaseRequestSwitch);
}

// Fills gRaceSetup with one human and AI opponents for a standard race on the given map. It
// returns false when there are no ships, and in that case the set-up has not been touched.
bool CLoadMenuPhase::PrepareRace(const OvString& mapName)
{
    if (gShipCatalogue.Count() == 0)
        gShipCatalogue.Load();
    OvStringList& ships = gShipCatalogue.GetNames();
    if (ships.IsEmpty())
    {
        OvDebugTrace("race: no ships in the catalogue, no race\n");
        return false;
    }

    CRaceSetup& setup = gRaceSetup;
    setup.ResetWithPlayer();
    auto ship = ships.begin();
    setup.SetParticipant(0, ParticipantHuman, *ship, 1);
    for (int32_t slot = 1; slot < kParticipantCount; ++slot)
    {
        // Steps on before use, so the player has the first ship and slot 1 the second, wrapping at
        // the end. With three ships A, B and C, the six slots get A, B, C, A, B, C; with a single
        // ship everyone flies the same one.
        if (++ship == ships.end())
            ship = ships.begin();
        // Teams 2..6: each AI craft finds the start location of its own number.
        setup.SetParticipant(slot, ParticipantAIMedium, *ship, slot + 1);
    }
    setup.mapName = mapName;
    setup.lapCount = kStandInLaps;
    setup.raceType = RaceTypeStandard;
    setup.difficulty = 2;
    setup.weapons = 1;
    setup.dynamics = 1;
    // Comes after the loop, since the AI slots must be filled before names are given to them.
    setup.AssignAINames();
    return true;
}
