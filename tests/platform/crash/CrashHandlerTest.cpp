// Children that fault: each is forked, installs the handler, crashes in a fixture function and is
// judged by its exit status and the files it leaves.

#include "platform/crash/CrashReport.h"

#include "tests/platform/crash/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <stdexcept>
#include <pthread.h>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// ---- Fixture faults: out of line and unchecked by the sanitizers, so the fault reaches the
// signal handler and each function keeps its own frame. --------------------------------------

#define KORV_FIXTURE extern "C" __attribute__((noinline, no_sanitize("address", "undefined")))

// Null on purpose: element 7 lies at 7 * 4 = 28 bytes, so the read faults at address 0x1c, which
// the dump test looks for.
volatile int* fixtureVertices = nullptr;
// Volatile, so the divisor is read at run time and the division cannot be worked out beforehand.
// The fixtures also write to it as an effect that must happen after a call.
volatile int fixtureZero = 0;
// Never reached in practice. It gives the recursion an end the compiler has to allow for, so the
// descent is not treated as endless.
volatile long fixtureDepthLimit = LONG_MAX;

KORV_FIXTURE int FixtureReadVertex(int index) { return fixtureVertices[index]; }
// The addition after the call means this function still has work to do when the callee returns, so
// its frame stays on the stack and can be found in the report.
KORV_FIXTURE int FixtureBuildMesh(int count) { return FixtureReadVertex(count) + 1; }
KORV_FIXTURE int FixtureLoadTrack() { return FixtureBuildMesh(7) + 1; }
// The pointer itself is volatile, so its null value is loaded at the call and the jump to address
// 0 really takes place.
void (*volatile fixtureWeaponHook)() = nullptr;
KORV_FIXTURE void FixtureFireWeapon() {
    fixtureWeaponHook();
    fixtureZero = 0;  // keeps the call from being a tail jump
}
// The write after the call keeps this frame too, since the test expects the caller's name in the
// stack after the bad jump.
KORV_FIXTURE void FixtureTriggerWeapon() {
    FixtureFireWeapon();
    fixtureZero = 0;
}
// The text of this exception has to turn up in the report of the resulting SIGABRT.
KORV_FIXTURE void FixtureReadTrackHeader() { throw std::runtime_error("track file corrupt"); }
// The exception cannot leave a noexcept function: std::terminate.
KORV_FIXTURE void FixtureParseTrackFile() noexcept { FixtureReadTrackHeader(); }
KORV_FIXTURE int FixtureDivideLaps(int laps) { return laps / fixtureZero; }
KORV_FIXTURE void FixtureAbortRace() { std::abort(); }
KORV_FIXTURE long FixtureDescendTube(long depth) {
    if (depth == 0) {
        // The usual 8 MiB, should the stack be unlimited here.
        rlimit stack{};
        ::getrlimit(RLIMIT_STACK, &stack);
        // An unlimited stack has the largest limit value, so this comparison covers it as well.
        // Only the soft limit is lowered. It governs the growth of the main thread's stack; a
        // second thread got its stack size when it was created.
        if (stack.rlim_cur > 8 * 1024 * 1024) {
            stack.rlim_cur = 8 * 1024 * 1024;
            ::setrlimit(RLIMIT_STACK, &stack);
        }
    }
    // Each call uses at least 4 KiB, so 8 MiB are gone after roughly 2000 calls. Volatile keeps
    // the array from being dropped.
    volatile char ring[4096];
    ring[0] = static_cast<char>(depth);
    if (depth >= fixtureDepthLimit) return ring[0];
    // Reading ring after the call returns makes every level keep its own frame; a loop in place of
    // the recursion would never run out of stack.
    return FixtureDescendTube(depth + 1) + ring[0];
}

namespace {

namespace crash = platform::crash;
// Fixed, so the parent knows the name of the report before the child writes it.
constexpr char kStamp[] = "2026-12-31-04-05-06";
// DATETIME is literal text in the message; the stamp is not put in its place.
const std::string kLogMessage =
    "Abnormal program termination!\nPlease, send generated crash-DATETIME.log file to application "
    "developers.";
const std::string kDumpMessage =
    "Abnormal program termination!\nPlease, send generated crash-DATETIME.dmp file to application "
    "developers.";

// After a timeout both exited and signaled stay false and code stays -1, so a test that only looks
// at those gets a plain mismatch.
struct ChildEnd {
    bool exited = false;    // ended by exit, with `code`
    int code = -1;
    bool signaled = false;  // ended by `signal`
    int signal = 0;
    bool timedOut = false;  // still running at the deadline (then killed)
};

// Appends a line to a file with write(2): the hooks run inside the handler.
void Record(const std::string& path, const std::string& line) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    // A failure is silent here and shows up later as a missing line in the steps file.
    if (fd < 0) return;
    std::string text = line + "\n";
    [[maybe_unused]] ssize_t written = ::write(fd, text.data(), text.size());
    ::close(fd);
}

