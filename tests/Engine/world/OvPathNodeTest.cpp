// The path node's record at every version, its copy and its description.

#include "Engine/world/OvPathNode.h"
#include "tests/Engine/world/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Rows are filled by position, so the order of these fields is part of the table's format: id,
// four values, four flags, link kind, two branch ids, highest id. Inserting a field in the middle
// would shift the later numbers of every row.
struct NodeRecordCase
{
    // Only labels the trace; the version that gets parsed is the first integer inside bytes.
    int32_t version;
    RecordBytes bytes;  // the node record after its version integer
    int32_t pathId;
    float value1, value2, value3, value4;
    uint8_t flag1, flag2, flag3, flag4;
    int32_t linkKind, branchA, branchB;
    int32_t highestAfter;  // the highest path id after reading, from 0
};

// Reads the node record of `bytes` (its version already at the front) and checks that all of it
// and nothing more was read.
void ReadRecord(OvPathNode& node, const RecordBytes& bytes, bool expectOk = true)
{
    // The tail sits directly behind the record. If the reader takes one byte too few or too many,
    // the next integer mixes in a record byte or runs past the end, and the comparison below
    // fails.
    RecordBytes withTail = bytes;
    withTail.I32(0x7A7A7A7A);
    ScratchFile file;
    OvFileStream stream;
    // An ASSERT here leaves only this helper; the calling test goes on with a node that may be
    // partly filled.
    ASSERT_TRUE(file.OpenWith(stream, withTail));
    ASSERT_EQ(node.ReadNodeRecord(stream), expectOk);
    // After a failed read the stream position is unspecified for the test, so the tail is checked
    // only on success.
    if (expectOk)
        EXPECT_EQ(stream.ReadInt32(), 0x7A7A7A7A) << "the record's bytes were not read exactly";
}

}  // namespace

