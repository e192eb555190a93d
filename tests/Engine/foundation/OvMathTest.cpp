/*
 * Checks the matrix, quaternion and plane functions against points worked out by hand, for row
 * vectors in a left-handed system. Results are mostly compared within a tolerance, because turns
 * by fractions of pi are not exact in floats. Where two functions describe the same rotation, the
 * tests compare matrices or rotated vectors and not quaternion components, since a quaternion and
 * its negation stand for the same turn.
 */
#include "Engine/foundation/OvMath.h"

#include <gtest/gtest.h>

namespace
{
void ExpectNear(const OvVector3& a, const OvVector3& b, float tolerance = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

void ExpectNear(const OvMatrix& a, const OvMatrix& b, float tolerance = 1e-5f)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a.m[r][c], b.m[r][c], tolerance) << r << "," << c;
}

TEST(OvMathTest, RowVectorsApplyTheLeftMatrixFirst)
{
    const OvMatrix rotate = OvMatrixRotationY(kOvPi / 2);
    const OvMatrix move = OvMatrixTranslation(10, 0, 0);
    // Left-handed: a quarter turn about y takes +x to -z.
    ExpectNear(OvTransformCoord({1, 0, 0}, rotate), {0, 0, -1});
    // Turning first gives (0, 0, -1), and the move then adds 10 to x.
    ExpectNear(OvTransformCoord({1, 0, 0}, rotate * move), {10, 0, -1});
    // Moving first gives (11, 0, 0), and the turn carries that whole length to -11 on z.
    ExpectNear(OvTransformCoord({1, 0, 0}, move * rotate), {0, 0, -11});
    // A normal is a direction, so the translation must not touch it.
    ExpectNear(OvTransformNormal({1, 0, 0}, move), {1, 0, 0});
}

