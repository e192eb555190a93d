/*
 * Runs the game as up to two passes of set-up, main loop and shut-down over the same process-wide
 * singletons. Initialize loads the options, opens the window, starts the engine with its
 * components and then requests the first phase; MainLoop ticks and renders the engine until the
 * window goes. The order inside set-up matters: the options object carries the pass's window
 * settings for a while and gets the player's values back before the video options are applied. The
 * free functions read the command line, fill the menu hooks and look after the cursor, volumes and
 * fonts.
 */
#include "game/app/CGameApplication.h"

#include <memory>

#include "Engine/foundation/OvAppWindow.h"
#include "Engine/foundation/OvAudioDevice.h"
#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvEngine.h"
#include "Engine/foundation/OvEngineUtilities.h"
#include "Engine/foundation/OvExeDirectory.h"
#include "Engine/foundation/OvInput.h"
#include "Engine/foundation/OvLocalization.h"
#include "Engine/foundation/OvPhaseManager.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/render/OvTexture.h"
#include "Engine/ui/OvUIMain.h"
#include "Engine/world/OvActor.h"
#include "Engine/world/OvWorldRendererHost.h"
#include "game/app/CGameContext.h"
#include "game/app/CGameWindow.h"
#include "game/app/CPhysicsComponent.h"
#include "game/app/CRenderDeviceComponent.h"
#include "game/app/GameIcon.h"
#include "game/combat/CCombatServices.h"
#include "game/combat/ExplosionDescriptions.h"
#include "game/combat/WeaponDescription.h"
#include "game/frontend/COptionsSettings.h"
#include "game/frontend/CMenuPhase.h"
#include "game/frontend/CStartPhases.h"
#include "game/race/CMainGameInterface.h"
#include "game/race/CPlayGamePhase.h"
#include "game/race/CRaceSetup.h"
#include "platform/crash/CrashReport.h"
#include "platform/system/System.h"
#include "platform/text/Text.h"

namespace
{
// Made in Initialize once the engine runs and reset in Shutdown before the engine goes down. It
// stays empty when set-up fails earlier, and resetting it is then a no-op.
std::unique_ptr<OvWorldRendererHost> gWorldRendererHost;

// Asks the component registered with the engine, so it can be used only once SetComponents has
// run; Initialize hands it to the window right after that.
bool RenderDeviceIsWindowed()
{
    return OvEngine::Get().Components().renderDevice->IsWindowed();
}

// The render callback while the device is created: only keep the cursor inside the window.
void ConfineCursorOnly()
{
    ClipCursorToWindow(true);
}

// Input polling feeds the UI's queue; the cursor is measured in back-buffer pixels.
OvInputHooks UIInputHooks()
{
    OvInputHooks hooks;
    // The hooks capture nothing and look the UI up when they fire, so they hold no pointer that
    // could go stale between the passes.
    hooks.queueKeyDown = [](int32_t key) { OvUIMain::Get().QueueKeyDown(key); };
    hooks.queueKeyUp = [](int32_t key) { OvUIMain::Get().QueueKeyUp(key); };
    hooks.queueMouseMove = [](int32_t x, int32_t y, int32_t wheel) { OvUIMain::Get().QueueMouseMove(x, y, wheel); };
    hooks.queueMouseButtonDown = [](int32_t button) { OvUIMain::Get().QueueMouseButtonDown(button); };
    hooks.queueMouseButtonUp = [](int32_t button) { OvUIMain::Get().QueueMouseButtonUp(button); };
    hooks.cursorPosition = [](int32_t& x, int32_t& y) { OvEngine::Get().GetCursorPosition(x, y); };
    return hooks;
}

// The video options become the device's render switches; the richer effects need pixel shader 3.0.
void ApplyVideoOptions(OvRenderDevice& device, const COptionsSettings& options)
{
    const bool ps30 = device.supportsPs30 != 0;
    // Quality 2 needs both the option and pixel shader 3.0. An option of 2 without that support
    // gives 1, and so does any other option value, 0 included.
    device.shaderQuality = options.effectQuality == 2 && ps30 ? 2 : 1;
    device.SetAmbientColor(0.0f, 0.0f, 0.0f, 0.0f);
    device.anisotropy = options.anisotropy;
    device.motionBlurMode = options.motionBlur;
    device.refraction = options.refraction;
    device.shadows = options.shadows;
    device.bloomMode = options.bloom;
    device.specular = options.specular;
    device.bump = options.bumping;
    device.filmGrain = options.filmGrain;
    // Forced off on the device only; the player's option keeps its value.
    device.depthOfField = ps30 ? options.depthOfField : 0;
}

// The device-lost callback: the cursor is let go while the screen is gone.
void ReleaseMouseCapture()
{
    ClipCursorToWindow(false);
}
}  // namespace

