/*
 * Checks a string class with pooled buffers: storage, editing, UTF-8, number formatting and
 * parsing. Storage tests compare Text() pointers to see whether a buffer was kept, replaced or
 * reused, which works because released buffers return in last-in, first-out order within their
 * size class. Most other tests run tables of cases and compare through Str(), which takes the
 * whole length. Functions that build their result in a scratch buffer cut it at
 * kOvStringScratchSize - 1, and a trace capture created before the call sees the message. Pool
 * teardown lasts for the rest of the process, so it is tested in a child process.
 */
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvString.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Copies by length, not up to the first zero, so zero bytes inside a text take part in the
// comparison.
std::string Str(const OvString& s) { return std::string(s.Text(), static_cast<size_t>(s.Length())); }

// Resize provides the buffer, the length and the terminator. The loop then writes only the text
// bytes, and none at all for a count of 0.
OvString Repeat(char c, int32_t count)
{
    OvString s;
    s.Resize(count);
    for (int32_t i = 0; i < count; ++i)
        s.Data()[i] = c;
    return s;
}
}  // namespace

TEST(OvString, EmptyStringsShareOneTextAndOwnNothing)
{
    OvString a;
    OvString b("");
    OvString c("x");
    // A string that had a buffer must give it up at length 0 and point to the shared empty text
    // like the others.
    c.Resize(0);
    OvString d = a.Substring(0, 0);
    for (const OvString* s : {&a, &b, &c, &d})
    {
        EXPECT_EQ(s->Length(), 0);
        EXPECT_EQ(s->Text(), a.Text());
        EXPECT_EQ(s->Text()[0], 0);
    }
    // A null pointer counts as an empty text.
    OvString fromNull(static_cast<const char*>(nullptr));
    EXPECT_EQ(fromNull.Length(), 0);
}

TEST(OvString, GrowthInsideAClassKeepsTheBufferAndCrossingItMoves)
{
    // The terminator takes a byte as well, so a class of N bytes holds at most N - 1 characters:
    // 15 for the 16-byte class.
    OvString s = Repeat('a', 14);
    const char* before = s.Text();
    s.AppendChar('b');  // 15 bytes: still the 16-byte class
    EXPECT_EQ(s.Text(), before);
    s.AppendChar('c');  // 16 bytes: the 64-byte class
    EXPECT_NE(s.Text(), before);
    EXPECT_EQ(Str(s), std::string(14, 'a') + "bc");

    // Every class boundary, both ways.
    for (int32_t size : {16, 64, 256, 1024, 4096, 16384, 65536})
    {
        // This length fills its class exactly, so a single further character has to move the text
        // to the next class, or to the heap after the last one.
        OvString t = Repeat('x', size - 1);
        const char* full = t.Text();
        t.AppendChar('y');
        EXPECT_NE(t.Text(), full) << size;
        EXPECT_EQ(t.Length(), size);
        EXPECT_EQ(t[size - 1], 'y');
        EXPECT_EQ(t.Text()[size], 0);
        // Going back below the boundary must keep the text, whether or not the buffer changes.
        t.Resize(size - 1);
        EXPECT_EQ(t.Length(), size - 1);
        EXPECT_EQ(t.Text()[size - 2], 'x');
    }
}

TEST(OvString, TextsPastTheLastClassKeepTheirWholeLength)
{
    // The longest text the largest class can hold; the first append already leaves the pools.
    OvString s = Repeat('z', 65535);
    for (int i = 0; i < 3; ++i)
    {
        const char* before = s.Text();
        s.AppendText("0123456789");
        EXPECT_NE(s.Text(), before);  // exact heap block: replaced on every growth
    }
    EXPECT_EQ(s.Length(), 65535 + 30);
    // The first appended character sits right where the old text ended, so a length cut to 16 bits
    // would show here.
    EXPECT_EQ(s[65535], '0');
    EXPECT_EQ(s[s.Length() - 1], '9');
    OvString big = Repeat('q', 200000);
    // The source is the string itself, and its buffer is replaced during the append. The old bytes
    // must stay readable until they are copied.
    big.Append(big);
    EXPECT_EQ(big.Length(), 400000);
    EXPECT_EQ(big.CountChar('q'), 400000);
}

