// Trails: filling and shifting the ribbon, its colours, Stop, the two-phase Kill, the index data
// and the capacity cap.

#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/render/OvMaterial.h"
#include "Engine/render/OvWorldRenderer.h"
#include "Engine/world/OvTrail.h"
#include "Engine/world/OvWorld.h"

#include <gtest/gtest.h>

namespace {

// Runs trails through real world updates, with the frame time set by hand. The timer and the
// renderer are globals that outlive the fixture's world, so TearDown resets both before the next
// test.
class OvTrailTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        OvTimer::Get().frameTimeF = 0.0f;
        gWorldRenderer.BeginView(nullptr);
    }

    // AddActor also starts the trail, so tests need no Initialize of their own unless they call
    // Setup. The pointer is good only until the world deletes the trail.
    OvTrail* Add()
    {
        auto* trail = new OvTrail;
        world.AddActor(trail);
        return trail;
    }

    // One world update of `seconds` with the trail moved `step` along z first.
    void Frame(OvTrail& trail, float seconds, float step = 1.0f)
    {
        // The move comes before the update, so the head is laid at the new position; x and y stay
        // as they are.
        const OvVector3 p = trail.GetWorldPosition();
        trail.SetPosition(p.x, p.y, p.z + step);
        OvTimer::Get().frameTimeF = seconds;
        world.Update();
    }

    static uint32_t Alpha(const OvTrailVertex& v) { return v.colour >> 24; }

    OvWorld world;
};

}  // namespace

TEST_F(OvTrailTest, FillsInAboutSixSecondsThenKeepsItsLength)
{
    OvTrail* trail = Add();
    ASSERT_TRUE(trail->started);
    float time = 0.0f;
    // Twenty quads at 0.3 s each make the expected 6 s. The time limit ends the loop if the ribbon
    // never fills.
    while (trail->liveQuads < trail->maximumQuads && time < 20.0f)
    {
        Frame(*trail, 0.01f);
        time += 0.01f;
    }
    EXPECT_EQ(trail->liveQuads, 20);
    EXPECT_NEAR(time, 6.0f, 0.4f);
    for (int i = 0; i < 100; ++i)
        Frame(*trail, 0.05f);
    EXPECT_EQ(trail->liveQuads, 20);
    // Four vertices for each of the 20 quads: neighbours share no vertices, so a common edge is
    // stored twice and both copies must match.
    EXPECT_EQ(trail->liveVertices, 80);

    // Continuous: every quad starts where the one before ends.
    for (int32_t q = 1; q < trail->liveQuads; ++q)
        for (int32_t c = 0; c < 2; ++c)
            for (int32_t axis = 0; axis < 3; ++axis)
                EXPECT_EQ(trail->vertices[size_t(q) * 4 + size_t(c)].position[axis],
                          trail->vertices[size_t(q) * 4 - 2 + size_t(c)].position[axis]);
    // Full: each quad takes the alpha of its place, the tail faint and the head strong.
    EXPECT_EQ(Alpha(trail->vertices[0]), 26u) << "0.1 x 255 rounded";
    // Vertex 72 opens quad 18, whose alpha is 0.1 + 18/19 x 0.9 = 0.953, or 243 of 255.
    EXPECT_EQ(Alpha(trail->vertices[4 * 18]), uint32_t(std::lround(255.0f * (0.1f + 18.0f / 19.0f * 0.9f))));
    // The head pair follows the trail between segments.
    EXPECT_NEAR(trail->vertices[79].position[2], trail->GetWorldPosition().z, 1e-4f);
    EXPECT_NEAR(trail->vertices[79].position[0], -0.2f, 1e-5f) << "half width across x";
}