CGameApplication& CGameApplication::Get()
{
    // Built on the first call, which lets ParseCommandLine set windowedPlay before Run starts.
    static CGameApplication application;
    return application;
}

int CGameApplication::Run()
{
    for (int pass = 1; pass <= 2; ++pass)
    {
        // A failed set-up skips the loop but still goes through Shutdown, which therefore also
        // runs on a partly built pass. Without a quit request the second pass then starts all the
        // same.
        if (Initialize(pass))
            MainLoop(pass);
        Shutdown(pass);
        // Tested after Shutdown, so that a quit in the first pass still releases what that pass
        // made.
        if (OvAppWindow::QuitRequested())
            break;
    }
    return 0;
}

bool CGameApplication::Initialize(int pass)
{
    FillRandomTable();
    RegisterUserFonts(true);
    OvLocalization::Instance().Load();

    COptionsSettings& options = COptionsSettings::Get();
    options.Load();
    // Raised in the options object itself and, unlike the window settings below, not put back: a
    // loaded 0 stays 1.
    if (options.reflection < 1)
        options.reflection = 1;
    // The first pass's window and device settings reach only the engine, never the options.
    const int32_t width = options.width;
    const int32_t height = options.height;
    const uint8_t vsync = options.vsync;
    // The loaded mode is ignored. A normal second pass keeps 0 (full screen), the first pass gets
    // 1 and a second pass with "--windowed" gets 2.
    options.windowMode = 0;
    if (pass == 1)
    {
        options.windowMode = 1;
        options.vsync = 0;
    }
    else if (windowedPlay)
        options.windowMode = 2;

    CGameContext& context = CGameContext::Get();
    const bool windowed = options.windowMode != 0;
    OvAppWindow::RegisterIcon(kGameIconId, MakeGameIcon());
    // The flag made from pass and windowedPlay is false only for the framed development window.
    // The plain pass test is true only for the intro's window.
    if (!context.window->Create("Korvathane", "Korvathane", kGameIconId, options.width, options.height, true, windowed,
                                !(pass == 2 && windowedPlay), false, pass == 1, false))
        return false;

    OvRenderDevice& device = gRenderDevice;
    device.logosAllowed = 1;
    device.lostCallback = &ReleaseMouseCapture;
    device.resetCallback = &OnWindowActivated;
    device.renderFrameAtCreation = 1;
    device.clearEachFrame = 1;
    // The device is asked for a frame while it is being created, before any phase has been
    // requested. OnPostRender, which draws the phases, takes over at the end of set-up.
    device.renderCallback = &ConfineCursorOnly;

    // Filled while the options still hold the pass's overrides. Moved below the restore, it would
    // start the first pass with mode 0 and the player's vsync instead of 1 and 0.
    OvEngineSettings settings;
    settings.windowed = options.windowMode;
    settings.width = options.width;
    settings.height = options.height;
    settings.multisampleType = options.antialiasingType;
    settings.multisampleQuality = options.antialiasingQuality;
    settings.vsync = options.vsync;
    settings.reflectionQuality = options.reflection;
    // The configuration gives gravity as a magnitude and the sign is turned here: the default 9.81
    // becomes (0, -9.81, 0).
    settings.gravity = OvVector3{0.0f, -*OvConfig::GetFloat("game.Physics.Gravity", 9.81f), 0.0f};

    // The engine settings have their copies, so the player's size and vsync go back. The window
    // mode returns to 0, not to the value that was loaded.
    options.windowMode = 0;
    options.width = width;
    options.height = height;
    options.vsync = vsync;
    if (options.TextureDetailLevel() >= 0)
        gTextureManager.SetDetailLevel(options.TextureDetailLevel());

    // Applied second, so a quality of 0 to 2 replaces the detail level set just above; any other
    // value leaves that level alone.
    if (options.textureQuality >= 0 && options.textureQuality <= 2)
        gTextureManager.SetDetailLevel(options.textureQuality);

    OvTimer& timer = OvTimer::Get();
    timer.maxFrameTime = 0.1;
    timer.minFrameTime = 0.01;

    OvEngine& engine = OvEngine::Get();
    OvEngineComponents components;
    components.renderDevice = &CRenderDeviceComponent::Get();
    components.physics = &CPhysicsComponent::Get();
    components.ui = &OvUIMain::Get();
    engine.SetComponents(components);
    OvAppWindow::SetDisplayChangeMaximises(&RenderDeviceIsWindowed);
    OvInput::Get().SetHooks(UIInputHooks());
    if (!engine.Init(settings, context.window, ""))
    {
        // The window goes and the cursor comes back first, so that the message can be seen and
        // clicked. Run does the cleaning up through Shutdown.
        context.window->Hide();
        platform::system::ShowCursor(true);
        platform::system::ShowMessageBox(engine.lastError.Text(), "Error initializing game engine");
        return false;
    }

    // The world is drawn through the render device, so its renderer comes after the device.
    gWorldRendererHost = std::make_unique<OvWorldRendererHost>();
    // The world's lights describe themselves (on or off, intensity, range); the host's own default.

    options.ApplyRenderSwitches(gRenderDevice);
    OnWindowActivated();
    // Has to follow the engine's start, because it reads the created device's pixel shader
    // support. Coming after ApplyRenderSwitches, it also has the last word on a switch that both
    // set.
    ApplyVideoOptions(device, options);
    OvAudioDevice::Instance().SetMusicVolume(options.musicVolume);
    OvAudioDevice::Instance().SetEffectsVolume(options.soundVolume);

    device.renderCallback = &OnPostRender;
    device.clearColor = 0;
    device.flares = 1;
    device.particlesEnabled = 1;

    // The combat in every race; its tables load with the game-wide resources.
    InstallCombat(CPlayGamePhase::Get());

    // The request is only queued here; the first GameTick applies it, when the combat and the
    // render callback are already in place.
    SelectInitialPhase(pass);
    return true;
}

