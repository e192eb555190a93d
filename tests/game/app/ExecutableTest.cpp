// The real executable, started as the player starts it, over SDL's offscreen driver.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/System.h"

namespace fs = std::filesystem;

namespace
{
// A private runtime folder (the instance guard's lock lives there) and documents folder, so the
// test neither meets nor disturbs a game the developer is running.
class ExecutableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* bin = std::getenv("KORV_TEST_BIN");
        executable = fs::path(bin ? bin : KORV_BUILD_BIN_DIR) / "korvathane";
        ASSERT_TRUE(fs::exists(executable));
        root = fs::temp_directory_path() / ("korv-exe-" + std::to_string(::getpid()));
        fs::create_directories(root / "runtime");
        fs::create_directories(root / "documents");
        fs::permissions(root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
        setenv("KORV_DOCUMENTS_DIR", (root / "documents").c_str(), 1);
        setenv("KORV_NO_MESSAGE_BOX", "1", 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
    }
    void TearDown() override
    {
        for (pid_t pid : running)
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        fs::remove_all(root);
    }

    // Starts the game with its output in a file of the test's folder.
    pid_t Launch(const std::string& outputName)
    {
        std::string output = (root / outputName).string();
        pid_t pid = ::fork();
        if (pid == 0)
        {
            int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::execl(executable.c_str(), executable.c_str(), "--no-movies", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        running.push_back(pid);
        return pid;
    }

    // Waits for the process to end; -1 when it is still running after the timeout.
    int WaitFor(pid_t pid, std::chrono::seconds timeout)
    {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline)
        {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid)
            {
                std::erase(running, pid);
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

    // Whether a living process other than this one holds the game's guard: asked from a child,
    // so that this process never takes the guard itself.
    // Whether a process holds a lock on a file of the private runtime folder, read from the
    // kernel's lock table: probing by taking the guard ourselves would hold it for a moment and
    // could turn away the very game being waited for.
    bool GuardHeldElsewhere()
    {
        std::vector<std::string> inodes;
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(root / "runtime", error))
        {
            struct stat info{};
            if (::stat(entry.path().c_str(), &info) == 0)
                inodes.push_back(":" + std::to_string(info.st_ino) + " ");
        }
        std::ifstream locks("/proc/locks");
        std::string line;
        while (std::getline(locks, line))
            for (const std::string& inode : inodes)
                if (line.find("FLOCK") != std::string::npos && line.find(inode) != std::string::npos)
                    return true;
        return false;
    }

    // The game takes the guard first thing; give it a few seconds under the sanitizers.
    bool WaitForGuard()
    {
        // Generous: a sanitizer build starting beside a full parallel test run can take a while.
        for (int attempt = 0; attempt < 600; ++attempt)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (GuardHeldElsewhere())
                return true;
        }
        return false;
    }

    std::string Output(const std::string& name)
    {
        std::ifstream file(root / name);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    fs::path executable;
    fs::path root;
    std::vector<pid_t> running;
};

TEST_F(ExecutableTest, SecondCopyIsRefusedWhileTheFirstRuns)
{
    pid_t first = Launch("first.txt");
    ASSERT_TRUE(WaitForGuard()) << Output("first.txt");

    pid_t second = Launch("second.txt");
    EXPECT_EQ(WaitFor(second, std::chrono::seconds(20)), 0);
    EXPECT_NE(Output("second.txt").find("Game is already running!"), std::string::npos) << Output("second.txt");
    EXPECT_EQ(WaitFor(first, std::chrono::seconds(0)), -1);  // the first copy plays on
}

TEST_F(ExecutableTest, EndsCleanlyOnTheSystemsRequestToQuit)
{
    pid_t game = Launch("game.txt");
    ASSERT_TRUE(WaitForGuard()) << Output("game.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // into its passes
    ::kill(game, SIGINT);  // what a terminal's Ctrl+C sends: the program's quit request
    EXPECT_EQ(WaitFor(game, std::chrono::seconds(20)), 0) << Output("game.txt");
}
// Crash files of this run's kind in the executable's folder, which the shipped configuration
// (crash dump) writes beside the game.
std::vector<fs::path> CrashFiles(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("crash-"))
            files.push_back(entry.path());
    return files;
}

TEST_F(ExecutableTest, ForcedCrashLeavesTheDumpBesideTheGameAndEndsWithTheSignal)
{
    struct Case
    {
        const char* kind;
        int signal;
        const char* signalName;
    };
    const fs::path folder = executable.parent_path();
    // The sanitizers take these signals themselves unless told not to.
    std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    setenv("ASAN_OPTIONS", (asan + ":handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_abort=0").c_str(), 1);
    for (const Case& c : {Case{"segv", SIGSEGV, "SIGSEGV"}, Case{"abort", SIGABRT, "SIGABRT"}})
    {
        SCOPED_TRACE(c.kind);
        const std::vector<fs::path> before = CrashFiles(folder);
        setenv("KORV_FORCE_CRASH", c.kind, 1);
        pid_t game = Launch(std::string(c.kind) + ".txt");
        unsetenv("KORV_FORCE_CRASH");
        EXPECT_EQ(WaitFor(game, std::chrono::seconds(60)), 128 + c.signal) << Output(std::string(c.kind) + ".txt");

        std::vector<fs::path> made;
        for (const fs::path& file : CrashFiles(folder))
            if (std::find(before.begin(), before.end(), file) == before.end())
                made.push_back(file);
        ASSERT_EQ(made.size(), 1u);
        const std::string name = made[0].filename().string();
        EXPECT_TRUE(name.ends_with(".dmp")) << name;
        EXPECT_EQ(name.size(), std::string("crash-2026-12-31-03-59-00.dmp").size()) << name;
        std::ifstream file(made[0]);
        std::stringstream text;
        text << file.rdbuf();
        const std::string dump = text.str();
        fs::remove(made[0]);
        EXPECT_NE(dump.find(c.signalName), std::string::npos);
        EXPECT_NE(dump.find("Build id: "), std::string::npos);
        EXPECT_EQ(dump.find("Build id: (none)"), std::string::npos);
        EXPECT_NE(dump.find("/proc/self/maps"), std::string::npos);
        EXPECT_NE(dump.find("korvathane"), std::string::npos);
        // The message reaches the player (stderr here: no message box in tests).
        const std::string output = Output(std::string(c.kind) + ".txt");
        EXPECT_NE(output.find("crash-DATETIME.dmp"), std::string::npos) << output;
    }
    setenv("ASAN_OPTIONS", asan.c_str(), 1);
}
}  // namespace
