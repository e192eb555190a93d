/*
 * Runs the process services of platform::system against the real machine: the documents and save
 * folders, the executable's folder, the instance guard and the native clock. The folder tests use
 * a fixture that points HOME and related variables into a private temporary tree, so a lookup
 * finds only what the test put there. The guard test forks children, because a repeated claim
 * inside one process succeeds and so could not show a refusal.
 */
#include "platform/system/System.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace sys = platform::system;
namespace fs = std::filesystem;

namespace {

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
public:
    void Set(const char* name, const std::optional<std::string>& value) {
        const char* old = std::getenv(name);
        // The old value is copied before Apply runs, because setenv and unsetenv may invalidate
        // the pointer that getenv returned. An empty optional records that the variable was not
        // set, which is different from being set to an empty text.
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        Apply(name, value);
    }
    ~ScopedEnvironment() {
        // Restoring runs newest first. If a test sets one name several times, as the Folders tests
        // do with KORV_DOCUMENTS_DIR, the value saved first is applied last and wins.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) Apply(it->first.c_str(), it->second);
    }

private:
    static void Apply(const char* name, const std::optional<std::string>& value) {
        if (value) setenv(name, value->c_str(), 1); else unsetenv(name);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class Folders : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("korv-system-" + std::to_string(getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A crashed run with the same process id may have left this tree behind, and old files
        // would change the lookups.
        fs::remove_all(root_);
        fs::create_directories(root_ / "home");
        // Both overrides are cleared: the first would win over everything under HOME, and the
        // second would move the search away from home/.config, where WriteUserDirs writes.
        env_.Set("KORV_DOCUMENTS_DIR", std::nullopt);
        env_.Set("HOME", (root_ / "home").string());
        env_.Set("XDG_CONFIG_HOME", std::nullopt);
    }
    void TearDown() override { fs::remove_all(root_); }

    void WriteUserDirs(const std::string& line) {
        fs::create_directories(root_ / "home/.config");
        // The temporary stream is destroyed at the end of the statement, so the file is complete
        // before the next lookup reads it.
        std::ofstream(root_ / "home/.config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n" << line << "\n";
    }
    std::string Home() const { return (root_ / "home").string(); }

    fs::path root_;
    ScopedEnvironment env_;
};

TEST_F(Folders, DocumentsFolderSources) {
    struct Case {
        const char* userDirs;  // nullptr = no file
        std::string expected;
    };
    // $HOME is expanded and a trailing slash dropped, so "/srv/docs/" gives "/srv/docs". A
    // relative path, a missing closing quote or $HOME alone falls back to Documents in the home
    // folder.
    const Case cases[] = {
        {nullptr, Home() + "/Documents"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"", Home() + "/Dokumente"},
        {"XDG_DOCUMENTS_DIR=\"/srv/docs/\"", "/srv/docs"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/\"", Home() + "/Documents"},  // disabled: the usual place
        {"XDG_DOCUMENTS_DIR=\"relative/docs\"", Home() + "/Documents"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/unterminated", Home() + "/Documents"},
    };
    for (const Case& c : cases) {
        // Each case starts without a file, or an earlier case's setting could answer for this one.
        fs::remove_all(root_ / "home/.config");
        if (c.userDirs) WriteUserDirs(c.userDirs);
        EXPECT_EQ(sys::DocumentsFolder(), c.expected) << (c.userDirs ? c.userDirs : "no file");
    }
    env_.Set("KORV_DOCUMENTS_DIR", (root_ / "elsewhere").string());
    EXPECT_EQ(sys::DocumentsFolder(), (root_ / "elsewhere").string());
    // A relative override is ignored rather than joined to the working folder. The file left by
    // the last case is the unterminated one, so the lookup ends at the default.
    env_.Set("KORV_DOCUMENTS_DIR", "not/absolute");
    EXPECT_EQ(sys::DocumentsFolder(), Home() + "/Documents");
}

TEST_F(Folders, SaveFolderIsCreatedInsideTheDocuments) {
    env_.Set("KORV_DOCUMENTS_DIR", (root_ / "docs").string());
    std::string folder = sys::SaveFolder("My Games/Korvathane");
    EXPECT_EQ(folder, (root_ / "docs/My Games/Korvathane").string());
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(sys::SaveFolder("My Games/Korvathane"), folder);  // already there

    // Refused are an empty name, an absolute path and paths with "." or ".." parts. From docs, "My
    // Games/../../escape" would lead to root_/escape, which the check after the loop looks for.
    for (const char* bad : {"", "/etc", "../escape", "My Games/../../escape", "./x"}) {
        EXPECT_EQ(sys::SaveFolder(bad), "") << bad;
    }
    EXPECT_FALSE(fs::exists(root_ / "escape"));

    // A plain file in the middle of the path makes creating the folder impossible, and that too is
    // reported as an empty string.
    std::ofstream(root_ / "docs/blocked") << "a file where a folder should be";
    EXPECT_EQ(sys::SaveFolder("blocked/Korvathane"), "");
}

TEST(Process, ExecutableFolderHoldsThisTest) {
    const std::string& folder = sys::ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    EXPECT_NE(folder.back(), '/');
    EXPECT_TRUE(fs::exists(fs::path(folder) / "platform_system_process_test"));

    // The working folder belongs to the whole process, so it is put back for the tests that
    // follow.
    fs::path before = fs::current_path();
    ASSERT_TRUE(sys::SetWorkingFolder(folder));
    EXPECT_EQ(fs::current_path(), fs::path(folder));
    EXPECT_FALSE(sys::SetWorkingFolder("/no/such/folder/here"));
    fs::current_path(before);
}

// Runs `body` in a child process and returns its exit status.
template <typename Body>
int InChild(Body body) {
    // The child leaves through _exit, so it runs none of the exit handlers it shares with the test
    // program. An exit status keeps only the low eight bits, so body must return 0 to 255; -1
    // means the child did not exit normally.
    pid_t child = fork();
    if (child == 0) _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Process, InstanceGuardRefusesASecondProcessUntilTheFirstEnds) {
    fs::path runtime = fs::temp_directory_path() / ("korv-guard-" + std::to_string(getpid()));
    fs::create_directories(runtime);
    ScopedEnvironment env;
    env.Set("XDG_RUNTIME_DIR", runtime.string());
    const std::string name = "KORV/Guard Test";  // a separator in the name stays inside the folder

    ASSERT_EQ(sys::AcquireInstanceGuard(name), sys::InstanceGuard::Acquired);
    EXPECT_EQ(sys::AcquireInstanceGuard(name), sys::InstanceGuard::Acquired);  // same process: same answer
    EXPECT_TRUE(fs::exists(runtime / "KORV_Guard_Test.lock"));

    // The child starts with a copy of the parent's memory, including whatever the guard remembers,
    // and must still be told that another process holds it.
    int second = InChild([&] { return static_cast<int>(sys::AcquireInstanceGuard(name)); });
    EXPECT_EQ(second, static_cast<int>(sys::InstanceGuard::AlreadyRunning));

    // A holder that dies without cleaning up does not block the next start.
    const std::string other = "KORV_Guard_Dies";
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    // The holder reports through the pipe once it has its answer, so the blocking read below
    // replaces a guess at timing. It then waits in pause, still holding the guard, until it is
    // killed.
    pid_t holder = fork();
    if (holder == 0) {
        char ready = static_cast<char>(sys::AcquireInstanceGuard(other));
        (void)!write(pipeFds[1], &ready, 1);
        pause();
        _exit(0);
    }
    char ready = -1;
    ASSERT_EQ(read(pipeFds[0], &ready, 1), 1);
    EXPECT_EQ(ready, static_cast<char>(sys::InstanceGuard::Acquired));
    EXPECT_EQ(InChild([&] { return static_cast<int>(sys::AcquireInstanceGuard(other)); }),
              static_cast<int>(sys::InstanceGuard::AlreadyRunning));
    kill(holder, SIGKILL);
    // kill only sends the signal. waitpid returns when the holder has ended, so the next claim
    // cannot race with a process that is still dying.
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(sys::AcquireInstanceGuard(other), sys::InstanceGuard::Acquired);
    close(pipeFds[0]);
    close(pipeFds[1]);

    // A link planted under the guard's name is never followed.
    fs::create_symlink(runtime / "target", runtime / "KORV_Guard_Link.lock");
    EXPECT_EQ(sys::AcquireInstanceGuard("KORV_Guard_Link"), sys::InstanceGuard::Unavailable);
    // Opening through the link would have created the target, so its absence shows that nothing
    // was written there.
    EXPECT_FALSE(fs::exists(runtime / "target"));
    fs::remove_all(runtime);
}

TEST(Process, NativeClockIsMonotonicAndSleeps) {
    ASSERT_EQ(sys::CurrentBackend(), sys::Backend::Native);
    std::int64_t frequency = sys::CounterFrequency();
    ASSERT_GT(frequency, 0);
    std::int64_t before = sys::CounterNow();
    sys::SleepMilliseconds(20);
    std::int64_t after = sys::CounterNow();
    // One millisecond of slack is allowed for a sleep of 20 ms.
    EXPECT_GE(static_cast<double>(after - before) / frequency, 0.019);

    sys::LocalTime now = sys::NowLocal();
    EXPECT_GE(now.year, 2024);
    EXPECT_TRUE(now.month >= 1 && now.month <= 12);
    EXPECT_TRUE(now.day >= 1 && now.day <= 31);
    EXPECT_TRUE(now.millisecond >= 0 && now.millisecond < 1000);
}

}  // namespace
