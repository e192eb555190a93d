/*
 * Checks OvHashMap and its text variant OvStringMap: hashing, look-up, duplicates, iteration, and
 * the reuse of entries. Entries hang in chains under numbered buckets, and iteration goes through
 * the buckets upwards and through each chain in insertion order, so the expected walks follow from
 * the bucket numbers. The map holds its own iteration position, which Remove and Clear have to
 * keep valid. Several tests compare value addresses to show when an entry stays in place and when
 * it is handed out again.
 */
#include "Engine/foundation/OvHashMap.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
using Pairs = std::vector<std::pair<std::string, int>>;

// Uses the iteration position held in the map, which is why the map is not const. A walk therefore
// replaces any iteration under way and leaves it at the end.
Pairs WalkInMap(OvHashMap<int>& map)
{
    Pairs seen;
    for (auto* e = map.IterFirst(); e; e = map.IterNext())
        seen.emplace_back(e->key.Text(), e->value);
    return seen;
}

// Keys chosen by bucket: "a" lands in bucket 3, "A" in 20, "Sounds.General.Doppler" in 44.
class OvHashMapFixture : public testing::Test
{
protected:
    // The value is the length of the key: 22 for the long one and 1 for the others. The insertion
    // order, buckets 44, 3, 20, differs from bucket order, so a walk in insertion order would be
    // noticed.
    void SetUp() override
    {
        for (const char* key : {"Sounds.General.Doppler", "a", "A"})
            map.Insert(OvString(key), static_cast<int>(std::string(key).size()));
    }
    OvHashMap<int> map;
};
}  // namespace

TEST(OvHashMap, BucketsOfFixedKeysWithBytesTakenAsSigned)
{
    struct Case
    {
        const char* key;
        int32_t bucket;
    };
    // Iteration order depends on these numbers, so a change to the hash shows up here first. The
    // byte FF counts as -1 when signed and 255 when unsigned, hence the differing buckets. The
    // last key is written as two literals because a, b and c are hex digits and would otherwise
    // extend the \x80 escape.
    const Case cases[] = {
        {"", 0},
        {"a", 3},
        {"A", 20},
        {"Sounds.General.Doppler", 44},
        {"textures.ships.hull", 80},
        {"build.Options.Language", 121},
        {"\xC3\xA9t\xC3\xA9", 126},  // 86 if the bytes were taken as unsigned
        {"\xFF", 113},               // 77 unsigned
        {"\x80" "abc", 60},          // 117 unsigned
    };
    for (const Case& c : cases)
    {
        OvString key(c.key);
        EXPECT_EQ(OvHashBucket(key.Text(), key.Length()), c.bucket) << c.key;
    }
}

TEST(OvHashMap, DuplicateKeysFirstInsertedWins)
{
    OvHashMap<int> map;
    // Insert does not look for an existing key: both entries are kept and counted. Find and Remove
    // take the older one, so removing it uncovers the value 2.
    map.Insert(OvString("key"), 1);
    map.Insert(OvString("key"), 2);
    EXPECT_EQ(map.Count(), 2);
    int value = 0;
    EXPECT_TRUE(map.Find(OvString("key"), value));
    EXPECT_EQ(value, 1);
    int removed = 0;
    EXPECT_TRUE(map.Remove(OvString("key"), &removed));
    EXPECT_EQ(removed, 1);
    EXPECT_TRUE(map.Find(OvString("key"), value));
    EXPECT_EQ(value, 2);
    EXPECT_TRUE(map.Remove(OvString("key")));
    EXPECT_FALSE(map.Remove(OvString("key")));
    EXPECT_EQ(map.Count(), 0);
}

TEST(OvHashMap, LookupsAreCaseSensitiveAndLeaveTheOutValueOnAMiss)
{
    OvHashMap<int> map;
    map.Insert(OvString("Menu"), 5);
    map.Insert(OvString("Men"), 6);  // a prefix: same bytes, shorter length
    // A value that was never inserted, so a miss that wrote to the output would be seen.
    int value = -1;
    EXPECT_FALSE(map.Find(OvString("menu"), value));
    EXPECT_FALSE(map.Find(OvString("MENU"), value));
    EXPECT_EQ(value, -1);
    int* address = nullptr;
    EXPECT_FALSE(map.FindValue(OvString("Menus"), address));
    EXPECT_EQ(address, nullptr);
    EXPECT_TRUE(map.FindValue(OvString("Men"), address));
    EXPECT_EQ(*address, 6);
    EXPECT_EQ(map.FindValue(OvString("")), nullptr);
}

