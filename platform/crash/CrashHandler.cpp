// The fatal-signal handler: the crash log (mode 1), the text dump (mode 2) and the fatal message
// that ends both.
//
// Everything the handler needs is prepared at install time. In the handler the raw frames go out
// with write(2) before anything that allocates (symbolising, the engine's shut-down), so a broken
// heap still leaves addresses on disk. A fault inside the handler ends the process at once, and a
// watchdog ends it should a later step deadlock on a lock the faulting thread holds.

#include "platform/crash/CrashLog.h"
#include "platform/crash/CrashReport.h"
#include "platform/crash/SafeText.h"
#include "platform/crash/StackWalker.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <cstring>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <ucontext.h>

namespace platform::crash {
namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// libdw needs far more than the usual signal stack (64 KiB faulted inside it), and the engine's
// shut-down runs there too. Mapped memory is committed only as it is touched.
constexpr std::size_t kSignalStackSize = 2 * 1024 * 1024;
constexpr std::size_t kMaxFrames = 64;

const char kLogMessage[] =
    "Abnormal program termination!\nPlease, send generated crash-DATETIME.log file to application "
    "developers.";
const char kDumpMessage[] =
    "Abnormal program termination!\nPlease, send generated crash-DATETIME.dmp file to application "
    "developers.";
const char kCaption[] = "Application";

// ---- Prepared at install time ------------------------------------------------------------------

struct Prepared {
    int mode = 0;
    const char* message = kLogMessage;
    char executable[LogChannels::kPathSize] = {};
    char buildId[2 * 64 + 1] = {};
    WatchdogLimits limits;
    FatalMessageHooks hooks;
};

Prepared& State() {
    static Prepared prepared;
    return prepared;
}

std::atomic<int> crashSignal{0};
// What an unhandled exception said before std::terminate aborted, for the report.
char terminateReason[400] = {};
std::atomic<long> handlingThread{0};

long CurrentThreadId() { return ::syscall(SYS_gettid); }

// The GNU build id of the main executable, as hex.
int FindBuildId(dl_phdr_info* info, std::size_t, void* out) {
    char* text = static_cast<char*>(out);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_NOTE) continue;
        const char* note = reinterpret_cast<const char*>(info->dlpi_addr + header.p_vaddr);
        const char* end = note + header.p_memsz;
        while (note + sizeof(ElfW(Nhdr)) <= end) {
            const auto* entry = reinterpret_cast<const ElfW(Nhdr)*>(note);
            const char* name = note + sizeof(ElfW(Nhdr));
            const auto* desc =
                reinterpret_cast<const unsigned char*>(name + ((entry->n_namesz + 3) & ~3u));
            if (entry->n_type == NT_GNU_BUILD_ID && entry->n_namesz == 4 &&
                std::memcmp(name, "GNU", 4) == 0 && entry->n_descsz <= 64) {
                for (unsigned b = 0; b < entry->n_descsz; ++b) {
                    text[2 * b] = "0123456789abcdef"[desc[b] >> 4];
                    text[2 * b + 1] = "0123456789abcdef"[desc[b] & 15];
                }
                text[2 * entry->n_descsz] = 0;
                return 1;
            }
            note = reinterpret_cast<const char*>(desc) + ((entry->n_descsz + 3) & ~3u);
        }
    }
    return 1;  // the first object is the executable: stop either way
}

// ---- Signal stacks -----------------------------------------------------------------------------

// The signal stack this thread got from PrepareThread, unmapped when the thread ends. The memory
// is mapped, never heap: a sanitizer runtime unmaps whatever signal stack a thread ends with.
struct ThreadSignalStack {
    void* memory = nullptr;  // the mapping, guard page first
    void* stack = nullptr;   // the signal stack above the guard page
    std::size_t size = 0;
    ~ThreadSignalStack() {
        if (!memory) return;
        stack_t current{};
        if (::sigaltstack(nullptr, &current) == 0 && current.ss_sp == stack) {
            stack_t off{};
            off.ss_flags = SS_DISABLE;
            ::sigaltstack(&off, nullptr);
        }
        ::munmap(memory, size);
    }
};
thread_local ThreadSignalStack threadSignalStack;

// ---- Handler steps -----------------------------------------------------------------------------

void OnWatchdog(int) {
    WriteAll(STDERR_FILENO, "Crash handler timed out; ending the process.\n");
    ::_exit(128 + crashSignal.load());
}

// Ends the process `seconds` from now unless it has ended before.
void ArmWatchdog(unsigned seconds) {
    struct sigaction action {};
    action.sa_handler = OnWatchdog;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGALRM, &action, nullptr);
    sigset_t alarmOnly;
    sigemptyset(&alarmOnly);
    sigaddset(&alarmOnly, SIGALRM);
    ::pthread_sigmask(SIG_UNBLOCK, &alarmOnly, nullptr);
    ::alarm(seconds > 0 ? seconds : 1);
}