TEST(OvString, ReleasedBuffersComeBackLastInFirstOut)
{
    const char* first;
    const char* second;
    {
        // Lengths 40, 50 and 63 all belong to the 64-byte class, so the two later strings can take
        // over these two buffers.
        OvString a = Repeat('a', 40);
        OvString b = Repeat('b', 40);
        first = a.Text();
        second = b.Text();
        // Destroy gives the buffer back at once. The destructors at the end of the block find
        // nothing left to release; a second release would disturb the order checked below.
        a.Destroy();
        b.Destroy();  // released last
    }
    OvString c = Repeat('c', 50);
    OvString d = Repeat('d', 63);
    EXPECT_EQ(c.Text(), second);
    EXPECT_EQ(d.Text(), first);
}

TEST(OvString, CopyAssignAndSelfAliasing)
{
    OvString a("hello");
    OvString b(a);
    EXPECT_NE(a.Text(), b.Text());
    EXPECT_EQ(b, "hello");
    b = b;
    EXPECT_EQ(b, "hello");
    b.AssignText(b.Text());
    EXPECT_EQ(b, "hello");
    // Source and target overlap in the same buffer, so the bytes must be moved in a way that
    // survives overlap.
    b.AssignText(b.Text() + 2);  // a tail of its own text
    EXPECT_EQ(b, "llo");

    OvString grow = Repeat('g', 15);
    grow.AppendText(grow.Text());  // the buffer is replaced while its own bytes are appended
    EXPECT_EQ(Str(grow), std::string(30, 'g'));
    OvString c("abc");
    // The second call sees the text already doubled by the first: 3, then 6, then 12 characters.
    c.Append(c).Append(c);
    EXPECT_EQ(c, "abcabcabcabc");
    OvString d = Repeat('d', 14);
    d.AppendChar('e');
    // The inserted text is the string as it was before the call: 3 old characters, all 15 inserted
    // ones, then the remaining 12, 30 in total.
    d.Insert(3, d);  // crosses into the 64-byte class
    EXPECT_EQ(Str(d), "ddd" + std::string(14, 'd') + "e" + std::string(11, 'd') + "e");

    OvString withZero("ab");
    // A zero byte in the middle: copying up to the first zero would give "ab" instead of four
    // bytes.
    withZero.AppendChar(0).AppendChar('c');
    OvString assigned;
    assigned = withZero;  // the whole length, as the copy constructor
    EXPECT_EQ(Str(assigned), std::string("ab\0c", 4));

    OvString moved(std::move(c));
    EXPECT_EQ(moved, "abcabcabcabc");
    // The string moved from is left empty and can still be asked for its length.
    EXPECT_EQ(c.Length(), 0);
}

TEST(OvString, InsertAcceptsBothEndsAndNothingBeyond)
{
    struct Case
    {
        int32_t index;
        const char* expected;
    };
    // Valid positions run from 0 to the length inclusive, so 3 appends to "abc". Positions 4 and
    // -1 leave the text unchanged instead of being clamped to an end.
    const Case cases[] = {{0, "Xabc"}, {1, "aXbc"}, {3, "abcX"}, {4, "abc"}, {-1, "abc"}};
    for (const Case& c : cases)
    {
        OvString s("abc");
        s.InsertChar(c.index, 'X');
        EXPECT_EQ(Str(s), c.expected) << c.index;
        OvString t("abc");
        t.Insert(c.index, OvString("X"));
        EXPECT_EQ(Str(t), c.expected) << c.index;
    }
    OvString s("abc");
    s.Insert(1, OvString());
    EXPECT_EQ(s, "abc");
    OvString empty;
    empty.InsertChar(0, 'q');
    EXPECT_EQ(empty, "q");
}

