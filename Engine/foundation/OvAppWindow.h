#pragma once

#include <cstdint>
#include <vector>

#include "Engine/foundation/OvString.h"

namespace platform::system
{
struct Event;
}

// A window icon: 0xAARRGGBB pixels, rows top to bottom.
struct OvWindowIcon
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

// The engine's window over the system layer: it creates the window, pumps the messages and turns
// each into a call of a handler. Every handler does nothing unless a derived window overrides it.
// The pump also carries the process-wide rules: Alt+F4 sets the quit flag before the close is
// handled, and Alt+Space is swallowed. The system layer has one window at a time.
class OvAppWindow
{
public:
    OvAppWindow() = default;
    virtual ~OvAppWindow();
    OvAppWindow(const OvAppWindow&) = delete;
    OvAppWindow& operator=(const OvAppWindow&) = delete;

    // windowed + maximise: borderless, desktop-sized; windowed alone: centred (with a frame unless
    // popup); otherwise full screen at width x height. The cursor is hidden unless common
    // controls are asked for (the game draws its own arrow). False when no window can be made.
    bool Create(const OvString& className, const OvString& title, int32_t iconId, int32_t width, int32_t height,
                bool show, bool windowed, bool popup, bool commonControls, bool maximise, bool topmost);
    // Takes every pending message. True when at least one was dispatched or the window was
    // destroyed; false at once when the window is not alive.
    bool PumpMessages();
    // Asks the window to close, as the player's close button does: OnClose may veto it.
    void Close();
    bool IsAlive() const { return alive && !quitRequested; }
    void Hide();
    // Clears the alive flag only: the main loop ends after this frame, the window stays until Destroy.
    void MarkDead() { alive = false; }
    void Destroy();

    bool Exists() const { return created; }
    bool IsMaximised() const { return maximised; }
    int32_t MouseX() const { return mouseX; }
    int32_t MouseY() const { return mouseY; }
    const OvString& ClassName() const { return className; }

    // The icon a window created with this id shows (the program's icon resources). An id without
    // an icon gives the system's default.
    static void RegisterIcon(int32_t iconId, const OvWindowIcon& icon);

    // Set by Alt+F4 and by the system's request to end the program; never cleared.
    static bool QuitRequested() { return quitRequested; }
    static void SetQuitRequested(bool quit) { quitRequested = quit; }
    // The game's "foreground" test: the window has the input focus.
    static bool IsApplicationForeground();
    // Whether a display change should maximise the window again (the render device runs windowed).
    static void SetDisplayChangeMaximises(bool (*query)()) { displayChangeMaximises = query; }

protected:
    virtual void OnPaint() {}
    virtual void OnClose(bool* allow) {}
    virtual void OnDestroy() {}
    virtual void OnSize(int32_t width, int32_t height, int32_t sizeType) {}
    virtual void OnMouseWheel(int32_t delta) {}
    virtual void OnLeftButtonDown(int32_t x, int32_t y) {}
    virtual void OnLeftButtonUp(int32_t x, int32_t y) {}
    virtual void OnRightButtonDown(int32_t x, int32_t y) {}
    virtual void OnRightButtonUp(int32_t x, int32_t y) {}
    virtual void OnMiddleButtonDown(int32_t x, int32_t y) {}
    virtual void OnMiddleButtonUp(int32_t x, int32_t y) {}
    virtual void OnMouseMove(int32_t x, int32_t y) {}
    virtual void OnLeftButtonDoubleClick(int32_t x, int32_t y) {}
    // Key handlers get the keyboard code (never an auto-repeat) and the first UTF-16 unit the key
    // types with the modifiers held (0 when it types none; a release repeats its press's unit).
    virtual void OnKeyDown(int32_t keyCode, char16_t character) {}
    virtual void OnKeyUp(int32_t keyCode, char16_t character) {}
    virtual void OnIdle() {}
    virtual void OnChar(char16_t character) {}

private:
    // Returns false when the window went away and the rest of the batch must be dropped.
    bool Dispatch(const platform::system::Event& event);
    bool HandleClose();

    bool created = false;  // the system window exists
    bool maximised = false;
    bool alive = false;
    OvString className;
    int32_t mouseX = 0;
    int32_t mouseY = 0;

    static inline bool quitRequested = false;
    static inline bool (*displayChangeMaximises)() = nullptr;
};
