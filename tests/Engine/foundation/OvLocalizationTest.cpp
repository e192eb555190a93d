/*
 * Drives a localization object through ini texts held in memory: a test registers files with
 * OvConfig, calls Load, then compares the translations, the character substitution and the traces
 * that misses leave behind. The configuration is shared by the whole process, so the fixture
 * destroys it before and after each test, and a file has to be registered before the Load that
 * should see it. One test takes its texts from the sample content on disk, and the last looks at
 * the shared instance instead of a fresh object.
 */
#include "Engine/foundation/OvLocalization.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"

namespace
{
class OvLocalizationTest : public ::testing::Test
{
protected:
    void SetUp() override { OvConfig::Destroy(); }
    void TearDown() override { OvConfig::Destroy(); }

    // Registers text under a file name without folder or extension, which is the form in which the
    // language's file is found.
    static void Ini(const char* file, const std::string& text)
    {
        OvConfig::LoadText(OvString(file), text.data(), static_cast<int32_t>(text.size()));
    }
    static void Language(const char* language) { Ini("build", std::string("[Options]\nLanguage=") + language + "\n"); }

    // Both helpers copy the result into a std::string, so it can be compared by value and outlives
    // later calls on the object.
    std::string Translate(const char* key) { return localization->Translate(OvString(key)).Text(); }
    std::string Mapped(const char* key) { return localization->TranslateMapped(OvString(key)).Text(); }

