#pragma once

#include <cstdint>

#include "Engine/foundation/OvApplication.h"
#include "Engine/foundation/OvString.h"

class CGameContext;

// The game in at most two passes: the intro in a borderless desktop-sized window, then the game
// proper in full screen. Alt+F4 in either pass ends the program after that pass's shut-down.
class CGameApplication final : public OvApplication
{
public:
    static CGameApplication& Get();

    int Run() override;
    const char* GetName() const override { return "Korvathane"; }

    bool Initialize(int pass);
    bool MainLoop(int pass);
    bool Shutdown(int pass);
    // One frame of the main loop: the engine's update, then its render, each in a profile section.
    void RunFrame();

    // Development switch "--windowed": the second pass runs in a framed window instead of full
    // screen.
    bool windowedPlay = false;
};

// The entry function's steps after the single-instance guard: the executable's folder becomes the
// working folder, the command line is applied and the application runs. Returns 0.
int GameEntry(const OvString& commandLine);

// Splits at blanks (0x20 only) and applies the known tokens: "--no-movies" clears the context's
// movie switch, "--windowed" sets the development switch; other tokens are ignored.
void ParseCommandLine(const OvString& commandLine);

void SelectInitialPhase(int pass);
void EngineTickCallback();
void GameTick(CGameContext& context);
void ReadJoystickInput();
// A joystick axis 0..65535 (centre 32767) without its dead zone, scaled to about -70..70.
int32_t JoystickAxisValue(int32_t axis, float deadZone);
void OnPostRender();
void OnWindowActivated();
void ClipCursorToWindow(bool confine);
// Registers (or removes) the font files listed in "UI.Fonts.UserFonts" from "Fonts" beside the
// executable, up to the first empty field of the list.
void RegisterUserFonts(bool add);
