// Crash protection as the application installs it: the handler chosen by the build option, and
// what follows a report (the engine's shut-down, then the message). Each case runs in a forked
// child that faults and is judged by its end and the files and output it leaves.

#include "Engine/foundation/OvApplication.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvEngine.h"
#include "platform/crash/CrashReport.h"
#include "platform/system/System.h"
#include "tests/Engine/foundation/EngineTestSupport.h"

// Out of line and unchecked by the sanitizers, so the fault reaches the handler in its own frame.
extern "C" __attribute__((noinline, no_sanitize("address", "undefined"))) void FixtureSteerIntoWall()
{
    volatile std::uintptr_t address = 16;
    *reinterpret_cast<volatile int*>(address) = 1;
}

namespace
{
namespace fs = std::filesystem;

// Physics that says on stderr when it is shut down and whether the crash channel was off inside
// its step calls.
class NoticePhysics final : public OvEnginePhysics
{
public:
    bool Init(const OvVector3&, OvString&) override { return true; }
    void BeginStep(float) override { offDuringBegin = !platform::crash::CrashLogEnabled(); }
    void EndStep() override { offDuringEnd = !platform::crash::CrashLogEnabled(); }
    void Shutdown() override { std::fputs("physics shut down\n", stderr); }

    bool offDuringBegin = false, offDuringEnd = false;
};

struct ChildEnd
{
    int code = -1;   // exit code, or -1
    int signal = 0;  // the signal that ended it, or 0
};

std::string Read(const fs::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class CrashProtectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("korv-protect-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // A child with the engine started over recording components and `buildIni` as the build
    // configuration installs the protection, then faults.
    ChildEnd RunFaultingChild(const std::string& buildIni)
    {
        std::fflush(nullptr);
        pid_t pid = ::fork();
        if (pid == 0)
        {
            int out = ::open((folder / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, 2);
            rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            // A fresh process has the system's default actions; the sanitizer runtime set its own.
            for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
                std::signal(signal, SIG_DFL);
            platform::system::UseBackend(platform::system::Backend::Scripted);
            platform::crash::SetLogFolder(folder.c_str());
            OvConfig::LoadText("build", buildIni.data(), int32_t(buildIni.size()));
            RecordingComponents parts;
            NoticePhysics physics;
            OvEngineComponents components = parts.All();
            components.physics = &physics;
            OvEngine& engine = OvEngine::Get();
            engine.SetComponents(components);
            engine.Init(OvEngineSettings{}, nullptr, "");
            InstallCrashProtection();
            std::fprintf(stderr, "stamp %s\n", StartStamp());
            FixtureSteerIntoWall();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ChildEnd end;
        if (WIFEXITED(status))
            end.code = WEXITSTATUS(status);
        if (WIFSIGNALED(status))
            end.signal = WTERMSIG(status);
        return end;
    }

    std::vector<std::string> CrashFiles() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().starts_with("crash-"))
                names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path folder;
};

TEST_F(CrashProtectionTest, TheBuildOptionChoosesTheReportAndTheEngineShutsDownBeforeTheMessage)
{
    struct Case
    {
        const char* ini;
        const char* suffix;  // of the one file left, or null: no handler
        const char* message;
    };
    const Case cases[] = {
        {"[Options]\nProtectionType=1\n", ".log", "send generated crash-DATETIME.log file"},
        {"[Options]\nProtectionType=2\n", ".dmp", "send generated crash-DATETIME.dmp file"},
        {"[Options]\nLanguage=English\n", ".dmp", "send generated crash-DATETIME.dmp file"},  // default 2
        {"[Options]\nProtectionType=0\n", nullptr, nullptr},
        {"[Options]\nProtectionType=3\n", nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ini);
        for (const std::string& name : CrashFiles())
            fs::remove(folder / name);
        const ChildEnd end = RunFaultingChild(c.ini);
        const std::string output = Read(folder / "stderr.txt");
        const std::vector<std::string> files = CrashFiles();
        if (!c.suffix)
        {
            EXPECT_EQ(end.signal, SIGSEGV) << output;  // the system's own end
            EXPECT_TRUE(files.empty());
            continue;
        }
        EXPECT_EQ(end.code, 128 + SIGSEGV) << output;
        ASSERT_EQ(files.size(), 1u) << output;
        // Named by the start-up stamp, "YYYY-MM-DD-hh-mm-ss".
        const std::size_t stampAt = output.find("stamp ");
        ASSERT_NE(stampAt, std::string::npos) << output;
        const std::string stamp = output.substr(stampAt + 6, 19);
        EXPECT_EQ(files[0], "crash-" + stamp + c.suffix);
        EXPECT_EQ(stamp[4], '-');
        EXPECT_EQ(stamp[16], '-');
        const std::string report = Read(folder / files[0]);
        EXPECT_NE(report.find("FixtureSteerIntoWall"), std::string::npos) << report;
        // The engine's shut-down comes before the message, which is captioned "Application".
        const std::size_t shutdown = output.find("physics shut down");
        const std::size_t message = output.find("Application: Abnormal program termination!");
        ASSERT_NE(shutdown, std::string::npos) << output;
        ASSERT_NE(message, std::string::npos) << output;
        EXPECT_LT(shutdown, message);
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
    }
}

TEST(CrashLogChannelTest, TheEngineSwitchesTheCrashLayersChannelOffOnlyAroundPhysicsCalls)
{
    platform::system::UseBackend(platform::system::Backend::Scripted);
    platform::system::scripted::Reset();
    RecordingComponents parts;
    NoticePhysics physics;
    OvEngineComponents components = parts.All();
    components.physics = &physics;
    components.crashLog = nullptr;  // the crash layer's own switch
    OvEngine& engine = OvEngine::Get();
    engine.Shutdown();
    engine.SetComponents(components);
    ASSERT_TRUE(engine.Init(OvEngineSettings{}, nullptr, ""));
    engine.physicsEnabled = 1;
    engine.Tick();  // starts a step
    engine.Tick();  // collects it, starts the next
    EXPECT_TRUE(physics.offDuringBegin);
    EXPECT_TRUE(physics.offDuringEnd);
    EXPECT_TRUE(platform::crash::CrashLogEnabled());
    engine.physicsEnabled = 0;
    engine.Shutdown();
    engine.SetComponents({});
}
}  // namespace