    // The test framework builds a new fixture for each test, so loaded texts and stored misses do
    // not carry over.
    std::unique_ptr<OvLocalization> localization = std::make_unique<OvLocalization>();
};

TEST_F(OvLocalizationTest, TextsComeFromTheConfiguredLanguagesFileOnly)
{
    Language("English");
    Ini("LocalizationEnglish", "[Localization]\nUI: MAIN MENU=Main menu\nMSG: WEAPON_ENABLED=Weapons on\n"
                               "TEXT: Credit=Caf\xC3\xA9\n");
    Ini("LocalizationGerman", "[Localization]\nUI: MAIN MENU=Hauptmen\xC3\xBC\nUI: ONLY GERMAN=Nur\n");
    Ini("UI", "[Localization]\nUI: OTHER FILE=no\n");
    localization->Load();

    // A miss returns the key itself, so a row with equal key and text means that the key must not
    // be found.
    const struct
    {
        const char* key;
        const char* text;
    } cases[] = {
        {"UI: MAIN MENU", "Main menu"},
        {"MSG: WEAPON_ENABLED", "Weapons on"},
        {"TEXT: Credit", "Caf\xC3\xA9"},
        {"ui: main menu", "ui: main menu"},      // keys are case-sensitive
        {"UI: ONLY GERMAN", "UI: ONLY GERMAN"},  // another language's file is not read
        {"UI: OTHER FILE", "UI: OTHER FILE"},    // nor a section of that name in another file
    };
    for (const auto& c : cases)
        EXPECT_EQ(Translate(c.key), c.text) << c.key;
}

TEST_F(OvLocalizationTest, OnlyThePartAfterTheLastDotOfAKeyIsStored)
{
    Language("English");
    // The last dot stands between 1 and 5, so this entry is stored under "5" and a lookup with the
    // whole key misses.
    Ini("LocalizationEnglish", "[Localization]\nUI: Ver. 1.5=Version\n");
    localization->Load();

    OvDebugTraceCapture capture;
    EXPECT_EQ(Translate("UI: Ver. 1.5"), "UI: Ver. 1.5");
    EXPECT_TRUE(capture.Contains("MISSING TRANSLATION: UI: Ver. 1.5"));
    EXPECT_EQ(Translate("5"), "Version");
}

TEST_F(OvLocalizationTest, MissingKeyShowsAsItselfAndIsReportedOnce)
{
    Language("English");
    localization->Load();
    // Taken after Load, so that the comparison below counts just the entry added by the miss.
    const int32_t before = localization->TextCount();

    OvDebugTraceCapture capture;
    const OvString& first = localization->Translate(OvString("MSG: NOT THERE"));
    const OvString& second = localization->Translate(OvString("MSG: NOT THERE"));
    EXPECT_STREQ(first.Text(), "MSG: NOT THERE");
    // The same address shows that the first miss stored an entry and the second call found it,
    // which is why there is only one trace.
    EXPECT_EQ(&first, &second);
    ASSERT_EQ(capture.Traces().size(), 1u);
    EXPECT_EQ(capture.Traces()[0], "MISSING TRANSLATION: MSG: NOT THERE\n");
    EXPECT_EQ(localization->TextCount(), before + 1);

    // Storing more keys never moves a text already handed out.
    for (int i = 0; i < 300; ++i)
        localization->Translate(OvString(("MSG: FILLER " + std::to_string(i)).c_str()));
    EXPECT_STREQ(first.Text(), "MSG: NOT THERE");
}

TEST_F(OvLocalizationTest, SubstitutionChangesOnlyTheMappedTranslation)
{
    Language("English");
    // e-acute, e-grave and e-circumflex shown as e; a marker without character is ignored; the
    // musical G clef (beyond U+FFFF) in a value has no table entry.
    Ini("LocalizationEnglish", "[Localization]\n"
                               "TEXT: Credit=Caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\xC3\xAA\n"
                               "TEXT: Wide=\xF0\x9D\x84\x9E\xC3\xAA\n"
                               "TEXT: Broken=a\x80" "b\xE2\x82\n"
                               "+ CH - e=\xC3\xA9\xC3\xA8\xC3\xAA\xF0\x9D\x84\x9E\n"
                               "+ CH - =abc\n");
    localization->Load();

    EXPECT_EQ(Translate("TEXT: Credit"), "Caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\xC3\xAA");
    EXPECT_EQ(Mapped("TEXT: Credit"), "Cafe creme br\xC3\xBBlee");  // u-circumflex has no entry
    // The clef passes through unchanged while the e-circumflex behind it becomes e. The literal is
    // split because e is a hex digit and would otherwise be read as part of the escape before it.
    EXPECT_EQ(Mapped("TEXT: Wide"), "\xF0\x9D\x84\x9E" "e");
    // The stray byte 80 and the cut-off sequence E2 82 each come out as one question mark, and the
    // letters around them survive.
    EXPECT_EQ(Mapped("TEXT: Broken"), "a?b?");
    // The marker without a character listed abc; had it been taken as an entry, a would no longer
    // map to itself.
    EXPECT_EQ(localization->Substitute('a'), uint32_t('a'));
    EXPECT_EQ(localization->Substitute(0xEA), uint32_t('e'));
}

TEST_F(OvLocalizationTest, SecondLoadStartsFromNoTextsAndAnIdentityTable)
{
    Language("English");
    Ini("LocalizationEnglish", "[Localization]\nUI: OLD=Old\n+ CH - e=\xC3\xA9\n");
    localization->Load();
    // A miss adds an entry of its own, which the second Load has to drop together with those from
    // the file.
    localization->Translate(OvString("UI: STORED WHEN MISSING"));
    ASSERT_EQ(Mapped("UI: OLD"), "Old");
    ASSERT_EQ(localization->Substitute(0xE9), uint32_t('e'));

    OvConfig::Destroy();
    Language("French");
    Ini("LocalizationFrench", "[Localization]\nUI: NEW=Nouveau\n");
    localization->Load();

    // Counted before the lookups below, because looking up the old key is a miss and would add a
    // second entry.
    EXPECT_EQ(localization->TextCount(), 1);
    EXPECT_EQ(Translate("UI: NEW"), "Nouveau");
    EXPECT_EQ(Translate("UI: OLD"), "UI: OLD");
    EXPECT_EQ(localization->Substitute(0xE9), 0xE9u);
}

TEST_F(OvLocalizationTest, LanguageWithoutFileShowsEveryKeyAsItself)
{
    // With no language, or an empty one, the file is plain Localization. For Klingon only the
    // English file is registered, and it must not serve as a fallback.
    const struct
    {
        const char* language;  // null: the key is not set at all
        const char* file;
        const char* expected;
    } cases[] = {
        {nullptr, "Localization", "from the file without language"},
        {"", "Localization", "from the file without language"},
        {"Klingon", "LocalizationEnglish", "UI: MAIN MENU"},
    };
    for (const auto& c : cases)
    {
        // Without this the Localization file and the language of an earlier row would still be
        // registered for the next one.
        OvConfig::Destroy();
        if (c.language)
            Language(c.language);
        Ini(c.file, "[Localization]\nUI: MAIN MENU=from the file without language\n");
        localization->Load();
        EXPECT_EQ(Translate("UI: MAIN MENU"), c.expected) << (c.language ? c.language : "(unset)");
    }
}

// Returns the file's bytes unchanged, as binary mode leaves line endings alone. A file that cannot
// be opened gives an empty string, so the caller has to check for that.
std::string ReadContentIni(const char* name)
{
    // The project root: from the test environment, else three folders above this file.
    const char* root = std::getenv("KORV_SOURCE_DIR");
    // An environment variable that is set but empty counts as unset.
    const std::filesystem::path base =
        root && *root ? std::filesystem::path(root) : std::filesystem::path(__FILE__).parent_path() / "../../..";
    const std::filesystem::path path = base / "content/Config/Main" / name;
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(OvLocalizationTest, SampleContentTranslatesTheGamesKeys)
{
    const std::string build = ReadContentIni("build.ini");
    const std::string english = ReadContentIni("LocalizationEnglish.ini");
    ASSERT_FALSE(build.empty());
    ASSERT_FALSE(english.empty());
    Ini("build", build);
    Ini("LocalizationEnglish", english);
    localization->Load();

    OvDebugTraceCapture capture;
    // A missing key would come back as itself, so any other text proves that the sample file has
    // an entry for it.
    for (const char* key : {"UI: MAIN MENU", "MSG: WEAPON_ENABLED", "TEXT: Credit", "MSG: COUNTDOWN GO", "UI: reverse"})
        EXPECT_NE(Translate(key), key);
    EXPECT_TRUE(capture.Traces().empty());
    EXPECT_EQ(Mapped("TEXT: Credit"), Translate("TEXT: Credit"));
    // U+0142 is the l with stroke, which the sample file's table shows as a plain l.
    EXPECT_EQ(localization->Substitute(0x142), uint32_t('l'));
}

// Runs without the fixture and without Load, so it sees the table as the constructor left it. That
// holds only while no other test loads texts into the shared object.
TEST(OvLocalizationInstanceTest, TheGamesObjectIsOneAndStartsWithAnIdentityTable)
{
    OvLocalization& localization = OvLocalization::Instance();
    EXPECT_EQ(&localization, &OvLocalization::Instance());
    EXPECT_EQ(localization.Substitute(0xE9), 0xE9u);
}
}  // namespace
