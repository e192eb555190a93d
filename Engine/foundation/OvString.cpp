/*
 * Stores byte strings with an explicit length and a terminating 0, and recycles their buffers
 * through free lists, one for each size class. The class of a buffer is not stored but worked out
 * from the string's length, so every change of length has to keep the two in step. Edits in place
 * end in InsertBytes or a short path for growth within the class, while operations that return new
 * strings build them in one shared scratch buffer and are cut to its size. Positions are byte
 * offsets, and only the code point functions look at UTF-8 sequences.
 */
#include "Engine/foundation/OvString.h"

#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvList.h"

#include <bit>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string_view>
#include <utility>

namespace OvStringDetail
{
// The text of every empty string. It is recognised by its address, so it must not be written to or
// freed.
char emptyText[1] = {0};
}

namespace
{
using OvStringDetail::emptyText;

constexpr int32_t kClassCount = 7;
// Block sizes in bytes, including the terminating 0: the first class holds up to 15 bytes of text,
// the last up to 65535. Longer text gets a heap block of its own exact size.
constexpr int32_t kClassSizes[kClassCount] = {16, 64, 256, 1024, 4096, 16384, 65536};
constexpr int32_t kNoClass = -1;
constexpr int32_t kMaxLength = INT32_MAX - 1;  // room for the terminating 0 in a 32-bit count

// All of these are zero- or constant-initialised, so strings built in other files' static
// constructors (before this file's own constructors run) find them ready: pooling on, no lists.
bool poolingOff = false;
// Plain pointers rather than list objects, so that no static destructor takes the lists away while
// strings of other files are still alive.
OvList<char*>* freeLists[kClassCount] = {};
bool poolsRegistered = false;
// Shared by all operations that build a result, so each must copy its result out before another
// one starts.
char scratch[kOvStringScratchSize];

// Classes grow by 4: class c holds lengths below 16 * 4^c.
int32_t ClassOf(int32_t length)
{
    if (length < kClassSizes[0])
        return 0;
    // Length 16 has bit width 5 and gives class 1, as does 63 with width 6; 64 has width 7 and
    // gives class 2. Length 65536 gives 7, which is past the last class.
    int32_t sizeClass = (std::bit_width(static_cast<uint32_t>(length)) - 3) / 2;
    return sizeClass < kClassCount ? sizeClass : kNoClass;
}

char* HeapBlock(size_t size) { return static_cast<char*>(std::malloc(size)); }

// Creates a list on first use. The first call also registers the clean-up at exit, so a program
// that pools no text registers nothing.
OvList<char*>& FreeList(int32_t sizeClass)
{
    if (!poolsRegistered)
    {
        poolsRegistered = true;
        std::atexit(DestroyTextBufferPools);
    }
    if (!freeLists[sizeClass])
        freeLists[sizeClass] = new OvList<char*>();
    return *freeLists[sizeClass];
}

// `length` must be the length the buffer currently stands for, because it alone selects the free
// list. With a length from a larger class, a small block would later be handed out for text that
// does not fit it.
void ReleaseBuffer(char* text, int32_t length)
{
    if (text == emptyText)
        return;
    int32_t sizeClass = ClassOf(length);
    if (poolingOff || sizeClass == kNoClass)
        std::free(text);
    else
        FreeList(sizeClass).PushFront() = text;
}

// Copies at most the scratch capacity; says so when a result had to be cut.
int32_t ClipToScratch(int64_t count, const char* operation)
{
    // The count is 64-bit so that a sum of two lengths arrives here without overflow. One byte of
    // the scratch buffer is kept for the terminating 0.
    if (count <= kOvStringScratchSize - 1)
        return static_cast<int32_t>(count);
    OvDebugTrace("OvString::%s: result of %lld bytes cut to %d\n", operation, static_cast<long long>(count),
                 kOvStringScratchSize - 1);
    return kOvStringScratchSize - 1;
}

// Results built in the scratch buffer end at their first 0 byte.
OvString FromScratch(int32_t count)
{
    scratch[count] = 0;
    return OvString(scratch);
}

OvString ScratchCopy(const char* source, int64_t count, const char* operation)
{
    int32_t clipped = ClipToScratch(count, operation);
    std::memcpy(scratch, source, static_cast<size_t>(clipped));
    return FromScratch(clipped);
}

// A locale-independent "%f": configuration files always use '.' whatever the user's locale.
locale_t CLocale()
{
    static locale_t locale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    return locale;
}
}  // namespace

