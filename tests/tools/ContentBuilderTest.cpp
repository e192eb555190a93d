/*
 * Builds archives from a small content tree in a temporary folder and reads them back through the
 * same archive class that opens the built Packages.dat. The fixture writes the tree before each of
 * its tests, which then add converters, requirements or faulty files, build, and compare the
 * archive or the log with what they expect. Two tests also run the packing program from the binary
 * folder, so that program must be built first, and one of them reads the archive already packed
 * there.
 */
#include "tools/ContentBuilder.h"

#include "Engine/foundation/OvDataFile.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvFileSystem.h"
#include "Engine/foundation/OvHashMap.h"
#include "tests/Engine/foundation/FileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>

namespace {

// Takes its own copy, so a temporary can be passed and the caller's list keeps its order. Used
// where a test cares which names are listed and not in what order.
std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

std::string EnvironmentPath(const char* variable, const char* fallback)
{
    // A variable that is set but empty counts as unset and gives the fallback.
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0' ? value : fallback;
}

// What the command writes to its standard output, and its exit status.
std::string RunCommand(const std::string& command, int& status)
{
    // When the pipe can't be opened, status keeps the caller's value. The callers start it at the
    // value their check rejects (-1 where 0 is expected, 0 where a failure is expected), so a
    // command that never ran can't pass.
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[256];
    // A line longer than 255 characters arrives in several pieces, which the appending joins
    // again.
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    // Waits for the command to end. The result is a wait status and not the plain exit code, so
    // callers only compare it with zero.
    status = ::pclose(pipe);
    return output;
}

// The order of the members matters: content and archivePath are built from directory, so directory
// must be declared before them.
class ContentBuilderTest : public ::testing::Test {
protected:
    TempDirectory directory;
    std::filesystem::path content = directory / "content";
    std::filesystem::path archivePath = directory / "Packages.dat";
    ContentBuilder builder;
    std::ostringstream log;

    void SetUp() override
    {
        // Seven of these files are packed: three ini, one txt, two textures and one ogg. The two
        // whose file or folder name begins with a dot must be left out. A test below counts on the
        // seven, so a file added here changes its total.
        WriteWholeFile(content / "Config/Main/tuber.ini", "[Main]\nSpeed=1\n");
        WriteWholeFile(content / "Config/Main/UI.ini", "[Hud]\nScale=2\n");
        WriteWholeFile(content / "Config/Main/AIProfiles.ini", "[Easy]\nAim=3\n");
        WriteWholeFile(content / "Config/Main/notes.txt", "same folder, other type");
        WriteWholeFile(content / "UI/Hud/Panel.texture", std::vector<uint8_t>{0, 1, 2, 0xFF});
        WriteWholeFile(content / "UI/Hud/Empty.texture", std::vector<uint8_t>{});
        WriteWholeFile(content / "Sounds/Menu/Click1.ogg", "OggS");
        WriteWholeFile(content / "Sounds/.cache/junk.ogg", "hidden folder");
        WriteWholeFile(content / "Sounds/Menu/.Click1.ogg.swp", "hidden file");
    }

