/*
 * Builds short text in a fixed in-object buffer and pushes bytes straight to a descriptor. Callers
 * chain additions on a line object, then hand it to the write helpers, which use its tracked
 * length.
 */
#pragma once

// Text building that a signal handler may use: no heap, no locale, no stdio.

#include <cstddef>
#include <cstdint>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace platform::crash {

// The buffer stays null-terminated after each addition, and text beyond 511 characters is dropped
// silently.
class SafeLine {
public:
    SafeLine& Add(const char* text) {
        while (*text && used < sizeof(buffer) - 1) buffer[used++] = *text++;
        buffer[used] = 0;
        return *this;
    }
    // Prints exactly the requested number of low digits, clamped to 1 up to the full width: 0x1f
    // with 4 digits gives "0x001f", while 0x1234 with 2 gives "0x34".
    SafeLine& Hex(std::uintptr_t value, int digits = 2 * sizeof(std::uintptr_t)) {
        if (digits < 1) digits = 1;
        if (digits > static_cast<int>(2 * sizeof(value))) digits = 2 * sizeof(value);
        char digitsText[2 + 2 * sizeof(value) + 1] = "0x";
        for (int i = 0; i < digits; ++i)
            digitsText[2 + i] = "0123456789abcdef"[(value >> (4 * (digits - 1 - i))) & 15];
        digitsText[2 + digits] = 0;
        return Add(digitsText);
    }
    SafeLine& Decimal(long long value) {
        char text[24];
        char* end = text + sizeof(text) - 1;
        char* cursor = end;
        *cursor = 0;
        // Negating in unsigned arithmetic keeps the lowest long long valid, where negating the
        // signed value would overflow.
        unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                                 : static_cast<unsigned long long>(value);
        // Digits are filled in from the end backwards; the body runs at least once, so zero prints
        // as "0".
        do {
            *--cursor = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude);
        if (value < 0) *--cursor = '-';
        return Add(cursor);
    }
    const char* Text() const { return buffer; }
    std::size_t Length() const { return used; }

private:
    char buffer[512] = {};
    std::size_t used = 0;
};

// write(2) until everything is out or the descriptor fails.
inline bool WriteAll(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        ssize_t written = ::write(fd, data, length);
        if (written < 0) {
            // A signal interrupted the call before anything was written, so the same bytes are
            // tried again.
            if (errno == EINTR) continue;
            return false;
        }
        // write may accept only part: if 4 of 10 bytes go out, the next pass sends the remaining
        // 6.
        data += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}
inline bool WriteAll(int fd, const char* text) { return WriteAll(fd, text, std::strlen(text)); }
inline bool WriteAll(int fd, const SafeLine& line) { return WriteAll(fd, line.Text(), line.Length()); }

// The signal's short name, for reports.
inline const char* SignalName(int signal) {
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

}  // namespace platform::crash
