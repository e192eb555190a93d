/*
 * Joins the race and its HUD in both directions. Text requests from race code become CUberText
 * objects in the message list of the shared CMainGameInterface, and the race keeps just an integer
 * handle to find or delete them again. The other way round, InstallHud fills the race's hooks, so
 * that starting, updating, drawing and ending a race drive the HUD, and FollowRace copies the
 * race's current pointers into it before an update or a draw. Fonts, textures and layout load at
 * the first start and stay; sounds and messages go when the race ends.
 */
#include "game/race/CHudServices.h"

#include "game/race/CHudCanvas.h"
#include "game/race/CMainGameInterface.h"
#include "game/race/CMap.h"
#include "game/race/CPlayGamePhase.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CUberText.h"

OvFont* HudFont(RaceFont font)
{
    const HudFontSet& fonts = GetHudFonts();
    switch (font)
    {
    case RaceFont::Font20:
        return fonts.font20;
    case RaceFont::Font30:
        return fonts.font30;
    case RaceFont::Font32:
        return fonts.font32;
    case RaceFont::Font50:
        return fonts.font50;
    // A value outside the enumerators falls through to the same font as Font24.
    case RaceFont::Font24:
    default:
        return fonts.font24;
    }
}

bool CHudRaceServices::IsPanelOn() { return CMainGameInterface::Get().panelOn != 0; }

int32_t CHudRaceServices::ShowText(const CRaceText& request)
{
    CUberText* text = nullptr;
    // A row text gets its font in the factory call and its position from the row; x and y of the
    // request count only in the other branch.
    if (request.inMessageRow)
        text = CUberText::CUberTextInRow(request.text, request.appearEffect, request.disappearEffect, HudFont(request.font));
    else
    {
        text = new CUberText(request.text, request.x, request.y, request.appearEffect, request.disappearEffect);
        text->SetFont(HudFont(request.font));
    }
    text->SetAppearTime(request.appearTime);
    text->SetStayTime(request.stayTime);
    text->SetDisappearTime(request.disappearTime);
    text->SetColour(request.colour[0], request.colour[1], request.colour[2], request.colour[3]);
    text->SetTextFlags(request.textFlags);
    text->SetShadow(request.shadow);
    text->SetScale(request.startScale, 0);
    // Handles are never 0 and never reused while a text could still hold one.
    if (++lastHandle <= 0)
        lastHandle = 1;
    text->handle = lastHandle;
    // From here the HUD owns the text and deletes it once it is done, so callers must hold the
    // handle and not the pointer.
    CMainGameInterface::Get().AddMessage(text);
    return text->handle;
}

CUberText* CHudRaceServices::FindText(int32_t handle)
{
    // ShowText hands out positive handles only, so the rest need no search.
    if (handle <= 0)
        return nullptr;
    for (CUberText* text : CMainGameInterface::Get().messages)
        if (text->handle == handle)
            return text;
    return nullptr;
}

void CHudRaceServices::DeleteText(int32_t handle)
{
    OvList<CUberText*>& messages = CMainGameInterface::Get().messages;
    CUberText* text = FindText(handle);
    if (!text)
        return;
    for (CUberText*& entry : messages)
        if (entry == text)
        {
            // The loop ends right after the erase, so it does not step on from a removed entry.
            messages.Erase(entry);
            break;
        }
    delete text;
}

void CHudRaceServices::DrawText(const OvString& text, float x, float y, RaceFont font, const float colour[4])
{
    DrawHudText(text, HudFont(font), x, y, HudColour(colour[0], colour[1], colour[2], colour[3]), 0);
}

void CHudRaceServices::SetTimeEndingLevel(float level) { CMainGameInterface::Get().SetTimeEndingLevel(level); }

namespace
{

void FollowRace(CPlayGamePhase& race)
{
    CMainGameInterface& hud = CMainGameInterface::Get();
    hud.player = race.playerTuber;
    // A race without its own setup uses the global one.
    hud.setup = race.setup ? race.setup : &gRaceSetup;
    hud.map = race.world;
    hud.camera = &race.camera;
    hud.raceState = race.state;
}

}  // namespace

void LoadHudResources()
{
    static bool loaded = false;
    if (loaded)
        return;
    // Once for the program: fonts, textures and layout live as long as it does.
    CMainGameInterface& hud = CMainGameInterface::Get();
    LoadHudFonts();
    hud.LoadTextures();
    hud.LoadLayout();
    loaded = true;
}

void InstallHud(CPlayGamePhase& race)
{
    // Static because the race services keep this address after the function has returned.
    static CHudRaceServices services;
    SetRaceServices(&services);
    // The hooks capture this pointer, so the phase must outlive them.
    CPlayGamePhase* phase = &race;
    race.hooks.startHud = [phase] {
        CMainGameInterface& hud = CMainGameInterface::Get();
        LoadHudResources();
        hud.LoadSounds();
        hud.OnRaceStart();
        FollowRace(*phase);
    };
    race.hooks.updateHud = [phase] {
        FollowRace(*phase);
        CMainGameInterface::Get().Update();
    };
    race.hooks.drawHud = [phase] {
        FollowRace(*phase);
        CMainGameInterface::Get().Render();
    };
    // Cheat confirmations are not gated by the panel switch.
    race.hooks.announceCheat = [](const OvString& text) {
        CMainGameInterface::Get().AddMessage(
            CUberText::CUberTextInRow(text, UberTextEffect::kFade, UberTextEffect::kFade, GetHudFonts().font16));
    };
    race.hooks.endHud = [] {
        CMainGameInterface& hud = CMainGameInterface::Get();
        hud.UnloadSounds();
        hud.player = nullptr;
        hud.map = nullptr;
        hud.camera = nullptr;
    };
}
