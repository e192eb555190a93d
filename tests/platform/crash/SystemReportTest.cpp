/*
 * Builds the system report from a made-up root folder instead of the machine's own, so the
 * expected figures are fixed. The fixture writes small copies of the files under etc and proc, a
 * test may overwrite some of them, and the report is then searched for exact pieces of text. The
 * last test goes through the prepared report instead, whose root and video card are state shared
 * by the whole process and so must be put back.
 */
#include "platform/crash/CrashLog.h"
#include "platform/crash/CrashReport.h"
#include "platform/crash/SystemReport.h"

#include "tests/platform/crash/TempFolder.h"

#include <gtest/gtest.h>


namespace {

using platform::crash::BuildSystemReport;
using platform::crash::VideoCard;

// A machine with two processors, 8 GiB of memory and a process of 1 GiB.
class SystemReportFixture : public testing::Test {
protected:
    void SetUp() override {
        // Both names are given so that the test can tell that the report shows PRETTY_NAME, with
        // its version, and not NAME.
        root.Write("etc/os-release", "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
        root.Write("proc/cpuinfo",
                   "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Fixture CPU @ 3.00GHz\n"
                   "cpu MHz\t\t: 2999.998\n\n"
                   "processor\t: 1\nmodel name\t: Fixture CPU @ 3.00GHz\ncpu MHz\t\t: 1200.5\n\n");
        // MemFree and SwapTotal are there to be ignored: the report must take 2097152 kB from
        // MemAvailable, which is 2048 MB.
        root.Write("proc/meminfo",
                   "MemTotal:        8388608 kB\nMemFree:          100000 kB\n"
                   "MemAvailable:    2097152 kB\nSwapTotal:       9999999 kB\n");
        // VmSize is 1024 MB. VmPeak differs from it so that reading the wrong row changes the
        // virtual figures.
        root.Write("proc/self/status", "Name:\tkorv\nVmPeak:\t 2000000 kB\nVmSize:\t 1048576 kB\n");
        root.Write("proc/self/limits",
                   "Limit                     Soft Limit           Hard Limit           Units\n"
                   "Max stack size            8388608              unlimited            bytes\n"
                   "Max address space         unlimited            unlimited            bytes\n");
    }

    // Without a card the report is the one made before a video device exists, and it has no video
    // section.
    std::string Report(const VideoCard* card = nullptr) const {
        return BuildSystemReport(root.Path(), card);
    }

    TempFolder root;
};

TEST_F(SystemReportFixture, SectionsInOrderWithTheirFormats) {
    std::string report = Report();
    EXPECT_TRUE(report.starts_with("============= ")) << report;
    EXPECT_NE(report.find(" info ===============\n"), std::string::npos) << report;
    EXPECT_NE(report.find(" - Debian GNU/Linux 12 (bookworm)\n"), std::string::npos) << report;
    // The clock is cut to whole MHz, not rounded: 2999.998 gives 2999 and 1200.5 gives 1200.
    EXPECT_NE(report.find("\nCPU:\nFixture CPU @ 3.00GHz - 2999 MHz\nFixture CPU @ 3.00GHz - 1200 MHz\n"
                          "Memory:"),
              std::string::npos)
        << report;
    // (8 GiB + 540672) >> 20 = 8192; 2 GiB available of 8 is 75 % used.
    EXPECT_NE(report.find("Memory:\nPhysical: 8192 MB total, 2048 MB available (75% used)\n"),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("Video Card:"), std::string::npos);
    EXPECT_TRUE(report.ends_with("\n==========================================\n")) << report;
}

TEST_F(SystemReportFixture, VirtualIsTheAddressSpaceLessTheProcessNotSwap) {
    // Unlimited: the user address space (128 TiB on x86-64) less VmSize.
    std::string unlimited = Report();
#if defined(__x86_64__)
    // 128 TiB is 134217728 MB, and taking off the 1024 MB of VmSize leaves 134216704.
    EXPECT_NE(unlimited.find("\nVirtual: 134217728 MB total, 134216704 MB available\n"),
              std::string::npos)
        << unlimited;
#endif
    // Write replaces the whole file, so this row is now the only one. The limit is in bytes:
    // 4294967296 is 4096 MB, less 1024 MB for the process leaves 3072.
    root.Write("proc/self/limits", "Max address space         4294967296           unlimited            bytes\n");
    EXPECT_NE(Report().find("\nVirtual: 4096 MB total, 3072 MB available\n"), std::string::npos)
        << Report();
    // A process larger than its limit has nothing available rather than a negative figure.
    root.Write("proc/self/limits", "Max address space         536870912            unlimited            bytes\n");
    EXPECT_NE(Report().find("\nVirtual: 512 MB total, 0 MB available\n"), std::string::npos)
        << Report();
}

TEST_F(SystemReportFixture, VideoCardOnceTheDeviceExists) {
    VideoCard card{"Mesa", "llvmpipe (LLVM 15.0.6, 256 bits)", "4.5 (Core Profile) Mesa 22.3.6",
                   "offscreen"};
    std::string report = Report(&card);
    EXPECT_NE(report.find("Video Card:\n  Adapter 0:\n"
                          "    Description (Device Name): llvmpipe (LLVM 15.0.6, 256 bits) (offscreen)\n"
                          "    Driver: 4.5 (Core Profile) Mesa 22.3.6\n"
                          "    Vendor: Mesa\n"
                          "==========================================\n"),
              std::string::npos)
        << report;
}

TEST_F(SystemReportFixture, CorruptFiguresGiveBoundedNumbersNotACrash) {
    // Numbers that are too large, negative or not numbers at all. Each must end up inside a fixed
    // range before it is printed.
    root.Write("proc/cpuinfo", "processor\t: 0\nmodel name\t: Odd\ncpu MHz\t\t: 1e300\n"
                               "processor\t: 1\nmodel name\t: Odder\ncpu MHz\t\t: -5\n");
    root.Write("proc/meminfo", "MemTotal: 99999999999999999999999 kB\nMemAvailable: banana kB\n");
    root.Write("proc/self/status", "VmSize: -12 kB\n");
    root.Write("proc/self/limits", "Max address space         99999999999999999999999  unlimited bytes\n");
    std::string report = Report();
    // The clock is held between 0 and 1000000 MHz, so 1e300 gives the upper end and -5 the lower.
    EXPECT_NE(report.find("Odd - 1000000 MHz\nOdder - 0 MHz\n"), std::string::npos) << report;
    // "banana" counts as no memory available, which makes the whole total used.
    EXPECT_NE(report.find("MB available (100% used)\n"), std::string::npos) << report;
    // The oversized limit is capped at 68719476736 MB, which is 2 to the power of 36. The negative
    // VmSize counts as zero, so total and available are equal.
    EXPECT_NE(report.find("\nVirtual: 68719476736 MB total, 68719476736 MB available\n"),
              std::string::npos)
        << report;
}

TEST(SystemReport, MissingFilesLeaveEmptyFiguresNotACrash) {
    TempFolder empty;
    std::string report = BuildSystemReport(empty.Path(), nullptr);
    // With no memory total there is nothing to divide by, and the share used is given as 0%.
    EXPECT_NE(report.find("\nCPU:\nMemory:\nPhysical: 0 MB total, 0 MB available (0% used)\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("\nVirtual: "), std::string::npos);
}

TEST(SystemReport, PreparedReportFollowsRootAndVideoCard) {
    TempFolder root;
    root.Write("proc/cpuinfo", "processor\t: 0\nmodel name\t: Prepared CPU\ncpu MHz\t\t: 100\n");
    platform::crash::SetSystemRoot(root.Path().c_str());
    EXPECT_NE(platform::crash::SystemReport().find("Prepared CPU - 100 MHz"), std::string::npos);
    // The prepared report must show the card on the next request, without the root being set
    // again.
    platform::crash::SetVideoCard(VideoCard{"Vendor", "Renderer", "Version", "x11"});
    EXPECT_NE(platform::crash::SystemReport().find("Renderer (x11)"), std::string::npos);
    platform::crash::SetVideoCard(std::nullopt);
    EXPECT_EQ(platform::crash::SystemReport().find("Video Card:"), std::string::npos);
    // Later tests in the same process see this state, and the temporary folder goes away when the
    // test ends, so the root has to be set back here.
    platform::crash::SetSystemRoot("/");
    EXPECT_EQ(platform::crash::SystemReport().find("Prepared CPU"), std::string::npos);
}

}  // namespace