// Each test gets its own folder through the fixture. Several runs within one test share it: their
// steps are appended to one file, and they all use the same stamp.
class CrashChild : public testing::Test {
protected:
    // Runs `body` in a forked child with the handler of `mode` installed, hooks recording into
    // "steps.txt"; `beforeInstall` may change the child's set-up first, `whileRunning` runs in
    // this process once the child is started. (No thread of this process may be running at the
    // fork: one starting up holds the allocator's locks, and the child would inherit them taken.)
    ChildEnd Run(int mode, const std::function<void()>& body,
                 const std::function<void()>& beforeInstall = {}, int deadlineSeconds = 120,
                 const std::function<void(pid_t)>& whileRunning = {}) {
        // Unwritten output would be copied into the child by the fork and could be printed twice.
        std::fflush(nullptr);
        pid_t pid = ::fork();
        if (pid == 0) {
            // Some children are meant to die by a signal; they must not leave core files behind.
            rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            // A fresh process has the system's default actions; the sanitizer runtime set its own.
            for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::signal(signal, SIG_DFL);
            crash::SetLogFolder(folder.Path().c_str());
            crash::SetStartStamp(kStamp);
            std::string steps = folder.File("steps.txt");
            crash::FatalMessageHooks hooks;
            hooks.shutdown = [steps] { Record(steps, "shutdown"); };
            hooks.hideWindow = [steps] { Record(steps, "hide window"); };
            hooks.showCursor = [steps] { Record(steps, "show cursor"); };
            hooks.messageBox = [steps](const char* caption, const char* text) {
                Record(steps, std::string("message ") + caption + ": " + text);
            };
            crash::SetFatalMessageHooks(std::move(hooks));
            // Runs after the default folder and hooks are set and before the handler goes in, so
            // whatever it sets replaces them.
            if (beforeInstall) beforeInstall();
            crash::InstallHandler(mode);
            try {
                // A body that returns or throws ends in exit code 0, which no fault test accepts.
                // Leaving through _exit also skips the exit handlers and static destructors the
                // child inherited from the test runner.
                body();
            } catch (...) {
                // Never back into the test runner in the child.
            }
            ::_exit(0);
        }
        if (whileRunning) whileRunning(pid);
        ChildEnd end;
        // The steady clock is not moved by changes of the system time.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(deadlineSeconds);
        int status = 0;
        // Zero means the child is still running. Polling instead of a blocking wait is what lets
        // the deadline take effect.
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                // The killed child is reaped first, so no zombie stays, and its SIGKILL is not
                // reported as a signal of its own.
                end.timedOut = true;
                return end;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // The exit code and the signal number are meaningful only for their own kind of end, so
        // each is read under its own test.
        end.exited = WIFEXITED(status);
        end.code = end.exited ? WEXITSTATUS(status) : -1;
        end.signaled = WIFSIGNALED(status);
        end.signal = end.signaled ? WTERMSIG(status) : 0;
        return end;
    }

    std::string Log() const { return folder.Read(std::string("crash-") + kStamp + ".log"); }
    std::string Dump() const { return folder.Read(std::string("crash-") + kStamp + ".dmp"); }
    std::string Steps() const { return folder.Read("steps.txt"); }
    // The complete record of one reported crash. Tests compare for equality, so a hook that is
    // left out, run twice or run out of order fails.
    std::string AllSteps(const std::string& message) const {
        return "shutdown\nhide window\nshow cursor\nmessage Application: " + message + "\n";
    }

    // Each search starts behind the previous match. Text between the parts is ignored, but a part
    // listed twice must occur twice.
    static void ExpectInOrder(const std::string& text, std::initializer_list<const char*> parts) {
        std::size_t at = 0;
        for (const char* part : parts) {
            std::size_t found = text.find(part, at);
            EXPECT_NE(found, std::string::npos) << "missing or out of order: " << part << "\n" << text;
            // Stops at the first miss, since there is no position from which to look for the
            // remaining parts.
            if (found == std::string::npos) return;
            at = found + std::strlen(part);
        }
    }

