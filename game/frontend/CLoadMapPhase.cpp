#include "game/frontend/CLoadMapPhase.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvEngine.h"
#include "Engine/foundation/OvInput.h"
#include "Engine/foundation/OvLocalization.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/render/CanvasText.h"
#include "Engine/render/OvCanvas.h"
#include "Engine/render/OvTexture.h"
#include "Engine/ui/OvUIMain.h"
#include "game/frontend/CPhaseFader.h"
#include "game/frontend/CStartPhases.h"
#include "game/frontend/RaceWiring.h"
#include "game/race/CHudCanvas.h"
#include "game/race/CMap.h"
#include "game/race/CPickupFactory.h"
#include "game/race/CPlayGamePhase.h"
#include "game/race/CRaceSetup.h"
#include "game/race/MapNames.h"
#include "platform/system/System.h"

namespace
{
constexpr char kColourCode = '\x01';
constexpr char kColourEnd = '\x02';

OvString Translated(const char* key) { return OvLocalization::Instance().Translate(OvString(key)); }

// A "UI.LoadMap.*" position in the 1024 x 768 reference space, in back-buffer pixels.
struct ScreenPoint
{
    int32_t x, y;
};
ScreenPoint LayoutPoint(const char* name, int32_t defaultX, int32_t defaultY, int32_t width, int32_t height)
{
    const std::string prefix = std::string("UI.LoadMap.") + name;
    const int32_t x = *OvConfig::GetInt(OvString((prefix + "PosX").c_str()), defaultX);
    const int32_t y = *OvConfig::GetInt(OvString((prefix + "PosY").c_str()), defaultY);
    return {static_cast<int32_t>(float(x) / 1024.0f * float(width)), static_cast<int32_t>(float(y) / 768.0f * float(height))};
}

std::string HexColour(uint32_t argb)
{
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X", argb);
    return digits;
}

// The mode colour key's value when it is eight hexadecimal digits; anything else would eat the
// text after it as a colour code, so it falls back to white with a trace.
std::string ModeColour(int32_t raceType)
{
    const char* key = raceType == RaceTypeTimeTrial ? "UI.LoadMap.ModeColorTimeTrial"
                      : raceType == RaceTypeLastOne ? "UI.LoadMap.ModeColorLastOne"
                                                    : "UI.LoadMap.ModeColorStandardRace";
    const std::string value = OvConfig::GetString(OvString(key), OvString("FFFFFFFF"))->Text();
    const bool valid = value.size() == 8 && std::all_of(value.begin(), value.end(), [](char c) {
                           return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                       });
    if (valid)
        return value;
    OvDebugTrace("CLoadMapPhase: %s \"%s\" is not AARRGGBB; white is used\n", key, value.c_str());
    return "FFFFFFFF";
}

uint32_t ToArgb(const float colour[4]) { return HudColour(colour[0], colour[1], colour[2], colour[3]); }

// A key pressed, or a mouse or joystick button let go, this frame and not taken by anyone. The
// event arrays rather than the pending count: the arrays start empty every frame, the count
// only when the devices were read.
bool HasUnconsumedPress(const OvInput& input)
{
    auto any = [](const uint8_t* events, int32_t count) { return std::any_of(events, events + count, [](uint8_t e) { return e != 0; }); };
    return any(input.keyboardEvent, OvInput::kKeyCount) || any(input.mouseEvent, OvInput::kMouseButtonCount) ||
           any(input.joystickEvent, OvInput::kJoystickButtonCount);
}

void OpenMenusAfterFailure(const OvString& mapName)
{
    OvDebugTrace("CLoadMapPhase: map \"%s\" cannot be loaded; back to the menus\n", mapName.Text());
    const std::string text = std::string("The map \"") + mapName.Text() + "\" cannot be loaded.";
    platform::system::ShowMessageBox(text, "Korvathane");
    OvPhaseManager::Get().Request(&CLoadMenuPhase::Get(), PhaseRequestSwitch);
}
}  // namespace

