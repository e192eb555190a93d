#include "game/frontend/CMenuPhase.h"

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvExeDirectory.h"
#include "Engine/foundation/OvSound.h"
#include "Engine/render/OvTexture.h"
#include "Engine/ui/OvUIButton.h"
#include "Engine/ui/OvUIHost.h"
#include "Engine/ui/OvUIMain.h"
#include "Engine/ui/OvUIMovie.h"
#include "Engine/ui/OvUIPicture.h"
#include "Engine/ui/OvUIText.h"
#include "game/frontend/CProfile.h"

namespace
{
const OvString kMovieName("MenuBackgroundMovie");
const OvString kPictureName("MenuBackgroundPicture");
const OvString kFaderName("MenuBackgroundFader");
const OvString kVersionName("MenuVersion");
const OvString kRootName("Root");

// Loaded once, kept loaded until exit: the host fetches it inside a keep-loaded scope.
OvTexture* backgroundTexture = nullptr;

float BackgroundFadeSpeed()
{
    static const float* speed = OvConfig::GetFloat("UI.Fade.BackgroundMovie", 2.0f);
    return *speed;
}

void PlaySoundNow(const OvString& name)
{
    auto* sound = new OvSound(name, true);
    sound->Play(false);
    delete sound;  // the voice plays on and goes back to the pool by itself
}

MenuSoundPlayer soundPlayer = nullptr;

// The back layer, the whole screen, behind every other child of "Root".
void PlaceAtTheBack(OvUIComponent* widget)
{
    widget->layer = -1;
    widget->SetRect(0.0f, 0.0f, 1.0f, 1.0f);
    widget->SetFullScreen(true);
    widget->SendToBack();
}
}  // namespace

CMenuHooks& GetMenuHooks()
{
    static CMenuHooks hooks;
    return hooks;
}

CMenuPhase& CMenuPhase::Get()
{
    static CMenuPhase phase;
    return phase;
}

void CMenuPhase::CreateBackground()
{
    const CMenuHooks& hooks = GetMenuHooks();
    movies = hooks.playMovies ? hooks.playMovies() : 1;
    if (movie)
        return;
    OvUIMain& ui = OvUIMain::Get();
    OvUIComponent* built = nullptr;
    if (movies)
    {
        movie = ui.CreateMovieFromConfig(kMovieName, kRootName);
        // A movie that cannot be opened keeps its widget: the background stays black.
        movie->Load(GetExeDirectory().ConcatText("/").ConcatText(kMoviePath), false);
        built = movie;
    }
    if (!movie && !picture)
    {
        if (!backgroundTexture)
        {
            backgroundTexture = OvGetUIHost().GetTexture(OvString(kBackgroundTexture));
            if (backgroundTexture && backgroundTexture == gTextureManager.defaultBlack)
                OvDebugTrace("CMenuPhase: no texture %s, the background shows the default texture\n", kBackgroundTexture);
        }
        picture = ui.CreatePictureFromConfig(kPictureName, kRootName);
        picture->texture = backgroundTexture;
        built = picture;
    }
    if (built)
        PlaceAtTheBack(built);
}

void CMenuPhase::RemoveBackground()
{
    OvUIMain& ui = OvUIMain::Get();
    ui.DestroyComponent(kMovieName);
    ui.DestroyComponent(kPictureName);
    movie = nullptr;
    picture = nullptr;
}

void CMenuPhase::Start()
{
    CreateBackground();
    if (movie)
        movie->Play(true);
    OvUIMain& ui = OvUIMain::Get();
    OvUIColorFrame* fader = ui.CreateColorFrameFromConfig(kFaderName, kRootName);
    fader->SetRect(0.0f, 0.0f, 1.0f, 1.0f);
    fader->SetFullScreen(true);
    fader->baseColor = {0.0f, 0.0f, 0.0f, 1.0f};
    fader->SetFadeSpeed(BackgroundFadeSpeed());
    ui.CloseWithFade(kFaderName, false);
    ui.CreateLabelFromConfig(kVersionName, GetBuildVersion(), kRootName, -1);
    if (GetMenuHooks().playMusic)
        GetMenuHooks().playMusic(1);
}

void CMenuPhase::End()
{
    RemoveBackground();
    OvUIMain& ui = OvUIMain::Get();
    ui.DestroyComponent(kFaderName);
    ui.DestroyComponent(kVersionName);
}

bool CMenuPhase::Update()
{
    auto* label = dynamic_cast<OvUILabel*>(OvUIMain::Get().FindComponent(kVersionName));
    if (!label || !label->text)
        return true;
    const float grey = 64.0f / 255.0f;
    OvUIText& text = *label->text;
    if (IsUnlockEverything())
    {
        text.color = {1.0f, 0.0f, 0.0f, 1.0f};
        text.shadowColor = {grey, 0.0f, 0.0f, 1.0f};
    }
    else
    {
        text.color = {1.0f, 1.0f, 1.0f, 1.0f};
        text.shadowColor = {grey, grey, grey, 1.0f};
    }
    return true;
}

void CMenuPhase::Render()
{
    if (movie)
        return;
    OvUIHost& host = OvGetUIHost();
    int32_t width = 0, height = 0;
    host.GetBackBufferSize(width, height);
    OvTexture* texture = picture && picture->texture ? picture->texture : gTextureManager.defaultBlack;
    host.DrawQuad(0, 0, width, height, 0xFFFFFFFFu, texture, 1);
}

void PlayMenuSound(int32_t kind)
{
    static const char* const names[] = {"Sounds.Menu.Click1", "Sounds.Menu.Click2", "Sounds.Menu.Denied",
                                        "Sounds.Menu.KeyPress"};
    if (kind < 0 || kind > 3)
        return;
    const OvString name(names[kind]);
    if (soundPlayer)
        soundPlayer(name);
    else
        PlaySoundNow(name);
}

MenuSoundPlayer SetMenuSoundPlayer(MenuSoundPlayer player)
{
    MenuSoundPlayer before = soundPlayer;
    soundPlayer = player;
    return before;
}