// Returns a buffer with room for `length` bytes and the terminating 0, but with undefined
// contents: a recycled block still holds old text. The caller writes the terminator, except for
// length 0, where the shared empty text already has it.
char* AllocTextBuffer(int32_t length)
{
    if (length <= 0)
        return emptyText;
    if (poolingOff)
        return HeapBlock(static_cast<size_t>(length) + 1);
    int32_t sizeClass = ClassOf(length);
    if (sizeClass == kNoClass)
        return HeapBlock(static_cast<size_t>(length) + 1);
    OvList<char*>& list = FreeList(sizeClass);
    if (char** front = list.First())
    {
        char* buffer = *front;
        list.EraseCurrent();
        return buffer;
    }
    // The whole class size is allocated, not just the length asked for, so the block can serve any
    // length of its class when it is reused.
    return HeapBlock(static_cast<size_t>(kClassSizes[sizeClass]));
}

void ReleaseTextBuffer(OvString& string) { ReleaseBuffer(string.text, string.length); }

void DestroyTextBufferPools()
{
    // Goes first, so that strings destroyed after this point free their buffers directly instead
    // of creating the lists again. Pooled and exact blocks both come from malloc, so free takes
    // either.
    poolingOff = true;
    for (OvList<char*>*& list : freeLists)
    {
        if (!list)
            continue;
        for (char* buffer : *list)
            std::free(buffer);
        delete list;
        list = nullptr;
    }
}

bool TextBufferPoolingEnabled() { return !poolingOff; }

// --- construction ------------------------------------------------------------------------------

void OvString::InitFromBytes(const char* source, int32_t count)
{
    length = count;
    text = AllocTextBuffer(count);
    if (count > 0)
    {
        std::memcpy(text, source, static_cast<size_t>(count));
        text[count] = 0;
    }
}

// Null counts as empty text.
static int32_t TextLength(const char* source)
{
    if (!source)
        return 0;
    size_t count = std::strlen(source);
    if (count > static_cast<size_t>(kMaxLength))
    {
        OvDebugTrace("OvString: text of %zu bytes cut to %d\n", count, kMaxLength);
        return kMaxLength;
    }
    return static_cast<int32_t>(count);
}

OvString::OvString(const char* source) { InitFromBytes(source, TextLength(source)); }

OvString::OvString(const OvString& other) { InitFromBytes(other.text, other.length); }

OvString::OvString(OvString&& other) noexcept : text(other.text), length(other.length)
{
    // The source goes back to the shared empty text, so its destruction does not release the
    // buffer a second time.
    other.text = emptyText;
    other.length = 0;
}

OvString& OvString::operator=(OvString&& other) noexcept
{
    // Without this test a self-move would release the very buffer it is about to keep.
    if (this != &other)
    {
        ReleaseBuffer(text, length);
        text = other.text;
        length = other.length;
        other.text = emptyText;
        other.length = 0;
    }
    return *this;
}

OvString& OvString::Assign(const OvString& other)
{
    if (this == &other)
        return *this;
    return AssignBytes(other.text, other.length);
}

OvString& OvString::AssignText(const char* source)
{
    if (source == text)
        return *this;
    return AssignBytes(source, TextLength(source));
}

OvString& OvString::AssignBytes(const char* source, int32_t count)
{
    // The new buffer is filled before the old one goes, so a source inside the old text is safe.
    char* oldText = text;
    int32_t oldLength = length;
    InitFromBytes(source, count);
    ReleaseBuffer(oldText, oldLength);
    return *this;
}

void OvString::Destroy()
{
    // Leaves a valid empty string behind, so calling this twice or assigning afterwards works.
    ReleaseBuffer(text, length);
    text = emptyText;
    length = 0;
}

// --- growing and editing in place --------------------------------------------------------------

bool OvString::PointsIntoBuffer(const char* pointer) const
{
    // The end is included, so a pointer to the terminating 0 also counts as inside.
    return length > 0 && pointer >= text && pointer <= text + length;
}

