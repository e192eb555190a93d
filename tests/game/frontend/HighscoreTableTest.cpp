/*
 * Checks the high-score table against the exact bytes of "Highscores.sav", in a save folder made
 * for each test. ScoreFile builds the bytes a test expects or feeds in, WriteBytes and ReadBytes
 * move them to and from the disk, and the table under test reads and rewrites the same file. The
 * tests cover the format, the order of results, other versions, cut files and failing writes.
 * Since the table reads the file again for each operation, a test can change the file between two
 * calls and see the effect at once.
 */
#include "game/frontend/HighscoreTable.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Engine/foundation/OvDebug.h"
#include "game/frontend/SaveFolder.h"

namespace fs = std::filesystem;

namespace
{
using Bytes = std::vector<uint8_t>;

// Builds a high-score file field by field, little-endian and packed as the game writes it.
class ScoreFile
{
public:
    ScoreFile& I32(int32_t value) { return Raw(&value, 4); }
    ScoreFile& F32(float value) { return Raw(&value, 4); }
    // A 16-bit length without the terminating zero, then the characters with it: "Ann" takes 2 + 4
    // = 6 bytes. An empty name is the length alone, with no zero after it.
    ScoreFile& Name(const std::string& name)
    {
        const auto length = static_cast<uint16_t>(name.size());
        Raw(&length, 2);
        if (length != 0)
            Raw(name.c_str(), name.size() + 1);
        return *this;
    }
    // In the file the frags come before the score. An entry with an empty name takes 2 + 12 = 14
    // bytes.
    ScoreFile& Entry(const std::string& name, int32_t frags, int32_t score, float time)
    {
        return Name(name).I32(frags).I32(score).F32(time);
    }
    // A tournament record: its number, the given entries from place 0, default entries after them.
    struct Result
    {
        std::string name;
        int32_t frags;
        int32_t score;
        float time;
    };
    // A record has ten entries whatever the number of results, so the reader needs no count. Pass
    // at most ten results; more would all be written and shift what follows.
    ScoreFile& Record(int32_t tournament, const std::vector<Result>& results)
    {
        I32(tournament);
        for (const Result& result : results)
            Entry(result.name, result.frags, result.score, result.time);
        for (size_t i = results.size(); i < 10; ++i)
            Entry("", 0, 0, 0.0f);
        return *this;
    }
    const Bytes& Data() const { return bytes; }
    size_t Size() const { return bytes.size(); }

private:
    // Appends the bytes as they lie in memory and returns the builder, which lets the calls be
    // chained in file order.
    ScoreFile& Raw(const void* data, size_t count)
    {
        const auto* begin = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), begin, begin + count);
        return *this;
    }
    Bytes bytes;
};

// A file that cannot be opened gives an empty vector, the same as an empty file.
Bytes ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the file with the first length bytes, or with all of them when no length is given. A
// length beyond the data is cut to its size.
void WriteBytes(const fs::path& path, const Bytes& bytes, size_t length = SIZE_MAX)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(std::min(length, bytes.size())));
}

std::vector<int32_t> Scores(const TournamentHighscores& record)
{
    std::vector<int32_t> scores;
    for (const SHighscore& entry : record.entries)
        scores.push_back(entry.score);
    return scores;
}

// Every test runs against "Highscores.sav" in a save folder of its own.
class HighscoreTableTest : public ::testing::Test
{
protected:
    // The process number in the folder name keeps test programs running at the same time apart.
    // Tests within one process share the name, so TearDown removes the folder.
    void SetUp() override
    {
        documents = fs::temp_directory_path() / ("korv-highscores-" + std::to_string(::getpid()));
        fs::create_directories(documents);
        // Has to be set before GetSaveFolder is asked on the next line, or the path would lead
        // outside the test's folder.
        setenv("KORV_DOCUMENTS_DIR", documents.c_str(), 1);
        file = fs::path(GetSaveFolder().Text()) / "Highscores.sav";
        damaged = file.string() + ".damaged";
    }
    void TearDown() override
    {
        unsetenv("KORV_DOCUMENTS_DIR");
        fs::remove_all(documents);
    }

    // A file of one tournament (number 4, difficulty 1) whose ten places score 100, 90, ... 10.
    void StoreTenResults(int32_t version = 13)
    {
        // Place i is held by "P" and i: P0 with 100, P3 with 70, P9 with 10.
        std::vector<ScoreFile::Result> results;
        for (int32_t i = 0; i < 10; ++i)
            results.push_back({"P" + std::to_string(i), i, 100 - 10 * i, 1.0f});
        // After the version comes a record count for each of the three difficulties, with its
        // records behind it. Here they are 0, 1 and 0.
        WriteBytes(file, ScoreFile().I32(version).I32(0).I32(1).Record(4, results).I32(0).Data());
    }

