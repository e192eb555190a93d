#include <gtest/gtest.h>

#include "Engine/foundation/OvConfig.h"

namespace
{
// Reads a tunable while static objects are being constructed, as the game's tables do.
struct ReadsConfigBeforeMain
{
    ReadsConfigBeforeMain()
    {
        const float* value = OvConfig::GetFloat("tuber.StaticUse.Time", 4.5f);
        gotValue = value != nullptr;
        respawnTime = value ? *value : 0.0f;
    }
    bool gotValue = false;
    float respawnTime = 0.0f;
};
ReadsConfigBeforeMain readsConfigBeforeMain;

TEST(ConfigStaticUseTest, KeyReadFromAStaticConstructorKeepsItsDefault)
{
    // Other tests of this binary may empty the store, so only what was read then is checked.
    EXPECT_TRUE(readsConfigBeforeMain.gotValue);
    EXPECT_FLOAT_EQ(readsConfigBeforeMain.respawnTime, 4.5f);
}
}  // namespace
