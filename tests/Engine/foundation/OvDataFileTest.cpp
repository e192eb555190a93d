/*
 * Builds archive images field by field, saves them to a temporary directory and reads them through
 * OvDataFile, to check lookups, listings and the handling of cut or damaged indexes. SetUp fills
 * the image but does not save it, so a test can patch or shorten it first. Marks name byte
 * positions in the image, and the damage tests find their targets through them. The index is read
 * on first use, and reading gives up only the parts it cannot make sense of.
 */
#include "Engine/foundation/OvDataFile.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvHashMap.h"
#include "tests/Engine/foundation/ArchiveImage.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Two contents under one name, so a lookup that ignored the type would return the wrong text.
const std::string kTuberIni = "[Main]\nName=tuber\n";
const std::string kTuberTxt = "a text of the same name";

// The order a listing must come in: the stored names in the iteration order of a map keyed by
// their lower-cased forms.
std::vector<std::string> InMapOrder(const std::vector<std::string>& storedNames, const std::string& suffix = "")
{
    // The order depends on the map's hashing, so it is computed with the same map type and not
    // written out by hand. The suffix goes into the key alone: tuber with .ini is keyed as
    // tuber.ini and comes back as tuber.
    OvHashMap<int32_t> map;
    for (size_t i = 0; i < storedNames.size(); ++i)
        map.Insert(OvString((storedNames[i] + suffix).c_str()).ToLower(), static_cast<int32_t>(i));
    std::vector<std::string> ordered;
    for (const auto& entry : map)
        ordered.push_back(storedNames[static_cast<size_t>(entry.value)]);
    return ordered;
}

class DataFileTest : public ::testing::Test {
protected:
    TempDirectory directory;
    // Initialized from directory, so it must be declared after it.
    std::filesystem::path path = directory / "Packages.dat";
    ArchiveImage image;

    // Config/Main: tuber (ini), tuber (txt), dup twice (ini); UI/Hud: Panel (texture);
    // UI/Fonts: Big (font). The entries' bytes lie back to back, so more bytes follow each entry.
    void SetUp() override
    {
        image.Header();
        // The data is written before the index because the entries need the offsets that Data
        // returns.
        const int64_t ini = image.Data(kTuberIni);
        const int64_t txt = image.Data(kTuberTxt);
        const int64_t first = image.Data("first");
        const int64_t second = image.Data("second");
        const int64_t panel = image.Data("panel pixels");
        image.BeginIndex();
        image.Mark("folderCount");
        image.I32(2);
        image.String("Config");
        image.I32(1);
        image.String("Main");
        image.Mark("entryCount");
        // Four entries: two named tuber with different types and two named dup with the same type.
        // The count must match the entries written below, or the reader would take the next
        // folder's bytes for an entry.
        image.I32(4);
        // This entry is written field by field, as name, type, offset and size, so that each field
        // has a mark to patch.
        image.Mark("firstEntry");
        image.String("tuber");
        image.Mark("firstEntryType");
        image.I32(11);
        image.Mark("firstEntryOffset");
        image.I64(ini);
        image.Mark("firstEntrySize");
        image.I32(static_cast<int32_t>(kTuberIni.size()));
        image.Mark("secondEntry");
        image.Entry("tuber", 13, txt, static_cast<int32_t>(kTuberTxt.size()));
        image.Entry("dup", 11, first, 5);
        image.Entry("dup", 11, second, 6);
        image.Mark("secondFolder");
        image.String("UI");
        image.I32(2);
        image.String("Hud");
        image.I32(1);
        image.Entry("Panel", 1, panel, 12);
        image.String("Fonts");
        image.I32(1);
        image.Mark("lastEntry");
        // Shares its offset with Panel but has a size of 5, so it reads as "panel", the start of
        // "panel pixels". Entries may overlap.
        image.Entry("Big", 17, panel, 5);
    }
};

