/*
 * Creates the single system window, hands its events to virtual handlers and takes it down again.
 * PumpMessages runs OnIdle and then passes the pending events one by one to Dispatch, which calls
 * the matching handler and answers false once the window is gone. Three flags carry the state:
 * created says that a system window must be destroyed, alive that messages are still wanted, and
 * the static quitRequested that the program should end. Close and the close event share
 * HandleClose, where OnClose can refuse. Destroy resets the state without calling a handler.
 */
#include "Engine/foundation/OvAppWindow.h"

#include "platform/system/System.h"

namespace sys = platform::system;

namespace
{
struct RegisteredIcon
{
    int32_t id;
    OvWindowIcon icon;
};

std::vector<RegisteredIcon>& Icons()
{
    // Built on the first call, so an icon can be registered even from another file's static
    // constructor.
    static std::vector<RegisteredIcon> icons;
    return icons;
}

constexpr int32_t kKeySpace = 57;
constexpr int32_t kKeyF4 = 62;

// Gives the number OnSize receives as sizeType; a kind other than the two named here gives 0.
int32_t SizeTypeOf(sys::SizeKind kind)
{
    switch (kind)
    {
    case sys::SizeKind::Minimised:
        return 1;
    case sys::SizeKind::Maximised:
        return 2;
    default:
        return 0;
    }
}
}  // namespace

OvAppWindow::~OvAppWindow()
{
    // The derived part is already gone here, so its OnDestroy can no longer run; Destroy calls no
    // handler.
    Destroy();
}

bool OvAppWindow::Create(const OvString& name, const OvString& title, int32_t iconId, int32_t width, int32_t height,
                         bool show, bool windowed, bool popup, bool commonControls, bool maximise, bool topmost)
{
    className = name;
    sys::WindowDesc desc;
    desc.title = title.Text();
    desc.width = width;
    desc.height = height;
    desc.show = show;
    desc.maximise = maximise;
    // RegisterIcon keeps ids unique, so at most one entry matches. Without a match desc.icon stays
    // as WindowDesc set it up.
    for (const RegisteredIcon& registered : Icons())
        if (registered.id == iconId)
            desc.icon = sys::WindowIcon{registered.icon.width, registered.icon.height, registered.icon.pixels};
    // The order decides: full screen wins over maximise, and popup counts only for a centred
    // window. For example, windowed with maximise and popup gives Desktop, and popup has no
    // effect.
    if (!windowed)
        desc.mode = sys::WindowMode::FullScreen;
    else if (maximise)
        desc.mode = sys::WindowMode::Desktop;
    else
    {
        desc.mode = sys::WindowMode::Centred;
        desc.framed = !popup;
    }
    if (!sys::CreateWindow(desc))
    {
        // No system window exists yet, so this only clears the class name stored above and the
        // alive flag.
        Destroy();
        return false;
    }
    created = true;
    alive = true;
    maximised = maximise;
    if (!commonControls)
        sys::ShowCursor(false);
    return true;
}

void OvAppWindow::RegisterIcon(int32_t iconId, const OvWindowIcon& icon)
{
    // A known id has its icon replaced in place. Windows created earlier are not touched, because
    // Create reads the list once.
    for (RegisteredIcon& registered : Icons())
        if (registered.id == iconId)
        {
            registered.icon = icon;
            return;
        }
    Icons().push_back({iconId, icon});
}

bool OvAppWindow::PumpMessages()
{
    if (!alive)
        return false;
    OnIdle();
    bool dispatched = false;
    for (const sys::Event& event : sys::PumpEvents())
    {
        dispatched = true;
        // False means the window went away during this event, so the remaining events are dropped.
        // The pump still answers true, since something was handled.
        if (!Dispatch(event))
            return true;
    }
    return dispatched;
}