CLoadMapPhase& CLoadMapPhase::Get()
{
    static CLoadMapPhase phase;
    return phase;
}

void CLoadMapPhase::Start()
{
    if (!started)
        SetUp();
}

void CLoadMapPhase::SetUp()
{
    state = StateSetUp;
    OvUIMain::Get().arrowVisible = 0;
    CPlayGamePhase& race = CPlayGamePhase::Get();
    race.playerTuber = nullptr;
    if (race.world)
    {
        // A map loaded for a race that never began.
        OvEngine::Get().FinishPhysicsStep();
        delete race.world;
    }
    map = new CGameMap;
    race.world = map;
    race.setup = &gRaceSetup;

    const OvString mapName = gRaceSetup.mapName;
    const bool opened = hooks.beginLoad ? hooks.beginLoad(*map, mapName) : map->BeginLoad(mapName);
    const OvVector4& colour = map->header.loadScreenColor;
    loadingColour[0] = colour.x;
    loadingColour[1] = colour.y;
    loadingColour[2] = colour.z;
    loadingColour[3] = colour.w;
    LoadPicture(opened ? map->header.text4 : OvString());

    bar = std::make_unique<CProgressBar>(false, true);
    bar->x = 0.3f;
    bar->y = 0.85f;
    bar->width = 0.4f;
    bar->showCustomTextWhenFull = 1;
    bar->customText = Translated("UI: PRESS_ANY_KEY");
    bar->value = 0.0f;
    bar->barColour = ToArgb(loadingColour);

    state = StateSetUp;
    OvEngine::Get().physicsPaused = 1;  // nothing steps until the race begins
    started = 1;
    ReadHints();
    if (hooks.connectRace)
        hooks.connectRace();
    else
        ConnectRaceToLoadingScreen(race);
    if (!opened)
        Fail();
}

void CLoadMapPhase::LoadPicture(const OvString& name)
{
    if (picture && !(name == pictureName))
    {
        gTextureManager.ReleaseTexture(picture, true);
        picture = nullptr;
    }
    pictureName = name;
    if (picture || name.IsEmpty())
        return;
    OvKeepLoadedScope keep(gTextureManager);  // the next phases still draw it
    picture = gTextureManager.GetTexture(name, false, 0, false);
    if (picture)  // a missing one is traced by the file system, and its band stays empty
        picture->SetFullDetail(0);
}

void CLoadMapPhase::ReadHints()
{
    hints.Clear();
    const std::string list =
        OvConfig::GetString(OvString("game.Hud.InitRaceTexts"), OvString("Initializing Engines"))->Text();
    size_t begin = 0;
    while (begin <= list.size())
    {
        const size_t comma = std::min(list.find(',', begin), list.size());
        const std::string field = list.substr(begin, comma - begin);
        if (field.empty())
            break;
        hints.PushBack(OvLocalization::Instance().Translate(OvString(("UI: " + field).c_str())));
        begin = comma + 1;
    }
}

void CLoadMapPhase::Fail()
{
    const OvString mapName = gRaceSetup.mapName;
    CPlayGamePhase& race = CPlayGamePhase::Get();
    if (race.world == map)
        race.world = nullptr;
    delete map;
    map = nullptr;
    state = StateRaceRequested;  // nothing more happens here
    if (hooks.loadFailed)
        hooks.loadFailed(mapName);
    else
        OpenMenusAfterFailure(mapName);
}

bool CLoadMapPhase::LoadStep() { return hooks.loadStep ? hooks.loadStep(*map) : map->LoadStep(); }

bool CLoadMapPhase::FaderBusy() const
{
    return hooks.faderBusy ? hooks.faderBusy() : CPhaseFader::Get().State() != CPhaseFader::Idle;
}

