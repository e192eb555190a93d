// The track shape: radii per control point, forks with their two lanes and dividing wall, jumps
// with their gap, and pickup placements.

#include "Engine/render/OvMeshData.h"
#include "Engine/world/OvPathNode.h"
#include "tests/Engine/world/WorldTestSupport.h"
#include "tools/MapWriter.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A ring of radius 200 with 40 path nodes.
const char* const kRing = "point 200 0 0\npoint 0 0 200\npoint -200 0 0\npoint 0 0 -200\nnodes 40\nradius 10\n";

// A parse failure is recorded but does not stop the test, which goes on with whatever the source
// holds by then.
MapSource Parsed(const std::string& text)
{
    MapSource source;
    std::string error;
    EXPECT_TRUE(ParseMapSource(text, source, error)) << error;
    return source;
}

}  // namespace

TEST(TrackShapeTest, ForkNodesFormTwoLanesBetweenForkAndJoin)
{
    // Path ids start at 1 and node n sits at t = (n - 1) / 40, so the fork at 0.2 is node 9 and
    // checkpoint 11 lies at 0.25. With three nodes doubled, ids 10 to 12 are the left lane, 13 to
    // 15 the right, and the join at 0.3 moves from 13 to 16.
    const MapSource source = Parsed(std::string(kRing) + "fork 0.2 0.3\ncheckpoint 11\n");
    const std::vector<PlannedNode> nodes = PlanPathNodes(source);
    // Nodes 9 to 11 of the 40 lie inside (t 0.225, 0.25, 0.275): each twice, one per lane.
    ASSERT_EQ(nodes.size(), 43u);
    // The map points into nodes, which must not be resized while it is in use.
    std::map<int32_t, const PlannedNode*> byId;
    for (const PlannedNode& node : nodes)
        byId[node.pathId] = &node;
    // A repeated id would overwrite its entry and leave the map smaller than the list.
    ASSERT_EQ(byId.size(), nodes.size());
    const PlannedNode& fork = *byId.at(9);
    EXPECT_EQ(fork.linkKind, PathLinkKind::kFork);
    // The fork names the first node of either lane, the join below the last ones, left before
    // right.
    EXPECT_EQ(fork.branchIdA, 10);
    EXPECT_EQ(fork.branchIdB, 13);
    const PlannedNode& join = *byId.at(16);
    EXPECT_EQ(join.linkKind, PathLinkKind::kJoin);
    EXPECT_EQ(join.branchIdA, 12);
    EXPECT_EQ(join.branchIdB, 15);
    for (int32_t id = 10; id <= 15; ++id)
        EXPECT_EQ(byId.at(id)->linkKind, PathLinkKind::kPlain) << id;
    // The lanes lie either side of the centre line, left first; the checkpoint is on both.
    const OvVector3 centre = CentreLineFrame(source, 0.25f).Translation();
    const OvMatrix& left = byId.at(11)->frame;
    const OvMatrix& right = byId.at(14)->frame;
    // Row 0 of a frame points right, so a negative product means left of the centre line.
    EXPECT_LT(OvDot(left.Translation() - centre, left.Row(0)), -3.0f);
    EXPECT_GT(OvDot(right.Translation() - centre, right.Row(0)), 3.0f);
    EXPECT_TRUE(byId.at(11)->checkpoint);
    EXPECT_TRUE(byId.at(14)->checkpoint);
    EXPECT_FALSE(byId.at(12)->checkpoint);

    // The tube widens in the fork, and its wall stands in the middle of it, two-sided.
    EXPECT_FLOAT_EQ(TubeRadiusAt(source, 0.1f), 10.0f);
    EXPECT_NEAR(TubeRadiusAt(source, 0.25f), 18.0f, 0.01f);
    OvMeshData plain, forked;
    std::string error;
    ASSERT_TRUE(BuildTubeMesh(Parsed(kRing), plain, error)) << error;
    ASSERT_TRUE(BuildTubeMesh(source, forked, error)) << error;
    EXPECT_GT(forked.FaceCount(), plain.FaceCount());
    // A wall panel is two triangles seen from two sides, which makes four faces.
    EXPECT_EQ((forked.FaceCount() - plain.FaceCount()) % 4, 0u);
    EXPECT_TRUE(MeshDataIsConsistent(forked));
}

TEST(TrackShapeTest, JumpLinksCrossTheGapInTheTube)
{
    // Nodes lie 0.025 apart. The first gap starts exactly on the node at 0.5 and ends before
    // 0.525, so it drops none; the second has 0.5 strictly inside and loses that one.
    const struct
    {
        const char* jump;
        size_t nodes;  // of the 40: the ones inside the gap are dropped
    } cases[] = {{"jump 0.5 0.519\n", 40}, {"jump 0.49 0.509\n", 39}};
    for (const auto& c : cases)
    {
        const MapSource source = Parsed(std::string(kRing) + c.jump);
        const std::vector<PlannedNode> nodes = PlanPathNodes(source);
        ASSERT_EQ(nodes.size(), c.nodes) << c.jump;
        int32_t starts = 0, ends = 0;
        for (size_t i = 0; i < nodes.size(); ++i)
        {
            // Ids stay consecutive after a node is dropped, so they are given after the gap is
            // cut.
            EXPECT_EQ(nodes[i].pathId, int32_t(i) + 1);
            if (nodes[i].linkKind == PathLinkKind::kJumpStart)
            {
                ++starts;
                // Stops the test before the next line could read past the end.
                ASSERT_LT(i + 1, nodes.size());
                EXPECT_EQ(nodes[i + 1].linkKind, PathLinkKind::kJumpEnd) << "the jump end follows its start";
            }
            ends += nodes[i].linkKind == PathLinkKind::kJumpEnd ? 1 : 0;
        }
        EXPECT_EQ(starts, 1) << c.jump;
        EXPECT_EQ(ends, 1) << c.jump;
        OvMeshData plain, gapped;
        std::string error;
        ASSERT_TRUE(BuildTubeMesh(Parsed(kRing), plain, error)) << error;
        ASSERT_TRUE(BuildTubeMesh(source, gapped, error)) << error;
        EXPECT_LT(gapped.FaceCount(), plain.FaceCount()) << "the gap has no wall";
    }
}

