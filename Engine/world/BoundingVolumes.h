#pragma once

// The plain volumes of the scene tree, the render passes and the craft. Containment is inclusive
// on every face and touching boxes overlap, so a point on a shared face belongs to both boxes.

#include "Engine/foundation/OvMath.h"

struct BoundingSphere;

struct BoundingBox
{
    OvVector3 minimum;
    OvVector3 maximum;

    void Set(const OvVector3& newMinimum, const OvVector3& newMaximum);
    // The cube of `halfSize` around `centre`.
    void FromCentre(const OvVector3& centre, float halfSize);
    void FromSphere(const BoundingSphere& sphere);

    bool Intersects(const BoundingBox& other) const;
    bool Contains(const BoundingBox& other) const;
    bool ContainsPoint(const OvVector3& point) const;
    OvVector3 Centre() const { return (minimum + maximum) * 0.5f; }

    bool operator==(const BoundingBox& other) const = default;
};

struct BoundingSphere
{
    OvVector3 centre;
    float radius = 0.0f;

    void Set(const OvVector3& newCentre, float newRadius);
    // Centre of the box, radius half its diagonal.
    void FromBox(const BoundingBox& box);
    // Whether the infinite line through a and b passes within the radius (not only the segment).
    bool IntersectsLine(const OvVector3& a, const OvVector3& b) const;
};