TEST(OvHashMap, ValueAddressesStayValidWhileTheMapGrows)
{
    OvHashMap<int> map;
    // Insert returns the address of the stored value. Callers may keep it while the map grows,
    // which means entries must not be moved to make room.
    int* first = map.Insert(OvString("first"), 1);
    for (int i = 0; i < 5000; ++i)
    {
        OvString key("k");
        key.AppendNumber(static_cast<uint32_t>(i), 0, 10, false);
        map.Insert(key, i);
    }
    EXPECT_EQ(map.FindValue(OvString("first")), first);
    EXPECT_EQ(*first, 1);
    int value = 0;
    EXPECT_TRUE(map.Find(OvString("k4999"), value));
    EXPECT_EQ(value, 4999);
    // 5000 numbered keys, k0 to k4999, plus "first".
    EXPECT_EQ(map.Count(), 5001);
}

TEST_F(OvHashMapFixture, IterationRunsInBucketOrderThenInsertionOrder)
{
    map.Insert(OvString("a"), 100);  // a second entry in bucket 3, after the first
    EXPECT_EQ(WalkInMap(map), (Pairs{{"a", 1}, {"a", 100}, {"A", 1}, {"Sounds.General.Doppler", 22}}));
    Pairs readOnly;
    // The range-based loop has to give the same order as IterFirst and IterNext.
    for (const auto& e : map)
        readOnly.emplace_back(e.key.Text(), e.value);
    EXPECT_EQ(readOnly, WalkInMap(map));
}

TEST_F(OvHashMapFixture, RemovingTheIterationsEntryMovesItToTheFollowingOne)
{
    auto* e = map.IterFirst();
    ASSERT_EQ(std::string(e->key.Text()), "a");
    // Removing the entry the iteration stands on already advances it. A loop that removes while
    // walking must look at IterCurrent next; calling IterNext straight away would skip "A".
    ASSERT_TRUE(map.Remove(OvString("a")));
    ASSERT_NE(map.IterCurrent(), nullptr);  // the next non-empty bucket
    EXPECT_EQ(std::string(map.IterCurrent()->key.Text()), "A");
    EXPECT_EQ(map.IterBucket(), 20);

    map.IterNext();
    EXPECT_EQ(std::string(map.IterCurrent()->key.Text()), "Sounds.General.Doppler");
    map.Remove(OvString("Sounds.General.Doppler"));  // the last entry of the last bucket
    EXPECT_EQ(map.IterCurrent(), nullptr);
    EXPECT_EQ(map.IterBucket(), -1);
    EXPECT_EQ(map.IterNext(), nullptr);

    // Within one chain the iteration moves to the entry inserted next.
    OvHashMap<int> chain;
    chain.Insert(OvString("x"), 1);
    chain.Insert(OvString("x"), 2);
    chain.IterFirst();
    // Both entries have the key "x"; the first is removed, which is also the one the iteration
    // stands on.
    chain.Remove(OvString("x"));
    ASSERT_NE(chain.IterCurrent(), nullptr);
    EXPECT_EQ(chain.IterCurrent()->value, 2);
}

TEST_F(OvHashMapFixture, RemovedAndClearedEntriesAreRecycled)
{
    // Keeps the address of a value about to be removed. The next Insert gets the same entry, so a
    // pointer held across Remove ends up showing another key's value.
    auto* removedEntry = map.FindValue(OvString("A"));
    map.Remove(OvString("A"));
    int* reused = map.Insert(OvString("new"), 7);
    EXPECT_EQ(reused, removedEntry);  // the node comes back from the free chain
    int value = 0;
    EXPECT_FALSE(map.Find(OvString("A"), value));
    EXPECT_TRUE(map.Find(OvString("new"), value));

    // Starts an iteration on purpose, so that Clear has a position to reset.
    map.IterFirst();
    map.Clear();
    EXPECT_EQ(map.Count(), 0);
    EXPECT_EQ(map.IterCurrent(), nullptr);  // no iteration is left on a recycled entry
    EXPECT_TRUE(WalkInMap(map).empty());
    map.Insert(OvString("again"), 3);
    EXPECT_EQ(WalkInMap(map), (Pairs{{"again", 3}}));
    map.FreeEntries();
    EXPECT_EQ(map.Count(), 0);
    EXPECT_FALSE(map.Find(OvString("again"), value));  // no bucket points at a freed entry
}

TEST(OvStringMap, HoldsTextsAndFreesThem)
{
    OvStringMap texts;
    OvString* stored = texts.Insert(OvString("MenuTitle"), OvString("Main menu of the game, long enough to pool"));
    // Changes the text inside the map through the returned address; the Find below sees the added
    // "!".
    stored->AppendText("!");
    OvString found;
    EXPECT_TRUE(texts.Find(OvString("MenuTitle"), found));
    EXPECT_EQ(found, "Main menu of the game, long enough to pool!");
    texts.Remove(OvString("MenuTitle"));
    texts.Insert(OvString("Other"), OvString("x"));
    // Destroy is called with an entry still stored, and Init comes before the next Insert.
    texts.Destroy();
    EXPECT_EQ(texts.Count(), 0);
    texts.Init();
    texts.Insert(OvString("k"), OvString("v"));
    EXPECT_EQ(texts.Count(), 1);
}