TEST(OvMathTest, RotationsFollowTheLeftHandedConvention)
{
    struct Case { OvMatrix matrix; OvVector3 in, out; };
    // The axis (0, 2, 0) is not of unit length, yet must give the same turn as the rotation about
    // y.
    const Case cases[] = {
        {OvMatrixRotationX(kOvPi / 2), {0, 1, 0}, {0, 0, 1}},
        {OvMatrixRotationY(kOvPi / 2), {0, 0, 1}, {1, 0, 0}},
        {OvMatrixRotationZ(kOvPi / 2), {1, 0, 0}, {0, 1, 0}},
        {OvMatrixRotationAxis({0, 2, 0}, kOvPi / 2), {0, 0, 1}, {1, 0, 0}},
        {OvMatrixRotationYawPitchRoll(kOvPi / 2, 0, 0), {0, 0, 1}, {1, 0, 0}},
        {OvMatrixRotationYawPitchRoll(0, kOvPi / 2, 0), {0, 1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases)
        ExpectNear(OvTransformNormal(c.in, c.matrix), c.out);
}

TEST(OvMathTest, InverseUndoesAndSingularIsRefused)
{
    const OvMatrix m = OvMatrixScaling(2, 3, 4) * OvMatrixRotationYawPitchRoll(0.3f, -0.7f, 1.1f) *
                       OvMatrixTranslation(5, -6, 7);
    OvMatrix inverse;
    ASSERT_TRUE(OvMatrixInverse(inverse, m));
    ExpectNear(m * inverse, OvMatrix::Identity());
    // The scales give 2 * 3 * 4 = 24; rotation and translation each contribute a factor of 1.
    EXPECT_NEAR(OvMatrixDeterminant(m), 24.0f, 1e-3f);

    OvMatrix singular = OvMatrixScaling(1, 0, 1);
    EXPECT_FALSE(OvMatrixInverse(inverse, singular));
    // The variable still held the inverse from above, so this shows that a refused call writes the
    // identity.
    EXPECT_EQ(inverse, OvMatrix::Identity());
}

TEST(OvMathTest, ViewAndProjection)
{
    const OvMatrix view = OvMatrixLookAtLH({0, 0, -10}, {0, 0, 0}, {0, 1, 0});
    ExpectNear(OvTransformCoord({0, 0, 0}, view), {0, 0, 10});
    ExpectNear(OvTransformCoord({1, 0, -10}, view), {1, 0, 0});

    // A field of view of 90 degrees reaches as far sideways as it is deep, so (10, 10, 10) lands
    // on the corner (1, 1). Depth runs from 0 at the near plane to 1 at the far plane.
    const OvMatrix projection = OvMatrixPerspectiveFovLH(kOvPi / 2, 1.0f, 1.0f, 100.0f);
    EXPECT_NEAR(OvTransformCoord({0, 0, 1}, projection).z, 0.0f, 1e-6f);
    EXPECT_NEAR(OvTransformCoord({0, 0, 100}, projection).z, 1.0f, 1e-5f);
    ExpectNear(OvTransformCoord({10, 10, 10}, projection), {1, 1, OvTransformCoord({0, 0, 10}, projection).z});

    // Bottom is 768 and top is 0, so y grows downwards as on a screen: 0 maps to +1 and 768 to -1.
    const OvMatrix ortho = OvMatrixOrthoOffCenterLH(0, 1024, 768, 0, 0, 1);
    ExpectNear(OvTransformCoord({0, 0, 0}, ortho), {-1, 1, 0});
    ExpectNear(OvTransformCoord({1024, 768, 1}, ortho), {1, -1, 1});
}

TEST(OvMathTest, QuaternionsAgreeWithMatrices)
{
    const OvQuaternion q = OvQuaternionRotationYawPitchRoll(0.4f, 0.9f, -0.2f);
    const OvMatrix fromQuaternion = OvMatrixRotationQuaternion(q);
    ExpectNear(fromQuaternion, OvMatrixRotationYawPitchRoll(0.4f, 0.9f, -0.2f));
    const OvQuaternion back = OvQuaternionRotationMatrix(fromQuaternion);
    ExpectNear(OvQuaternionRotate(back, {1, 2, 3}), OvTransformNormal({1, 2, 3}, fromQuaternion));

    const OvQuaternion a = OvQuaternionRotationAxis({1, 0, 0}, 0.5f);
    const OvQuaternion b = OvQuaternionRotationAxis({0, 1, 0}, 0.8f);
    // The product applies a first and then b, the same order as the matrix product.
    ExpectNear(OvMatrixRotationQuaternion(OvQuaternionMultiply(a, b)),
               OvMatrixRotationQuaternion(a) * OvMatrixRotationQuaternion(b));
    ExpectNear(OvQuaternionRotate(OvQuaternionMultiply(a, OvQuaternionInverse(a)), {1, 2, 3}), {1, 2, 3});
}

TEST(OvMathTest, SlerpTakesTheShortWayAndHitsItsEnds)
{
    const OvQuaternion a = OvQuaternionRotationAxis({0, 1, 0}, 0.0f);
    const OvQuaternion b = OvQuaternionRotationAxis({0, 1, 0}, 1.0f);
    ExpectNear(OvQuaternionRotate(OvQuaternionSlerp(a, b, 0.5f), {0, 0, 1}),
               OvQuaternionRotate(OvQuaternionRotationAxis({0, 1, 0}, 0.5f), {0, 0, 1}));
    // The same rotation as b, but its dot product with a is negative. Without a change of sign the
    // blend would take the long way round.
    const OvQuaternion negated{-b.x, -b.y, -b.z, -b.w};
    ExpectNear(OvQuaternionRotate(OvQuaternionSlerp(a, negated, 0.5f), {0, 0, 1}),
               OvQuaternionRotate(OvQuaternionRotationAxis({0, 1, 0}, 0.5f), {0, 0, 1}));
    // Equal ends have no angle between them, where the usual weights would divide by a sine of
    // zero.
    ExpectNear(OvQuaternionRotate(OvQuaternionSlerp(a, a, 0.3f), {0, 0, 1}), {0, 0, 1});
}

TEST(OvMathTest, PlanesAndDegenerateInput)
{
    // The order of the points makes the normal point up, so a point at height 3 lies +2 from the
    // plane at height 1.
    const OvPlane floor = OvPlaneFromPoints({0, 1, 0}, {0, 1, 1}, {1, 1, 0});
    EXPECT_NEAR(OvPlaneDotCoord(floor, {5, 3, 5}), 2.0f, 1e-6f);
    OvVector3 hit;
    ASSERT_TRUE(OvPlaneIntersectLine(hit, floor, {2, 5, 2}, {2, -5, 2}));
    ExpectNear(hit, {2, 1, 2});
    // This line stays at height 5, parallel to the plane, so there is no point to return.
    EXPECT_FALSE(OvPlaneIntersectLine(hit, floor, {0, 5, 0}, {1, 5, 0}));

    // A length of zero cannot be divided by; the result must be the default value, not NaN.
    EXPECT_EQ(OvNormalize(OvVector3{}), OvVector3{});
    EXPECT_EQ(OvQuaternionNormalize({0, 0, 0, 0}), OvQuaternion{});
}
}  // namespace
