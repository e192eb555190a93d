#include "Engine/foundation/OvRecycled.h"
#include "Engine/foundation/OvString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// A small pooled hierarchy like the engine's actors: the base has a virtual destructor, each
// pooled class its own pool. Every test uses its own classes so that tearing a pool down in one
// test leaves the others alone.
struct Part
{
    static inline std::vector<std::string> destroyed;
    explicit Part(std::string name) : name(std::move(name)) {}
    virtual ~Part() { destroyed.push_back(name); }
    std::string name;
};

template <int N>
struct PooledPart : OvRecycled<PooledPart<N>, Part>
{
    explicit PooledPart(std::string name) : OvRecycled<PooledPart<N>, Part>(std::move(name)) {}
    int payload[4] = {};
};

// An owner that creates a part of another pooled class and deletes it in its destructor, as a
// model does with its physics handle.
struct Owner : OvRecycled<Owner, Part>
{
    Owner();
    ~Owner() override { delete child; }
    Part* child;
};

// A larger class derived from a pooled one takes the heap, not a block of the wrong size.
struct BiggerPart : PooledPart<3>
{
    BiggerPart() : PooledPart<3>("bigger") {}
    char extra[64] = {};
};
Owner::Owner() : OvRecycled<Owner, Part>("owner"), child(new PooledPart<4>("child")) {}
}  // namespace

TEST(OvRecycled, DeletedBlocksAreReusedLastInFirstOut)
{
    using P = PooledPart<1>;
    Part* a = new P("a");
    Part* b = new P("b");
    Part* c = new P("c");
    EXPECT_TRUE(P::PoolEnabled());
    EXPECT_EQ(P::LiveCount(), 3);
    delete a;
    delete c;  // deleted last
    EXPECT_EQ(P::LiveCount(), 1);
    EXPECT_EQ(P::FreeBlockCount(), 2);
    Part* d = new P("d");
    Part* e = new P("e");
    EXPECT_EQ(d, c);
    EXPECT_EQ(e, a);
    EXPECT_EQ(P::FreeBlockCount(), 0);
    delete b;
    delete d;
    delete e;
    EXPECT_EQ(P::LiveCount(), 0);
}

TEST(OvRecycled, TeardownDestroysLiveObjectsOnceAndTheHeapTakesOverAfter)
{
    using P = PooledPart<2>;
    Part::destroyed.clear();
    Part* gone = new P("gone");
    new P("left1");
    new P("left2");
    delete gone;
    P::DestroyPool();
    EXPECT_EQ(Part::destroyed, (std::vector<std::string>{"gone", "left1", "left2"}));
    EXPECT_FALSE(P::PoolEnabled());
    EXPECT_EQ(P::LiveCount(), 0);

    Part* later = new P("later");  // the heap now: ASan checks new and delete match
    EXPECT_EQ(P::LiveCount(), 0);
    delete later;
    EXPECT_EQ(Part::destroyed.back(), "later");
    P::DestroyPool();  // a second teardown finds nothing
    EXPECT_EQ(Part::destroyed.size(), 4u);
}

TEST(OvRecycled, DerivedClassesOfAnotherSizeUseTheHeap)
{
    Part* big = new BiggerPart();
    EXPECT_EQ(PooledPart<3>::LiveCount(), 0);
    Part* small = new PooledPart<3>("small");
    EXPECT_EQ(PooledPart<3>::LiveCount(), 1);
    delete big;
    delete small;
    EXPECT_EQ(PooledPart<3>::LiveCount(), 0);
}

// The whole exit-time teardown, in a child process: every pool is torn down there.
TEST(OvRecycledDeathTest, ExitTeardownLetsDestructorsDeleteObjectsOfOtherPools)
{
    EXPECT_EXIT(
        {
            Part::destroyed.clear();
            // The owner's pool starts before its part's: torn down in that order, the owner's
            // destructor still finds its part alive. The other way round it would be destroyed twice.
            new Owner();
            new PooledPart<4>("loose");
            OvDestroyAllPools();
            std::vector<std::string> d = Part::destroyed;
            bool once = d.size() == 3 && std::count(d.begin(), d.end(), "child") == 1 &&
                        std::count(d.begin(), d.end(), "owner") == 1 && std::count(d.begin(), d.end(), "loose") == 1;
            bool off = !PooledPart<4>::PoolEnabled() && !Owner::PoolEnabled();
            std::exit(once && off ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