TEST(OvString, AppendCodePointEncodesUtf8)
{
    struct Case
    {
        int32_t codePoint;
        const char* bytes;
    };
    // The values sit on both sides of each change in encoded length: 0x7F and 0x80, 0x7FF and
    // 0x800, 0xFFFF and 0x10000. For example 0xE9 = 3 x 64 + 0x29, which gives the bytes 0xC0 + 3
    // = 0xC3 and 0x80 + 0x29 = 0xA9.
    const Case cases[] = {
        {0x41, "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0xE9, "\xC3\xA9"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x20AC, "\xE2\x82\xAC"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x1F600, "\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases)
    {
        OvString s;
        s.AppendCodePoint(c.codePoint);
        EXPECT_EQ(Str(s), c.bytes) << std::hex << c.codePoint;
        EXPECT_EQ(s.DecodeCodePoint(0), c.codePoint);
        // With a single code point in the text, one step forward must reach the end and one step
        // back the start.
        EXPECT_EQ(s.NextCodePointStart(0), s.Length());
        EXPECT_EQ(s.PrevCodePointStart(s.Length()), 0);
    }
}

TEST(OvString, AppendNumber)
{
    struct Case
    {
        uint32_t value;
        int32_t minimum;
        uint32_t base;
        bool isSigned;
        const char* expected;
    };
    // The minimum counts digits without the sign, so -7 with 3 gives "-007". The flag decides how
    // the same 32 bits are read: -7 taken as unsigned is 4294967289. The most negative value has
    // no positive counterpart in 32 signed bits, yet must print in full. Digits run up to 'Z' for
    // 35, and higher ones print as '?'.
    const Case cases[] = {
        {255, 4, 16, false, "00FF"},
        {static_cast<uint32_t>(-7), 3, 10, true, "-007"},
        {static_cast<uint32_t>(-7), 0, 10, false, "4294967289"},
        {0, 0, 10, false, "0"},
        {0, 3, 2, false, "000"},
        {5, 0, 2, false, "101"},
        {35, 0, 36, false, "Z"},
        {0x80000000u, 0, 10, true, "-2147483648"},
        {1234, 2, 10, true, "1234"},
        {40, 0, 40, false, "10"},
        {39, 0, 40, false, "?"},
    };
    for (const Case& c : cases)
    {
        OvString s("n=");
        s.AppendNumber(c.value, c.minimum, c.base, c.isSigned);
        EXPECT_EQ(Str(s), std::string("n=") + c.expected) << c.value << " base " << c.base;
    }
    OvDebugTraceCapture capture;
    OvString wide;
    // A huge minimum would overrun the scratch buffer with zeros; the result is cut below its size
    // and traced.
    wide.AppendNumber(1, 1000000, 10, true);
    EXPECT_LT(wide.Length(), kOvStringScratchSize);
    EXPECT_TRUE(capture.Contains("AppendNumber"));
}

TEST(OvString, AppendFloatRoundsHalfUpWithOneDecimalAtLeast)
{
    struct Case
    {
        double value;
        int32_t decimals;
        const char* expected;
    };
    // Rounding works on the magnitude: -1.25 with one decimal is 12.5 tenths, rounded to 13, hence
    // "-1.3". The sign follows the value before rounding, so -0.04 gives "-0.0", while negative
    // zero, which is not below 0, gives "0.0". A carry may add a digit, as 9.99 to "10.0". Decimal
    // counts below 1 are raised to 1.
    const Case cases[] = {
        {2.5, 2, "2.50"},   {0.004, 2, "0.00"}, {-1.25, 1, "-1.3"}, {1.005, 0, "1.0"},
        {-0.0, 1, "0.0"},   {0.0, 3, "0.000"},  {-0.04, 1, "-0.0"}, {123.456, 2, "123.46"},
        {0.5, 1, "0.5"},    {9.99, 1, "10.0"},  {7, -3, "7.0"},     {0.001, 4, "0.0010"},
    };
    for (const Case& c : cases)
    {
        OvString s;
        s.AppendFloat(c.value, c.decimals);
        EXPECT_EQ(Str(s), c.expected) << c.value << " with " << c.decimals;
    }
    // Values whose scaled magnitude leaves the 64-bit range stay inside the scratch buffer.
    for (double huge : {1e300, -1e300, 1.0 / 0.0, 0.0 / 0.0})
    {
        OvString s;
        s.AppendFloat(huge, 5);
        EXPECT_GT(s.Length(), 0);
        // Five decimals put the point sixth from the end, and this layout must hold even for
        // infinity and NaN.
        EXPECT_EQ(s[s.Length() - 6], '.');
    }
    OvDebugTraceCapture capture;
    OvString many;
    many.AppendFloat(1.0, 1000000);
    EXPECT_LT(many.Length(), kOvStringScratchSize);
}

TEST(OvString, FieldFamily)
{
    struct Case
    {
        const char* text;
        int32_t n;
        const char* field;
        const char* fromEnd;
        const char* after;
    };
    // Fields count from 0, from the front or from the end, and the text after separator n starts
    // at field n. For "a.b.c" and 1 that is "b", "b" and "b.c". For 0 the last one is empty, as no
    // separator comes before the first field. An empty field and a missing one look the same to
    // the caller.
    const Case cases[] = {
        {"a.b.c", -1, "", "", ""},
        {"a.b.c", 0, "a", "c", ""},
        {"a.b.c", 1, "b", "b", "b.c"},
        {"a.b.c", 2, "c", "a", "c"},
        {"a.b.c", 3, "", "", ""},
        {"a..c", 1, "", "", ".c"},
        {"a..c", 2, "c", "a", "c"},
        {"Sounds.Menu.Click1", 0, "Sounds", "Click1", ""},
        {"Sounds.Menu.Click1", 2, "Click1", "Sounds", "Click1"},
        {"Sounds.Menu.Click1", 3, "", "", ""},
        {"Sounds.Balance.Menu.Click1", 2, "Menu", "Balance", "Menu.Click1"},
        {"", 0, "", "", ""},
        {".", 0, "", "", ""},
        {".x.", 2, "", "", ""},
        {"plain", 0, "plain", "plain", ""},
    };
    for (const Case& c : cases)
    {
        OvString s(c.text);
        EXPECT_EQ(Str(s.Field('.', c.n)), c.field) << c.text << " " << c.n;
        EXPECT_EQ(Str(s.FieldFromEnd('.', c.n)), c.fromEnd) << c.text << " " << c.n;
        EXPECT_EQ(Str(s.TextAfterSeparator('.', c.n)), c.after) << c.text << " " << c.n;
        EXPECT_EQ(Str(s), c.text);
    }
}

TEST(OvString, SubstringClampsAndCaseCopiesTouchOnlyAscii)
{
    OvString s("Hello, World");
    // The second argument is an exclusive end, not a count: (3, 3) is empty. Both ends are clamped
    // to the text, and an end before the start also gives an empty result.
    EXPECT_EQ(Str(s.Substring(-5, 5)), "Hello");
    EXPECT_EQ(Str(s.Substring(7, 100)), "World");
    EXPECT_EQ(Str(s.Substring(5, 3)), "");
    EXPECT_EQ(Str(s.Substring(3, 3)), "");

    // The characters '@', '[', '`' and '{' are the direct neighbours of the letter ranges, so a
    // bound that is off by one would change them. The bytes above 0x7F must pass through
    // unchanged.
    OvString mixed("AbZ az@[`{ \xC3\x89t\xC3\xA9");
    EXPECT_EQ(Str(mixed.ToLower()), "abz az@[`{ \xC3\x89t\xC3\xA9");
    EXPECT_EQ(Str(mixed.ToUpper()), "ABZ AZ@[`{ \xC3\x89T\xC3\xA9");
    EXPECT_EQ(Str(s.Concat(OvString("!"))), "Hello, World!");
    EXPECT_EQ(Str(OvString().ConcatText("x")), "x");
}

TEST(OvString, ScratchResultsAreCutAtItsSize)
{
    OvDebugTraceCapture capture;
    OvString big = Repeat('b', 70000);
    // The last byte of the scratch buffer is kept for the terminator, hence one less than its
    // size.
    EXPECT_EQ(big.ToUpper().Length(), kOvStringScratchSize - 1);
    EXPECT_EQ(big.Substring(0, 69999).Length(), kOvStringScratchSize - 1);
    EXPECT_EQ(big.Concat(big).Length(), kOvStringScratchSize - 1);
    EXPECT_EQ(Repeat('c', 65000).Concat(Repeat('d', 1000)).Length(), kOvStringScratchSize - 1);
    EXPECT_EQ(big.Field('.', 0).Length(), kOvStringScratchSize - 1);
    EXPECT_TRUE(capture.Contains("cut"));
    // Only the results are cut; the source keeps its full length.
    EXPECT_EQ(big.Length(), 70000);
}

TEST(OvString, ToInt)
{
    struct Case
    {
        const char* text;
        int32_t base;
        int32_t expected;
    };
    // Signs come first, and one '-' anywhere among them makes the number negative, so "--5" is -5.
    // Then '#' forces base 16 over the base passed in. Blanks may follow a sign but not precede
    // it: " -5" stops at the '-' and gives 0. Digits are not checked against the base, so "19" in
    // base 8 is 1 x 8 + 9 = 17, and letters count from 10 even in base 10. Overflow keeps the low
    // 32 bits.
    const Case cases[] = {
        {"", 10, 0},
        {"42", 10, 42},
        {"#ff", 10, 255},
        {"#FF", 8, 255},
        {"-#10", 10, -16},
        {"--5", 10, -5},
        {"+-+5", 10, -5},
        {"+7", 10, 7},
        {" 12", 10, 12},
        {" -5", 10, 0},
        {"-\t 3", 10, -3},
        {"19", 8, 17},
        {"12abc", 10, 12 * 1000 + 10 * 100 + 11 * 10 + 12},
        {"7.9", 10, 7},
        {"4294967296", 10, 0},
        {"2147483648", 10, INT32_MIN},
        {"99999999999", 10, static_cast<int32_t>(99999999999LL & 0xFFFFFFFF)},
        {"abc", 10, 0 + 10 * 100 + 11 * 10 + 12},
        {"x", 10, 33},
        {"?", 10, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OvString(c.text).ToInt(c.base), c.expected) << c.text;
}

// A locale whose decimal separator is ',': built into a temporary folder when the system has none.
bool SetCommaLocale()
{
    // On success this changes the locale of the whole process, so the caller has to set it back.
    // On failure setlocale returns null and leaves the current one in place.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8"))
        return true;
    std::string folder = testing::TempDir() + "korv_locales";
    std::string command = "mkdir -p '" + folder + "' && localedef -i de_DE -f UTF-8 '" + folder +
                          "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return false;
    // Must be set before the next setlocale call, which then searches this folder for the locale
    // just built.
    setenv("LOCPATH", folder.c_str(), 1);
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

TEST(OvString, ToFloatUsesTheCLocaleWhateverTheProcessLocale)
{
    struct Case
    {
        const char* text;
        float defaultValue;
        float expected;
    };
    const Case cases[] = {
        {"", 2.0f, 2.0f},     {"abc", 3.0f, 3.0f},  {"1.5", 0.0f, 1.5f},    {"  -2.25x", 0.0f, -2.25f},
        {"3", 9.0f, 3.0f},    {"1e2", 0.0f, 100.0f}, {".5", 0.0f, 0.5f},    {"1,5", 0.0f, 1.0f},
    };
    // First pass in the locale the process already has. "1,5" gives 1.0 in both passes, because a
    // comma ends the number.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(OvString(c.text).ToFloat(c.defaultValue), c.expected) << c.text;

    if (!SetCommaLocale())
        GTEST_SKIP() << "no locale with a decimal comma could be made";
    // Without a real decimal comma the second pass would prove nothing. A conversion that followed
    // the locale would read "1.5" as 1 here.
    ASSERT_EQ(*std::localeconv()->decimal_point, ',');
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(OvString(c.text).ToFloat(c.defaultValue), c.expected) << c.text << " with a decimal comma";
    // The locale belongs to the process, so later tests would otherwise run with the decimal
    // comma.
    std::setlocale(LC_ALL, "C");
}

TEST(OvString, CountCharAndFind)
{
    OvString s("a.b..c");
    EXPECT_EQ(s.CountChar('.'), 3);
    EXPECT_EQ(s.CountChar('x'), 0);
    struct Case
    {
        const char* haystack;
        const char* needle;
        int32_t expected;
    };
    // An empty needle is found at 0, even in an empty text. In "aaab" the match begun at 0 fails
    // on its third character, and the search must resume at 1, not after the characters already
    // compared.
    const Case cases[] = {{"hello", "ll", 2}, {"hello", "", 0}, {"", "", 0},       {"", "a", -1},
                          {"hello", "lo", 3}, {"hello", "hello!", -1}, {"aaab", "aab", 1}, {"Hello", "h", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(OvString(c.haystack).Find(OvString(c.needle)), c.expected) << c.haystack << " / " << c.needle;
}

TEST(OvString, DecodeAndWalkBrokenUtf8)
{
    struct Case
    {
        const char* bytes;
        int32_t index;
        int32_t decoded;
        int32_t next;
        int32_t prev;  // PrevCodePointStart(index)
    };
    // Broken or truncated sequences decode to '?', and an index outside the text to 0. Steps from
    // outside stay within 0 and the length: from 9 in "xyz" both give 3. The split literals keep
    // the following letter from being read as part of the hex escape.
    const Case cases[] = {
        {"\x80", 0, '?', 1, 0},
        {"ab\xE2", 2, '?', 3, 1},
        {"\xE2\x82", 0, '?', 2, 0},
        {"\xC1\xBF", 0, '?', 2, 0},          // over-long lead: skipped like a continuation byte
        {"a\x80\x80" "b", 1, '?', 3, 0},      // prev steps back over continuation bytes to 'a'
        {"\xC3\xA9z", 0, 0xE9, 2, 0},
        {"\xC3\xA9z", 2, 'z', 3, 0},
        {"\xC3" "A", 0, (0x03 << 6) | ('A' & 0x3F), 2, 0},  // following bytes are not checked
        {"\xF0\x9F\x98", 0, '?', 3, 0},
        {"xyz", -1, 0, 0, 0},
        {"xyz", 3, 0, 3, 2},
        {"xyz", 9, 0, 3, 3},
    };
    for (const Case& c : cases)
    {
        OvString s(c.bytes);
        EXPECT_EQ(s.DecodeCodePoint(c.index), c.decoded) << c.bytes << " @" << c.index;
        EXPECT_EQ(s.NextCodePointStart(c.index), c.next) << c.bytes << " @" << c.index;
        EXPECT_EQ(s.PrevCodePointStart(c.index), c.prev) << c.bytes << " @" << c.index;
    }

    // A walk over mixed text visits every code point once and ends at the length.
    OvString text("a\xC3\xA9\xE2\x82\xAC\x80\xF0\x9F\x98\x80");
    std::vector<int32_t> seen;
    // The starts are 0, 1, 3, 6 and 7, and the walk ends at 11. The stray 0x80 at 6 is visited by
    // itself, so the step from 3 must cover just the three bytes its lead announces, not every
    // continuation byte that follows.
    for (int32_t i = 0; i < text.Length(); i = text.NextCodePointStart(i))
        seen.push_back(text.DecodeCodePoint(i));
    EXPECT_EQ(seen, (std::vector<int32_t>{'a', 0xE9, 0x20AC, '?', 0x1F600}));
}

TEST(OvString, ResizeKeepsTheFirstBytes)
{
    OvString s("abcdef");
    s.Resize(3);
    EXPECT_EQ(s, "abc");
    s.Resize(100);
    EXPECT_EQ(s.Length(), 100);
    // Only the three bytes kept are compared; the content of the added ones is left open.
    EXPECT_EQ(std::string(s.Text(), 3), "abc");
    EXPECT_EQ(s.Text()[100], 0);
    OvDebugTraceCapture capture;
    // A negative length is refused with a trace, and the string stays as it was.
    s.Resize(-1);
    EXPECT_EQ(s.Length(), 100);
    EXPECT_TRUE(capture.Contains("Resize"));
}

// Run in a child process: the teardown switches pooling off for good.
TEST(OvStringDeathTest, PoolTeardownHandsLaterReleasesToTheHeap)
{
    // The first string takes its buffer before the teardown and gives it up afterwards, when there
    // is no pool to return it to. Its final length is 20 + 24 = 44. The exit code carries the
    // result, because checks made in the child would not be counted in the parent.
    EXPECT_EXIT(
        {
            OvString survivor = Repeat('s', 20);
            { OvString pooled = Repeat('p', 20); }
            DestroyTextBufferPools();
            bool ok = !TextBufferPoolingEnabled();
            survivor.AppendText("grows after the teardown");
            ok = ok && survivor.Length() == 44;
            survivor.Destroy();
            OvString later = Repeat('l', 20);
            ok = ok && later.Length() == 20;
            DestroyTextBufferPools();  // a second run finds nothing to do
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(OvString, EveryLengthGetsTheFirstClassAboveIt)
{
    // A length's class shows in which released buffer it takes back: only one of its own class.
    struct Case
    {
        int32_t length;
        int32_t sameClassLength;
        int32_t otherClassLength;
    };
    // Each row pairs a length with another from the same class and one from a neighbouring class
    // or the heap. For example 16 and 63 share the 64-byte class, while 15 still fits the 16-byte
    // one.
    const Case cases[] = {{1, 15, 16}, {16, 63, 15}, {63, 16, 64}, {64, 255, 256}, {1023, 256, 1024},
                          {4095, 1024, 4096}, {16383, 4096, 16384}, {65535, 16384, 65536}};
    for (const Case& c : cases)
    {
        OvString released = Repeat('r', c.length);
        const char* buffer = released.Text();
        released.Destroy();
        // The string of the other class must be made first, while the released buffer is still
        // free to be taken by mistake.
        OvString other = Repeat('o', c.otherClassLength);
        EXPECT_NE(other.Text(), buffer) << c.length << " vs " << c.otherClassLength;
        OvString same = Repeat('s', c.sameClassLength);
        EXPECT_EQ(same.Text(), buffer) << c.length << " vs " << c.sameClassLength;
    }
}
