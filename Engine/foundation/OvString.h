#pragma once

#include "Engine/foundation/OvList.h"

#include <cstdint>

namespace OvStringDetail
{
// The one text every empty string points at: a single 0 byte, constant-initialised so that
// strings work in static constructors of any file.
extern char emptyText[1];
}

class OvString;

// Text buffers come from pools of seven size classes (16 to 65536 bytes, terminator included);
// longer texts take exact heap blocks. Pooling is on from the start of the process.
char* AllocTextBuffer(int32_t length);
// Leaves the string's fields as they were: the caller gives the string a new buffer or empties it.
void ReleaseTextBuffer(OvString& string);
// Exit time: switches pooling off and frees every waiting buffer (also registered with atexit).
void DestroyTextBufferPools();
bool TextBufferPoolingEnabled();

// Size of the shared scratch buffer; results built there hold at most kOvStringScratchSize - 1 bytes.
inline constexpr int32_t kOvStringScratchSize = 65536;

// The engine's text value: a byte string, always 0-terminated, UTF-8 by convention.
// Construction maps the engine's Init operations: OvString() is InitEmpty, the copy constructor
// InitCopy, OvString(const char*) InitFromText; the destructor is Destroy.
class OvString
{
public:
    constexpr OvString() : text(OvStringDetail::emptyText), length(0) {}
    OvString(const char* source);
    OvString(const OvString& other);
    OvString(OvString&& other) noexcept;
    ~OvString() { Destroy(); }

    OvString& operator=(const OvString& other) { return Assign(other); }
    OvString& operator=(const char* source) { return AssignText(source); }
    OvString& operator=(OvString&& other) noexcept;

    const char* Text() const { return text; }
    // Writable bytes, e.g. to fill after Resize. Never write into an empty string.
    char* Data() { return text; }
    int32_t Length() const { return length; }
    bool IsEmpty() const { return length == 0; }
    char operator[](int32_t index) const { return text[index]; }

    OvString& Assign(const OvString& other);
    OvString& AssignText(const char* source);
    // Gives the buffer back and leaves the string empty.
    void Destroy();

    OvString& Append(const OvString& other);
    OvString& AppendText(const char* source);
    OvString& AppendChar(char byte);
    OvString& AppendCodePoint(int32_t codePoint);
    // Digits in `base` (2..36, upper-case letters), zero-padded to `minimumDigits`; with `isSigned`
    // a value below 0 as signed 32-bit gets '-' before the padding (-007).
    OvString& AppendNumber(uint32_t value, int32_t minimumDigits, uint32_t base, bool isSigned);
    // Rounded half up to `decimals` (at least 1) decimals: 2.5 with 2 gives 2.50.
    OvString& AppendFloat(double value, int32_t decimals);
    // `index` must lie in 0..Length(); otherwise nothing happens.
    OvString& InsertChar(int32_t index, char byte);
    OvString& Insert(int32_t index, const OvString& other);
    // Keeps the first bytes; bytes beyond the old text are undefined. 0 makes the string empty.
    OvString& Resize(int32_t newLength);

    // New strings; a result ends at its first 0 byte and holds at most kOvStringScratchSize - 1
    // bytes (longer results are cut there).
    OvString Concat(const OvString& other) const;
    OvString ConcatText(const char* other) const;
    // Field n (from 0) of the text split at every `separator`; empty when there is none.
    OvString Field(char separator, int32_t n) const;
    // Everything after the n-th `separator` (n from 1); empty when there is none.
    OvString TextAfterSeparator(char separator, int32_t n) const;
    // Field n counted from the end (0 is the text after the last separator).
    OvString FieldFromEnd(char separator, int32_t n) const;
    // Bytes [start, end), clamped to the text.
    OvString Substring(int32_t start, int32_t end) const;
    // Copies with the ASCII letters converted; every other byte unchanged.
    OvString ToLower() const;
    OvString ToUpper() const;

    // Sign run ('-' anywhere in it negates), '#' selects base 16, blanks, then digits 0-9A-Za-z in
    // wrapping 32-bit arithmetic (a digit is not checked against the base).
    int32_t ToInt(int32_t base) const;
    // The text as a C-locale float, or `defaultValue` when it does not start with a number.
    float ToFloat(float defaultValue) const;
    int32_t CountChar(char byte) const;
    // Byte index of the first occurrence, -1 when absent; an empty needle is found at 0.
    int32_t Find(const OvString& needle) const;

    // UTF-8 helpers; broken sequences decode as '?'.
    int32_t DecodeCodePoint(int32_t index) const;
    int32_t NextCodePointStart(int32_t index) const;
    int32_t PrevCodePointStart(int32_t index) const;

    bool operator==(const OvString& other) const;
    bool operator==(const char* other) const;

private:
    friend // Leaves the string's fields as they were: the caller gives the string a new buffer or empties it.
void ReleaseTextBuffer(OvString& string);

    void InitFromBytes(const char* source, int32_t count);
    void SetLength(int32_t newLength);
    bool GrowsInPlace(int32_t count) const;
    bool PointsIntoBuffer(const char* pointer) const;
    OvString& AssignBytes(const char* source, int32_t count);
    OvString& AppendBytes(const char* source, int32_t count);
    OvString& InsertBytes(int32_t index, const char* source, int32_t count);

    char* text;      // never null; text[length] is always 0
    int32_t length;  // bytes before the terminating 0
};

// Lists of texts; Clear destroys each string.
using OvStringList = OvList<OvString>;