bool OvAppWindow::Dispatch(const sys::Event& event)
{
    switch (event.kind)
    {
    case sys::EventKind::Close:
        // Window managers send a plain close for Alt+F4: Alt held at close time means it.
        if (event.alt)
            quitRequested = true;
        // A refused close returns true, and the rest of the batch goes on.
        return HandleClose();
    case sys::EventKind::Destroyed:
        OnDestroy();
        Destroy();
        return false;
    case sys::EventKind::Quit:
        // Only the flag changes: IsAlive turns false while the window itself stays until Destroy.
        quitRequested = true;
        return true;
    case sys::EventKind::Paint:
        OnPaint();
        return true;
    case sys::EventKind::Size:
        OnSize(event.width, event.height, SizeTypeOf(event.sizeKind));
        return true;
    case sys::EventKind::DisplayChanged:
        // The query is optional and is asked again at each change, so its answer may vary while
        // the program runs.
        if (displayChangeMaximises && displayChangeMaximises())
            sys::MaximiseWindow();
        return true;
    case sys::EventKind::KeyDown:
        if (event.alt && event.keyCode == kKeySpace)
            return true;  // no system menu
        if (event.alt && event.keyCode == kKeyF4)
            quitRequested = true;  // before the close that follows is handled
        // Alt+F4 gets here too, so the key handler sees it like any other key.
        OnKeyDown(event.keyCode, event.character);
        if (event.character != 0)
            OnChar(event.character);
        return true;
    case sys::EventKind::KeyUp:
        OnKeyUp(event.keyCode, event.character);
        return true;
    case sys::EventKind::Text:
        OnChar(event.character);
        return true;
    case sys::EventKind::MouseMove:
        // Stored before the call, so MouseX and MouseY already agree with the arguments inside
        // OnMouseMove.
        mouseX = event.x;
        mouseY = event.y;
        OnMouseMove(event.x, event.y);
        return true;
    case sys::EventKind::ButtonDown:
    case sys::EventKind::ButtonUp:
    {
        // Left, right and middle have handlers; the other buttons reach the game through input.
        using Handler = void (OvAppWindow::*)(int32_t, int32_t);
        // Both tables are indexed by event.button: 0 left, 1 right, 2 middle. Button 1 with
        // ButtonUp picks ups[1], OnRightButtonUp. A call through these pointers is still virtual
        // and reaches the override of a derived window.
        static constexpr Handler downs[] = {&OvAppWindow::OnLeftButtonDown, &OvAppWindow::OnRightButtonDown,
                                            &OvAppWindow::OnMiddleButtonDown};
        static constexpr Handler ups[] = {&OvAppWindow::OnLeftButtonUp, &OvAppWindow::OnRightButtonUp,
                                          &OvAppWindow::OnMiddleButtonUp};
        // The range test must come first, as the button number indexes a table of three.
        if (event.button >= 0 && event.button < 3)
            (this->*(event.kind == sys::EventKind::ButtonDown ? downs : ups)[event.button])(event.x, event.y);
        return true;
    }
    case sys::EventKind::DoubleClick:
        OnLeftButtonDoubleClick(event.x, event.y);
        return true;
    case sys::EventKind::Wheel:
        OnMouseWheel(event.wheel);
        return true;
    case sys::EventKind::FocusGained:
    case sys::EventKind::FocusLost:
        return true;  // the foreground test asks the system layer directly
    }
    return true;
}

bool OvAppWindow::HandleClose()
{
    // Closing is allowed unless OnClose writes false, so a window that does not override it
    // closes.
    bool allow = true;
    OnClose(&allow);
    if (!allow)
        return true;
    // The window goes at once, as a destroyed window does: its destroy handler runs now and the
    // rest of the batch has no window to go to.
    alive = false;
    // alive is already false here, so a Close called from inside OnDestroy does nothing instead of
    // starting over.
    OnDestroy();
    Destroy();
    return false;
}

void OvAppWindow::Close()
{
    if (alive)
        HandleClose();
}

void OvAppWindow::Hide()
{
    if (alive)
        sys::HideWindow();
}

void OvAppWindow::Destroy()
{
    // Guards the system call, so Destroy may be called repeatedly, or after a failed Create.
    if (created)
    {
        sys::DestroyWindow();
        created = false;
    }
    className = OvString();
    alive = false;
}

bool OvAppWindow::IsApplicationForeground()
{
    return sys::HasInputFocus();
}
