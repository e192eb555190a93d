/*
 * Keeps the high scores in a file and treats the lists in memory as a working copy: Find, Get and
 * Insert load it anew, and Insert saves it again. The file holds a version, then for each
 * difficulty a count and its records, so the reading and writing code must agree on every field. A
 * read that ends early sets loadedDamaged, which makes Save copy the file aside before replacing
 * it. Every load recycles the lists, so a pointer from Find is good only until the next operation.
 */
#include "game/frontend/HighscoreTable.h"

#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvFileStream.h"
#include "game/frontend/SaveFile.h"
#include "game/frontend/SaveFolder.h"

namespace
{
// The fewest bytes a tournament record can take: its number and ten entries with empty names.
constexpr int64_t kSmallestRecordBytes = 4 + TournamentHighscores::kPlaces * (2 + 4 + 4 + 4);

// On false the record may be partly filled, so the caller must not keep it.
bool ReadRecord(CSaveFileReader& reader, TournamentHighscores& record)
{
    if (!reader.ReadInt32(record.tournament))
        return false;
    for (SHighscore& entry : record.entries)
    {
        if (!reader.ReadString(entry.name) || !reader.ReadInt32(entry.frags) || !reader.ReadInt32(entry.score) ||
            !reader.ReadFloat(entry.time))
            return false;
    }
    return true;
}

// The order and width of these fields are the file format; a change here needs the same change in
// ReadRecord and in kSmallestRecordBytes.
void WriteRecord(OvFileStream& stream, const TournamentHighscores& record)
{
    stream.WriteInt32(record.tournament);
    for (const SHighscore& entry : record.entries)
    {
        stream.WriteString(entry.name);
        stream.WriteInt32(entry.frags);
        stream.WriteInt32(entry.score);
        stream.WriteFloat(entry.time);
    }
}

TournamentHighscores* FindIn(OvList<TournamentHighscores>& list, int32_t tournament)
{
    for (TournamentHighscores& record : list)
    {
        if (record.tournament == tournament)
            return &record;
    }
    return nullptr;
}
} // namespace

HighscoreTable& HighscoreTable::Instance()
{
    static HighscoreTable table;
    return table;
}

OvString HighscoreTable::FilePath() const
{
    // An empty path means there is nowhere to keep the file: Load then leaves the table empty and
    // Save returns false.
    return hasFixedPath ? fixedPath : SaveFilePath(kFileName);
}

void HighscoreTable::Clear()
{
    // Recycling keeps the nodes for the next load, which happens at every operation.
    for (OvList<TournamentHighscores>& list : lists)
        list.RecycleAll();
}

void HighscoreTable::Load()
{
    // Emptied before the path is known, so a failed or skipped read cannot leave results of an
    // earlier load behind.
    Clear();
    loadedDamaged = false;
    const OvString path = FilePath();
    if (!path.IsEmpty() && !ReadFrom(path))
    {
        loadedDamaged = true;
        // The records read in full stay; the next save would lose the rest, so it copies the file first.
        OvDebugTrace("%s: %s ends before its counts are met, the records read in full are kept\n", kFileName,
                     path.Text());
    }
}

bool HighscoreTable::ReadFrom(const OvString& path)
{
    OvFileStream stream;
    if (!stream.OpenRead(path))
        return true;  // no file yet: no results
    CSaveFileReader reader(stream);
    int32_t version = 0;
    // A file too short for its version number counts as damaged, though no record was read from
    // it.
    if (!reader.ReadInt32(version))
        return false;
    // Version 12 is refused, 13 and above are read with the layout below. Returning true means the
    // file does not count as damaged, so the next Save makes no copy of it.
    if (version < kFileVersion)
    {
        OvDebugTrace("%s: version %d of %s is too old, no high scores read\n", kFileName, version, path.Text());
        return true;
    }
    for (OvList<TournamentHighscores>& list : lists)
    {
        int32_t count = 0;
        if (!reader.ReadInt32(count))
            return false;
        // This only traces; the loop still reads what is there. The smallest record takes 4 + 10 *
        // 14 = 144 bytes, so a count of 3 needs at least 432. A zero or negative count reads no
        // records.
        if (count > 0 && !reader.Holds(count, kSmallestRecordBytes))
            OvDebugTrace("%s: %d tournament records cannot fit in the %lld bytes left\n", kFileName, count,
                         static_cast<long long>(reader.Remaining()));
        // Record by record, so a stored count never decides how much is made: a short file stops the loop.
        for (int32_t i = 0; i < count; ++i)
        {
            // Read into a local first, so that a record cut off halfway never enters the list.
            TournamentHighscores record;
            if (!ReadRecord(reader, record))
                return false;
            TournamentHighscores& stored = list.PushBack();
            stored = record;
        }
    }
    return true;
}

