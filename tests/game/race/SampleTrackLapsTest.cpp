// The shipped tracks as the lap counting sees them: a craft led along each track's path network,
// node to node, counts exactly one lap and its progress only grows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "Engine/world/OvPathNode.h"
#include "game/race/CMap.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CTuber.h"
#include "tests/game/race/MapTestSupport.h"

namespace {

class SampleTrackLapsTest : public MapFolderFixture
{
protected:
    void TearDown() override
    {
        // gRaceSetup is global, so the participant set by the test would otherwise outlive it.
        gRaceSetup.Reset();
        MapFolderFixture::TearDown();
    }
};

TEST_F(SampleTrackLapsTest, ACraftLedAlongEachSampleTrackCountsOneLapWithGrowingProgress)
{
    const char* bin = std::getenv("KORV_TEST_BIN");
    ASSERT_TRUE(bin && *bin);
    for (const char* name : {"TestTube", "Serpent", "Corkscrew", "Nano Factory (day)"})
    {
        SCOPED_TRACE(name);
        const std::string file = std::string(name) + ".map";
        std::filesystem::copy_file(std::filesystem::path(bin) / "Maps" / file, std::filesystem::path("Maps") / file,
                                   std::filesystem::copy_options::overwrite_existing);
        CGameMap map;
        ASSERT_TRUE(map.BeginLoad(OvString(name)));
        LoadAll(map);
        auto* start = static_cast<OvPathNode*>(map.startPathNode);
        ASSERT_NE(start, nullptr);

        gRaceSetup.Reset();
        auto* craft = new CTuber(gRaceSetup.SetParticipant(0, ParticipantHuman, OvString("Hawk"), 1));
        map.AddActor(craft);
        float highest = -1.0f;
        // The deepest drop below the highest progress so far, never above 0. With a highest of
        // 0.50, a reading of 0.495 gives -0.005 and passes, while 0.48 gives -0.02 and fails the
        // last check.
        float lowestAfterHighest = 0.0f;
        int32_t visited = 0;
        OvPathNode* node = start;
        // The walk begins on the node it must end on, so the condition can only be tested after a
        // step. The cap ends a walk caught in a loop that misses the start, and the check on node
        // then fails.
        do
        {
            OvPathNode* next = node->next;
            ASSERT_NE(next, nullptr);
            const OvVector3 from = node->GetWorldMatrix().Translation();
            const OvVector3 to = next->GetWorldMatrix().Translation();
            // A jump is crossed at once; every other link in steps of about a unit.
            const bool jump = node->linkKind == PathLinkKind::kJumpStart;
            // A link 7.8 units long gets 7 steps; one shorter than a unit still gets 1, which also
            // keeps the division below from being by zero.
            const int steps = jump ? 1 : std::max(1, static_cast<int>(OvLength(to - from)));
            for (int step = 1; step <= steps; ++step)
            {
                const float t = static_cast<float>(step) / static_cast<float>(steps);
                craft->SetPositionAndRotation(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t,
                                              from.z + (to.z - from.z) * t, node->GetWorldMatrix());
                craft->UpdatePathPosition();
                // A NaN has to be caught here: both comparisons below are false for it, so
                // std::min and std::max would keep their old values and hide it.
                ASSERT_TRUE(std::isfinite(craft->raceProgress));
                lowestAfterHighest = std::min(lowestAfterHighest, craft->raceProgress - highest);
                highest = std::max(highest, craft->raceProgress);
            }
            node = next;
        } while (node != start && ++visited < 100000);
        EXPECT_EQ(node, start);
        EXPECT_EQ(craft->pathLaps, 1);
        EXPECT_NEAR(craft->raceProgress, 1.0f, 0.01f);
        EXPECT_GT(lowestAfterHighest, -0.01f);  // at most a step's rounding back
    }
}

}  // namespace
