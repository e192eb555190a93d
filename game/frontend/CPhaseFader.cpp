#include "game/frontend/CPhaseFader.h"

#include "Engine/foundation/OvDebug.h"
#include "Engine/ui/OvUIMain.h"
#include "Engine/ui/OvUIPicture.h"

CPhaseFader& CPhaseFader::Get()
{
    static CPhaseFader fader;
    return fader;
}

void CPhaseFader::Start(Callback newCallback, float speed, float r, float g, float b, float a)
{
    OvUIMain& ui = OvUIMain::Get();
    // Nothing closing may delay the fade-in, and no older fader frame may survive.
    ui.DestroyClosingComponents();
    OvUIComponent* frame = ui.FindComponent(frameName);
    if (!frame && !ui.FindComponent(OvString("Root")))
    {
        // No UI to draw a cover in: the screen change still has to happen.
        OvDebugTrace("CPhaseFader: no UI root for the fader frame; the screen changes unfaded\n");
        if (newCallback)
            newCallback();
        return;
    }
    if (!frame)
    {
        frame = ui.CreateColorFrameFromConfig(frameName, "Root");
        frame->layer = 1;
        frame->SetRect(0.0f, 0.0f, 1.0f, 1.0f);
        frame->SetFullScreen(true);
    }
    frame->baseColor = {r, g, b, a};
    frame->SetFadeSpeed(speed);
    ui.ShowWithFade(frameName, false);  // a frame already fading in goes on from its alpha
    state = FadingIn;
    ui.inputEnabled = 0;
    callback = newCallback;
}

void CPhaseFader::Update()
{
    OvUIMain& ui = OvUIMain::Get();
    OvUIComponent* frame = ui.FindComponent(frameName);
    if (!frame)
    {
        if (state == FadingIn && callback)
        {
            // Someone destroyed the frame before the screen was covered: the screen change the
            // callback asks for must still happen, or the game is stuck on the old screen.
            OvDebugTrace("CPhaseFader: fader frame destroyed while fading in; running its callback now\n");
            const Callback pending = callback;
            callback = nullptr;
            state = Idle;
            ui.inputEnabled = 1;
            pending();
            return;
        }
        if (state != Idle)
            ui.inputEnabled = 1;
        state = Idle;
        return;
    }
    if (state != FadingIn)
        return;
    // Screens built meanwhile stay under the cover.
    frame->BringToFront();
    if (frame->visibilityFadeDirection != 0)
        return;
    ui.CloseWithFade(frameName, false);
    state = FadingOut;
    if (callback)
        callback();
}