// The rows also pin the order of the trailing flag bytes, which is flag 3, flag 2, flag 4. Version
// 8 holds just the first and sets flag 3, version 10 adds flag 2, version 12 adds flag 4. In the
// version 13 row the bytes 1, 0, 1 give flag 2 = 0 and flags 3 and 4 = 1. Fields that a version
// lacks are expected to be zero.
TEST(OvPathNodeTest, EveryVersionReadsItsFieldsAndExactlyItsBytes)
{
    // Values 0.25.. mark fields a version holds; dropped floats are 99.
    const std::vector<NodeRecordCase> cases = {
        {1, RecordBytes().I32(1).I32(7), 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7},
        {2, RecordBytes().I32(2).I32(7).Floats(4, 99), 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7},
        {3, RecordBytes().I32(3).I32(7).Floats(4, 99).F32(0.25f), 7, 0.25f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7},
        {4, RecordBytes().I32(4).I32(7).Floats(4, 99).F32(0.25f).F32(0.5f).F32(0.75f), 7, 0.25f, 0.5f, 0.75f, 0, 0,
         0, 0, 0, 0, 0, 0, 7},
        // Versions 5 to 10 store node flag 1 as an integer that counts only when it is 2.
        {5, RecordBytes().I32(5).I32(7).Floats(4, 99).F32(0.25f).F32(0.5f).F32(0.75f).I32(2), 7, 0.25f, 0.5f, 0.75f,
         0, 1, 0, 0, 0, 0, 0, 0, 7},
        {6, RecordBytes().I32(6).I32(7).Floats(4, 99).F32(0.25f).F32(0.5f).F32(0.75f).I32(1).I32(3), 7, 0.25f, 0.5f,
         0.75f, 0, 0, 0, 0, 0, 3, 0, 0, 7},
        {7,
         RecordBytes().I32(7).I32(7).Floats(4, 99).F32(0.25f).F32(0.5f).F32(0.75f).I32(2).I32(1).I32(20).I32(30).F32(
             1.5f),
         7, 0.25f, 0.5f, 0.75f, 1.5f, 1, 0, 0, 0, 1, 20, 30, 7},
        {8,
         RecordBytes().I32(8).I32(7).Floats(4, 99).F32(0.25f).F32(0.5f).F32(0.75f).I32(2).I32(1).I32(20).I32(30).F32(
             1.5f).U8(1),
         7, 0.25f, 0.5f, 0.75f, 1.5f, 1, 0, 1, 0, 1, 20, 30, 7},
        {9,
         RecordBytes().I32(9).I32(7).Floats(5, 99).F32(0.25f).F32(0.5f).F32(0.75f).I32(2).I32(1).I32(20).I32(30).F32(
             1.5f).U8(1),
         7, 0.25f, 0.5f, 0.75f, 1.5f, 1, 0, 1, 0, 1, 20, 30, 7},
        {10,
         RecordBytes().I32(10).I32(7).Floats(5, 99).F32(0.25f).F32(0.5f).F32(0.75f).I32(3).I32(1).I32(20).I32(30).F32(
             1.5f).U8(1).U8(1),
         7, 0.25f, 0.5f, 0.75f, 1.5f, 0, 1, 1, 0, 1, 20, 30, 7},
        {11,
         RecordBytes().I32(11).I32(7).Floats(5, 99).F32(0.25f).F32(0.5f).F32(0.75f).U8(1).I32(1).I32(20).I32(30).F32(
             1.5f).U8(1).U8(1),
         7, 0.25f, 0.5f, 0.75f, 1.5f, 1, 1, 1, 0, 1, 20, 30, 7},
        {12,
         RecordBytes().I32(12).I32(7).Floats(5, 99).F32(0.25f).F32(0.5f).F32(0.75f).U8(1).I32(2).I32(20).I32(30).F32(
             1.5f).U8(1).U8(1).U8(1),
         7, 0.25f, 0.5f, 0.75f, 1.5f, 1, 1, 1, 1, 2, 20, 30, 7},
        {13,
         RecordBytes().I32(13).I32(7).F32(0.25f).F32(0.5f).F32(0.75f).U8(1).I32(4).I32(20).I32(30).F32(1.5f).U8(1).U8(
             0).U8(1),
         7, 0.25f, 0.5f, 0.75f, 1.5f, 1, 0, 1, 1, 4, 20, 30, 7},
        // Without a version: 0 reads the id from the next integer, a negative integer is the id;
        // both raise the highest id by 10.
        {0, RecordBytes().I32(0).I32(7), 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10},
        {-5, RecordBytes().I32(-5), -5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10},
    };
    for (const NodeRecordCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "version " << c.version);
        // The highest id is static and carries over between passes. Without the reset, the version
        // 0 row would start from the 7 left by version 13 and end at 17 instead of 10.
        OvPathNode::s_HighestPathId = 0;
        OvPathNode node;
        ReadRecord(node, c.bytes);
        EXPECT_EQ(node.pathId, c.pathId);
        EXPECT_FLOAT_EQ(node.nodeValue1, c.value1);
        EXPECT_FLOAT_EQ(node.nodeValue2, c.value2);
        EXPECT_FLOAT_EQ(node.nodeValue3, c.value3);
        EXPECT_FLOAT_EQ(node.nodeValue4, c.value4);
        EXPECT_EQ(node.nodeFlag1, c.flag1);
        EXPECT_EQ(node.nodeFlag2, c.flag2);
        EXPECT_EQ(node.nodeFlag3, c.flag3);
        EXPECT_EQ(node.nodeFlag4, c.flag4);
        EXPECT_EQ(node.linkKind, c.linkKind);
        EXPECT_EQ(node.branchIdA, c.branchA);
        EXPECT_EQ(node.branchIdB, c.branchB);
        // With a version the record's own id counts, so 0 becomes 7. In the version 0 row the id
        // is also 7, yet the result is 10, the old highest plus 10.
        EXPECT_EQ(OvPathNode::s_HighestPathId, c.highestAfter);
    }
}