bool CGameApplication::MainLoop(int pass)
{
    OvEngine& engine = OvEngine::Get();
    engine.tickCallback = &EngineTickCallback;
    CGameWindow* window = CGameContext::Get().window;
    while (window->IsAlive())  // false too once the quit flag is set
    {
        // Gives up some processor time in the background. The frame still runs, since it is the
        // game tick that notices the focus coming back and restores the sound.
        if (!OvAppWindow::IsApplicationForeground())
            platform::system::SleepMilliseconds(1);
        RunFrame();
        platform::crash::CrashIfAsked();  // end-to-end tests of the crash report only
    }
    return true;
}

void CGameApplication::RunFrame()
{
    OvEngine& engine = OvEngine::Get();
    // Lasts to the end of the function, so the two sections below nest inside it; their braces end
    // each one before the next begins.
    OvProfileScope mainStage(0, "MainStage");
    {
        OvProfileScope update(100, "Update");
        // Ticking comes first: phase requests are applied in the tick, so a new phase is drawn in
        // the same frame.
        engine.Tick();
    }
    {
        OvProfileScope render(200, "Render");
        engine.Render();
    }
}

bool CGameApplication::Shutdown(int pass)
{
    // Taken down from the top: the phases end while the engine and window still exist, the world
    // renderer goes before the device it draws through, and the window goes last because the
    // device was created on it.
    OvPhaseManager::Get().EndAll();
    ReleaseMouseCapture();
    gWorldRendererHost.reset();
    OvEngine::Get().Shutdown();
    CGameContext::Get().window->Destroy();
    RegisterUserFonts(false);
    return true;
}

