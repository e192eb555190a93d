/*
 * Exercises the static settings store, whose keys have the form file.Section.Key and whose entries
 * hold a text together with int, float and bool values. Text is loaded directly or from an
 * archive, then read through getters that return pointers into the entries. Those pointers must
 * survive growth, reloading and even Destroy, which the fixture calls around each test because the
 * store is shared by the process.
 */
#include "Engine/foundation/OvConfig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "Engine/foundation/OvDataFile.h"
#include "Engine/foundation/OvDataFileWriter.h"
#include "FileTestSupport.h"

namespace
{
class OvConfigTest : public ::testing::Test
{
protected:
    void SetUp() override { OvConfig::Destroy(); }
    void TearDown() override { OvConfig::Destroy(); }

    static void Load(const char* file, const std::string& text)
    {
        OvConfig::LoadText(OvString(file), text.data(), static_cast<int32_t>(text.size()));
    }
};

TEST_F(OvConfigTest, AbsentKeyTakesTheFirstGettersDefaultOnly)
{
    EXPECT_EQ(*OvConfig::GetInt("test.Absent.Key", 5), 5);
    // The first getter set hasValue; the float slot never got its default.
    EXPECT_EQ(*OvConfig::GetFloat("test.Absent.Key", 2.0f), 0.0f);
    // The entry already has a value, so the second default of 7 is ignored and 5 comes back.
    EXPECT_EQ(*OvConfig::GetInt("test.Absent.Key", 7), 5);

    EXPECT_EQ(std::string(OvConfig::GetString("test.Absent.Text", "fallback")->Text()), "fallback");
    EXPECT_TRUE(*OvConfig::GetBool("test.Absent.Flag", true));
}

TEST_F(OvConfigTest, FileValueWinsOverEveryDefault)
{
    Load("tuber", "[Respawn]\nTime=0.8\nLives=1\nName=Blue\n");

    // Each type is parsed from the same text: 0.8 becomes 0 as an int and false as a bool, while
    // the float keeps 0.8.
    EXPECT_EQ(*OvConfig::GetInt("tuber.Respawn.Time", 9), 0);
    EXPECT_FALSE(*OvConfig::GetBool("tuber.Respawn.Time", true));
    EXPECT_FLOAT_EQ(*OvConfig::GetFloat("tuber.Respawn.Time", 3.0f), 0.8f);
    EXPECT_TRUE(*OvConfig::GetBool("tuber.Respawn.Lives", false));
    EXPECT_EQ(std::string(OvConfig::GetString("tuber.Respawn.Name", "Red")->Text()), "Blue");
    EXPECT_EQ(OvConfig::Get("tuber.Respawn.Name")->inFile, 1);
}

TEST_F(OvConfigTest, PointerKeptAcrossAResetStillReadsItsOldValue)
{
    // Settings keep these pointers in statics; a store reset must not free what they point at.
    Load("tuber", "[Respawn]\nTime=4\n");
    const int32_t* kept = OvConfig::GetInt("tuber.Respawn.Time", 1);
    // The int and the text come from the same entry, so both parts of it have to outlive the
    // reset.
    const OvString* text = OvConfig::GetString("tuber.Respawn.Time", "x");
    OvConfig::Destroy();
    Load("tuber", "[Respawn]\nTime=6\n");

    EXPECT_EQ(*kept, 4);
    EXPECT_EQ(std::string(text->Text()), "4");
    EXPECT_EQ(*OvConfig::GetInt("tuber.Respawn.Time", 1), 6);
    // The old entry is still allocated, so the new one must have another address.
    EXPECT_NE(OvConfig::GetInt("tuber.Respawn.Time", 1), kept);
}

TEST_F(OvConfigTest, KeysAreCaseSensitiveAndUntrimmed)
{
    // The line is split at the equals sign and nothing is trimmed: the key is "Gap " with its
    // space and the value is " 2". Asking for "Gap" therefore finds nothing and gives the default.
    Load("tuber", "[Respawn]\nTime=4\nGap = 2\n");

    EXPECT_EQ(*OvConfig::GetInt("tuber.respawn.time", 1), 1);
    EXPECT_EQ(*OvConfig::GetInt("tuber.Respawn.Gap", 1), 1);
    EXPECT_EQ(std::string(OvConfig::Get("tuber.Respawn.Gap ")->text.Text()), " 2");
}

TEST_F(OvConfigTest, LaterLineOfAKeyWinsAndPointersStayValid)
{
    Load("game", "[A]\nk=1\n");
    int32_t* value = OvConfig::GetInt("game.A.k", 0);
    // Adds 500 entries so the store has to grow; the pointer taken before must still lead to its
    // entry afterwards.
    for (int i = 0; i < 500; ++i)
        OvConfig::GetInt(OvString("game.Filler.").AppendNumber(static_cast<uint32_t>(i), 0, 10, false), i);
    // The second load writes into the existing entry, going from 1 to 2 to 3, so code holding the
    // pointer sees the new value.
    Load("game", "[A]\nk=2\nk=3\n");
    EXPECT_EQ(value, OvConfig::GetInt("game.A.k", 0));
    EXPECT_EQ(*value, 3);
}

TEST_F(OvConfigTest, ListKeysByPrefix)
{
    Load("UI", "[Fonts]\nDefault=a\nSmall=b\n[Colors]\nText=c\n");
    // UIX begins with the same letters as UI; the dot in the prefix keeps its keys out.
    Load("UIX", "[Fonts]\nOther=d\n");

    OvStringList keys;
    // Listing has to clear what the list held before.
    keys.PushBack(OvString("stale"));
    OvConfig::ListKeys("UI.Fonts.", keys);
    // A set, because the order of the keys is not part of the check.
    std::set<std::string> found;
    for (OvString* key = keys.First(); key; key = keys.Next())
        found.insert(key->Text());
    EXPECT_EQ(found, (std::set<std::string>{"UI.Fonts.Default", "UI.Fonts.Small"}));
}

TEST_F(OvConfigTest, LoadsEveryIniOfTheFolderButDebugAndMapEditor)
{
    TempDirectory folder;
    const OvString archivePath = folder.Ov("Packages.dat");
    {
        OvDataFileWriter writer;
        ASSERT_TRUE(writer.Begin(archivePath));
        // The assertion returns from the lambda alone, so a failed AddEntry is reported but the
        // test goes on.
        auto add = [&](const char* name, const char* text) {
            ASSERT_TRUE(writer.AddEntry("Config", "Main", name, ResourceType::Ini, text,
                                        static_cast<int32_t>(std::strlen(text))));
        };
        add("build", "[Options]\nVersion=ver 2.5\n");
        add("debug", "[Options]\nCheat=1\n");
        add("MapEditor", "[Options]\nGrid=1\n");
        add("Sounds", "[Volume]\nMusic=70\n");
        // This entry lies outside Config/Main and must not be loaded. Its text is 8 bytes long.
        ASSERT_TRUE(writer.AddEntry("Config", "Other", "game", ResourceType::Ini, "[A]\nb=1\n", 8));
        ASSERT_TRUE(writer.Finish());
    }
    OvDataFile archive(archivePath);
    // An empty name asks for the whole folder, less the two excluded files.
    OvConfig::LoadFrom(archive, OvString());

    EXPECT_EQ(std::string(OvConfig::Get("build.Options.Version")->text.Text()), "ver 2.5");
    EXPECT_EQ(*OvConfig::GetInt("Sounds.Volume.Music", 0), 70);
    EXPECT_EQ(*OvConfig::GetInt("debug.Options.Cheat", 0), 0);
    EXPECT_EQ(*OvConfig::GetInt("MapEditor.Options.Grid", 0), 0);
    EXPECT_EQ(*OvConfig::GetInt("game.A.b", 0), 0);
    // Each file ends at its own entry: nothing of the entries after it shows up under its name.
    EXPECT_EQ(*OvConfig::GetInt("build.Options.Cheat", 0), 0);
    EXPECT_EQ(*OvConfig::GetInt("build.Volume.Music", 0), 0);

    // A named load reads that one file, excluded or not.
    OvConfig::LoadFrom(archive, OvString("debug"));
    // The read above already gave this key its default of 0; the value from the file replaces it.
    EXPECT_EQ(*OvConfig::GetInt("debug.Options.Cheat", 0), 1);
}

TEST_F(OvConfigTest, MissingFileLeavesDefaults)
{
    TempDirectory folder;
    OvDataFile archive(folder.Ov("NoSuch.dat"));
    OvConfig::LoadFrom(archive, OvString("tuber"));
    // An archive that does not exist is no error here, and the key falls back to its default of 3.
    EXPECT_EQ(*OvConfig::GetInt("tuber.Respawn.Time", 3), 3);
}
}  // namespace