TEST(OvPathNodeTest, HighestIdOnlyGrowsAndCopiesTakeTenMore)
{
    OvPathNode::s_HighestPathId = 0;
    OvPathNode high, low;
    ReadRecord(high, RecordBytes().I32(1).I32(40));
    ReadRecord(low, RecordBytes().I32(1).I32(12));
    // Reading 12 after 40 must not lower the value.
    EXPECT_EQ(OvPathNode::s_HighestPathId, 40);

    high.nodeValue1 = 9.0f;  // not copied
    high.nodeValue2 = 2.0f, high.nodeValue3 = 3.0f, high.nodeValue4 = 4.0f;
    high.nodeFlag1 = 1, high.nodeFlag2 = 1, high.nodeFlag3 = 1, high.nodeFlag4 = 1;
    high.linkKind = PathLinkKind::kFork, high.branchIdA = 41, high.branchIdB = 45;
    // Both are results of building the network, so the copy is expected to start without them.
    high.lapFraction = 0.5f, high.inNetwork = 1;
    OvPathNode copy;
    high.CopyTo(copy);
    // 40 + 10 = 50. The highest id moves along with it, so a further copy would count on from 50.
    EXPECT_EQ(copy.pathId, 50);
    EXPECT_EQ(OvPathNode::s_HighestPathId, 50);
    EXPECT_FLOAT_EQ(copy.nodeValue1, 0.0f);
    EXPECT_FLOAT_EQ(copy.nodeValue2, 2.0f);
    EXPECT_FLOAT_EQ(copy.nodeValue3, 3.0f);
    EXPECT_FLOAT_EQ(copy.nodeValue4, 4.0f);
    EXPECT_EQ(copy.nodeFlag1, 1);
    EXPECT_EQ(copy.nodeFlag2, 1);
    EXPECT_EQ(copy.nodeFlag3, 0);
    EXPECT_EQ(copy.nodeFlag4, 0);
    EXPECT_EQ(copy.linkKind, PathLinkKind::kFork);
    // Branch ids are taken over unchanged: the copied fork still names nodes 41 and 45, not
    // renumbered ones.
    EXPECT_EQ(copy.branchIdA, 41);
    EXPECT_EQ(copy.branchIdB, 45);
    EXPECT_EQ(copy.inNetwork, 0);
    EXPECT_FLOAT_EQ(copy.lapFraction, 0.0f);
}

// An id at the top of the range, then a record without a version and a copy: the highest id
// stays at the top instead of overflowing into negative ids.
TEST(OvPathNodeTest, HighestIdStopsAtTheTopOfTheRange)
{
    constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
    OvPathNode::s_HighestPathId = 0;
    OvPathNode top, unversioned, copy;
    // Leaves room for one more id, so a plain addition of 10 would overflow.
    ReadRecord(top, RecordBytes().I32(1).I32(kTop - 1));
    ReadRecord(unversioned, RecordBytes().I32(0).I32(7));
    EXPECT_EQ(OvPathNode::s_HighestPathId, kTop);
    top.CopyTo(copy);
    // At the limit the copy gets the top id itself, so ids are no longer guaranteed to be distinct
    // there.
    EXPECT_EQ(copy.pathId, kTop);
    // The static outlives this test; left at the top, it would affect later tests in the same
    // process that rely on its value.
    OvPathNode::s_HighestPathId = 0;
}

