#include "Engine/foundation/OvEngineUtilities.h"

#include <gtest/gtest.h>

#include "Engine/foundation/OvRandom.h"

namespace
{
TEST(OvRandomTest, ValuesStayWithinFifteenBitsAndRepeatForOneSeed)
{
    OvSeedRandom(12345);
    int32_t first[8];
    bool sawHigh = false;
    for (int i = 0; i < 10000; ++i)
    {
        int32_t value = OvRandom();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, kOvRandomMax);
        if (i < 8)
            first[i] = value;
        sawHigh = sawHigh || value > 30000;
    }
    EXPECT_TRUE(sawHigh);
    OvSeedRandom(12345);
    for (int32_t value : first)
        EXPECT_EQ(OvRandom(), value);
    // Picking an index with value x n / 32768 stays below n.
    OvSeedRandom(7);
    for (int i = 0; i < 1000; ++i)
        EXPECT_LT(OvRandom() * 6 / 32768, 6);
}

TEST(RandomTableTest, FillAndWalk)
{
    FillRandomTable();
    const int32_t* table = RandomTable();
    for (int32_t i = 0; i < kOvRandomTableSize; ++i)
        ASSERT_TRUE(table[i] >= 0 && table[i] <= kOvRandomMax);
    EXPECT_EQ(NextRandom(), table[1]);  // the first value after a fill is entry 1
    EXPECT_EQ(NextRandom(), table[2]);
    // Index 32768 wraps to entry ((32768 >> 15) + 32768) & 0x7FFF = 1.
    for (int32_t index = 3; index < 32768; ++index)
        NextRandom();
    EXPECT_EQ(NextRandom(), table[1]);
    FillRandomTable();  // refilling restarts the walk
    EXPECT_EQ(NextRandom(), RandomTable()[1]);
}

TEST(NameToPathTest, DotsBecomeBackslashes)
{
    EXPECT_EQ(NameToPath("Textures.Ships.Hull"), OvString("Textures\\Ships\\Hull"));
    EXPECT_EQ(NameToPath("Plain"), OvString("Plain"));
    EXPECT_EQ(NameToPath(""), OvString(""));
    EXPECT_EQ(NameToPath("a..b."), OvString("a\\\\b\\"));
}

TEST(KeepLoadedTest, ScopesNest)
{
    EXPECT_FALSE(IsKeepLoaded());
    BeginKeepLoaded();
    BeginKeepLoaded();
    EXPECT_TRUE(IsKeepLoaded());
    EndKeepLoaded();
    EXPECT_TRUE(IsKeepLoaded());
    EndKeepLoaded();
    EXPECT_FALSE(IsKeepLoaded());
}

TEST(ApproachPointTest, ConstantSpeedProportionalPartSnapAndNoStep)
{
    OvVector3 point{100.0f, 0.0f, 0.0f};
    const OvVector3 target{0.0f, 0.0f, 0.0f};
    ApproachPoint(point, target, 10.0f, 0.0f, 0.5f);
    EXPECT_NEAR(point.x, 95.0f, 1e-4);  // 10 units per second for half a second

    OvVector3 proportional{0.0f, 40.0f, 0.0f};
    ApproachPoint(proportional, target, 0.0f, 0.5f, 1.0f);
    EXPECT_NEAR(proportional.y, 20.0f, 1e-4);  // half the distance per second

    OvVector3 close{0.0005f, 0.0f, 0.0f};
    ApproachPoint(close, target, 1.0f, 1.0f, 0.1f);
    EXPECT_EQ(close.x, 0.0f);

    OvVector3 still{3.0f, 4.0f, 0.0f};
    ApproachPoint(still, target, 10.0f, 1.0f, 0.001f);  // dt <= 0.001: nothing
    EXPECT_EQ(still.x, 3.0f);
    EXPECT_EQ(still.y, 4.0f);

    OvVector3 overshoot{1.0f, 0.0f, 0.0f};
    ApproachPoint(overshoot, target, 100.0f, 0.0f, 0.1f);  // no clamp: 10 units past
    EXPECT_NEAR(overshoot.x, -9.0f, 1e-4);
}
}  // namespace