    OvString Archive() const { return OvString(archivePath.string().c_str()); }
};

TEST_F(ContentBuilderTest, BuiltArchiveKeepsTheStoredCaseAndReadsBackEveryByte)
{
    ASSERT_TRUE(builder.Build(content, archivePath, log)) << log.str();
    OvDataFile archive(Archive());
    OvStringList list;
    archive.ListFolders(list);
    EXPECT_EQ(Sorted(ToVector(list)), (std::vector<std::string>{"Config", "Sounds", "UI"}));
    // Asked in lower case, yet the names must come back in the case of the files. Sorting goes by
    // character code, so capitals come first and "tuber" ends up last.
    archive.ListNames(list, "config", "main", ResourceType::Ini);
    EXPECT_EQ(Sorted(ToVector(list)), (std::vector<std::string>{"AIProfiles", "UI", "tuber"}));
    // The listing order is the map order of the lower-cased keys, whatever order they were written in.
    OvHashMap<int32_t> expectedOrder;
    for (const char* key : {"tuber.ini", "ui.ini", "aiprofiles.ini"})
        expectedOrder.Insert(key, 0);
    std::vector<std::string> expected;
    for (const auto& entry : expectedOrder)
        expected.push_back(ToStd(entry.key));
    std::vector<std::string> listed;
    // Brings each listed name to the form of the map's keys, for example "UI" to "ui.ini", so that
    // the two orders can be compared directly.
    for (const std::string& name : ToVector(list))
        listed.push_back(ToStd(OvString(name.c_str()).ToLower()) + ".ini");
    EXPECT_EQ(listed, expected);

    EXPECT_EQ(ReadResource(archive, "CONFIG.MAIN.TUBER", ResourceType::Ini), "[Main]\nSpeed=1\n");
    EXPECT_EQ(ReadResource(archive, "Config.Main.notes", ResourceType::Txt), "same folder, other type");
    // The length is given because the text starts with a zero byte; without it the string would
    // end there and be empty.
    EXPECT_EQ(ReadResource(archive, "UI.Hud.Panel", ResourceType::Texture), std::string("\0\1\2\xFF", 4));
    // An empty resource reads as an empty string, which differs from the "<missing>" of one that
    // isn't there.
    EXPECT_EQ(ReadResource(archive, "UI.Hud.Empty", ResourceType::Texture), "");
    EXPECT_EQ(ReadResource(archive, "Sounds.Menu.Click1", ResourceType::Ogg), "OggS");
    // Must exist before the failing reads below, because the last check looks for the trace they
    // leave.
    OvDebugTraceCapture capture;
    EXPECT_EQ(ReadResource(archive, "Sounds.cache.junk", ResourceType::Ogg), "<missing>");
    // The same identifier was found as Txt above, so the type is part of what is looked up.
    EXPECT_EQ(ReadResource(archive, "Config.Main.notes", ResourceType::Ini), "<missing>");
    EXPECT_TRUE(capture.Contains("MISSING Config.Main.notes [11]"));
}

TEST_F(ContentBuilderTest, RegisteredConverterTurnsASourceIntoItsResource)
{
    // Works from the source's name and not its bytes: hello.shout becomes "hello!", then "HELLO!",
    // whatever the file holds.
    builder.Register({"shout", ResourceType::Txt, [](const ContentSource& source, std::vector<uint8_t>& bytes, std::string&) {
                          std::string text = source.name + "!";
                          std::transform(text.begin(), text.end(), text.begin(), ::toupper);
                          bytes.assign(text.begin(), text.end());
                          return true;
                      }});
    // Does no harm to the first build, since no .broken file exists until later in the test.
    builder.Register({"broken", ResourceType::Mesh, [](const ContentSource&, std::vector<uint8_t>&, std::string& error) {
                          error = "no vertices";
                          return false;
                      }});
    WriteWholeFile(content / "Text/Intro/hello.shout", "ignored");
    ASSERT_TRUE(builder.Build(content, archivePath, log)) << log.str();
    OvDataFile archive(Archive());
    EXPECT_EQ(ReadResource(archive, "Text.Intro.hello", ResourceType::Txt), "HELLO!");

    WriteWholeFile(content / "Meshes/Ships/Arrow.broken", "x");
    EXPECT_FALSE(builder.Build(content, archivePath, log));
    // The log must join the file's name with the text the converter put in error.
    EXPECT_NE(log.str().find("Arrow.broken: no vertices"), std::string::npos) << log.str();
}

TEST_F(ContentBuilderTest, ASourceOfExtrasAloneWritesNoResourceOfItsOwnName)
{
    // The first function succeeds without writing any bytes; the resources come from the second,
    // which adds One and Two in the source's own folder and subfolder.
    ContentConverter pair{"pair", ResourceType::Txt, [](const ContentSource&, std::vector<uint8_t>&, std::string&) { return true; },
                          [](const ContentSource& source, std::vector<ContentExtra>& extras, std::string&) {
                              for (const char* name : {"One", "Two"})
                                  extras.push_back({source.folder, source.subfolder, name, ResourceType::Txt, {'x'}});
                              return true;
                          }};
    // Without this flag the successful but empty conversion would count as a resource too. With
    // it, "Both" must not appear in the listing.
    pair.extrasOnly = true;
    builder.Register(std::move(pair));
    WriteWholeFile(content / "Text/Pairs/Both.pair", "ignored");
    ASSERT_TRUE(builder.Build(content, archivePath, log)) << log.str();
    OvDataFile archive(Archive());
    OvStringList list;
    archive.ListNames(list, "Text", "Pairs", ResourceType::Txt);
    EXPECT_EQ(Sorted(ToVector(list)), (std::vector<std::string>{"One", "Two"}));
}

// Each mistake of a content author fails the build, names the file, and leaves the archive that
// was there before untouched.
TEST_F(ContentBuilderTest, AuthoringMistakesFailTheBuildAndKeepTheOldArchive)
{
    ASSERT_TRUE(builder.Build(content, archivePath, log)) << log.str();
    // Kept as bytes, so that even a rewrite of the same length would show.
    const std::vector<uint8_t> before = ReadWholeFile(archivePath);
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"Config/Main/odd.wav", "no resource type or converter for the extension \"wav\""},
        {"Config/Main/two.dots.ini", "extension \"dots.ini\""},
        {"Config/Main/bare", "extension \"\""},
        {"Config/stray.ini", "resources lie in <Folder>/<Subfolder>/<Name>.<extension>"},
        {"Config/Main/Deep/x.ini", "resources lie in"},
        {"config/Main/tuber.ini", "differs from another only in case"},
        {"Config/MAIN/other.ini", "differs from another only in case"},
        {"Config/Main/Tuber.ini", "is there twice"},
    };
    // The entries that differ only in case need a file system that keeps "Config" and "config"
    // apart; elsewhere they would name the fixture's own files.
    for (const auto& c : cases) {
        const std::filesystem::path bad = content / c.file;
        WriteWholeFile(bad, "bad");
        // Emptied for each case, so a message found below comes from this build and not from an
        // earlier one.
        log.str("");
        EXPECT_FALSE(builder.Build(content, archivePath, log)) << c.file;
        EXPECT_NE(log.str().find(c.message), std::string::npos) << c.file << "\n" << log.str();
        EXPECT_NE(log.str().find("not written"), std::string::npos) << c.file;
        EXPECT_EQ(ReadWholeFile(archivePath), before) << c.file;
        // Takes the mistake away again, so the next build fails for its own reason. The folder
        // goes too if the case left it empty, as with Config/Main/Deep; Config/Main still holds
        // the fixture's files and stays.
        std::filesystem::remove_all(bad);
        if (std::filesystem::is_empty(bad.parent_path()))
            std::filesystem::remove(bad.parent_path());
    }
    EXPECT_FALSE(builder.Build(directory / "nothing here", archivePath, log));
}