    fs::path documents;
    fs::path file;
    fs::path damaged;
    // Built before SetUp names the folder, so the table must look for its file when it is used and
    // not when it is constructed.
    HighscoreTable table;
    OvDebugTraceCapture traces;
};

TEST_F(HighscoreTableTest, WritesTheFileByteForByteAndReadsItBack)
{
    table.Insert(0, 5, OvString("Ann"), 3, 50, 61.5f);
    table.Insert(2, 1, OvString("Bo"), -2, 7, 12.25f);
    // An empty name does not make an empty place: this result has a score and a time and is stored
    // as a tournament of its own.
    table.Insert(0, 2, OvString(""), 0, 9, 0.5f);

    // Tournaments keep the order of their first result; empty places are a bare length of 0.
    const ScoreFile expected = ScoreFile()
                                   .I32(13)
                                   .I32(2)
                                   .Record(5, {{"Ann", 3, 50, 61.5f}})
                                   .Record(2, {{"", 0, 9, 0.5f}})
                                   .I32(0)
                                   .I32(1)
                                   .Record(1, {{"Bo", -2, 7, 12.25f}});
    EXPECT_EQ(ReadBytes(file), expected.Data());

    // A second table has nothing in memory from the first, so what it returns comes from the file.
    HighscoreTable other;
    const SHighscore first = other.Get(0, 5, 0);
    EXPECT_STREQ(first.name.Text(), "Ann");
    EXPECT_EQ(first.frags, 3);
    EXPECT_EQ(first.score, 50);
    EXPECT_FLOAT_EQ(first.time, 61.5f);
    ASSERT_EQ(other.Tournaments(0).Count(), 2);
    EXPECT_EQ(other.Tournaments(0).At(0).tournament, 5);
    EXPECT_EQ(other.Tournaments(0).At(1).tournament, 2);
    // Saving what was just read must give the same bytes, so reading loses nothing.
    other.Save();
    EXPECT_EQ(ReadBytes(file), expected.Data());
}

