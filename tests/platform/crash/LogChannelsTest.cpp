/*
 * Checks what LogChannels leaves on disk by writing messages into a temporary folder and comparing
 * whole files. Folder and stamp together form the file names, so both are set before the first
 * write; with an empty stamp nothing is written. The first write to a channel creates its file
 * with a header and the system report, and later ones append. Channel 1 is the crash log, and the
 * other numbers used here go to the debug log.
 */
#include "platform/crash/CrashLog.h"

#include "tests/platform/crash/TempFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::crash::LogChannels;

// Fixed text from the report callback, so the expected files can be compared byte for byte.
constexpr char kReport[] = "<system report>\n";
constexpr char kStamp[] = "2026-12-31-01-02-03";

// The exact start of a new file: title line, creation stamp, then the report. The messages follow
// directly.
std::string Header(const std::string& channel) {
    return "=================== " + channel + " log ===================\nCreated on " + kStamp +
           "\n" + kReport;
}

struct Write {
    int channel;
    const char* message;
};

// Both files are stated in every case, so a message that ends up in the wrong channel is noticed
// as well.
struct WriteLogCase {
    const char* name;
    const char* stamp;
    std::vector<Write> writes;
    std::string debugFile;  // "<missing>" when no file may exist
    std::string crashFile;
};

// Names the case in test listings rather than its bytes.
void PrintTo(const WriteLogCase& test, std::ostream* out) { *out << test.name; }

class WriteLogTable : public testing::TestWithParam<WriteLogCase> {};

TEST_P(WriteLogTable, LeavesTheExpectedFiles) {
    const WriteLogCase& test = GetParam();
    TempFolder folder;
    // The callback returns a view, so the text behind it has to outlive the call; kReport is a
    // static array.
    LogChannels log([] { return std::string_view(kReport); });
    log.SetFolder(folder.Path());
    log.SetStamp(test.stamp);
    for (const Write& write : test.writes) log.Write(write.channel, write.message);
    EXPECT_EQ(folder.Read(std::string("debug-") + test.stamp + ".log"), test.debugFile);
    EXPECT_EQ(folder.Read(std::string("crash-") + test.stamp + ".log"), test.crashFile);
}

// A message starting with a tilde is held back until the next plain message of its channel. So
// "~head", "body", "more" gives the three lines once each, a second tilde message replaces a
// waiting one, and a tilde message with nothing after it does not even create the file.
INSTANTIATE_TEST_SUITE_P(
    Channels, WriteLogTable,
    testing::Values(
        WriteLogCase{"EmptyStampWritesNothing", "", {{1, "line\n"}, {0, "other\n"}}, "<missing>",
                     "<missing>"},
        WriteLogCase{"FirstWriteHasHeaderAndReport", kStamp, {{1, "first\n"}}, "<missing>",
                     Header("crash") + "first\n"},
        WriteLogCase{"LaterWritesAppend", kStamp, {{1, "a\n"}, {1, "b\n"}, {1, "c\n"}}, "<missing>",
                     Header("crash") + "a\nb\nc\n"},
        WriteLogCase{"TildeLineWaitsForTheNextLine", kStamp, {{1, "~pending\n"}}, "<missing>",
                     "<missing>"},
        WriteLogCase{"TildeLineHeadsTheNextLineOnce", kStamp,
                     {{1, "~head\n"}, {1, "body\n"}, {1, "more\n"}}, "<missing>",
                     Header("crash") + "~head\nbody\nmore\n"},
        WriteLogCase{"LaterTildeLineReplacesTheEarlier", kStamp,
                     {{1, "~old\n"}, {1, "~new\n"}, {1, "body\n"}}, "<missing>",
                     Header("crash") + "~new\nbody\n"},
        WriteLogCase{"TildeHeaderBelongsToItsChannel", kStamp, {{1, "~crash head\n"}, {0, "d\n"}},
                     Header("debug") + "d\n", "<missing>"},
        WriteLogCase{"OtherChannelsCountAsDebug", kStamp, {{5, "five\n"}, {-1, "minus\n"}},
                     Header("debug") + "five\nminus\n", "<missing>"}),
    [](const testing::TestParamInfo<WriteLogCase>& info) { return std::string(info.param.name); });

TEST(WriteLog, SameStampInANewRunTruncatesTheOldFile) {
    TempFolder folder;
    for (const char* line : {"first run\n", "second run\n"}) {
        // A new object in each pass acts as a new run. Its first write starts the file afresh, so
        // the first run's line is gone.
        LogChannels log([] { return std::string_view(kReport); });
        log.SetFolder(folder.Path());
        log.SetStamp(kStamp);
        log.Write(1, line);
    }
    EXPECT_EQ(folder.Read(std::string("crash-") + kStamp + ".log"), Header("crash") + "second run\n");
}

TEST(WriteLog, ANewStampStartsANewFileAndTheSameStampKeepsAppending) {
    TempFolder folder;
    LogChannels log([] { return std::string_view(kReport); });
    log.SetFolder(folder.Path());
    log.SetStamp(kStamp);
    log.Write(1, "a\n");
    // Setting the stamp it already has must not start the file again, or the line "a" would be
    // lost.
    log.SetStamp(kStamp);
    log.Write(1, "b\n");
    log.SetStamp("2027-01-01-00-00-00");
    log.Write(1, "c\n");
    EXPECT_EQ(folder.Read(std::string("crash-") + kStamp + ".log"), Header("crash") + "a\nb\n");
    // The line break before "c" is the end of the report, so the message comes right after a new
    // header.
    EXPECT_NE(folder.Read("crash-2027-01-01-00-00-00.log").find("\nc\n"), std::string::npos);
}

TEST(WriteLog, UnwritableFolderIsSkippedAndRetried) {
    TempFolder folder;
    LogChannels log([] { return std::string_view(kReport); });
    log.SetFolder(folder.File("missing"));
    log.SetStamp(kStamp);
    // The failed message is dropped and not kept for later: the file below holds only the second
    // one.
    EXPECT_FALSE(log.Write(1, "lost\n"));
    log.SetFolder(folder.Path());
    // The failure must not count as the first write, because the header is still due when the
    // folder works.
    EXPECT_TRUE(log.Write(1, "kept\n"));
    EXPECT_EQ(folder.Read(std::string("crash-") + kStamp + ".log"), Header("crash") + "kept\n");
}

TEST(WriteLog, FolderTooLongForAPathWritesNothingRatherThanACutName) {
    TempFolder folder;
    LogChannels log([] { return std::string_view(kReport); });
    // The name part alone fills the path buffer, so folder and file name cannot fit. The paths
    // become empty, since a shortened one could name some other file.
    log.SetFolder(folder.Path() + "/" + std::string(LogChannels::kPathSize, 'x'));
    log.SetStamp(kStamp);
    EXPECT_STREQ(log.Path(1), "");
    EXPECT_STREQ(log.DumpPath(), "");
    EXPECT_FALSE(log.Write(1, "line\n"));
}

TEST(WriteLog, PathsNameChannelStampAndDump) {
    LogChannels log([] { return std::string_view(); });
    // Only names are built here and nothing is written, so the folder need not exist.
    log.SetFolder("/games/korv");
    log.SetStamp(kStamp);
    EXPECT_STREQ(log.Path(0), "/games/korv/debug-2026-12-31-01-02-03.log");
    EXPECT_STREQ(log.Path(1), "/games/korv/crash-2026-12-31-01-02-03.log");
    // The dump shares the name of the crash log and differs only in its extension.
    EXPECT_STREQ(log.DumpPath(), "/games/korv/crash-2026-12-31-01-02-03.dmp");
}

}  // namespace