    TempFolder folder;
};

struct FaultCase {
    const char* name;
    std::function<void()> fault;
    int signal;
    std::vector<const char*> functions;  // expected in the call stack, innermost first
};

// Names the case in test listings rather than its bytes.
void PrintTo(const FaultCase& test, std::ostream* out) { *out << test.name; }

class CrashLogFaults : public CrashChild, public testing::WithParamInterface<FaultCase> {};

TEST_P(CrashLogFaults, LeaveTheLogAndTheMessageAndExitWith128PlusSignal) {
    const FaultCase& test = GetParam();
    ChildEnd end = Run(1, test.fault);
    ASSERT_FALSE(end.timedOut);
    ASSERT_TRUE(end.exited) << "ended by signal " << end.signal;
    // A null dereference, for example, is signal 11 and gives 139, while an abort is signal 6 and
    // gives 134.
    EXPECT_EQ(end.code, 128 + test.signal);

    std::string log = Log();
    std::string signalLine = "Fatal signal " + std::to_string(test.signal) + " (";
    ExpectInOrder(log, {"=================== crash log ===================\n", "Created on ",
                        kStamp, " info ===============\n", "\nCPU:\n", "Memory:\nPhysical: ",
                        "\nVirtual: ", "==========================================\n",
                        signalLine.c_str(), "Raw frames:\n  #0 0x", "Call stack:\n"});
    // Cuts off everything before the call stack, so names in earlier sections of the log cannot
    // satisfy the checks.
    std::string stack = log.substr(log.find("Call stack:\n"));
    std::vector<const char*> functions(test.functions.begin(), test.functions.end());
    for (std::size_t i = 0; i < functions.size(); ++i) {
        std::size_t found = stack.find(functions[i]);
        EXPECT_NE(found, std::string::npos) << functions[i] << "\n" << stack;
        // Going on from the match checks the order: a caller has to appear after the function it
        // called.
        if (found != std::string::npos) stack = stack.substr(found);
    }
    EXPECT_EQ(Steps(), AllSteps(kLogMessage));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CrashLogFaults,
    testing::Values(
        FaultCase{"NullDereference", [] { FixtureLoadTrack(); }, SIGSEGV,
                  {"FixtureReadVertex", "FixtureBuildMesh", "FixtureLoadTrack"}},
        FaultCase{"CallThroughANullPointer", [] { FixtureTriggerWeapon(); }, SIGSEGV,
                  {"FixtureFireWeapon", "FixtureTriggerWeapon"}},
        FaultCase{"Abort", [] { FixtureAbortRace(); }, SIGABRT, {"FixtureAbortRace"}},
        FaultCase{"IntegerDivisionByZero", [] { FixtureDivideLaps(3); }, SIGFPE,
                  {"FixtureDivideLaps"}},
        FaultCase{"StackOverflow", [] { FixtureDescendTube(0); }, SIGSEGV,
                  {"FixtureDescendTube", "FixtureDescendTube"}},
        FaultCase{"OnASecondThread",
                  [] {
                      std::thread racer([] {
                          // An alternate signal stack belongs to one thread, so each new thread
                          // has to ask for its own.
                          crash::PrepareThread();
                          FixtureLoadTrack();
                      });
                      // Keeps the child alive until the handler ends the whole process. Without
                      // the join, destroying the running thread object would call std::terminate
                      // and report SIGABRT instead.
                      racer.join();
                  },
                  SIGSEGV, {"FixtureReadVertex", "FixtureBuildMesh", "FixtureLoadTrack"}},
        FaultCase{"StackOverflowOnASecondThread",
                  [] {
                      std::thread racer([] {
                          // Essential here: once the thread's own stack is used up, the handler
                          // has nowhere to run except on the alternate one.
                          crash::PrepareThread();
                          FixtureDescendTube(0);
                      });
                      racer.join();
                  },
                  SIGSEGV, {"FixtureDescendTube"}},
        FaultCase{"WithTheCrashChannelOff",
                  [] {
                      // Switching the log off must not silence a real fault, so the usual log,
                      // message and exit code are still expected.
                      crash::SetCrashLogEnabled(false);  // as inside a physics call
                      FixtureLoadTrack();
                  },
                  SIGSEGV, {"FixtureReadVertex", "FixtureLoadTrack"}}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST(PrepareThread, GivesEachThreadALargeSignalStackThatEndsWithIt) {
    for (int i = 0; i < 3; ++i) {
        std::thread worker([] {
            crash::PrepareThread();
            crash::PrepareThread();  // a second call keeps the stack it has
            // Passing null as the new stack only asks for the current one. SS_DISABLE in the
            // answer would mean that the thread has none.
            stack_t stack{};
            ASSERT_EQ(::sigaltstack(nullptr, &stack), 0);
            EXPECT_FALSE(stack.ss_flags & SS_DISABLE);
            EXPECT_GE(stack.ss_size, 256u * 1024u);
        });
        worker.join();
    }
}

TEST_F(CrashChild, UnhandledExceptionIsReportedWithItsText) {
    // Mode 1 writes the log and mode 2 the dump. Both land in the same folder and are read
    // together after the loop.
    for (int mode : {1, 2}) {
        ChildEnd end = Run(mode, [] { FixtureParseTrackFile(); });
        EXPECT_TRUE(end.exited);
        EXPECT_EQ(end.code, 128 + SIGABRT);
    }
    for (const std::string& report : {Log(), Dump()}) {
        ExpectInOrder(report, {"Fatal signal 6 (SIGABRT)",
                               "\nUnhandled exception: std::exception: track file corrupt\n",
                               "Call stack:\n", "FixtureParseTrackFile"});
    }
}

TEST_F(CrashChild, DumpModeLeavesFramesMapsAndBuildId) {
    // The expected fault address 0x1c is element 7 of a null int array, 7 * 4 = 28.
    ChildEnd end = Run(2, [] { FixtureLoadTrack(); });
    ASSERT_TRUE(end.exited) << "ended by signal " << end.signal;
    EXPECT_EQ(end.code, 128 + SIGSEGV);
    std::string dump = Dump();
    ExpectInOrder(dump, {"=================== crash dump ===================\n", "Created on ",
                         kStamp, "\nExecutable: ", "platform_crash_test", "\nBuild id: ",
                         "Fatal signal 11 (SIGSEGV)", "fault address 0x000000000000001c",
                         "Registers:\n  rip 0x", "Raw frames:\n  #0 0x",
                         "Memory map (/proc/self/maps):\n", "platform_crash_test\n",
                         " info ===============\n", "Call stack:\n", "FixtureReadVertex",
                         "FixtureBuildMesh", "FixtureLoadTrack"});
    std::size_t id = dump.find("\nBuild id: ") + std::strlen("\nBuild id: ");
    // Takes the rest of the build id line, which must be 40 lower-case hex digits, that is 20
    // bytes.
    std::string buildId = dump.substr(id, dump.find('\n', id) - id);
    EXPECT_EQ(buildId.size(), 40u) << buildId;
    EXPECT_EQ(buildId.find_first_not_of("0123456789abcdef"), std::string::npos) << buildId;
    // The dump takes the place of the log, and the message names the .dmp file accordingly.
    EXPECT_EQ(Log(), "<missing>");
    EXPECT_EQ(Steps(), AllSteps(kDumpMessage));
}

TEST_F(CrashChild, OtherModesInstallNothingSoTheSystemEndsTheChild) {
    for (int mode : {0, 3}) {
        // Ending by the signal itself, not by an exit code of 139, shows that no handler was in
        // the way. This relies on Run having restored the default actions.
        ChildEnd end = Run(mode, [] { FixtureLoadTrack(); });
        EXPECT_TRUE(end.signaled) << "mode " << mode;
        EXPECT_EQ(end.signal, SIGSEGV) << "mode " << mode;
    }
    EXPECT_EQ(Log(), "<missing>");
    EXPECT_EQ(Dump(), "<missing>");
    EXPECT_EQ(Steps(), "<missing>");
}

TEST_F(CrashChild, AReportThatCannotBeWrittenLeavesTheFaultToTheSystemWithoutAMessage) {
    for (int mode : {1, 2}) {
        // The folder does not exist, so the report file cannot be opened. The fault then ends the
        // child as if there were no handler.
        ChildEnd end = Run(mode, [] { FixtureLoadTrack(); },
                           [this] { crash::SetLogFolder(folder.File("no such folder").c_str()); });
        EXPECT_TRUE(end.signaled) << "mode " << mode;
        EXPECT_EQ(end.signal, SIGSEGV) << "mode " << mode;
    }
    // Not even the shut-down hook may run when there is no report.
    EXPECT_EQ(Steps(), "<missing>");
}

// The shut-down takes a lock the faulting code holds: only the watchdog can end the child.
pthread_mutex_t fixtureDeviceLock = PTHREAD_MUTEX_INITIALIZER;

TEST_F(CrashChild, DeadlockedShutdownIsEndedByTheWatchdogWithTheReportOnDisk) {
    std::string steps = folder.File("steps.txt");
    auto start = std::chrono::steady_clock::now();
    ChildEnd end = Run(
        1,
        [] {
            // The lock is not recursive, so when the shut-down hook asks for it on this same
            // thread it waits for ever.
            pthread_mutex_lock(&fixtureDeviceLock);
            FixtureLoadTrack();
        },
        [steps] {
            // Only the shut-down limit is short; the other two are far longer, so an early end can
            // come from that one alone.
            crash::SetWatchdogLimits({.report = 60, .shutdown = 1, .message = 60});
            crash::FatalMessageHooks hooks;
            hooks.shutdown = [steps] {
                Record(steps, "shutdown");
                pthread_mutex_lock(&fixtureDeviceLock);
                Record(steps, "shutdown done");
            };
            hooks.messageBox = [steps](const char*, const char*) { Record(steps, "message"); };
            crash::SetFatalMessageHooks(std::move(hooks));
        },
        60);
    ASSERT_FALSE(end.timedOut) << "the watchdog did not end the child";
    EXPECT_TRUE(end.exited);
    // The watchdog keeps the code of the original fault, 128 + 11 = 139.
    EXPECT_EQ(end.code, 128 + SIGSEGV);
    EXPECT_NE(Log().find("FixtureLoadTrack"), std::string::npos) << Log();
    // Neither the end of the shut-down nor the message may be recorded, because the hook never
    // gets past the lock.
    EXPECT_EQ(Steps(), "shutdown\n");
    // The time is printed and not checked, as it depends on the load of the machine.
    std::cout << "child ended after "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
              << " s\n";
}

TEST_F(CrashChild, AFaultInsideTheHandlerEndsTheProcessAtOnceWithTheFirstSignal) {
    std::string steps = folder.File("steps.txt");
    ChildEnd end = Run(1, [] { FixtureAbortRace(); },
                       [steps] {
                           crash::FatalMessageHooks hooks;
                           hooks.shutdown = [steps] {
                               Record(steps, "shutdown");
                               // A second fault, raised while the first is being handled. It must
                               // neither start a second report nor hang the child.
                               FixtureLoadTrack();
                           };
                           hooks.messageBox = [steps](const char*, const char*) {
                               Record(steps, "message");
                           };
                           crash::SetFatalMessageHooks(std::move(hooks));
                       });
    ASSERT_FALSE(end.timedOut);
    EXPECT_TRUE(end.exited);
    // The code comes from the abort, 134, and not from the later segmentation fault, which would
    // give 139.
    EXPECT_EQ(end.code, 128 + SIGABRT);
    // The log is complete before the hooks run, so a failing hook cannot cost the report.
    EXPECT_NE(Log().find("FixtureAbortRace"), std::string::npos) << Log();
    EXPECT_EQ(Steps(), "shutdown\n");
}

TEST_F(CrashChild, KillFromOutsideLeavesTheLog) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    ChildEnd end = Run(
        1,
        [&] {
            // The byte tells the parent that the handler is installed. A signal sent earlier would
            // meet the default action and leave no log.
            char byte = 1;
            [[maybe_unused]] ssize_t sent = ::write(ready[1], &byte, 1);
            // Waits in a loop because pause returns whenever a handled signal comes back.
            for (;;) ::pause();
        },
        {}, 120,
        [&](pid_t child) {
            ::close(ready[1]);  // the child's copy stays: a child that dies early ends the read
            char byte = 0;
            // A read of 0 bytes means the child ended before it was ready. No signal is sent then,
            // and Run reports how the child ended.
            if (::read(ready[0], &byte, 1) == 1) ::kill(child, SIGSEGV);
        });
    ::close(ready[0]);
    ASSERT_FALSE(end.timedOut);
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.code, 128 + SIGSEGV);
    // A signal sent with kill has code 0 and no memory access behind it, so the address must be
    // shown as zero. Linux keeps the sender's process id in the bytes that hold the address of a
    // real fault.
    ExpectInOrder(Log(), {"Fatal signal 11 (SIGSEGV), code 0, fault address 0x0000000000000000",
                          "Raw frames:\n", "Call stack:\n"});
    EXPECT_EQ(Steps(), AllSteps(kLogMessage));
}

}  // namespace