// Goes through Serialize and Deserialize, so the actor's name and position travel with the node
// fields, unlike the tests that call ReadNodeRecord alone.
TEST(OvPathNodeTest, WrittenNodeReadsBackWithItsActorRecord)
{
    OvPathNode node;
    node.pathId = 17;
    node.nodeValue1 = 1.0f, node.nodeValue2 = 2.0f, node.nodeValue3 = 3.0f, node.nodeValue4 = 4.0f;
    // Flag 2 stays 0 while the others are 1, so writing and reading it in different places would
    // show up below.
    node.nodeFlag1 = 1, node.nodeFlag3 = 1, node.nodeFlag4 = 1;
    node.linkKind = PathLinkKind::kJoin, node.branchIdA = 21, node.branchIdB = 25;
    node.SetPosition(5.0f, 6.0f, 7.0f);
    node.name = "corner";
    ScratchFile file;
    {
        OvFileStream out;
        ASSERT_TRUE(out.OpenWrite(file.Path()));
        node.Serialize(out);
        out.WriteInt32(0x7A7A7A7A);
        // The writer must be closed before the same path is opened for reading, so that everything
        // written is in the file.
        out.Close();
    }
    OvFileStream in;
    ASSERT_TRUE(in.OpenRead(file.Path()));
    OvPathNode read;
    ASSERT_TRUE(read.Deserialize(in));
    EXPECT_EQ(in.ReadInt32(), 0x7A7A7A7A);
    EXPECT_EQ(read.kind, ActorKind::kPathNode);
    EXPECT_EQ(read.pathId, 17);
    EXPECT_FLOAT_EQ(read.nodeValue1, 1.0f);
    EXPECT_FLOAT_EQ(read.nodeValue2, 2.0f);
    EXPECT_FLOAT_EQ(read.nodeValue3, 3.0f);
    EXPECT_FLOAT_EQ(read.nodeValue4, 4.0f);
    EXPECT_EQ(read.nodeFlag1, 1);
    EXPECT_EQ(read.nodeFlag2, 0);
    EXPECT_EQ(read.nodeFlag3, 1);
    EXPECT_EQ(read.nodeFlag4, 1);
    EXPECT_EQ(read.linkKind, PathLinkKind::kJoin);
    EXPECT_EQ(read.branchIdA, 21);
    EXPECT_EQ(read.branchIdB, 25);
    EXPECT_EQ(read.name, "corner");
    EXPECT_FLOAT_EQ(read.GetWorldPosition().z, 7.0f);
}

TEST(OvPathNodeTest, RecordCutShortFails)
{
    const RecordBytes full =
        RecordBytes().I32(13).I32(7).F32(0.25f).F32(0.5f).F32(0.75f).U8(1).I32(4).I32(20).I32(30).F32(1.5f).U8(1).U8(
            0).U8(1);
    // The full record is 40 bytes. The cuts leave nothing, half of the version, half of the path
    // id (4 + 2 bytes), and everything but the last flag byte.
    for (size_t cut : {size_t{0}, size_t{2}, size_t{6}, full.bytes.size() - 1})
    {
        SCOPED_TRACE(testing::Message() << "cut at " << cut);
        RecordBytes shortened;
        shortened.bytes.assign(full.bytes.begin(), full.bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        ScratchFile file;
        OvFileStream stream;
        // ReadRecord is not used here because its tail would supply the missing bytes: at the last
        // cut, a tail byte would pass for the final flag.
        ASSERT_TRUE(file.OpenWith(stream, shortened));
        OvPathNode node;
        EXPECT_FALSE(node.ReadNodeRecord(stream));
    }
}

TEST(OvPathNodeTest, DescriptionAndOriginRule)
{
    OvPathNode a, b;
    a.pathId = 3;
    // The prefix comes from inNetwork being 0, the question mark from next being null.
    EXPECT_EQ(a.GetDescription(), "INVALID 3 -> ?");
    a.inNetwork = 1;
    b.pathId = 4;
    a.next = &b;
    EXPECT_EQ(a.GetDescription(), "3 -> 4");

    struct OriginCase
    {
        OvVector3 position;
        int32_t linkKind;
        bool discarded;
    };
    // The first two rows bracket the tolerance: an offset of 0.0005 still counts as the origin,
    // 0.002 does not. The third shows that a fork is kept even at exactly zero.
    const OriginCase cases[] = {
        {{0.0005f, 0.0f, -0.0002f}, PathLinkKind::kPlain, true},
        {{0.002f, 0.0f, 0.0f}, PathLinkKind::kPlain, false},
        {{0.0f, 0.0f, 0.0f}, PathLinkKind::kFork, false},
    };
    for (const OriginCase& c : cases)
    {
        OvPathNode node;
        node.linkKind = c.linkKind;
        node.SetPosition(c.position);
        EXPECT_EQ(OvPathNode::IsPlainNodeAtOrigin(node), c.discarded) << c.position.x;
    }
    // The rule accepts any actor, so it has to establish that it has a path node before looking at
    // linkKind, which a plain actor does not have.
    OvActor plain;
    EXPECT_FALSE(OvPathNode::IsPlainNodeAtOrigin(plain));
}