// Changes the length and keeps the common prefix of the text. Bytes added by growth are undefined
// until the caller fills them; only the terminating 0 is written.
void OvString::SetLength(int32_t newLength)
{
    if (newLength == 0)
    {
        Destroy();
        return;
    }
    if (length == 0)
    {
        text = AllocTextBuffer(newLength);
    }
    else
    {
        int32_t oldClass = ClassOf(length);
        int32_t newClass = ClassOf(newLength);
        // Blocks allocated outside the classes have no spare room known from the length, so
        // growing them needs a new block. Shrinking within the same class, or among oversized
        // blocks, keeps the block.
        bool exactBlock = poolingOff || (oldClass == kNoClass && newClass == kNoClass);
        // A change of class replaces the block even when shrinking, because ReleaseBuffer will
        // look for the free list by the new length. Going from 100 to 20 bytes moves the text from
        // a 256-byte block to a 64-byte one.
        if (oldClass != newClass || (newLength > length && exactBlock))
        {
            char* buffer = AllocTextBuffer(newLength);
            std::memcpy(buffer, text, static_cast<size_t>(length < newLength ? length : newLength));
            ReleaseBuffer(text, length);
            text = buffer;
        }
    }
    length = newLength;
    text[length] = 0;
}

// True when `count` more bytes fit the buffer's class: the buffer stays and nothing is copied.
bool OvString::GrowsInPlace(int32_t count) const
{
    // The limit on `count` and the class test below keep both numbers under 65536, so their sum
    // cannot overflow. An empty string is refused because its text is the shared one, which has no
    // room.
    if (length == 0 || poolingOff || count >= kClassSizes[kClassCount - 1])
        return false;
    int32_t sizeClass = ClassOf(length);
    return sizeClass != kNoClass && ClassOf(length + count) == sizeClass;
}

OvString& OvString::AppendBytes(const char* source, int32_t count)
{
    // The common case, a key assembled from parts: growth inside the buffer's class.
    if (count > 0 && GrowsInPlace(count) && !PointsIntoBuffer(source))
    {
        char* end = text + length;
        std::memcpy(end, source, static_cast<size_t>(count));
        end[count] = 0;
        length += count;
        return *this;
    }
    // Otherwise appending is inserting at the end: the move of the tail is empty.
    return InsertBytes(length, source, count);
}

OvString& OvString::Append(const OvString& other) { return AppendBytes(other.text, other.length); }

OvString& OvString::AppendText(const char* source) { return AppendBytes(source, TextLength(source)); }

OvString& OvString::AppendChar(char byte)
{
    if (!GrowsInPlace(1))
        return AppendBytes(&byte, 1);
    char* end = text + length;
    end[0] = byte;
    end[1] = 0;
    ++length;
    return *this;
}

OvString& OvString::AppendCodePoint(int32_t codePoint)
{
    uint32_t value = static_cast<uint32_t>(codePoint);
    char bytes[4];
    int32_t count;
    if (value < 0x80)
    {
        bytes[0] = static_cast<char>(value);
        count = 1;
    }
    else
    {
        // Writes UTF-8 from the last byte to the first, six bits at a time; what remains joins the
        // lead byte. For 0xE9 the count is 2: the last byte becomes 0xA9, 3 is left, and the lead
        // byte is 0xC3.
        count = value < 0x800 ? 2 : value < 0x10000 ? 3 : 4;
        static constexpr unsigned char kLead[5] = {0, 0, 0xC0, 0xE0, 0xF0};
        for (int32_t i = count - 1; i > 0; --i)
        {
            bytes[i] = static_cast<char>(0x80 | (value & 0x3F));
            value >>= 6;
        }
        bytes[0] = static_cast<char>(kLead[count] | value);
    }
    return AppendBytes(bytes, count);
}

OvString& OvString::AppendNumber(uint32_t value, int32_t minimumDigits, uint32_t base, bool isSigned)
{
    if (base < 2)
        base = 10;  // callers pass 2..36; a base of 0 or 1 would never end
    bool negative = isSigned && static_cast<int32_t>(value) < 0;
    // Negating as unsigned also works for the smallest 32-bit integer, whose magnitude does not
    // fit a signed one.
    if (negative)
        value = 0u - value;
    // Room for the sign: the whole result stays inside the scratch buffer.
    constexpr int32_t kMaxDigits = kOvStringScratchSize - 2;
    if (minimumDigits > kMaxDigits)
    {
        OvDebugTrace("OvString::AppendNumber: %d digits cut to %d\n", minimumDigits, kMaxDigits);
        minimumDigits = kMaxDigits;
    }
    // Digits come out lowest first, then the padding and the sign, and the whole is reversed. For
    // -255 in base 16 with 4 digits, "FF00-" becomes "-00FF"; the sign does not count as a digit.
    int32_t count = 0;
    do
    {
        uint32_t digit = value % base;
        scratch[count++] = static_cast<char>(digit < 10 ? '0' + digit : digit < 36 ? 'A' + digit - 10 : '?');
        value /= base;
    } while (value != 0);
    while (count < minimumDigits)
        scratch[count++] = '0';
    if (negative)
        scratch[count++] = '-';
    for (int32_t i = 0, j = count - 1; i < j; ++i, --j)
        std::swap(scratch[i], scratch[j]);
    return AppendBytes(scratch, count);
}

