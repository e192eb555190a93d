/*
 * Compares two vectors component by component, each within the same absolute tolerance.
 */
#pragma once

#include "Engine/foundation/OvMath.h"

#include <gtest/gtest.h>

inline void ExpectNear(const OvVector3& a, const OvVector3& b, float tolerance = 1e-3f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}