TEST_F(DataFileTest, LookupIgnoresCaseAndFieldsAfterTheThird)
{
    image.Save(path);
    OvDataFile archive(OvString(path.string().c_str()));
    // ReadResource gives the text <missing> when nothing is found, so hits and misses fit in one
    // table. The type is part of the lookup: tuber exists as Ini and Txt but not as Cfg.
    const struct {
        const char* identifier;
        ResourceType type;
        const char* expected;
    } cases[] = {
        {"Config.Main.tuber", ResourceType::Ini, kTuberIni.c_str()},
        {"CONFIG.main.TuBeR", ResourceType::Ini, kTuberIni.c_str()},
        {"config.main.tuber.more.fields", ResourceType::Ini, kTuberIni.c_str()},
        {"Config.Main.tuber", ResourceType::Txt, kTuberTxt.c_str()},
        {"Config.Main.tuber", ResourceType::Cfg, "<missing>"},
        {"Config.Main.dup", ResourceType::Ini, "first"}, // the first of two in index order
        {"ui.hud.panel", ResourceType::Texture, "panel pixels"},
        {"UI.Fonts.Big", ResourceType::Font, "panel"},
        {"Config.Mai.tuber", ResourceType::Ini, "<missing>"},
        {"Config", ResourceType::Ini, "<missing>"},
        {"", ResourceType::None, "<missing>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadResource(archive, c.identifier, c.type), c.expected) << c.identifier;
}

TEST_F(DataFileTest, AnOpenEntryEndsAfterExactlyItsSize)
{
    image.Save(path);
    OvDataFile archive(OvString(path.string().c_str()));
    ASSERT_TRUE(archive.OpenRead("Config.Main.tuber", ResourceType::Ini));
    // The archive has one stream, and each OpenRead moves its window. The reference therefore
    // stays good for the second entry, but the first can no longer be read through it.
    OvFileStream& stream = archive.Stream();
    EXPECT_EQ(archive.Size(), static_cast<int64_t>(kTuberIni.size()));
    for (size_t i = 0; i < kTuberIni.size(); ++i) {
        // The end must show up after the last byte and not before, although the file goes on with
        // the next entry's data.
        ASSERT_FALSE(stream.AtEnd()) << i;
        EXPECT_EQ(stream.ReadU8(), static_cast<uint8_t>(kTuberIni[i]));
    }
    EXPECT_TRUE(stream.AtEnd());
    // The next entry opens with its own window after the first.
    ASSERT_TRUE(archive.OpenRead("Config.Main.tuber", ResourceType::Txt));
    OvString text;
    text.Resize(static_cast<int32_t>(kTuberTxt.size()));
    stream.Read(text.Data(), text.Length());
    EXPECT_EQ(ToStd(text), kTuberTxt);
    EXPECT_TRUE(stream.AtEnd());
}

TEST_F(DataFileTest, MissingResourceIsTracedAndRefused)
{
    image.Save(path);
    OvDataFile archive(OvString(path.string().c_str()));
    OvDebugTraceCapture capture;
    EXPECT_FALSE(archive.OpenRead("Config.Main.nothing", ResourceType::Ini));
    EXPECT_FALSE(archive.Exists("Config.Main.nothing", ResourceType::Ini));
    EXPECT_TRUE(capture.Contains("MISSING Config.Main.nothing [11]\n"));
    // The archive is read-only: writing and deleting are refused even for a resource that exists,
    // and the last check shows that it is still there.
    EXPECT_FALSE(archive.OpenWrite("Config.Main.tuber", ResourceType::Ini, true));
    EXPECT_FALSE(archive.Delete("Config.Main.tuber", ResourceType::Ini));
    EXPECT_TRUE(archive.Exists("Config.Main.tuber", ResourceType::Ini));
}

TEST_F(DataFileTest, ListingsGiveStoredNamesInMapOrderFilteredByType)
{
    image.Save(path);
    OvDataFile archive(OvString(path.string().c_str()));
    OvStringList list;
    // Each listing has to replace what the list held, so this name must not show up in the result.
    list.PushBack() = "left over";
    archive.ListFolders(list);
    EXPECT_EQ(ToVector(list), InMapOrder({"Config", "UI"}));
    // A subfolder is listed if it holds an entry of the type asked for. Hud has the texture, while
    // Fonts holds just a font.
    archive.ListSubfolders(list, "ui", ResourceType::Texture);
    EXPECT_EQ(ToVector(list), std::vector<std::string>{"Hud"});
    archive.ListSubfolders(list, "UI", ResourceType::Ini);
    EXPECT_TRUE(ToVector(list).empty());
    archive.ListNames(list, "config", "MAIN", ResourceType::Ini);
    // Both dup entries are listed, though a lookup by name reaches the first one alone.
    EXPECT_EQ(ToVector(list), InMapOrder({"tuber", "dup", "dup"}, ".ini"));
    archive.ListNames(list, "Config", "Main", ResourceType::Txt);
    EXPECT_EQ(ToVector(list), std::vector<std::string>{"tuber"});
    // An unknown folder must empty the list and not leave tuber from the call before.
    archive.ListNames(list, "Nowhere", "Main", ResourceType::Txt);
    EXPECT_TRUE(ToVector(list).empty());
}

TEST_F(DataFileTest, ArchiveOfVersionZeroOpensAndHoldsNothing)
{
    OvDebugTraceCapture capture;
    // With a version of zero or below no index is read, so the text after it is not taken for a
    // damaged one.
    for (const int32_t version : {0, -7}) {
        ArchiveImage empty;
        empty.I32(version);
        empty.String("whatever follows is not an index");
        empty.Save(path);
        OvDataFile archive(OvString(path.string().c_str()));
        OvStringList list;
        // The first call opens the archive, which is why IsOpen and Version are checked after it.
        archive.ListFolders(list);
        EXPECT_TRUE(archive.IsOpen());
        EXPECT_EQ(archive.Version(), version);
        EXPECT_EQ(list.Count(), 0);
        EXPECT_FALSE(archive.Exists("Config.Main.tuber", ResourceType::Ini));
    }
    EXPECT_FALSE(capture.Contains("CORRUPT"));
}

TEST_F(DataFileTest, MissingArchiveIsRetriedByTheNextCall)
{
    OvDataFile archive(OvString(path.string().c_str()));
    // A failed open is not remembered, so the same object finds the file once it has been saved.
    EXPECT_FALSE(archive.Exists("Config.Main.tuber", ResourceType::Ini));
    EXPECT_FALSE(archive.IsOpen());
    image.Save(path);
    EXPECT_TRUE(archive.Exists("Config.Main.tuber", ResourceType::Ini));
    EXPECT_TRUE(archive.IsOpen());

    // Reloading replaces the whole index.
    ArchiveImage empty;
    empty.I32(0);
    empty.Save(path);
    EXPECT_TRUE(archive.Reload());
    // The old index is dropped as a whole; an entry left from it would point into a file that has
    // been replaced.
    EXPECT_FALSE(archive.Exists("Config.Main.tuber", ResourceType::Ini));
}

// A sound index with a few random bytes changed: never a crash, and whatever is found lies in the file.
TEST_F(DataFileTest, MutatedIndexGivesOnlyEntriesInsideTheFile)
{
    // A fixed seed gives the same 300 images in each run, so a failure can be repeated.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // Drops the low eight bits, which repeat after short periods in a generator of this kind.
        // The multiplication above wraps at 32 bits, as unsigned arithmetic may.
        return seed >> 8;
    };
    // Each round starts again from this intact copy, so damage does not add up.
    const ArchiveImage sound = image;
    const size_t indexStart = sound.At("index");
    int entriesFound = 0;
    for (int round = 0; round < 300; ++round) {
        image = sound;
        // One to four bytes are changed, all between the start of the index and the end of the
        // file; the header stays whole.
        const int changes = 1 + static_cast<int>(next() % 4);
        for (int c = 0; c < changes; ++c)
            image.bytes[indexStart + next() % (image.bytes.size() - indexStart)] = static_cast<uint8_t>(next());
        image.Save(path);
        OvDebugTraceCapture capture;
        OvDataFile archive(OvString(path.string().c_str()));
        // Damage in the index does not make Open fail; it shows up as missing entries.
        ASSERT_TRUE(archive.Open());
        archive.ForEachEntry([&](const OvString&, const OvString&, const OvDataFile::ArchiveEntry& entry) {
            EXPECT_GE(entry.offset, 0);
            EXPECT_GE(entry.size, 0);
            EXPECT_LE(entry.offset + entry.size, static_cast<int64_t>(image.bytes.size()));
            ++entriesFound;
        });
    }
    // Without this, the test would pass even if each round found no entries and the checks above
    // did not run.
    EXPECT_GT(entriesFound, 0);
}

// Cutting the archive at every byte: never a crash, always a trace, whatever is still found reads
// back the right bytes, and the folders before the cut stay whole.
TEST_F(DataFileTest, TruncationAtAnyByteGivesAPartialFileSystem)
{
    const size_t fullSize = image.bytes.size();
    // Runs from an empty file to one that lacks just its last byte.
    for (size_t length = 0; length < fullSize; ++length) {
        image.Save(path, length);
        OvDebugTraceCapture capture;
        OvDataFile archive(OvString(path.string().c_str()));
        EXPECT_TRUE(archive.Open()) << length;
        EXPECT_TRUE(capture.Contains("CORRUPT ARCHIVE")) << length;
        const std::string ini = ReadResource(archive, "Config.Main.tuber", ResourceType::Ini);
        // For cuts between the end of the first entry and the second folder both results are
        // accepted; the two conditions below settle the cuts on either side.
        EXPECT_TRUE(ini == "<missing>" || ini == kTuberIni) << length;
        if (length >= image.At("secondFolder")) { // the cut spares the whole first folder
            EXPECT_EQ(ini, kTuberIni) << length;
        }
        // The first entry is not complete before this mark, so it must not be found.
        if (length < image.At("secondEntry")) {
            EXPECT_EQ(ini, "<missing>") << length;
        }
        const std::string font = ReadResource(archive, "UI.Fonts.Big", ResourceType::Font);
        // Big is the last entry of the index, so each of these cuts costs it at least a byte.
        EXPECT_EQ(font, "<missing>") << length;
    }
}

TEST_F(DataFileTest, DamagedFieldsAreTracedAndSkipped)
{
    const struct {
        const char* name;
        std::function<void(ArchiveImage&)> damage;
        const char* trace;
        // The flags tell how far the damage reaches. A bad field in one entry costs that entry,
        // and Big is still found. A bad count or index offset leaves no way to tell where the next
        // item starts, so the rest is lost.
        bool tuberFound;
        bool bigFound;
    } cases[] = {
        {"absurd folder count", [](ArchiveImage& a) { a.Patch32("folderCount", 0x7FFFFFFF); }, "absurd folder count", false, false},
        {"negative folder count", [](ArchiveImage& a) { a.Patch32("folderCount", -1); }, "absurd folder count", false, false},
        {"absurd entry count", [](ArchiveImage& a) { a.Patch32("entryCount", 1 << 30); }, "absurd entry count", false, false},
        {"index past the end", [](ArchiveImage& a) { a.Patch64("indexOffset", int64_t(1) << 40); }, "index offset outside", false, false},
        {"index in the header", [](ArchiveImage& a) { a.Patch64("indexOffset", -4); }, "index offset outside", false, false},
        {"entry past the end", [](ArchiveImage& a) { a.Patch64("firstEntryOffset", int64_t(a.bytes.size())); }, "entry outside the file", false, true},
        {"entry too long", [](ArchiveImage& a) { a.Patch32("firstEntrySize", 0x7FFFFFFF); }, "entry outside the file", false, true},
        {"negative entry size", [](ArchiveImage& a) { a.Patch32("firstEntrySize", -20); }, "entry outside the file", false, true},
        {"unknown type", [](ArchiveImage& a) { a.Patch32("firstEntryType", 18); }, "unknown type", false, true},
        {"name without terminator",
         [](ArchiveImage& a) {
             a.bytes.resize(a.At("lastEntry"));
             // The name length takes two bytes, 0xFF 0xFF. The other two bytes of this number and
             // the 20 letters are the 22 bytes left for the name.
             a.I32(0xFFFF); // a 65535-byte name where only 22 bytes are left
             a.Raw(std::string(20, 'x').data(), 20);
         },
         "name runs past", true, false},
    };
    for (const auto& c : cases) {
        // SetUp appends to the image, so it has to start empty, or a second archive would follow
        // the damaged one from the round before.
        image = ArchiveImage();
        SetUp();
        c.damage(image);
        image.Save(path);
        OvDebugTraceCapture capture;
        OvDataFile archive(OvString(path.string().c_str()));
        EXPECT_TRUE(archive.Open()) << c.name;
        EXPECT_TRUE(capture.Contains(c.trace)) << c.name;
        EXPECT_EQ(archive.Exists("Config.Main.tuber", ResourceType::Ini), c.tuberFound) << c.name;
        EXPECT_EQ(archive.Exists("UI.Fonts.Big", ResourceType::Font), c.bigFound) << c.name;
        if (c.bigFound) {
            // Reading the text back shows that Big still has its own offset and size after the
            // damaged entry was skipped.
            EXPECT_EQ(ReadResource(archive, "UI.Fonts.Big", ResourceType::Font), "panel") << c.name;
        }
    }
}

} // namespace
