/*
 * Exercises OvFileSystem on a real directory tree: scanning, look-up, writing, deleting and a root
 * that does not exist. The fixture lays down a small tree in a temporary directory before each
 * test, and an OvFileSystem built in a test body then scans what is on disk. Identifiers read
 * folder.subfolder.name, while the resource type is passed apart from them and decides the
 * extension. Writing runs through one shared stream in the order OpenWrite, Stream, CloseWrite, so
 * a second open affects a write still in progress. Results are checked both through the object and
 * on the disk itself.
 */
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvFileSystem.h"
#include "tests/Engine/foundation/FileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Sorting makes the comparisons independent of the order in which the directory was scanned. The
// order is by byte, so upper case comes first: "Tuber" stands before "backup" in the expected
// lists.
std::vector<std::string> Sorted(OvStringList& list)
{
    std::vector<std::string> out = ToVector(list);
    std::sort(out.begin(), out.end());
    return out;
}

// Runs one whole write. False means either that OpenWrite refused, in which case nothing is sent
// to the stream, or that CloseWrite failed to complete the file.
bool WriteResource(OvVirtualFileSystem& files, const char* identifier, ResourceType type, bool overwrite,
                   const std::string& bytes)
{
    if (!files.OpenWrite(identifier, type, overwrite))
        return false;
    files.Stream().WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
    return files.CloseWrite();
}

class FileSystemTest : public ::testing::Test {
protected:
    // Must stay declared before root, whose initialiser uses it; members are initialised in order
    // of declaration.
    TempDirectory directory;
    std::filesystem::path root = directory / "Packages";

    void SetUp() override
    {
        // Tuber exists as ini and as txt, so one name carries two types; the tests for look-up and
        // deletion depend on that.
        WriteWholeFile(root / "Config/Main/Tuber.ini", "ini bytes");
        WriteWholeFile(root / "Config/Main/Tuber.txt", "txt bytes");
        WriteWholeFile(root / "Config/Main/notes", "no extension");
        // The extension is matched with its case, unlike identifiers: this file is listed as "odd"
        // under ResourceType::None and is missing under Ini.
        WriteWholeFile(root / "Config/Main/odd.INI", "not the ini type");
        // The name ends at the first dot and the type comes from the part after it, so this is
        // "backup" of type Ini and ".old" plays no part.
        WriteWholeFile(root / "Config/Main/backup.ini.old", "second dot");
        // Names starting with a dot are passed over, for files here and for folders in the next
        // line.
        WriteWholeFile(root / "Config/Main/.hidden.ini", "dot file");
        WriteWholeFile(root / "Config/.git/x.ini", "dot folder");
        WriteWholeFile(root / "UI/Hud/Panel.texture", "pixels");
        // A resource needs a folder and a subfolder, so a file lying directly in the root adds
        // nothing to the folder list.
        WriteWholeFile(root / "loose.ini", "not in a folder");
    }
    OvString Root() const { return OvString(root.string().c_str()); }
};

TEST_F(FileSystemTest, ScanListsTheTreeByTypeWithNamesAsFound)
{
    OvFileSystem files(Root());
    OvStringList list;
    files.ListFolders(list);
    EXPECT_EQ(Sorted(list), (std::vector<std::string>{"Config", "UI"}));
    // The folder is given in lower case and still matches "Config", while the names returned keep
    // their spelling on disk.
    files.ListSubfolders(list, "config", ResourceType::Ini);
    EXPECT_EQ(Sorted(list), std::vector<std::string>{"Main"});
    // Hud holds only a texture, so no subfolder of UI qualifies for Ini. The list must also have
    // lost the "Main" of the previous call.
    files.ListSubfolders(list, "UI", ResourceType::Ini);
    EXPECT_TRUE(Sorted(list).empty());
    files.ListNames(list, "CONFIG", "main", ResourceType::Ini);
    EXPECT_EQ(Sorted(list), (std::vector<std::string>{"Tuber", "backup"}));
    files.ListNames(list, "Config", "Main", ResourceType::None);
    EXPECT_EQ(Sorted(list), (std::vector<std::string>{"notes", "odd"}));
    files.ListNames(list, "Config", "Main", ResourceType::Txt);
    EXPECT_EQ(Sorted(list), std::vector<std::string>{"Tuber"});
}