bool HighscoreTable::KeepDamagedCopy(const OvString& path)
{
    OvFileStream source;
    if (!source.OpenRead(path))
        return true;  // gone since it was read: nothing left to keep
    const OvString copyPath = OvString(path).ConcatText(kDamagedSuffix);
    CSaveFileWriter copy(copyPath);
    if (!copy.IsOpen())
        return false;
    char chunk[4096];
    // The last chunk may be short, so the write uses the count that was read: 10000 bytes go as
    // 4096, 4096 and 1808.
    for (int32_t got = source.Read(chunk, sizeof chunk); got > 0; got = source.Read(chunk, sizeof chunk))
        copy.Stream().WriteBytes(chunk, got);
    if (!copy.Commit())
        return false;
    OvDebugTrace("%s: the damaged file is kept as %s\n", kFileName, copyPath.Text());
    return true;
}

bool HighscoreTable::Save()
{
    const OvString path = FilePath();
    if (path.IsEmpty())
        return false;
    if (loadedDamaged)
    {
        // Without its copy the damaged file stays: the results it still holds outweigh the new one.
        if (!KeepDamagedCopy(path))
        {
            OvDebugTrace("%s: no copy of the damaged %s could be made, it is left as it is\n", kFileName,
                         path.Text());
            return false;
        }
        // The flag can go now that the copy exists. If the write below fails, the damaged file is
        // still in place and the next Load sets the flag again.
        loadedDamaged = false;
    }
    CSaveFileWriter writer(path);
    if (!writer.IsOpen())
        return false;
    OvFileStream& stream = writer.Stream();
    stream.WriteInt32(kFileVersion);
    for (OvList<TournamentHighscores>& list : lists)
    {
        // The count goes before its records because ReadFrom relies on it to find where the next
        // difficulty starts.
        stream.WriteInt32(list.Count());
        for (const TournamentHighscores& record : list)
            WriteRecord(stream, record);
    }
    return writer.Commit();
}

TournamentHighscores* HighscoreTable::Find(int32_t difficulty, int32_t tournament)
{
    Load();
    // The range check comes before the indexing, so a bad difficulty gives null instead of a read
    // past the three lists.
    return IsDifficulty(difficulty) ? FindIn(lists[difficulty], tournament) : nullptr;
}

SHighscore HighscoreTable::Get(int32_t difficulty, int32_t tournament, int32_t place)
{
    const TournamentHighscores* record = Find(difficulty, tournament);
    if (record == nullptr || place < 0 || place >= TournamentHighscores::kPlaces)
        return SHighscore();
    return record->entries[place];
}

void HighscoreTable::Insert(int32_t difficulty, int32_t tournament, const OvString& name, int32_t frags,
                            int32_t score, float time)
{
    Load();
    if (!IsDifficulty(difficulty))
    {
        OvDebugTrace("%s: no campaign difficulty %d, result of %s not kept\n", kFileName, difficulty, name.Text());
        return;
    }
    SHighscore result;
    result.name = name;
    result.frags = frags;
    result.score = score;
    result.time = time;
    if (TournamentHighscores* record = FindIn(lists[difficulty], tournament))
    {
        int32_t place = 0;
        // Equal scores are passed over, so the earlier result keeps the better place: with 50, 40,
        // 40, 30 a new 40 stops at index 3 and the 30 moves to index 4.
        while (place < TournamentHighscores::kPlaces && record->entries[place].score >= score)
            ++place;
        if (place < TournamentHighscores::kPlaces)
        {
            // Runs from the last place down, so each entry is copied before it is overwritten; the
            // entry at index 9 drops out.
            for (int32_t i = TournamentHighscores::kPlaces - 1; i > place; --i)
                record->entries[i] = record->entries[i - 1];
            record->entries[place] = result;
        }
    }
    else
    {
        TournamentHighscores& added = lists[difficulty].PushBack();
        // The node may be a recycled one that still holds old results, so it is reset before its
        // first place is filled.
        added = TournamentHighscores();
        added.tournament = tournament;
        added.entries[0] = result;
    }
    // The result is not checked: after a failed save the new entry lives only in memory, and the
    // next load discards it.
    Save();
}