namespace
{
TEST_F(OvConfigTest, MissingKeyRecorderListsEachAbsentKeyOfThePrefixOnce)
{
    Load("UI", "[Components]\nShown=0,1,2\n[Fade]\nWindow=4\n");
    OvStringList missing;
    // From here on, a getter that finds no value for a key with this prefix adds the key to the
    // list.
    OvConfig::RecordMissingKeys("UI.Components.", &missing);
    OvConfig::GetString("UI.Components.Shown", "");
    OvConfig::GetString("UI.Components.Absent", "");
    OvConfig::GetBool("UI.Components.Absent", false);  // read again by another getter
    OvConfig::GetInt("UI.Components.Shown$Font", 8);
    OvConfig::GetFloat("UI.Fade.Label", 0.2f);  // other prefix
    // Recording has to stop before the list goes out of scope, since the store was given its
    // address.
    OvConfig::RecordMissingKeys(OvString(), nullptr);
    OvConfig::GetString("UI.Components.AfterStop", "");

    std::vector<std::string> listed;
    for (const OvString& key : missing)
        listed.push_back(key.Text());
    // Shown is in the file and so is not listed. The others appear in the order of their first
    // read.
    EXPECT_EQ(listed, (std::vector<std::string>{"UI.Components.Absent", "UI.Components.Shown$Font"}));
}
}  // namespace