// The file opened is the one the look-up found, whatever the case of the identifier and however
// many fields follow the third.
TEST_F(FileSystemTest, LookupAndTheFileOpenedAgree)
{
    OvFileSystem files(Root());
    // "<missing>" is the text expected from ReadResource when the look-up finds nothing. The
    // hidden file and the dot folder are asked for by name here, to show that they cannot be
    // reached by identifier either.
    const struct {
        const char* identifier;
        ResourceType type;
        const char* expected;
    } cases[] = {
        {"Config.Main.Tuber", ResourceType::Ini, "ini bytes"},
        {"config.MAIN.tuber", ResourceType::Ini, "ini bytes"},
        {"Config.Main.Tuber.extra.fields", ResourceType::Ini, "ini bytes"},
        {"config.main.tuber", ResourceType::Txt, "txt bytes"},
        {"Config.Main.notes", ResourceType::None, "no extension"},
        {"Config.Main.odd", ResourceType::None, "not the ini type"},
        {"Config.Main.backup", ResourceType::Ini, "second dot"},
        {"Config.Main.odd", ResourceType::Ini, "<missing>"},
        {"Config.Main.hidden", ResourceType::Ini, "<missing>"},
        {"Config..git.x", ResourceType::Ini, "<missing>"},
        {"ui.hud.panel", ResourceType::Texture, "pixels"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadResource(files, c.identifier, c.type), c.expected) << c.identifier;
}

TEST_F(FileSystemTest, WritingCreatesRegistersAndRefusesToOverwriteUnasked)
{
    OvFileSystem files(Root());
    // The name differs from the file on disk only in case, so it counts as existing; without the
    // overwrite flag the write is refused and the old bytes stay.
    EXPECT_FALSE(WriteResource(files, "config.main.TUBER", ResourceType::Ini, false, "replaced"));
    EXPECT_EQ(ReadWholeFile(root / "Config/Main/Tuber.ini"), std::vector<uint8_t>({'i', 'n', 'i', ' ', 'b', 'y', 't', 'e', 's'}));

    EXPECT_TRUE(WriteResource(files, "config.main.TUBER", ResourceType::Ini, true, "replaced"));
    EXPECT_EQ(ReadResource(files, "Config.Main.Tuber", ResourceType::Ini), "replaced");
    EXPECT_FALSE(std::filesystem::exists(root / "config")); // the existing spelling was kept

    // Neither Sounds nor Menu exists yet. The write creates both folders and enters the file in
    // the running object, so Exists finds it without a new scan.
    EXPECT_TRUE(WriteResource(files, "Sounds.Menu.Click1", ResourceType::Ogg, false, "ogg"));
    EXPECT_TRUE(std::filesystem::exists(root / "Sounds/Menu/Click1.ogg"));
    EXPECT_TRUE(files.Exists("sounds.menu.click1", ResourceType::Ogg));
    OvStringList list;
    files.ListFolders(list);
    EXPECT_EQ(Sorted(list), (std::vector<std::string>{"Config", "Sounds", "UI"}));

    // A second file system scans what the first wrote.
    OvFileSystem rescanned(Root());
    EXPECT_EQ(ReadResource(rescanned, "SOUNDS.MENU.CLICK1", ResourceType::Ogg), "ogg");
}

TEST_F(FileSystemTest, AnUnfinishedWriteLeavesTheOldFile)
{
    {
        // The inner block makes the destructor run with the write still open, before the file is
        // looked at again.
        OvFileSystem files(Root());
        ASSERT_TRUE(files.OpenWrite("Config.Main.Tuber", ResourceType::Ini, true));
        files.Stream().WriteBytes("half", 4);
        // The old text "ini bytes" has 9 bytes and the new one 4, so the size tells which of them
        // is on disk.
        EXPECT_EQ(ReadWholeFile(root / "Config/Main/Tuber.ini").size(), 9u); // not yet replaced
        EXPECT_FALSE(files.OpenWrite("Config.Main.other", ResourceType::Ini, true)); // one write at a time
    } // destroyed without CloseWrite
    EXPECT_EQ(ReadWholeFile(root / "Config/Main/Tuber.ini").size(), 9u);

    // Opening another resource on the one stream completes the write, as closing it would.
    OvFileSystem files(Root());
    ASSERT_TRUE(files.OpenWrite("Config.Main.Tuber", ResourceType::Ini, true));
    files.Stream().WriteBytes("whole", 5);
    // This read asks for the txt file, yet opening it completes the pending ini write; the next
    // line then reads "whole" from the ini file.
    EXPECT_EQ(ReadResource(files, "Config.Main.Tuber", ResourceType::Txt), "txt bytes");
    EXPECT_EQ(ReadResource(files, "Config.Main.Tuber", ResourceType::Ini), "whole");
    // Once the write is complete, no file with ".writing" in its name may remain beside the real
    // one.
    for (const auto& entry : std::filesystem::directory_iterator(root / "Config/Main"))
        EXPECT_EQ(entry.path().filename().string().find(".writing"), std::string::npos);
}

TEST_F(FileSystemTest, NamesThatWouldLeaveTheTreeAreRefused)
{
    OvFileSystem files(Root());
    // The capture has to exist before the refused calls, since it is searched for their trace
    // afterwards.
    OvDebugTraceCapture capture;
    // In turn: too few fields, a path separator inside a field, an empty field, and a number that
    // is not accepted as a type. Overwriting is allowed in each call, so the refusal cannot come
    // from an existing file.
    EXPECT_FALSE(files.OpenWrite("Config.Main", ResourceType::Ini, true));
    EXPECT_FALSE(files.OpenWrite("Config.a/b.c", ResourceType::Ini, true));
    EXPECT_FALSE(files.OpenWrite("Config..c", ResourceType::Ini, true));
    EXPECT_FALSE(files.OpenWrite("Config.Main.x", static_cast<ResourceType>(18), true));
    EXPECT_TRUE(capture.Contains("INVALID RESOURCE NAME"));
    EXPECT_FALSE(std::filesystem::exists(root / "Config/a"));
}

TEST_F(FileSystemTest, DeleteKeepsTheNameForItsOtherTypes)
{
    OvFileSystem files(Root());
    EXPECT_TRUE(files.Delete("config.main.tuber", ResourceType::Ini));
    EXPECT_FALSE(std::filesystem::exists(root / "Config/Main/Tuber.ini"));
    EXPECT_FALSE(files.Exists("Config.Main.Tuber", ResourceType::Ini));
    // A second delete reports false because the ini entry went with the first one.
    EXPECT_FALSE(files.Delete("Config.Main.Tuber", ResourceType::Ini));
    OvStringList list;
    // The name is still listed for txt: deleting removes one type of a name, not the name itself.
    files.ListNames(list, "Config", "Main", ResourceType::Txt);
    EXPECT_EQ(Sorted(list), std::vector<std::string>{"Tuber"});
    EXPECT_EQ(ReadResource(files, "Config.Main.Tuber", ResourceType::Txt), "txt bytes");
}

TEST_F(FileSystemTest, MissingTreeIsEmptyAndTraced)
{
    // Constructing on a root that does not exist is no error; the listing is empty and reads fail
    // with a trace.
    OvFileSystem files(directory.Ov("NoSuchTree"));
    OvDebugTraceCapture capture;
    OvStringList list;
    files.ListFolders(list);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(files.OpenRead("Config.Main.Tuber", ResourceType::Ini));
    EXPECT_TRUE(capture.Contains("MISSING Config.Main.Tuber [11]"));
    // The tree is created on the first write.
    EXPECT_TRUE(WriteResource(files, "Config.Main.Tuber", ResourceType::Ini, false, "new"));
    EXPECT_TRUE(std::filesystem::exists(directory / "NoSuchTree/Config/Main/Tuber.ini"));
}

} // namespace