TEST_F(OvTrailTest, RecolouringWhileFilling)
{
    OvTrail* trail = Add();
    // The first update lays a quad at once; 0.1 s is still short of the 0.3 s segment time, so
    // there is just one.
    Frame(*trail, 0.1f);
    ASSERT_EQ(trail->liveQuads, 1);
    EXPECT_EQ(Alpha(trail->vertices[0]), 26u) << "the first quad's tail pair";
    EXPECT_EQ(Alpha(trail->vertices[2]), 255u) << "and its head pair";
    Frame(*trail, 0.25f);  // past the segment time: a second quad
    ASSERT_EQ(trail->liveQuads, 2);
    // A single quad is recoloured tail to head, and the new one takes the alpha computed last.
    EXPECT_EQ(Alpha(trail->vertices[0]), 26u);
    EXPECT_EQ(Alpha(trail->vertices[2]), 255u);
    EXPECT_EQ(Alpha(trail->vertices[4]), 255u);
    // The alphas are spread over the quads that were there before the new one, here two: steps of
    // 0.45 from 0.1, so the shared edge gets 0.55 x 255, rounded to 140.
    Frame(*trail, 0.31f);
    ASSERT_EQ(trail->liveQuads, 3);
    // Two quads: 0.1 -> 0.55, 0.55 -> 1.0.
    EXPECT_EQ(Alpha(trail->vertices[2]), uint32_t(std::lround(0.55f * 255.0f)));
    EXPECT_EQ(Alpha(trail->vertices[4]), uint32_t(std::lround(0.55f * 255.0f)));
}

TEST_F(OvTrailTest, InitializeBuildsIndicesCornersAndAlphaTable)
{
    OvTrail* trail = Add();
    // Two triangles per quad, (0, 1, 2) and (1, 3, 2), wound the same way around their shared edge
    // 1-2; the next quad repeats them with 4 added.
    const uint16_t expected[12] = {0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(trail->indices[size_t(i)], expected[i]) << i;
    const float corners[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_EQ(trail->vertices[size_t(76 + c)].u, corners[c][0]);
        EXPECT_EQ(trail->vertices[size_t(76 + c)].v, corners[c][1]);
    }
    // Twenty entries run evenly from 0.1 to 1.0, so the divisor is 19: entry 10 is 0.1 + 10/19 x
    // 0.9, about 0.574.
    EXPECT_FLOAT_EQ(trail->alphaTable[0], 0.1f);
    EXPECT_FLOAT_EQ(trail->alphaTable[19], 1.0f);
    EXPECT_FLOAT_EQ(trail->alphaTable[10], 0.1f + 10.0f / 19.0f * 0.9f);
}

TEST_F(OvTrailTest, PackedColoursRound)
{
    OvTrail trail;
    trail.red = 1.0f, trail.green = 0.5f, trail.blue = 0.0f;
    // Alpha sits in the top byte, then red, green and blue. Half of 255 is 127.5 and rounds up to
    // 0x80; in the next check 25.5 rounds up to 26, or 0x1A.
    EXPECT_EQ(trail.PackColour(1.0f), 0xFFFF8000u);
    EXPECT_EQ(trail.PackColour(0.1f), 0x1AFF8000u);
    trail.red = 2.0f, trail.blue = -1.0f;
    EXPECT_EQ(trail.PackColour(0.0f), 0x00FF8000u) << "out-of-range values clamp";
}

TEST_F(OvTrailTest, StopWaitsTwoUpdatesBeforeTheFirstQuad)
{
    OvTrail* trail = Add();
    for (int i = 0; i < 10; ++i)
        Frame(*trail, 0.1f);
    ASSERT_GT(trail->liveQuads, 1);
    trail->Stop();
    EXPECT_EQ(trail->liveQuads, 0);
    // Two updates pass with an empty ribbon and the third lays a quad. That quad starts at the
    // current position, so no strip joins it to where the trail was before Stop.
    Frame(*trail, 0.1f);
    Frame(*trail, 0.1f);
    EXPECT_EQ(trail->liveQuads, 0);
    Frame(*trail, 0.1f);
    EXPECT_EQ(trail->liveQuads, 1);
    EXPECT_NEAR(trail->vertices[0].position[2], trail->GetWorldPosition().z, 1e-4f) << "laid where the trail is now";
}

TEST_F(OvTrailTest, KillGivesADyingLifetimeThenKills)
{
    OvTrail* trail = Add();
    trail->Kill();
    EXPECT_TRUE(trail->dying);
    EXPECT_FALSE(trail->IsDead());
    EXPECT_FLOAT_EQ(trail->lifeTime, 3.0f) << "20 quads x 0.5 x 0.3 s";
    // 29 x 0.1 s is 2.9 s, just under the 3 s lifetime; the 0.2 s update further down takes it
    // past the end.
    for (int i = 0; i < 29; ++i)
        Frame(*trail, 0.1f);
    EXPECT_FALSE(trail->IsDead()) << "it goes on updating while it dies";
    EXPECT_GT(trail->liveQuads, 1);
    OvTimer::Get().frameTimeF = 0.2f;
    OvDebugTraceCapture quiet;
    world.Update();  // the lifetime ends: the trail is deleted with the update
    // The trail is gone by now, so the test asks the world and no longer touches the pointer.
    EXPECT_EQ(world.AllActors().Count(), 0);
}

TEST_F(OvTrailTest, IndexDataAndDrawItem)
{
    OvTrail* trail = Add();
    OvMaterial material;
    material.blendClass = int32_t(BlendClass::Transparent);
    trail->Setup(&material, 1, 1, 1, 2.5f, 0.1f, 2, 0.5f, 1.0f, 0.0f);
    // Setup leaves the trail not started, so Initialize has to follow before it can lay quads
    // again.
    trail->Initialize();
    trail->Render();
    EXPECT_EQ(gWorldRenderer.Heap(OvWorldRenderer::kTransparentList).Count(), 0) << "nothing laid yet";
    // The first update lays the first quad and, past the segment time already, the second.
    for (int i = 0; i < 4; ++i)
        Frame(*trail, 0.11f);
    ASSERT_EQ(trail->liveQuads, 5);
    // Five quads of six 16-bit indices: 5 x 6 x 2 = 60 bytes, which also gives the 10 triangles
    // and the view's 30 indices.
    EXPECT_EQ(trail->GetIndexDataSize(), 60);
    EXPECT_EQ(trail->GetTriangleCount(), 10);
    trail->Render();
    ASSERT_EQ(gWorldRenderer.Heap(OvWorldRenderer::kTransparentList).Count(), 1);
    const OvTrailView* view = gWorldRenderer.Heap(OvWorldRenderer::kTransparentList).At(0).item->actor.trail;
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->vertexCount, 20);
    EXPECT_EQ(view->indexCount, 30);
    EXPECT_EQ(view->value2, 2.5f);
}

