// The portal's record at every version, its shape and copy, and the world's portal culling.

#include "Engine/foundation/OvDebug.h"
#include "Engine/world/BoundingVolumes.h"
#include "Engine/world/OvPortal.h"
#include "Engine/world/OvWorld.h"
#include "tests/Engine/world/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The fields every version holds, after the version integer.
RecordBytes CommonFields(int32_t version)
{
    // Link 3, flag 0 and width 20 differ from a new portal's -1, 1 and 10, so a reader that skips
    // one of them is caught. The order of the calls is the record's layout.
    return RecordBytes().I32(version).I32(3).I32(4).Str("alpha").Str("beta").U8(0).F32(20.0f).F32(30.0f);
}

// Puts a marker integer straight after the record and reads it once the portal is done. A reader
// that takes a byte too few or too many leaves the stream off by that much, the marker no longer
// matches and `readExactly` becomes false. If the file cannot be opened, `readExactly` stays as it
// was, so callers set it first.
bool ReadRecord(OvPortal& portal, const RecordBytes& bytes, bool& readExactly)
{
    RecordBytes withTail = bytes;
    withTail.I32(0x7A7A7A7A);
    ScratchFile file;
    OvFileStream stream;
    if (!file.OpenWith(stream, withTail))
        return false;
    const bool ok = portal.ReadPortalRecord(stream);
    readExactly = stream.ReadInt32() == 0x7A7A7A7A;
    return ok;
}

// A portal at `position` facing along +z (or -z), added to the world.
OvPortal* AddPortal(OvWorld& world, const OvVector3& position, bool facingBack = false, bool bounded = false,
                    float extent = 500.0f)
{
    auto* portal = new OvPortal;
    portal->enabled = 1;
    portal->bounded = bounded ? 1 : 0;
    portal->frontExtent = portal->backExtent = extent;
    if (facingBack)
    {
        // A half turn about y negates x and z together, which turns the facing from +z to -z and
        // keeps the determinant at +1; negating z alone would mirror the portal.
        OvMatrix rotation;
        rotation.SetRow(0, {-1, 0, 0});
        rotation.SetRow(1, {0, 1, 0});
        rotation.SetRow(2, {0, 0, -1});
        portal->SetRotation(rotation);
    }
    portal->SetPosition(position);
    world.AddActor(portal);
    return portal;
}

}  // namespace

TEST(OvPortalTest, EveryVersionReadsItsFieldsAndExactlyItsBytes)
{
    struct Case
    {
        int32_t version;
        RecordBytes bytes;
        uint8_t enabled, bounded;
        float front, back;
    };
    // Version 1 ends after the common fields, 2 adds the enabled byte, 3 the bounded byte and an
    // extent, 4 a separate back extent. What an older record lacks must come out as disabled,
    // unbounded and 500 units on both sides.
    const std::vector<Case> cases = {
        {1, CommonFields(1), 0, 0, 500.0f, 500.0f},
        {2, CommonFields(2).U8(1), 1, 0, 500.0f, 500.0f},
        // Version 3 stores one extent for both sides.
        {3, CommonFields(3).U8(1).U8(1).F32(42.0f), 1, 1, 42.0f, 42.0f},
        {4, CommonFields(4).U8(1).U8(1).F32(42.0f).F32(7.0f), 1, 1, 42.0f, 7.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "version " << c.version);
        OvPortal portal;
        bool exact = false;
        ASSERT_TRUE(ReadRecord(portal, c.bytes, exact));
        EXPECT_TRUE(exact) << "the record's bytes were not read exactly";
        EXPECT_EQ(portal.linkA, 3);
        EXPECT_EQ(portal.linkB, 4);
        EXPECT_EQ(portal.labelA, "alpha");
        EXPECT_EQ(portal.labelB, "beta");
        EXPECT_EQ(portal.portalFlag, 0);
        EXPECT_FLOAT_EQ(portal.width, 20.0f);
        EXPECT_FLOAT_EQ(portal.height, 30.0f);
        EXPECT_EQ(portal.enabled, c.enabled);
        EXPECT_EQ(portal.bounded, c.bounded);
        EXPECT_FLOAT_EQ(portal.frontExtent, c.front);
        EXPECT_FLOAT_EQ(portal.backExtent, c.back);
    }
}