// The loose tree unpacked from an archive answers every question as the archive does.
TEST_F(ContentBuilderTest, UnpackedTreeAndArchiveGiveTheSameAnswers)
{
    ASSERT_TRUE(builder.Build(content, archivePath, log)) << log.str();
    const std::filesystem::path tree = directory / "Packages";
    ASSERT_TRUE(UnpackArchive(archivePath, tree, log)) << log.str();
    OvDataFile archive(Archive());
    OvFileSystem loose(OvString(tree.string().c_str()));

    OvStringList archiveList, looseList;
    archive.ListFolders(archiveList);
    loose.ListFolders(looseList);
    // Has to hold before the loops start: they walk the archive's lists only, so something extra
    // in the loose tree would otherwise go unnoticed.
    ASSERT_EQ(Sorted(ToVector(archiveList)), Sorted(ToVector(looseList)));
    int resources = 0;
    for (const std::string& folder : ToVector(archiveList)) {
        // Goes through all types, including those the fixture has no file of, for which both sides
        // must agree as well.
        for (int32_t t = 0; t < kResourceTypeCount; ++t) {
            const ResourceType type = static_cast<ResourceType>(t);
            OvStringList archiveSubfolders, looseSubfolders;
            archive.ListSubfolders(archiveSubfolders, folder.c_str(), type);
            loose.ListSubfolders(looseSubfolders, folder.c_str(), type);
            ASSERT_EQ(Sorted(ToVector(archiveSubfolders)), Sorted(ToVector(looseSubfolders))) << folder << " " << t;
            for (const std::string& subfolder : ToVector(archiveSubfolders)) {
                OvStringList archiveNames, looseNames;
                archive.ListNames(archiveNames, folder.c_str(), subfolder.c_str(), type);
                loose.ListNames(looseNames, folder.c_str(), subfolder.c_str(), type);
                ASSERT_EQ(Sorted(ToVector(archiveNames)), Sorted(ToVector(looseNames)));
                for (const std::string& name : ToVector(archiveNames)) {
                    const std::string identifier = folder + "." + subfolder + "." + name;
                    EXPECT_EQ(ReadResource(archive, identifier.c_str(), type), ReadResource(loose, identifier.c_str(), type))
                        << identifier;
                    ++resources;
                }
            }
        }
    }
    // Guards against loops that ran over empty lists and so compared nothing.
    EXPECT_EQ(resources, 7);
    std::ostringstream listing;
    ASSERT_TRUE(ListArchive(archivePath, listing, log));
    // The number after the name is the size in bytes; Panel.texture was written with four.
    EXPECT_NE(listing.str().find("UI.Hud.Panel.texture 4\n"), std::string::npos) << listing.str();
}