TEST_F(OvTrailTest, SetupCapsTheRibbonAtWhatThePassDraws)
{
    struct Case
    {
        int32_t segments, quads;
        bool traced;
    };
    // Each segment takes four quads, up to a limit of 1000. 250 segments fit exactly and pass
    // without a trace, 251 would need 1004 and are cut with one, and a negative count becomes an
    // empty ribbon that must still survive updates.
    for (const Case& c : {Case{249, 996, false}, Case{250, 1000, false}, Case{251, 1000, true}, Case{100000, 1000, true},
                          Case{-3, 0, false}})
    {
        OvTrail* trail = Add();
        OvDebugTraceCapture capture;
        trail->Setup(nullptr, 1, 1, 1, 1, 0.3f, c.segments, 0.2f, 1.0f, 0.1f);
        EXPECT_EQ(trail->maximumQuads, c.quads) << c.segments;
        EXPECT_EQ(capture.Contains("Trail of"), c.traced) << c.segments;
        EXPECT_FALSE(trail->started) << "Initialize must follow";
        trail->Initialize();
        for (int i = 0; i < 3; ++i)
            Frame(*trail, 0.5f);
        EXPECT_LE(trail->liveQuads, c.quads) << c.segments;
    }
}

TEST_F(OvTrailTest, AStillTrailLaysDegenerateQuads)
{
    OvTrail* trail = Add();
    for (int i = 0; i < 10; ++i)
        Frame(*trail, 0.31f, 0.0f);
    // Time alone lays quads, not distance: each 0.31 s frame passes the 0.3 s segment time, so ten
    // frames add ten quads to the one laid at the start.
    EXPECT_EQ(trail->liveQuads, 11) << "the first update lays two";
    for (int32_t v = 0; v < trail->liveVertices; v += 2)
        EXPECT_EQ(trail->vertices[size_t(v)].position[0], 0.2f);
}
