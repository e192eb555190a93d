// A pass made for a while (a test's own flare or projector pass) leaves the pass list as it goes:
// the next device start-up would otherwise call a pass that no longer exists.

#include "Engine/render/OvBaseRenderer.h"
#include "Engine/render/OvFlareRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(OvBaseRendererTest, APassLeavesTheListWhenItGoes)
{
    const size_t before = OvRenderPasses().size();
    const OvBaseRenderer* address = nullptr;
    {
        OvFlareRenderer flares;
        address = &flares;
        ASSERT_EQ(OvRenderPasses().size(), before + 1);
        EXPECT_EQ(OvRenderPasses().back(), address);
    }
    EXPECT_EQ(OvRenderPasses().size(), before);
    EXPECT_EQ(std::count(OvRenderPasses().begin(), OvRenderPasses().end(), address), 0);
    // The program's own passes stay.
    EXPECT_EQ(std::count(OvRenderPasses().begin(), OvRenderPasses().end(), &gFlareRenderer), 1);
}