void CLoadMapPhase::End()
{
    started = 0;
    OvTimer& timer = OvTimer::Get();
    timer.frameTime = 0.0;  // the race's first frame must not see the long loading frame
    timer.frameTimeF = 0.0f;
    OvEngine::Get().physicsPaused = 0;
}

bool CLoadMapPhase::Update()
{
    if (!map)
        return true;
    OvTimer& timer = OvTimer::Get();
    const double begin = timer.Seconds();
    if (state == StateSetUp)
        loadStart = begin;
    loadSeconds = begin - loadStart;
    const int32_t entryState = state;
    bool waiting = false;  // nothing to do before the next frame
    while (state == entryState && !waiting)
    {
        switch (state)
        {
        case StateSetUp:
            state = StateLoading;
            break;
        case StateLoading:
            if (FaderBusy())
                waiting = true;
            else if (map->loaded)
            {
                OvDebugTrace("CLoadMapPhase: %s loaded in %.2f s\n", gRaceSetup.mapName.Text(), timer.Seconds() - loadStart);
                if (!gRaceSetup.weapons)
                    CPickupFactory::RemoveWeaponPickups(*map);
                state = StateWaitingForKey;
            }
            else if (!LoadStep())
            {
                Fail();
                return true;
            }
            break;
        case StateWaitingForKey:
            // Any press of this frame; it stays for the race to read.
            if (HasUnconsumedPress(OvInput::Get()))
            {
                if (hooks.startRace)
                    hooks.startRace();
                else
                    OvPhaseManager::Get().Request(&CPlayGamePhase::Get(), PhaseRequestSwitch);
                state = StateRaceRequested;
            }
            else
                waiting = true;
            break;
        default:
            waiting = true;
            break;
        }
        if (timer.Seconds() - begin >= kSliceSeconds)
            break;
    }
    if (bar)
        bar->value = map->loadProgress;
    return true;
}

void CLoadMapPhase::Render()
{
    CHudCanvas& canvas = GetHudCanvas();
    int32_t width = 0, height = 0;
    canvas.GetScreenSize(width, height);
    if (picture)
    {
        const int32_t bandY = *OvConfig::GetInt(OvString("UI.LoadMap.BackgroundPosY"), 0);
        const int32_t bandHeight = *OvConfig::GetInt(OvString("UI.LoadMap.BackgroundHeight"), 0);
        canvas.DrawQuad(0, static_cast<int32_t>(float(bandY) / 768.0f * float(height)), width,
                        static_cast<int32_t>(float(bandHeight) / 768.0f * float(height)), 0xFFFFFFFFu, picture,
                        OvCanvasBlendNormal);
    }
    if (bar)
    {
        const float timer = CPlayGamePhase::Get().introTimer;
        bar->customText = timer > 0.0f
                              ? HintText(hints, timer, *OvConfig::GetFloat(OvString("game.Hud.InitRaceTime"), 3.0f))
                              : Translated("UI: PRESS_ANY_KEY");
        bar->Draw();
    }

    const CRaceSetup& setup = gRaceSetup;
    const uint32_t colour = ToArgb(loadingColour);
    OvFont* font16 = LoadScreenFont("UI.Fonts.Font16", "16");
    auto draw = [&](OvFont* font, const OvString& text, ScreenPoint at, uint32_t textColour, bool centred) {
        canvas.DrawText(font, text, at.x, at.y, textColour, centred ? CanvasText::kCentreX : 0, 1.0f, true);
    };
    draw(font16, LapsText(setup), LayoutPoint("Laps", 35, 660, width, height), colour, false);
    draw(font16, ModeText(setup.raceType, colour), LayoutPoint("Mode", 35, 700, width, height), 0xFFFFFFFFu, true);
    if (setup.CountActive() > 1)
    {
        const ScreenPoint at = LayoutPoint("Opponents", 35, 740, width, height);
        draw(font16, OpponentsText(setup, width - 2 * at.x, font16), at, colour, false);
    }
    const OvString base = MapBaseName(setup.mapName);
    const OvString nameKey = OvString("Maps: ").Concat(base).ConcatText(": NAME");
    draw(LoadScreenFont("UI.Fonts.Font32", "32"), OvLocalization::Instance().Translate(nameKey),
         LayoutPoint("MapName", 35, 760, width, height), colour, true);
    const OvString variant = VariantText(setup.mapName);
    if (!variant.IsEmpty())
        draw(font16, variant, LayoutPoint("DayNightReverse", 10, 600, width, height), colour, true);
    draw(font16, DifficultyText(setup.difficulty), LayoutPoint("Difficulty", 30, 500, width, height), colour, false);
}

