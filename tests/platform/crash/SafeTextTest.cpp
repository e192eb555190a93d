/*
 * Checks the text helpers of the crash code against exact strings: a line object that numbers and
 * text are appended to through chained calls, the names given to signals, and the stamp of the
 * start time.
 */
#include "platform/crash/CrashReport.h"
#include "platform/crash/SafeText.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>

namespace {

using platform::crash::SafeLine;

TEST(SafeLine, DecimalCoversSignsAndExtremes) {
    struct Case {
        long long value;
        const char* text;
    } cases[] = {{0, "0"}, {7, "7"}, {-7, "-7"}, {1234567890, "1234567890"},
                 {LLONG_MAX, "9223372036854775807"}, {LLONG_MIN, "-9223372036854775808"}};
    for (const Case& test : cases) {
        // A fresh line for each case, because calls append to what the line already holds.
        SafeLine line;
        EXPECT_STREQ(line.Decimal(test.value).Text(), test.text);
    }
}

TEST(SafeLine, HexPadsToTheDigitsAsked) {
    SafeLine full;
    EXPECT_STREQ(full.Hex(0x1c).Text(), "0x000000000000001c");
    SafeLine top;
    EXPECT_STREQ(top.Hex(UINTPTR_MAX).Text(), "0xffffffffffffffff");
    SafeLine short_;
    EXPECT_STREQ(short_.Hex(0xabc, 4).Text(), "0x0abc");
}

TEST(SafeLine, LongTextIsCutAtTheBufferNotBeyond) {
    SafeLine line;
    std::string longText(2000, 'a');
    line.Add(longText.c_str()).Add("tail").Decimal(12);
    // The line holds 511 characters. Of the 2000 letters the first 511 stay, and the later "tail"
    // and 12 add nothing.
    EXPECT_EQ(line.Length(), 511u);
    EXPECT_EQ(std::string(line.Text()), std::string(511, 'a'));
}

TEST(SafeText, SignalNames) {
    EXPECT_STREQ(platform::crash::SignalName(SIGSEGV), "SIGSEGV");
    EXPECT_STREQ(platform::crash::SignalName(SIGABRT), "SIGABRT");
    // Signals without a name of their own here get the plain word "signal".
    EXPECT_STREQ(platform::crash::SignalName(SIGUSR1), "signal");
}

TEST(StartStamp, IsTheLocalTimeInItsFixedFormat) {
    std::string stamp = platform::crash::FormatStartStamp();
    ASSERT_EQ(stamp.size(), 19u) << stamp;
    for (std::size_t i = 0; i < stamp.size(); ++i) {
        // The separators of a form like 2024-01-31-12-30-59, which has 19 characters.
        bool dash = i == 4 || i == 7 || i == 10 || i == 13 || i == 16;
        EXPECT_TRUE(dash ? stamp[i] == '-' : std::isdigit(static_cast<unsigned char>(stamp[i])))
            << stamp;
    }
}

}  // namespace
