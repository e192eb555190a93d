#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/crash/CrashReport.h"

namespace platform::crash {

void CrashIfAsked() {
    const char* kind = std::getenv("KORV_FORCE_CRASH");
    if (!kind) return;
    if (std::strcmp(kind, "segv") == 0) {
        // Not null: the sanitizers' null check would report it before the fault.
        volatile std::uintptr_t address = 16;
        *reinterpret_cast<volatile int*>(address) = 1;
    } else if (std::strcmp(kind, "abort") == 0) {
        std::abort();
    }
}

}  // namespace platform::crash
