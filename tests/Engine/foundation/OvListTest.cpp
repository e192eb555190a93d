#include "Engine/foundation/OvList.h"
#include "Engine/foundation/OvString.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
template <typename T>
std::vector<T> Items(OvList<T>& list)
{
    std::vector<T> items;
    for (T& item : list)
        items.push_back(item);
    return items;
}

// Counts constructions and destructions of payloads.
struct Tracked
{
    static inline int alive = 0;
    int value = 0;
    Tracked() { ++alive; }
    Tracked(const Tracked& other) : value(other.value) { ++alive; }
    Tracked& operator=(const Tracked&) = default;
    ~Tracked() { --alive; }
};

// A list before any constructor ran: every field is zero.
OvList<int> zeroList;
}  // namespace

TEST(OvList, ZeroFilledStaticListAcceptsPushBack)
{
    EXPECT_EQ(zeroList.Count(), 0);
    EXPECT_EQ(zeroList.First(), nullptr);
    zeroList.PushBack(7);
    EXPECT_EQ(zeroList.Count(), 1);
    EXPECT_EQ(&zeroList.Front(), &zeroList.Back());
    EXPECT_EQ(Items(zeroList), std::vector<int>{7});
    EXPECT_EQ(zeroList.Current(), &zeroList.Front());
    EXPECT_EQ(zeroList.Next(), nullptr);  // the node's next leads back to the list itself
    zeroList.Clear();
    EXPECT_EQ(zeroList.Count(), 0);
}

TEST(OvList, PushAtBothEndsAndAt)
{
    OvList<int> list;
    list.PushBack(2);
    list.PushFront(1);
    list.PushBack(3);
    EXPECT_EQ(*list.Current(), 3);  // the newest node is the cursor
    EXPECT_EQ(Items(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.At(0), 1);
    EXPECT_EQ(list.At(2), 3);
    EXPECT_EQ(list.Count(), 3);
}

TEST(OvList, ErasedNodesAreReusedLastInFirstOutWithTheirOldPayload)
{
    OvList<int> list;
    int* a = &list.PushBack(10);
    int* b = &list.PushBack(20);
    list.PushBack(30);
    ASSERT_TRUE(list.Find(10));
    list.EraseCurrent();
    EXPECT_EQ(*list.Current(), 20);  // the cursor moved to the follower
    list.EraseCurrent();
    EXPECT_EQ(*list.Current(), 30);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.FreeNodeCount(), 2);

    int& reused = list.PushFront();
    EXPECT_EQ(&reused, b);  // erased last, taken first
    EXPECT_EQ(reused, 20);  // the caller assigns: the old payload is still there
    EXPECT_EQ(&list.PushBack(), a);
    EXPECT_EQ(list.FreeNodeCount(), 0);

    // A node erased twice goes into the free chain once.
    OvList<int> twice;
    int& only = twice.PushBack(5);
    twice.PushBack(6);
    twice.Erase(only);
    twice.Erase(only);
    EXPECT_EQ(twice.Count(), 1);
    EXPECT_EQ(twice.FreeNodeCount(), 1);

    // Erasing the last node leaves the cursor on no node; erasing then does nothing.
    OvList<int> one;
    one.PushBack(1);
    one.EraseCurrent();
    EXPECT_EQ(one.Current(), nullptr);
    one.EraseCurrent();
    EXPECT_EQ(one.Count(), 0);
}

TEST(OvList, FindOnPointerLists)
{
    int x = 0, y = 0, z = 0;
    OvList<int*> list;
    EXPECT_FALSE(list.Find(&x));
    list.PushBack(&x);
    list.PushBack(&y);
    EXPECT_TRUE(list.Find(&y));
    EXPECT_EQ(*list.Current(), &y);
    EXPECT_FALSE(list.Find(&z));
    EXPECT_EQ(list.Current(), nullptr);
}

TEST(OvList, ClearFreesLinkedAndFreeNodesRunningEachDestructorOnce)
{
    {
        OvList<Tracked> list;
        for (int i = 0; i < 5; ++i)
            list.PushBack().value = i;
        list.First();
        list.EraseCurrent();
        list.EraseCurrent();
        EXPECT_EQ(list.Count(), 3);
        EXPECT_EQ(Tracked::alive, 5);  // erased payloads are not destroyed
        list.Clear();
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(list.FreeNodeCount(), 0);
        EXPECT_EQ(Tracked::alive, 0);
        list.PushBack().value = 9;  // usable again
        EXPECT_EQ(list.Count(), 1);
    }
    EXPECT_EQ(Tracked::alive, 0);

    OvStringList names;
    names.PushBack(OvString("a fairly long name that takes a pooled buffer"));
    names.PushBack(OvString("short"));
    names.Clear();
    EXPECT_EQ(names.Count(), 0);
}

TEST(OvList, NodesNeverMoveWhileLinked)
{
    OvList<int> list;
    std::vector<int*> addresses;
    for (int i = 0; i < 100; ++i)
        addresses.push_back(&list.PushBack(i));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(&list.At(i), addresses[i]);
}