TEST(OvPortalTest, UnknownVersionReadsNothingAndShortRecordFails)
{
    // These lie on both sides of the known range 1 to 4. The read still counts as a success but
    // takes only the version's four bytes: the marker comes next, and the portal keeps its
    // starting width and link.
    for (int32_t version : {0, 5, -3})
    {
        OvPortal portal;
        bool exact = false;
        OvDebugTraceCapture capture;
        ASSERT_TRUE(ReadRecord(portal, RecordBytes().I32(version), exact)) << version;
        EXPECT_TRUE(exact) << version;
        EXPECT_FLOAT_EQ(portal.width, 10.0f);
        EXPECT_EQ(portal.linkA, -1);
    }
    const RecordBytes full = CommonFields(4).U8(1).U8(1).F32(42.0f).F32(7.0f);
    // Nothing at all, then the version and half of the first link (4 + 2 bytes), then all but the
    // last byte of the back extent: a short record must be noticed at the start, in the middle and
    // in the very last field.
    for (size_t cut : {size_t{0}, size_t{6}, full.bytes.size() - 1})
    {
        RecordBytes shortened;
        shortened.bytes.assign(full.bytes.begin(), full.bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        ScratchFile file;
        OvFileStream stream;
        ASSERT_TRUE(file.OpenWith(stream, shortened));
        OvPortal portal;
        OvDebugTraceCapture capture;
        EXPECT_FALSE(portal.ReadPortalRecord(stream)) << "cut at " << cut;
    }
}

TEST(OvPortalTest, WrittenPortalReadsBackWithItsActorRecord)
{
    OvPortal portal;
    portal.labelA = "in", portal.labelB = "out";
    portal.linkA = 8, portal.linkB = 9;
    portal.portalFlag = 0, portal.enabled = 1, portal.bounded = 1;
    portal.width = 12.0f, portal.height = 14.0f, portal.frontExtent = 300.0f, portal.backExtent = 200.0f;
    portal.SetPosition(1.0f, 2.0f, 3.0f);
    ScratchFile file;
    {
        OvFileStream out;
        ASSERT_TRUE(out.OpenWrite(file.Path()));
        portal.Serialize(out);
        // The marker follows the whole actor record, so reading it back shows that Deserialize
        // stops exactly where Serialize did.
        out.WriteInt32(0x7A7A7A7A);
        out.Close();
    }
    OvFileStream in;
    ASSERT_TRUE(in.OpenRead(file.Path()));
    OvPortal read;
    ASSERT_TRUE(read.Deserialize(in));
    EXPECT_EQ(in.ReadInt32(), 0x7A7A7A7A);
    EXPECT_EQ(read.kind, ActorKind::kPortal);
    EXPECT_EQ(read.labelA, "in");
    EXPECT_EQ(read.labelB, "out");
    EXPECT_EQ(read.linkA, 8);
    EXPECT_EQ(read.linkB, 9);
    EXPECT_EQ(read.portalFlag, 0);
    EXPECT_EQ(read.enabled, 1);
    EXPECT_EQ(read.bounded, 1);
    EXPECT_FLOAT_EQ(read.width, 12.0f);
    EXPECT_FLOAT_EQ(read.height, 14.0f);
    EXPECT_FLOAT_EQ(read.frontExtent, 300.0f);
    EXPECT_FLOAT_EQ(read.backExtent, 200.0f);
    EXPECT_FLOAT_EQ(read.GetWorldPosition().z, 3.0f);
}

TEST(OvPortalTest, ShapeAndCopy)
{
    OvPortal portal;
    portal.width = 8.0f, portal.height = 2.0f;
    portal.SetPosition(10.0f, 0.0f, 0.0f);
    // Works the corners out from the size and position set above. A width of 8 and a height of 2
    // around x = 10 give x from 10 - 4 = 6 to 10 + 4 = 14 and y from -1 to 1.
    portal.UpdateShape();
    EXPECT_FLOAT_EQ(portal.corners[0].x, 6.0f);
    EXPECT_FLOAT_EQ(portal.corners[0].y, -1.0f);
    EXPECT_FLOAT_EQ(portal.corners[1].y, 1.0f);
    EXPECT_FLOAT_EQ(portal.corners[2].x, 14.0f);
    EXPECT_FLOAT_EQ(portal.corners[3].y, -1.0f);
    EXPECT_FLOAT_EQ(portal.boundingRadius, std::sqrt(8.0f));

    portal.labelA = "a", portal.linkB = 5, portal.enabled = 1, portal.bounded = 1, portal.backExtent = 9.0f;
    // Zero in the source, so the copy's 1 can only be the value it started with.
    portal.portalFlag = 0;
    OvPortal copy;
    portal.CopyTo(copy);
    EXPECT_EQ(copy.labelA, "a");
    EXPECT_EQ(copy.linkB, 5);
    EXPECT_EQ(copy.enabled, 1);
    EXPECT_EQ(copy.bounded, 1);
    EXPECT_FLOAT_EQ(copy.width, 8.0f);
    EXPECT_FLOAT_EQ(copy.backExtent, 9.0f);
    EXPECT_EQ(copy.portalFlag, 1) << "the portal flag is not copied";
}

TEST(OvPortalTest, WorldMakesPortalsForTheirKind)
{
    OvWorld world;
    OvActor* actor = world.CreateActor(ActorKind::kPortal);
    ASSERT_NE(dynamic_cast<OvPortal*>(actor), nullptr);
    delete actor;
}

TEST(OvPortalTest, BoundedPortalHidesOnlyBeyondItsExtent)
{
    OvWorld world;
    AddPortal(world, {0, 0, 0}, false, true, 500.0f);
    const OvVector3 camera{0, 0, -50};  // back side
    world.SetupPortals(camera);
    struct Case
    {
        float z;
        bool visible;
    };
    // The sphere's radius counts: at 505 it reaches back to 495, within the 500-unit extent, and
    // stays visible; at 515 it starts at 505 and is hidden. At -100 it is on the camera's own side
    // of the portal.
    for (const Case& c : {Case{505.0f, true}, Case{515.0f, false}, Case{-100.0f, true}})
        EXPECT_EQ(world.IsVisibleThroughPortals({{0, 0, c.z}, 10.0f}, camera), c.visible) << c.z;
}

TEST(OvPortalTest, FacingPortalsWithTheCameraBetweenOrOutside)
{
    OvWorld world;
    OvPortal* near = AddPortal(world, {0, 0, 0});
    OvPortal* far = AddPortal(world, {0, 0, 100}, true);
    struct Case
    {
        OvVector3 camera;
        uint8_t nearActive, farActive;
        bool beyondFarVisible;
    };
    const Case cases[] = {
        {{0, 0, 50}, 1, 1, false},    // between: both active; beyond the far one is hidden
        {{0, 0, -50}, 1, 0, false},   // outside: the near one hides the far one
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "camera z " << c.camera.z);
        // SetupPortals settles which portals are active for one camera position, so it must run
        // again before the queries whenever the camera moves or a portal's `enabled` changes.
        world.SetupPortals(c.camera);
        EXPECT_EQ(near->active, c.nearActive);
        EXPECT_EQ(far->active, c.farActive);
        EXPECT_EQ(world.IsVisibleThroughPortals({{0, 0, 200}, 1.0f}, c.camera), c.beyondFarVisible);
    }
    // In front of the camera, between the portals, visible only from between them.
    world.SetupPortals({0, 0, 50});
    EXPECT_TRUE(world.IsVisibleThroughPortals({{0, 0, 60}, 1.0f}, {0, 0, 50}));
    world.SetupPortals({0, 0, -50});
    EXPECT_FALSE(world.IsVisibleThroughPortals({{0, 0, 60}, 1.0f}, {0, 0, -50}));

    // A disabled portal takes no part.
    near->enabled = 0;
    // With the near portal out, nothing stands in front of the far one, so the same camera at -50
    // now finds it active.
    world.SetupPortals({0, 0, -50});
    EXPECT_EQ(near->active, 0);
    EXPECT_EQ(far->active, 1);
}

TEST(OvPortalTest, CullingOffShowsEverything)
{
    OvWorld world;
    AddPortal(world, {0, 0, 0});
    world.SetupPortals({0, 0, -10});
    EXPECT_FALSE(world.IsVisibleThroughPortals({{0, 0, 50}, 1.0f}, {0, 0, -10}));
    world.portalCulling = 0;
    // No new SetupPortals is needed: the query itself heeds the switch, although the portals were
    // last set up with culling on.
    EXPECT_TRUE(world.IsVisibleThroughPortals({{0, 0, 50}, 1.0f}, {0, 0, -10}));
}