TEST_F(HighscoreTableTest, AbsentResultsReadAsDefaultEntries)
{
    table.Insert(1, 3, OvString("Cy"), 1, 20, 30.0f);
    const TournamentHighscores* record = table.Find(1, 3);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(Scores(*record), (std::vector<int32_t>{20, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    for (int32_t place = 1; place < 10; ++place)
        EXPECT_TRUE(record->entries[place].name.IsEmpty());

    struct Case
    {
        int32_t difficulty, tournament, place;
    };
    // One case for each way to miss: a difficulty without results, an unknown tournament, an empty
    // place, places just past either end, and difficulties outside 0 to 2.
    for (const Case& c : {Case{0, 3, 0}, Case{1, 4, 0}, Case{1, 3, 1}, Case{1, 3, 10}, Case{1, 3, -1}, Case{3, 3, 0},
                          Case{-1, 3, 0}})
    {
        const SHighscore entry = table.Get(c.difficulty, c.tournament, c.place);
        EXPECT_TRUE(entry.name.IsEmpty()) << c.difficulty << "/" << c.tournament << "/" << c.place;
        EXPECT_EQ(entry.score, 0);
        EXPECT_EQ(entry.frags, 0);
        EXPECT_EQ(entry.time, 0.0f);
    }
    EXPECT_EQ(table.Find(3, 3), nullptr);
}

TEST_F(HighscoreTableTest, ResultsGoAfterEveryEqualOrHigherScore)
{
    struct Case
    {
        int32_t score;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {70, {100, 90, 80, 70, 70, 60, 50, 40, 30, 20}},   // equal to place 3: place 4
        {200, {200, 100, 90, 80, 70, 60, 50, 40, 30, 20}}, // the tenth drops off
        {15, {100, 90, 80, 70, 60, 50, 40, 30, 20, 15}},
        {10, {100, 90, 80, 70, 60, 50, 40, 30, 20, 10}},   // ties the last: nothing changes
        {-5, {100, 90, 80, 70, 60, 50, 40, 30, 20, 10}},
    };
    for (const Case& c : cases)
    {
        // Written anew for each case, since the insertion before it changed the file.
        StoreTenResults();
        table.Insert(1, 4, OvString("New"), 0, c.score, 2.0f);
        // Read through a new table, so the order is checked as saved and not as held in memory.
        HighscoreTable reread;
        const TournamentHighscores* record = reread.Find(1, 4);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(Scores(*record), c.expected) << "score " << c.score;
    }
    // The one inserted after an equal score is the new one; the old one keeps its place and name.
    StoreTenResults();
    table.Insert(1, 4, OvString("New"), 0, 70, 2.0f);
    // P3 had 70 and stays at place 3, and the new 70 goes to place 4. P4 to P8 move down to places
    // 5 to 9, and P9 drops out.
    EXPECT_STREQ(table.Get(1, 4, 3).name.Text(), "P3");
    EXPECT_STREQ(table.Get(1, 4, 4).name.Text(), "New");
    EXPECT_STREQ(table.Get(1, 4, 9).name.Text(), "P8");
}

TEST_F(HighscoreTableTest, NegativeScoresNeverDisplaceAnEmptyPlace)
{
    table.Insert(0, 1, OvString("A"), 0, 5, 1.0f);
    // The nine empty places count as score 0. A result goes after every equal or higher score, so
    // -3 falls behind all of them and off the list, and the 0 after it does too.
    table.Insert(0, 1, OvString("B"), 0, -3, 1.0f);
    table.Insert(0, 1, OvString("C"), 0, 0, 1.0f);
    EXPECT_EQ(Scores(*table.Find(0, 1)), (std::vector<int32_t>{5, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(table.Get(0, 1, 1).name.IsEmpty());
    // A first result keeps its place whatever its score.
    table.Insert(0, 2, OvString("D"), 0, -3, 1.0f);
    EXPECT_EQ(table.Get(0, 2, 0).score, -3);
}

TEST_F(HighscoreTableTest, DifficultiesAndTournamentsKeepTheirOwnTen)
{
    // Twelve results for ten places: scores 0 to 11 leave 11 down to 2, and 100 to 111 leave 111
    // down to 102.
    for (int32_t i = 0; i < 12; ++i)
    {
        table.Insert(0, 1, OvString("E"), 0, i, 1.0f);
        table.Insert(2, 1, OvString("H"), 0, 100 + i, 1.0f);
    }
    table.Insert(0, 2, OvString("Other"), 0, 1, 1.0f);
    EXPECT_EQ(Scores(*table.Find(0, 1)), (std::vector<int32_t>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    EXPECT_EQ(Scores(*table.Find(2, 1)), (std::vector<int32_t>{111, 110, 109, 108, 107, 106, 105, 104, 103, 102}));
    // Nothing was inserted at this difficulty, so there is no record at all, not one with ten
    // empty entries.
    EXPECT_EQ(table.Find(1, 1), nullptr);
    EXPECT_EQ(table.Get(0, 2, 0).score, 1);
    EXPECT_EQ(table.Get(0, 2, 1).score, 0);
}

TEST_F(HighscoreTableTest, EveryOperationReadsTheFileAgain)
{
    table.Insert(0, 1, OvString("A"), 0, 5, 1.0f);
    ASSERT_NE(table.Find(0, 1), nullptr);
    // The table has just found this record; with the file gone it must not answer from memory.
    fs::remove(file);
    EXPECT_EQ(table.Find(0, 1), nullptr);
    EXPECT_EQ(table.Get(0, 1, 0).score, 0);

    // A result lower than all ten still rewrites the file, here from version 14 to 13.
    StoreTenResults(14);
    // The file of version 14 is read like one of version 13.
    EXPECT_EQ(table.Get(1, 4, 9).score, 10);
    table.Insert(1, 4, OvString("Low"), 0, 1, 1.0f);
    const Bytes written = ReadBytes(file);
    ASSERT_GE(written.size(), 4u);
    // The version is the first number of the file, little-endian, so its lowest byte comes first.
    EXPECT_EQ(written[0], 13);
}

TEST_F(HighscoreTableTest, AnOldVersionReadsEmptyAndIsReplacedWithoutACopy)
{
    StoreTenResults(12);
    // Version 12 is not read, but it does not count as damaged either. That is why the insertion
    // below replaces the file without keeping a copy.
    EXPECT_EQ(table.Find(1, 4), nullptr);
    EXPECT_FALSE(table.LoadedDamaged());
    table.Insert(0, 7, OvString("A"), 0, 5, 1.0f);
    EXPECT_EQ(ReadBytes(file), ScoreFile().I32(13).I32(1).Record(7, {{"A", 0, 5, 1.0f}}).I32(0).I32(0).Data());
    EXPECT_FALSE(fs::exists(damaged));
}

TEST_F(HighscoreTableTest, ANonPositiveCountReadsNoRecord)
{
    // The first difficulty claims -1 records. The count of the next one must be read directly
    // behind it, or the record of tournament 2 would be lost.
    WriteBytes(file, ScoreFile().I32(13).I32(-1).I32(1).Record(2, {{"A", 1, 9, 1.0f}}).I32(0).Data());
    EXPECT_EQ(table.Tournaments(0).Count(), 0);
    EXPECT_EQ(table.Get(1, 2, 0).score, 9);
    EXPECT_EQ(table.Tournaments(0).Count(), 0);
    EXPECT_FALSE(table.LoadedDamaged());
}

// A two-record file cut at every byte: the records read in full stay, the reading stops, and the
// first save keeps the damaged bytes aside before replacing the file.
TEST_F(HighscoreTableTest, ACutFileKeepsTheFullRecordsAndIsCopiedAsideOnce)
{
    ScoreFile whole = ScoreFile().I32(13).I32(1).Record(3, {{"Ann", 2, 40, 9.0f}});
    // 156 bytes: 8 for the version and the first count, 4 for the tournament number, 18 for Ann's
    // entry and 9 x 14 for the empty ones.
    const size_t firstRecordEnd = whole.Size();
    whole.I32(0).I32(1).Record(8, {{"Bo", 1, 30, 8.0f}, {"Cy", 0, 20, 7.0f}});
    // This is also the end of the file, 314 bytes. Every cut falls before it, so the last record
    // is never complete.
    const size_t secondRecordEnd = whole.Size();
    // Starts at 0, so an empty file counts as damaged too, and stops one byte short of the whole
    // file.
    for (size_t length = 0; length < whole.Size(); ++length)
    {
        SCOPED_TRACE(length);
        WriteBytes(file, whole.Data(), length);
        // Removes the copy of the previous length, so that the one compared below was made in this
        // pass.
        fs::remove(damaged);
        table.Load();
        EXPECT_TRUE(table.LoadedDamaged());
        EXPECT_EQ(table.Tournaments(0).Count(), length >= firstRecordEnd ? 1 : 0);
        EXPECT_EQ(table.Tournaments(2).Count(), length >= secondRecordEnd ? 1 : 0);

        table.Insert(1, 1, OvString("New"), 0, 1, 1.0f);
        // The copy holds the cut file exactly as it was, including the part of a record that could
        // not be read.
        EXPECT_EQ(ReadBytes(damaged), Bytes(whole.Data().begin(), whole.Data().begin() + length));
        // A record that was complete before the cut is carried over into the new file.
        EXPECT_EQ(table.Get(0, 3, 0).score, length >= firstRecordEnd ? 40 : 0);
        EXPECT_FALSE(table.LoadedDamaged());
        // The file is sound again: a second insertion makes no new copy.
        fs::remove(damaged);
        table.Insert(1, 1, OvString("Again"), 0, 1, 1.0f);
        EXPECT_FALSE(fs::exists(damaged));
    }
}

TEST_F(HighscoreTableTest, AHugeCountEndsAtTheEndOfTheFile)
{
    // The count promises far more records than the file holds. Reading keeps the one that is
    // there, stops at the end, marks the file as damaged and leaves a trace.
    WriteBytes(file, ScoreFile().I32(13).I32(INT_MAX).Record(3, {{"Ann", 2, 40, 9.0f}}).Data());
    EXPECT_EQ(table.Get(0, 3, 0).score, 40);
    EXPECT_EQ(table.Tournaments(0).Count(), 1);
    EXPECT_TRUE(table.LoadedDamaged());
    EXPECT_FALSE(traces.Traces().empty());
}

TEST_F(HighscoreTableTest, AFileThatCannotBeWrittenLeavesTheOldOne)
{
    StoreTenResults();
    const Bytes before = ReadBytes(file);
    fs::create_directories(file.string() + ".tmp");  // the temporary file cannot be created
    table.Insert(1, 4, OvString("Top"), 0, 500, 1.0f);
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_EQ(table.Get(1, 4, 0).score, 100);  // the insertion is lost at the next load
}

TEST_F(HighscoreTableTest, ADamagedFileStaysWhenItsCopyCannotBeMade)
{
    StoreTenResults();
    // Takes one byte off the last count, the smallest cut that makes the file damaged.
    fs::resize_file(file, fs::file_size(file) - 1);
    const Bytes before = ReadBytes(file);
    // The copy is also written through a temporary file. A folder of that name blocks it, and the
    // save must then give up before it touches the only file left.
    fs::create_directories(damaged.string() + ".tmp");
    table.Insert(1, 4, OvString("Top"), 0, 500, 1.0f);
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_FALSE(fs::exists(damaged));
}
} // namespace