OvString CLoadMapPhase::LapsText(const CRaceSetup& setup)
{
    OvString text = Translated("UI: LAP COUNT");
    text.AppendText(": ");
    text.AppendNumber(static_cast<uint32_t>(setup.lapCount), 1, 10, true);
    return text;
}

OvString CLoadMapPhase::ModeText(int32_t raceType, uint32_t loadingColour)
{
    const char* mode = raceType == RaceTypeTimeTrial ? "UI: TIME TRIAL"
                       : raceType == RaceTypeLastOne ? "UI: LAST ONE"
                                                     : "UI: STANDARD RACE";
    std::string text(1, kColourCode);
    text += HexColour(loadingColour);
    text += Translated("UI: MODE").Text();
    text += ": ";
    text += kColourEnd;
    text += kColourCode;
    text += ModeColour(raceType);
    text += Translated(mode).Text();
    text += kColourEnd;
    return OvString(text.c_str());
}

OvString CLoadMapPhase::VariantText(const OvString& mapName)
{
    const MapVariants variants = MapVariantFlags(mapName);
    std::string text;
    if (variants.day)
        text = Translated("UI: day").Text();
    else if (variants.night)
        text = Translated("UI: night").Text();
    if (variants.reverse)
    {
        if (!text.empty())
            text += " / ";
        text += Translated("UI: reverse").Text();
    }
    return OvString(text.c_str());
}

OvString CLoadMapPhase::DifficultyText(int32_t difficulty)
{
    const char* level = difficulty == 1 ? "UI: DIFF_EASY" : difficulty == 3 ? "UI: DIFF_HARD" : "UI: DIFF_MEDIUM";
    OvString text = Translated("UI: DIFFICULTY");
    text.AppendText(": ");
    text.Append(Translated(level));
    return text;
}

OvString CLoadMapPhase::OpponentsText(const CRaceSetup& setup, int32_t limit, OvFont* font)
{
    CHudCanvas& canvas = GetHudCanvas();
    std::string output;
    std::string line = Translated("UI: OPPONENTS").Text();
    line += ": ";
    bool first = true;
    for (int32_t slot = 0; slot < kParticipantCount; ++slot)
    {
        const CRaceParticipant* participant = setup.GetParticipant(slot);
        if (!participant || !participant->IsAI())
            continue;
        const std::string name = participant->displayName.Text();
        int32_t extentWidth = 0, extentHeight = 0;
        canvas.MeasureText(font, OvString((line + name).c_str()), extentWidth, extentHeight);
        // The first name stays beside the heading: breaking there would leave "OPPONENTS: ," alone.
        if (!first && extentWidth >= limit)
        {
            output += line + ",\n";
            line = name;
        }
        else
        {
            if (!first)
                line += ", ";
            line += name;
        }
        first = false;
    }
    output += line;
    return OvString(output.c_str());
}

OvString CLoadMapPhase::HintText(OvStringList& hints, float timer, float initTime)
{
    const int32_t count = hints.Count();
    if (count == 0 || !(initTime > 0.0f))
        return Translated("UI: PRESS_ANY_KEY");
    const int32_t index = std::clamp(static_cast<int32_t>(float(count) * timer / initTime), 0, count - 1);
    return hints.At(index);
}
