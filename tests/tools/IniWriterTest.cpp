/*
 * Writes ini text with IniWriter and reads it back through OvConfig, so escaping is judged by the
 * reader the game uses. The configuration store is shared global state, which is why the fixture
 * clears it around each test and ReadBack clears it before each load.
 */
#include "tools/IniWriter.h"

#include <gtest/gtest.h>

#include "Engine/foundation/OvConfig.h"

namespace
{
class IniWriterTest : public ::testing::Test
{
protected:
    void SetUp() override { OvConfig::Destroy(); }
    void TearDown() override { OvConfig::Destroy(); }

    // The text as the game reads it, through the configuration store.
    static std::string ReadBack(const IniWriter& ini, const char* key)
    {
        // Records are filed under the name given to LoadText, so "Section.Key" is looked up as
        // "written.Section.Key". "<absent>" keeps a missing record apart from an empty value,
        // which is one of the values tested.
        OvConfig::Destroy();
        OvConfig::LoadText("written", ini.Text().data(), static_cast<int32_t>(ini.Text().size()));
        const ConfigRecord* record = OvConfig::Find(OvString("written.").ConcatText(key), false);
        return record && record->inFile ? std::string(record->text.Text(), record->text.Length()) : "<absent>";
    }
};

TEST_F(IniWriterTest, ValuesReadBackAsWritten)
{
    const std::string values[] = {
        "plain", "a;b", "back\\slash", "k=v=w", "tab\there", "two\nlines", "trailing\\", "[bracketed]", "", "; all ;\\="};
    for (const std::string& value : values)
    {
        IniWriter ini;
        ini.Comment("a note with [brackets] and a \\ that must not escape");
        ASSERT_TRUE(ini.Section("Section"));
        ASSERT_TRUE(ini.Key("Key", value)) << ini.Error();
        ASSERT_TRUE(ini.Key("After", "next"));
        EXPECT_EQ(ReadBack(ini, "Section.Key"), value) << ini.Text();
        // Nothing the value holds reaches into the next record.
        EXPECT_EQ(ReadBack(ini, "Section.After"), "next") << ini.Text();
    }
}

TEST_F(IniWriterTest, RefusesWhatCannotReadBack)
{
    IniWriter ini;
    EXPECT_FALSE(ini.Key("Early", "before any section"));
    EXPECT_FALSE(ini.Section("Bad]Name"));
    ASSERT_TRUE(ini.Section("S"));
    for (const char* key : {"", "a=b", "a;b", "[a", "a\\b"})
        EXPECT_FALSE(ini.Key(key, "v")) << key;
    EXPECT_FALSE(ini.Key("Cr", "a\rb"));
    EXPECT_NE(ini.Error().find("carriage return"), std::string::npos);
    // A refused call must add nothing: after all the failures only the one accepted section is in
    // the text.
    EXPECT_EQ(ini.Text(), "[S]\n");
}
}  // namespace