// The archive the build packs from content/ lies beside the executables and is what the game reads.
TEST(BuiltContentTest, BuildPacksTheContentFolderBesideTheExecutables)
{
    const std::filesystem::path bin = EnvironmentPath("KORV_TEST_BIN", KORV_BUILD_BIN_DIR);
    const std::filesystem::path source = EnvironmentPath("KORV_SOURCE_DIR", KORV_BUILD_SOURCE_DIR);
    // Uses no fixture: this is the archive the build made, compared with the source tree it was
    // packed from.
    OvDataFile archive(OvString((bin / "Packages.dat").string().c_str()));
    const std::vector<uint8_t> ini = ReadWholeFile(source / "content/Config/Main/build.ini");
    EXPECT_EQ(ReadResource(archive, "Config.Main.build", ResourceType::Ini), std::string(ini.begin(), ini.end()));

    int status = -1;
    const std::string output = RunCommand((bin / "korvathane-content").string() + " list " + (bin / "Packages.dat").string(), status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(output.find("Config.Main.build.ini " + std::to_string(ini.size()) + "\n"), std::string::npos) << output;
}

// Resources the content must hold: a missing one fails the build and is named; any case matches.
TEST_F(ContentBuilderTest, AMissingRequiredResourceFailsTheBuildNamingIt)
{
    // Written in another case than the file tuber.ini, and still has to count as present.
    builder.Require("config.main.TUBER");
    builder.Require("Shaders.PostProcess.Bloom");
    EXPECT_FALSE(builder.Build(content, archivePath, log));
    EXPECT_NE(log.str().find("Shaders.PostProcess.Bloom is missing"), std::string::npos) << log.str();
    EXPECT_EQ(log.str().find("TUBER is missing"), std::string::npos) << log.str();
    // Nothing was built earlier in this test, so the file's absence proves that the failed build
    // wrote none.
    EXPECT_FALSE(std::filesystem::exists(archivePath));

    // A new builder doesn't carry the Bloom requirement, so the same content now passes.
    ContentBuilder lenient;
    lenient.Require("config.main.TUBER");
    EXPECT_TRUE(lenient.Build(content, archivePath, log)) << log.str();
}

// The program that packs the game's content: content that ships shaders but lacks a
// post-processing shader is refused, since the game would draw that effect with the default shader.
TEST_F(ContentBuilderTest, TheGameBuildRefusesShadersWithoutEveryPostShader)
{
    const std::filesystem::path bin = EnvironmentPath("KORV_TEST_BIN", KORV_BUILD_BIN_DIR);
    // Gives the content a shader, as the fixture has none and the rule applies only to content
    // that ships some.
    WriteWholeFile(content / "Shaders/Default/Plain.fx", "@technique Default\n@pass\n");
    int status = 0;
    // The quotes keep a path with spaces in one piece, and 2>&1 brings the error output into the
    // pipe, which otherwise carries standard output alone.
    const std::string output = RunCommand("'" + (bin / "korvathane-content").string() + "' build '" + content.string() +
                                              "' '" + archivePath.string() + "' 2>&1",
                                          status);
    EXPECT_NE(status, 0);
    // Two names are checked, so a program that stopped at the first missing shader would fail
    // here.
    EXPECT_NE(output.find("Shaders.PostProcess.Contrast is missing"), std::string::npos) << output;
    EXPECT_NE(output.find("Shaders.PostProcess.FilmGrain is missing"), std::string::npos) << output;
}

} // namespace
