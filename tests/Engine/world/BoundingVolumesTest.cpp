/*
 * Pins down the edge cases of the box and sphere tests: touching counts as overlap, containment
 * includes the faces, and the sphere's line test ignores where the segment ends. The conversions
 * between the two shapes are checked with numbers that can be worked out by hand.
 */
#include "Engine/world/BoundingVolumes.h"

#include <gtest/gtest.h>

namespace {

// Takes the low corner first, then the high one, as all boxes in these tests are given.
BoundingBox Box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    BoundingBox box;
    box.Set({x0, y0, z0}, {x1, y1, z1});
    return box;
}

TEST(BoundingBoxTest, IntersectsCountsTouchingFacesAndEdgesAsOverlap)
{
    const BoundingBox unit = Box(0, 0, 0, 1, 1, 1);
    struct Case
    {
        const char* what;
        BoundingBox other;
        bool expected;
    };
    // Each "apart" case is separated on a single axis and overlaps on the other two, so leaving
    // out the check of one axis makes a case fail.
    const Case cases[] = {
        {"same box", unit, true},
        {"inside", Box(0.25f, 0.25f, 0.25f, 0.5f, 0.5f, 0.5f), true},
        {"around", Box(-1, -1, -1, 2, 2, 2), true},
        {"touching face x", Box(1, 0, 0, 2, 1, 1), true},
        {"touching face -z", Box(0, 0, -1, 1, 1, 0), true},
        {"touching corner only", Box(1, 1, 1, 2, 2, 2), true},
        {"apart on x alone", Box(1.001f, 0, 0, 2, 1, 1), false},
        {"apart on y alone", Box(0, -2, 0, 1, -0.001f, 1), false},
        {"overlap on x and y, apart on z", Box(0, 0, 1.5f, 1, 1, 2), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(unit.Intersects(c.other), c.expected) << c.what;
        // Overlap has to give the same answer with the two boxes swapped.
        EXPECT_EQ(c.other.Intersects(unit), c.expected) << c.what << " (reversed)";
    }
}

TEST(BoundingBoxTest, ContainmentIsInclusiveOnEveryFace)
{
    const BoundingBox unit = Box(0, 0, 0, 1, 1, 1);
    EXPECT_TRUE(unit.ContainsPoint({0, 0, 0}));
    EXPECT_TRUE(unit.ContainsPoint({1, 1, 1}));
    EXPECT_TRUE(unit.ContainsPoint({1, 0.5f, 0}));
    EXPECT_FALSE(unit.ContainsPoint({1.0001f, 0.5f, 0.5f}));
    EXPECT_FALSE(unit.ContainsPoint({0.5f, -0.0001f, 0.5f}));
    EXPECT_TRUE(unit.Contains(unit));
    EXPECT_TRUE(unit.Contains(Box(0, 0.5f, 0, 1, 1, 0.5f)));
    // Sticks out on x alone; on y and z it ends exactly on the face.
    EXPECT_FALSE(unit.Contains(Box(0.5f, 0.5f, 0.5f, 1.5f, 1, 1)));
    EXPECT_FALSE(Box(0.25f, 0.25f, 0.25f, 0.5f, 0.5f, 0.5f).Contains(unit));
}

TEST(BoundingBoxTest, BuiltFromCentreAndFromSphere)
{
    BoundingBox box;
    // The second argument is half the side: -1024 - 32768 = -33792 and -1024 + 32768 = 31744.
    box.FromCentre({-1024, -1024, -1024}, 32768);
    EXPECT_EQ(box, Box(-33792, -33792, -33792, 31744, 31744, 31744));

    BoundingSphere sphere;
    sphere.Set({1, 2, 3}, 0.5f);
    box.FromSphere(sphere);
    EXPECT_EQ(box, Box(0.5f, 1.5f, 2.5f, 1.5f, 2.5f, 3.5f));
}

TEST(BoundingSphereTest, FromBoxTakesTheCentreAndHalfTheDiagonal)
{
    BoundingSphere sphere;
    // The diagonal (2, 4, 4) has length sqrt(4 + 16 + 16) = 6, so the radius is 3.
    sphere.FromBox(Box(0, 0, 0, 2, 4, 4));
    EXPECT_EQ(sphere.centre, OvVector3(1, 2, 2));
    EXPECT_FLOAT_EQ(sphere.radius, 3.0f);
}

TEST(BoundingSphereTest, IntersectsLineTestsTheInfiniteLineNotTheSegment)
{
    BoundingSphere sphere;
    sphere.Set({0, 0, 10}, 1.0f);
    // The segment stops well short of the sphere, but the line through it passes its centre.
    EXPECT_TRUE(sphere.IntersectsLine({0, 0, 0}, {0, 0, 1}));
    // Pointing away from the sphere is the same line.
    EXPECT_TRUE(sphere.IntersectsLine({0, 0, 0}, {0, 0, -1}));
    // Grazing at exactly the radius counts; just beyond it does not.
    EXPECT_TRUE(sphere.IntersectsLine({1, 0, 0}, {1, 0, 5}));
    EXPECT_FALSE(sphere.IntersectsLine({1.01f, 0, 0}, {1.01f, 0, 5}));
    // This line runs along x and passes the centre at a distance of 10, far more than the radius
    // of 1.
    EXPECT_FALSE(sphere.IntersectsLine({0, 0, 0}, {1, 0, 0}));
}

}  // namespace