// Scales the value to a whole number, rounds by adding one half, and writes it from the end of the
// scratch buffer backwards. At least one decimal is written.
OvString& OvString::AppendFloat(double value, int32_t decimals)
{
    if (decimals < 1)
        decimals = 1;
    // Leaves room for the point, a leading digit, the sign and the 19 digits of a 64-bit value.
    constexpr int32_t kMaxDecimals = kOvStringScratchSize - 32;
    if (decimals > kMaxDecimals)
    {
        OvDebugTrace("OvString::AppendFloat: %d decimals cut to %d\n", decimals, kMaxDecimals);
        decimals = kMaxDecimals;
    }
    bool negative = 0 > value;
    double magnitude = negative ? -value : value;
    for (int32_t i = 0; i < decimals; ++i)
        magnitude *= 10.0;
    magnitude += 0.5;
    // Out of the 64-bit range (or not a number) the conversion would be undefined: clamp instead.
    uint64_t scaled;
    // Written as a negated test so that a NaN, which fails every comparison, also ends up as 0.
    if (!(magnitude >= 0.0))
        scaled = 0;
    else if (magnitude >= 9223372036854775807.0)
        scaled = INT64_MAX;
    else
        scaled = static_cast<uint64_t>(static_cast<int64_t>(magnitude));

    int32_t end = kOvStringScratchSize;
    int32_t position = end;
    int32_t digits = 0;
    // Runs until one digit stands before the point, even when that digit is 0. For 0.05 with 2
    // decimals, `scaled` is 5: the loop writes '5', '0', the point and then '0', giving "0.05".
    do
    {
        scratch[--position] = static_cast<char>('0' + scaled % 10);
        scaled /= 10;
        if (++digits == decimals)
            scratch[--position] = '.';
    } while (digits <= decimals || scaled != 0);
    if (negative)
        scratch[--position] = '-';
    return AppendBytes(scratch + position, end - position);
}

OvString& OvString::InsertBytes(int32_t index, const char* source, int32_t count)
{
    // A bad index or an empty source leaves the string unchanged without a trace.
    if (index < 0 || index > length || count <= 0)
        return *this;
    if (count > kMaxLength - length)
    {
        OvDebugTrace("OvString: %d more bytes on %d would pass the 32-bit length; ignored\n", count, length);
        return *this;
    }
    if (PointsIntoBuffer(source))
    {
        // The buffer may be replaced while growing: take the bytes from a copy.
        OvString copy;
        copy.InitFromBytes(source, count);
        // Recurses once at most, since the copy has a buffer of its own.
        return InsertBytes(index, copy.text, count);
    }
    int32_t oldLength = length;
    // Sets the new terminating 0 as well, so the move below shifts only the tail's own bytes. It
    // has to be memmove, as the old and new places of the tail can overlap.
    SetLength(length + count);
    std::memmove(text + index + count, text + index, static_cast<size_t>(oldLength - index));
    std::memcpy(text + index, source, static_cast<size_t>(count));
    return *this;
}

OvString& OvString::InsertChar(int32_t index, char byte) { return InsertBytes(index, &byte, 1); }

OvString& OvString::Insert(int32_t index, const OvString& other) { return InsertBytes(index, other.text, other.length); }

OvString& OvString::Resize(int32_t newLength)
{
    if (newLength < 0 || newLength > kMaxLength)
    {
        OvDebugTrace("OvString::Resize: length %d ignored\n", newLength);
        return *this;
    }
    SetLength(newLength);
    return *this;
}

// --- new strings built in the scratch buffer ---------------------------------------------------

OvString OvString::Concat(const OvString& other) const { return ConcatText(other.text); }