// The report could not be written: the system's own handling (a core file) follows.
void LeaveToSystem(int signal) {
    ::alarm(0);
    ::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

const void* FaultAddress(const siginfo_t* info) {
    // Only faults the kernel raised carry an address; kill(2) and abort fill the field otherwise.
    bool addressed = info && info->si_code > 0 && info->si_signo != SIGABRT;
    return addressed ? info->si_addr : nullptr;
}

SafeLine SignalLine(int signal, const siginfo_t* info) {
    SafeLine line;
    line.Add("Fatal signal ").Decimal(signal).Add(" (").Add(SignalName(signal)).Add(")");
    if (info) line.Add(", code ").Decimal(info->si_code);
    line.Add(", fault address ").Hex(reinterpret_cast<std::uintptr_t>(FaultAddress(info)));
    line.Add(", thread ").Decimal(CurrentThreadId()).Add("\n");
    return line;
}

// Records the exception std::terminate was called for, then aborts into the handler.
[[noreturn]] void OnTerminate() {
    const char* kind = "unknown exception";
    std::string what;
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& exception) {
            kind = "std::exception";
            what = exception.what();
        } catch (...) {
        }
    } else {
        kind = "std::terminate without an exception";
    }
    std::snprintf(terminateReason, sizeof(terminateReason), "%s%s%s", kind,
                  what.empty() ? "" : ": ", what.c_str());
    std::abort();
}

// The signal line, and the unhandled exception when it was one.
template <typename Write>
void WriteSignal(int signal, const siginfo_t* info, Write write) {
    write(SignalLine(signal, info));
    if (signal != SIGABRT || terminateReason[0] == 0) return;
    SafeLine line;
    line.Add("Unhandled exception: ").Add(terminateReason).Add("\n");
    write(line);
}

// Writes the raw frames through `write` (a callable taking a SafeLine).
template <typename Write>
void WriteRawFrames(void* const* frames, std::size_t count, Write write) {
    SafeLine title;
    title.Add("Raw frames:\n");
    write(title);
    for (std::size_t i = 0; i < count; ++i) {
        SafeLine line;
        line.Add("  #").Decimal(static_cast<long long>(i)).Add(" ");
        line.Hex(reinterpret_cast<std::uintptr_t>(frames[i])).Add("\n");
        write(line);
    }
}

// Mode 1: signal, raw frames and the symbolised stack into the crash channel. True when the log
// file was written.
bool WriteCrashLog(int signal, siginfo_t* info, void* context) {
    // The channel is off during physics calls; a crash there must still leave its log.
    SetCrashLogEnabled(true);
    LogChannels& log = ProcessLog();
    bool written = false;
    WriteSignal(signal, info, [&](const SafeLine& line) {
        written = log.Write(LogChannels::kCrash, line.Text(), line.Length()) || written;
    });
    if (!written) return false;

    void* frames[kMaxFrames];
    std::size_t count = CaptureFrames(context, info, frames, kMaxFrames);
    WriteRawFrames(frames, count, [&](const SafeLine& line) {
        log.Write(LogChannels::kCrash, line.Text(), line.Length());
    });
    MyStackWalker walker;
    walker.ShowCallstack(frames, count);
    return true;
}

// The dump's stack lines go to its file and to stderr.
class DumpStackWalker : public MyStackWalker {
public:
    explicit DumpStackWalker(int fd) : fd(fd) {}

protected:
    void OnOutput(const char* line) override {
        WriteAll(fd, line);
        WriteAll(STDERR_FILENO, line);
    }

private:
    int fd;
};

void WriteRegisters(int fd, const void* context) {
    WriteAll(fd, "Registers:\n");
#if defined(__x86_64__)
    static constexpr struct {
        const char* name;
        int index;
    } kRegisters[] = {{"rip", REG_RIP}, {"rsp", REG_RSP}, {"rbp", REG_RBP}, {"rax", REG_RAX},
                      {"rbx", REG_RBX}, {"rcx", REG_RCX}, {"rdx", REG_RDX}, {"rsi", REG_RSI},
                      {"rdi", REG_RDI}, {"r8", REG_R8},   {"r9", REG_R9},   {"r10", REG_R10},
                      {"r11", REG_R11}, {"r12", REG_R12}, {"r13", REG_R13}, {"r14", REG_R14},
                      {"r15", REG_R15}, {"efl", REG_EFL}};
    const auto& registers = static_cast<const ucontext_t*>(context)->uc_mcontext.gregs;
    for (const auto& reg : kRegisters) {
        SafeLine line;
        line.Add("  ").Add(reg.name).Add(" ");
        line.Hex(static_cast<std::uintptr_t>(registers[reg.index])).Add("\n");
        WriteAll(fd, line);
    }
#else
    (void)context;
    WriteAll(fd, "  (not recorded on this architecture)\n");
#endif
}

