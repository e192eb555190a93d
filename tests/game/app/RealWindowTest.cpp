// The real executable on a real X display (a private Xvfb, no window manager): it opens its window
// full screen and ends on the player's Alt+F4 within seconds.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace
{
using Clock = std::chrono::steady_clock;

// The first window below `parent` whose name is `name`.
Window FindWindow(Display* display, Window parent, const char* name)
{
    Window root = 0, parentReturn = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &parentReturn, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i)
    {
        char* windowName = nullptr;
        if (XFetchName(display, children[i], &windowName) && windowName)
        {
            if (std::string(windowName) == name)
                found = children[i];
            XFree(windowName);
        }
        if (!found)
            found = FindWindow(display, children[i], name);
    }
    if (children)
        XFree(children);
    return found;
}

void SendKey(Display* display, Window window, KeySym symbol, unsigned state, bool press)
{
    XKeyEvent event{};
    event.type = press ? KeyPress : KeyRelease;
    event.display = display;
    event.window = window;
    event.root = DefaultRootWindow(display);
    event.subwindow = None;
    event.time = CurrentTime;
    event.same_screen = True;
    event.state = state;
    event.keycode = XKeysymToKeycode(display, symbol);
    XSendEvent(display, window, True, press ? KeyPressMask : KeyReleaseMask, reinterpret_cast<XEvent*>(&event));
    XFlush(display);
}

class RealWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!fs::exists("/usr/bin/Xvfb"))
            GTEST_SKIP() << "no Xvfb";
        const char* bin = std::getenv("KORV_TEST_BIN");
        executable = fs::path(bin ? bin : KORV_BUILD_BIN_DIR) / "korvathane";
        root = fs::temp_directory_path() / ("korv-xvfb-" + std::to_string(::getpid()));
        fs::create_directories(root / "runtime");
        fs::create_directories(root / "documents");
        fs::permissions(root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        StartServer();
    }
    void TearDown() override
    {
        if (display)
            XCloseDisplay(display);
        for (pid_t pid : {game, server})
            if (pid > 0)
            {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        if (!root.empty())
            fs::remove_all(root);
    }

    // Xvfb picks a free display number and writes it to a pipe once it accepts connections.
    void StartServer()
    {
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        server = ::fork();
        if (server == 0)
        {
            ::close(pipeEnds[0]);
            int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            std::string fd = std::to_string(pipeEnds[1]);
            ::execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten",
                    "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipeEnds[1]);
        char number[16] = {};
        ssize_t got = ::read(pipeEnds[0], number, sizeof number - 1);
        ::close(pipeEnds[0]);
        ASSERT_GT(got, 0) << "Xvfb did not start";
        displayName = ":" + std::string(number, std::strlen(number) - (number[got - 1] == '\n' ? 1 : 0));
        // On a loaded machine the server can name its display a moment before it takes clients.
        for (int attempt = 0; attempt < 100 && display == nullptr; ++attempt)
        {
            display = XOpenDisplay(displayName.c_str());
            if (display == nullptr)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ASSERT_NE(display, nullptr) << "no connection to " << displayName;
        // A window that goes away between the query and the use is not a failure of the test.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }

    // The game's exit code once it ended within the time, else -1. The game is reaped once.
    int WaitForExit(std::chrono::seconds timeout)
    {
        auto deadline = Clock::now() + timeout;
        while (exitCode == -1 && game > 0)
        {
            int status = 0;
            if (::waitpid(game, &status, WNOHANG) == game)
            {
                exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                game = -1;
                break;
            }
            if (Clock::now() >= deadline)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return exitCode;
    }

    // The game's window once it is mapped; 0 when none shows within the time or the game ended.
    Window FindViewableWindow()
    {
        auto deadline = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < deadline && WaitForExit(std::chrono::seconds(0)) == -1)
        {
            Window window = FindWindow(display, DefaultRootWindow(display), "Korvathane");
            XWindowAttributes attributes{};
            if (window && XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable)
                return window;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return 0;
    }

    void LaunchGame()
    {
        std::string output = (root / "game.txt").string();
        game = ::fork();
        if (game == 0)
        {
            int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            setenv("DISPLAY", displayName.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("ALSOFT_DRIVERS", "null", 1);
            setenv("KORV_NO_MESSAGE_BOX", "1", 1);
            setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
            setenv("KORV_DOCUMENTS_DIR", (root / "documents").c_str(), 1);
            ::execl(executable.c_str(), executable.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }

    fs::path executable;
    fs::path root;
    std::string displayName;
    Display* display = nullptr;
    pid_t server = -1;
    pid_t game = -1;
    int exitCode = -1;
};

TEST_F(RealWindowTest, OpensItsWindowAndEndsOnAltF4)
{
    LaunchGame();
    ASSERT_NE(FindViewableWindow(), 0u) << "no window named Korvathane";
    std::this_thread::sleep_for(std::chrono::seconds(1));  // well into the passes

    // Alt+F4 ends the game in either pass. The intro's window closes on its own, so keys sent to
    // it just then are lost: press again on whatever window shows until the game ends. A loaded
    // machine (the race pass loads its map first) can leave a press unread for seconds.
    auto pressed = Clock::now();
    int code = -1;
    for (int attempt = 0; attempt < 15 && code == -1; ++attempt)
    {
        Window window = FindViewableWindow();
        if (!window)
            break;
        SendKey(display, window, XK_Alt_L, 0, true);
        SendKey(display, window, XK_F4, Mod1Mask, true);
        SendKey(display, window, XK_F4, Mod1Mask, false);
        SendKey(display, window, XK_Alt_L, Mod1Mask, false);
        code = WaitForExit(std::chrono::seconds(4));
    }
    EXPECT_EQ(code, 0);
    EXPECT_LT(Clock::now() - pressed, std::chrono::seconds(75));
}

// Full screen with no window manager to grant it: the play pass's window still covers the whole
// screen (the default options ask for 800 x 600, which the screen's one mode, 1280 x 720, takes),
// instead of keeping its own size while the frame is drawn for the screen's.
TEST_F(RealWindowTest, FullScreenCoversTheScreenWithoutAWindowManager)
{
    LaunchGame();
    const Window first = FindViewableWindow();
    ASSERT_NE(first, 0u) << "no window named Korvathane";
    // The play pass opens a window of its own once the first pass has ended.
    Window play = 0;
    for (auto deadline = Clock::now() + std::chrono::seconds(90); !play && Clock::now() < deadline;)
    {
        const Window window = FindViewableWindow();
        if (!window)
            break;
        if (window != first)
            play = window;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_NE(play, 0u) << "no window of the play pass";
    std::this_thread::sleep_for(std::chrono::seconds(2));  // settled

    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(display, play, &attributes));
    int x = -1, y = -1;
    Window child = 0;
    XTranslateCoordinates(display, play, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(attributes.width, 1280);
    EXPECT_EQ(attributes.height, 720);
}
}  // namespace