OvString OvString::ConcatText(const char* other) const
{
    int32_t first = ClipToScratch(length, "Concat");
    std::memcpy(scratch, text, static_cast<size_t>(first));
    // The scan stops at the scratch size, which is enough to show that the result must be cut.
    // Text after a 0 byte in `other` is not taken, and null adds nothing.
    int32_t second = other ? static_cast<int32_t>(strnlen(other, static_cast<size_t>(kOvStringScratchSize))) : 0;
    int32_t total = ClipToScratch(static_cast<int64_t>(first) + second, "Concat");
    if (total > first)
        std::memcpy(scratch + first, other, static_cast<size_t>(total - first));
    return FromScratch(total);
}

// Fields are counted from 0, and two separators in a row enclose an empty one. In "a,b,c" field 1
// is "b"; a number past the last field gives an empty string.
OvString OvString::Field(char separator, int32_t n) const
{
    if (n < 0)
        return OvString();
    int32_t fieldStart = 0;
    int32_t separators = 0;
    for (int32_t i = 0; i < length; ++i)
    {
        if (text[i] != separator)
            continue;
        if (separators == n)
            return ScratchCopy(text + fieldStart, i - fieldStart, "Field");
        ++separators;
        fieldStart = i + 1;
    }
    // The last field has no separator after it, so it is taken here; without any separator, field
    // 0 is the whole text.
    if (separators == n)
        return ScratchCopy(text + fieldStart, length - fieldStart, "Field");
    return OvString();
}

// Separators are counted from 1, and later ones stay in the result: "a,b,c" with n = 1 gives
// "b,c".
OvString OvString::TextAfterSeparator(char separator, int32_t n) const
{
    if (n < 1)
        return OvString();
    int32_t separators = 0;
    for (int32_t i = 0; i < length; ++i)
        if (text[i] == separator && ++separators == n)
            return ScratchCopy(text + i + 1, length - i - 1, "TextAfterSeparator");
    return OvString();
}

// Mirror of Field, counted from 0 at the end: in "a,b,c" number 0 is "c" and number 2 is "a",
// which the test after the loop returns.
OvString OvString::FieldFromEnd(char separator, int32_t n) const
{
    if (n < 0)
        return OvString();
    int32_t fieldEnd = length;
    int32_t separators = 0;
    for (int32_t i = length - 1; i >= 0; --i)
    {
        if (text[i] != separator)
            continue;
        if (separators == n)
            return ScratchCopy(text + i + 1, fieldEnd - i - 1, "FieldFromEnd");
        ++separators;
        fieldEnd = i;
    }
    if (separators == n)
        return ScratchCopy(text, fieldEnd, "FieldFromEnd");
    return OvString();
}

// `end` is exclusive and both ends are clamped to the text: "abcdef" from 2 to 4 gives "cd". An
// empty or reversed range gives an empty string.
OvString OvString::Substring(int32_t start, int32_t end) const
{
    if (start < 0)
        start = 0;
    if (end > length)
        end = length;
    if (end - start <= 0)
        return OvString();
    return ScratchCopy(text + start, end - start, "Substring");
}

// Changes only the 26 ASCII letters from `from` on, so the bytes of multi-byte UTF-8 sequences
// pass through unchanged.
static OvString CaseCopy(const char* text, int32_t length, char from, char to, const char* operation)
{
    int32_t count = ClipToScratch(length, operation);
    for (int32_t i = 0; i < count; ++i)
    {
        char c = text[i];
        scratch[i] = c >= from && c <= from + 25 ? static_cast<char>(c - from + to) : c;
    }
    return FromScratch(count);
}

OvString OvString::ToLower() const { return CaseCopy(text, length, 'A', 'a', "ToLower"); }

OvString OvString::ToUpper() const { return CaseCopy(text, length, 'a', 'A', "ToUpper"); }

// --- queries -----------------------------------------------------------------------------------