// Copies a /proc file into the dump without allocating.
void CopyFile(int fd, const char* path) {
    int source = ::open(path, O_RDONLY | O_CLOEXEC);
    if (source < 0) return;
    char buffer[4096];
    for (;;) {
        ssize_t got = ::read(source, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        WriteAll(fd, buffer, static_cast<std::size_t>(got));
    }
    ::close(source);
}

// Mode 2: a text dump a debugger can resolve against the build's debug information. True when
// the file was created.
bool WriteDump(int signal, siginfo_t* info, void* context) {
    const char* path = ProcessLog().DumpPath();
    int fd = path[0] ? ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
    if (fd < 0) return false;
    const Prepared& prepared = State();
    WriteAll(fd, "=================== crash dump ===================\nCreated on ");
    WriteAll(fd, ProcessLog().Stamp());
    WriteAll(fd, "\nExecutable: ");
    WriteAll(fd, prepared.executable);
    WriteAll(fd, "\nBuild id: ");
    WriteAll(fd, prepared.buildId[0] ? prepared.buildId : "(none)");
    WriteAll(fd, "\n");
    WriteSignal(signal, info, [&](const SafeLine& line) { WriteAll(fd, line); });
    WriteRegisters(fd, context);

    void* frames[kMaxFrames];
    std::size_t count = CaptureFrames(context, info, frames, kMaxFrames);
    WriteRawFrames(frames, count, [&](const SafeLine& line) { WriteAll(fd, line); });
    WriteAll(fd, "Memory map (/proc/self/maps):\n");
    CopyFile(fd, "/proc/self/maps");
    std::string_view report = PreparedSystemReport();
    WriteAll(fd, report.data(), report.size());

    DumpStackWalker walker(fd);
    walker.ShowCallstack(frames, count);
    ::close(fd);
    return true;
}

// The common end of both modes: the engine's steps, then the message, then the exit.
[[noreturn]] void ShowFatalMessage(int signal) {
    const Prepared& prepared = State();
    ArmWatchdog(prepared.limits.shutdown);
    if (prepared.hooks.shutdown) prepared.hooks.shutdown();
    if (prepared.hooks.hideWindow) prepared.hooks.hideWindow();
    if (prepared.hooks.showCursor) prepared.hooks.showCursor();
    ArmWatchdog(prepared.limits.message);
    if (prepared.hooks.messageBox) {
        prepared.hooks.messageBox(kCaption, prepared.message);
    } else {
        WriteAll(STDERR_FILENO, kCaption);
        WriteAll(STDERR_FILENO, ": ");
        WriteAll(STDERR_FILENO, prepared.message);
        WriteAll(STDERR_FILENO, "\n");
    }
    ::_exit(128 + signal);
}

void OnFatalSignal(int signal, siginfo_t* info, void* context) {
    long self = CurrentThreadId();
    long expected = 0;
    if (!handlingThread.compare_exchange_strong(expected, self)) {
        // A fault while reporting ends at once; another thread's fault waits for the report
        // under way, which ends the process.
        if (expected == self) ::_exit(128 + crashSignal.load());
        for (;;) ::pause();
    }
    crashSignal = signal;
    ArmWatchdog(State().limits.report);
    bool reported = State().mode == 2 ? WriteDump(signal, info, context)
                                      : WriteCrashLog(signal, info, context);
    if (!reported) LeaveToSystem(signal);
    ShowFatalMessage(signal);
}

}  // namespace

void SetFatalMessageHooks(FatalMessageHooks hooks) { State().hooks = std::move(hooks); }
void SetWatchdogLimits(WatchdogLimits limits) { State().limits = limits; }

void PrepareThread() {
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) &&
        current.ss_size >= kSignalStackSize)
        return;
    if (threadSignalStack.memory) return;  // ours, replaced since: leave the newer one
    // A guard page below, so a handler that overruns its stack faults instead of writing over
    // whatever lies beneath.
    const std::size_t guard = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t size = guard + kSignalStackSize;
    void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (memory == MAP_FAILED) return;
    stack_t stack{};
    stack.ss_sp = static_cast<char*>(memory) + guard;
    stack.ss_size = kSignalStackSize;
    if (::mprotect(memory, guard, PROT_NONE) != 0 || ::sigaltstack(&stack, nullptr) != 0) {
        ::munmap(memory, size);
        return;
    }
    threadSignalStack.memory = memory;
    threadSignalStack.stack = stack.ss_sp;
    threadSignalStack.size = size;
}

bool InstallHandler(int protectionType) {
    if (protectionType != 1 && protectionType != 2) return false;
    Prepared& prepared = State();
    prepared.mode = protectionType;
    prepared.message = protectionType == 1 ? kLogMessage : kDumpMessage;
    std::snprintf(prepared.executable, sizeof(prepared.executable), "%s",
                  ExecutablePath().c_str());
    ::dl_iterate_phdr(FindBuildId, prepared.buildId);
    ProcessLog();
    PrepareSystemReport();
    PrepareCaptureFrames();
    PrepareThread();

    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    // SA_NODEFER: a fault inside the handler re-enters it and ends the process, rather than the
    // kernel killing it with the signal blocked.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals) ::sigaction(signal, &action, nullptr);
    std::set_terminate(OnTerminate);
    return true;
}

}  // namespace platform::crash