TEST(TrackShapeTest, RadiiBlendBetweenControlPoints)
{
    // Four points on a closed lap sit at t 0, 0.25, 0.5 and 0.75; the optional fourth number is
    // the radius there.
    const MapSource source = Parsed("point 200 0 0 20\npoint 0 0 200\npoint -200 0 0 5\npoint 0 0 -200\nnodes 8\nradius 10\n");
    EXPECT_FLOAT_EQ(TubeRadiusAt(source, 0.0f), 20.0f);
    EXPECT_FLOAT_EQ(TubeRadiusAt(source, 0.25f), 10.0f);  // no radius of its own: the source's
    EXPECT_FLOAT_EQ(TubeRadiusAt(source, 0.5f), 5.0f);
    EXPECT_NEAR(TubeRadiusAt(source, 0.125f), 15.0f, 0.01f);
    // Between the points just the midpoint and a steady fall are required, which leaves the shape
    // of the blend open.
    const float nearStart = TubeRadiusAt(source, 0.05f);
    EXPECT_LT(nearStart, 20.0f);
    EXPECT_GT(nearStart, TubeRadiusAt(source, 0.1f));
}

TEST(TrackShapeTest, BadShapesAreRefused)
{
    // Among these are a fork that ends before it starts, two forks that overlap, a jump inside a
    // fork and a pickup without its angle.
    const char* const cases[] = {"fork 0.01 0.2\n", "fork 0.5 0.4\n",  "jump 0.5 0.6\n",
                                 "fork 0.2 0.3\nfork 0.28 0.4\n",  "fork 0.2 0.3\njump 0.29 0.3\n",
                                 "pickup 0.5 9000 0\n",           "pickup 0.5 10010\n"};
    for (const char* text : cases)
    {
        MapSource source;
        std::string error;
        EXPECT_FALSE(ParseMapSource(std::string(kRing) + text, source, error)) << text;
    }
    MapSource source;
    std::string error;
    // Kept out of the table because the negative radius belongs to a point line, while the table's
    // texts are appended to the ring.
    EXPECT_FALSE(ParseMapSource("point 200 0 0 -3\npoint 0 0 200\npoint -200 0 0\nnodes 8\n", source, error));
}

TEST(TrackShapeTest, PickupsAreWrittenAsActorsOfTheirKindInsideTheTube)
{
    const MapSource source = Parsed(std::string(kRing) + "pickup 0.25 10026 0\npickup 0.5 10029 0.25\n");
    ScratchFile file;
    {
        // The inner scope ends the writer before the file is opened for reading.
        OvFileStream out;
        ASSERT_TRUE(out.OpenWrite(file.Path()));
        WriteTrackPickups(source, out);
        out.Close();
    }
    // Kinds the filter refuses are left out.
    ScratchFile none;
    {
        OvFileStream out;
        ASSERT_TRUE(out.OpenWrite(none.Path()));
        WriteTrackPickups(source, out, [](int32_t kind) { return kind != 10026; });
        out.Close();
    }
    OvFileStream in;
    ASSERT_TRUE(in.OpenRead(none.Path()));
    // A record begins with its kind, so finding 10029 first shows that the refused 10026 left
    // nothing behind, not even an empty record.
    EXPECT_EQ(in.ReadInt32(), 10029);
    in.Close();
    ASSERT_TRUE(in.OpenRead(file.Path()));
    // Records follow the order of the source's pickups. The stream is read in sequence, so kind,
    // actor and the two flag bytes must be taken in exactly this order or the next record is
    // misread.
    for (const TrackPickup& pickup : source.shape.pickups)
    {
        EXPECT_EQ(in.ReadInt32(), pickup.kind);
        OvActor actor;
        ASSERT_TRUE(actor.Deserialize(in));
        EXPECT_EQ(actor.kind, pickup.kind);
        EXPECT_EQ(in.ReadU8(), 1) << "active";
        EXPECT_EQ(in.ReadU8(), 0) << "not random";
        EXPECT_EQ(actor.GetLocalMatrix().Row(0), OvVector3(1.0f, 0.0f, 0.0f)) << "stored unturned";
        const OvMatrix frame = CentreLineFrame(source, pickup.t);
        const OvVector3 offset = actor.GetWorldPosition() - frame.Translation();
        // The tube's radius is 10 here, so half way is 5.
        EXPECT_NEAR(OvLength(offset), 5.0f, 0.01f) << "half way to the wall";
        // Angle 0 lies on the floor, a quarter turn on the right wall.
        if (pickup.angle == 0.0f)
            EXPECT_LT(OvDot(offset, frame.Row(1)), -4.9f);
        else
            EXPECT_GT(OvDot(offset, frame.Row(0)), 4.9f);
    }
}