int32_t OvString::ToInt(int32_t base) const
{
    if (length == 0)
        return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    bool negative = false;
    // Takes a whole run of signs, and a single '-' among them makes the result negative.
    for (; *p == '+' || *p == '-'; ++p)
        negative = negative || *p == '-';
    // A '#' selects base 16 over the caller's base: "#FF" gives 255 and "-#10" gives -16.
    if (*p == '#')
    {
        base = 16;
        ++p;
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    // Stops at the first byte that is neither digit nor letter, at the latest at the terminating
    // 0. Text without digits gives 0.
    uint32_t value = 0;  // wraps like the 32-bit arithmetic configuration files were written for
    for (;; ++p)
    {
        uint32_t digit;
        if (*p >= '0' && *p <= '9')
            digit = *p - '0';
        else if (*p >= 'A' && *p <= 'Z')
            digit = *p - 'A' + 10;
        else if (*p >= 'a' && *p <= 'z')
            digit = *p - 'a' + 10;
        else
            break;
        value = value * static_cast<uint32_t>(base) + digit;
    }
    return static_cast<int32_t>(negative ? 0u - value : value);
}

float OvString::ToFloat(float defaultValue) const
{
    if (length == 0)
        return defaultValue;
    float value = defaultValue;
    // uselocale changes the calling thread only, and the previous locale must be put back for the
    // code that runs next.
    locale_t previous = uselocale(CLocale());
    // When no number can be read, sscanf leaves `value` alone and the default is returned.
    std::sscanf(text, "%f", &value);
    uselocale(previous);
    return value;
}

int32_t OvString::CountChar(char byte) const
{
    int32_t count = 0;
    for (int32_t i = 0; i < length; ++i)
        count += text[i] == byte;
    return count;
}

// Returns a byte offset or -1. Zero bytes are compared like others, and an empty needle is found
// at 0.
int32_t OvString::Find(const OvString& needle) const
{
    size_t at = std::string_view(text, static_cast<size_t>(length))
                    .find(std::string_view(needle.text, static_cast<size_t>(needle.length)));
    return at == std::string_view::npos ? -1 : static_cast<int32_t>(at);
}

// 128 to 191 are UTF-8 continuation bytes; 192 and 193 could only start an overlong form of an
// ASCII character.
static bool IsContinuationOrOverlong(unsigned char byte) { return byte >= 128 && byte <= 193; }

// Expects a real lead byte: callers first sort out the values 128 to 193, which would otherwise
// count as two-byte leads.
static int32_t SequenceLength(unsigned char lead) { return lead < 128 ? 1 : lead < 224 ? 2 : lead < 240 ? 3 : 4; }

// Returns 0 outside the text, and '?' for a byte that cannot start a sequence or a sequence that
// runs past the end.
int32_t OvString::DecodeCodePoint(int32_t index) const
{
    if (index < 0 || index >= length)
        return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text) + index;
    if (p[0] < 128)
        return p[0];
    if (IsContinuationOrOverlong(p[0]))
        return '?';
    int32_t count = SequenceLength(p[0]);
    if (count > length - index)
        return '?';
    static constexpr unsigned char kLeadMask[5] = {0, 0, 0x1F, 0x0F, 0x07};
    // The mask strips the length bits of the lead byte, then each further byte adds six bits: for
    // C3 A9, 3 shifted by six and joined with 0x29 gives 0xE9.
    int32_t value = p[0] & kLeadMask[count];
    for (int32_t i = 1; i < count; ++i)
        value = (value << 6) | (p[i] & 0x3F);
    return value;
}

int32_t OvString::NextCodePointStart(int32_t index) const
{
    if (index < 0)
        return 0;
    if (index >= length)
        return length;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    int32_t next;
    // A run of stray bytes is passed in one step, so a caller moving forward lands on a possible
    // start or on the end of the text.
    if (IsContinuationOrOverlong(bytes[index]))
    {
        next = index + 1;
        while (next < length && IsContinuationOrOverlong(bytes[next]))
            ++next;
    }
    else
        next = index + SequenceLength(bytes[index]);
    // A sequence cut off by the end of the text would lead past it, so the result is held at
    // `length`.
    return next < length ? next : length;
}

int32_t OvString::PrevCodePointStart(int32_t index) const
{
    if (index < 1)
        return 0;
    if (index > length)
        return length;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    int32_t at = index - 1;
    if (bytes[at] < 128)
        return at;
    // Walks back over continuation bytes to the lead byte: after C3 A9, index 2 first looks at
    // byte 1 and then settles on 0. It stops at 0 even if no lead byte is found.
    while (at > 0 && IsContinuationOrOverlong(bytes[at]))
        --at;
    return at;
}

bool OvString::operator==(const OvString& other) const
{
    // The lengths are compared first, so memcmp stays inside both buffers.
    return length == other.length && std::memcmp(text, other.text, static_cast<size_t>(length)) == 0;
}

bool OvString::operator==(const char* other) const
{
    // Null equals the empty string, matching the constructor, which turns null into empty text.
    if (!other)
        return length == 0;
    return std::strlen(other) == static_cast<size_t>(length) && std::memcmp(text, other, static_cast<size_t>(length)) == 0;
}
