/*
 * Checks that GetFileSystem() gives a static initialiser and a later test the same archive object,
 * whose path is Packages.dat in the executable's folder, and that the default archive path is
 * unaffected by a change of working folder.
 */
#include "Engine/foundation/OvDataFile.h"
#include "Engine/foundation/OvExeDirectory.h"
#include "tests/Engine/foundation/FileTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Reached from a static constructor, before main, as the first configuration read is.
OvVirtualFileSystem* const fileSystemAtStart = [] {
    OvVirtualFileSystem* files = GetFileSystem();
    files->Exists("Config.Main.build", ResourceType::Ini);
    return files;
}();

TEST(GetFileSystemTest, TheArchiveBesideTheExecutableIsCurrentFromBeforeMain)
{
    OvVirtualFileSystem* files = GetFileSystem();
    EXPECT_EQ(files, fileSystemAtStart);
    auto* archive = dynamic_cast<OvDataFile*>(files);
    ASSERT_NE(archive, nullptr);

    // On Linux this link names the running binary, so the expected folder is found independently
    // of GetExeDirectory().
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(ToStd(GetExeDirectory()), executable.parent_path().string());
    EXPECT_EQ(ToStd(archive->Path()), (executable.parent_path() / "Packages.dat").string());

    // The working folder plays no part.
    const std::filesystem::path working = std::filesystem::current_path();
    TempDirectory elsewhere;
    // The working folder belongs to the whole process, so it is put back before `elsewhere` goes
    // out of scope.
    std::filesystem::current_path(elsewhere.Path());
    EXPECT_EQ(ToStd(DefaultArchivePath()), (executable.parent_path() / "Packages.dat").string());
    std::filesystem::current_path(working);
}

} // namespace