int GameEntry(const OvString& commandLine)
{
    platform::system::SetWorkingFolder(platform::system::ExecutableFolder());
    // Must come before the run, as Initialize reads the windowed switch and the menu hooks read
    // the movie switch.
    ParseCommandLine(commandLine);
    RunProtected(CGameApplication::Get());
    return 0;
}

void ParseCommandLine(const OvString& commandLine)
{
    const char* text = commandLine.Text();
    int32_t length = commandLine.Length();
    int32_t position = 0;
    while (position < length)
    {
        while (position < length && text[position] == ' ')
            ++position;
        int32_t start = position;
        while (position < length && text[position] != ' ')
            ++position;
        // The second argument is the end position, not a length. In "--windowed  --no-movies" the
        // tokens are 0 to 10 and 12 to 23. Trailing blanks give one empty token, which matches
        // nothing.
        OvString token = commandLine.Substring(start, position);
        if (token == "--no-movies")
            CGameContext::Get().playMovies = 0;
        else if (token == "--windowed")
            CGameApplication::Get().windowedPlay = true;
    }
}

// The menus reach the game context through these: the front end lies below the shell.
void InstallMenuHooks()
{
    CMenuHooks& hooks = GetMenuHooks();
    hooks.playMovies = [] { return CGameContext::Get().playMovies != 0; };
    hooks.playMusic = [](int32_t choice) {
        CGameContext& context = CGameContext::Get();
        // Has to be set before PlayMusic, which builds the configuration key of choices 3 and 4
        // from it.
        context.raceMapName = gRaceSetup.mapName;  // the results play the music of the map just raced
        context.PlayMusic(choice);
    };

    CStartHooks& start = GetStartHooks();
    start.isForeground = &OvAppWindow::IsApplicationForeground;
    start.loadWeaponDescriptions = [] {
        // The table is kept once loaded, so the second pass does not read it again.
        if (!gWeaponDescriptions.Loaded)
            gWeaponDescriptions.Load();
    };
    start.loadCraftAssets = [] { LoadExplosionDescriptions(); };
    start.loadHud = &LoadHudResources;
}

void SelectInitialPhase(int pass)
{
    // Filled before the request, so the first phase finds the hooks when it starts.
    InstallMenuHooks();
    if (pass == 1)
        OvPhaseManager::Get().Request(&CIntroPhase::Get(), PhaseRequestPush);
    else
        OvPhaseManager::Get().Request(&CLoadMenuPhase::Get(), PhaseRequestPush);
}

void ClipCursorToWindow(bool confine)
{
    platform::system::ConfineCursor(confine);
}

// Serves as the device's reset callback and is also called once by Initialize. Both times it
// confines the cursor again and sets the volumes from the current options.
void OnWindowActivated()
{
    ClipCursorToWindow(true);
    const COptionsSettings& options = COptionsSettings::Get();
    OvAudioDevice::Instance().SetMusicVolume(options.musicVolume);
    OvAudioDevice::Instance().SetEffectsVolume(options.soundVolume);
}

void RegisterUserFonts(bool add)
{
    OvString folder = GetExeDirectory().ConcatText("/Fonts/");
    const OvString& list = *OvConfig::GetString("UI.Fonts.UserFonts", "");
    platform::text::FontSystem& fonts = platform::text::fontSystem();
    // The empty field is the only way out. "a.ttf,b.ttf" handles fields 0 and 1 and stops at 2,
    // "a.ttf,,b.ttf" stops after the first file, and the empty default stops at once.
    for (int32_t n = 0;; ++n)
    {
        OvString field = list.Field(',', n);
        if (field.IsEmpty())
            break;
        // The std::string takes its own copy, because the joined OvString is a temporary that ends
        // with this statement.
        std::string path = folder.Concat(field).Text();
        // A file that cannot be added or removed is left out; the game falls back to its own faces.
        if (add)
            fonts.registerFontFile(path);
        else
            fonts.unregisterFontFile(path);
    }
}
