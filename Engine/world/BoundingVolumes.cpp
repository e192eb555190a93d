/*
 * Converts between axis-aligned boxes and spheres and tests them for overlap, containment and a
 * line passing through. The tests expect each minimum to be no greater than its maximum; Set
 * stores what it is given without sorting it.
 */
#include "Engine/world/BoundingVolumes.h"

void BoundingBox::Set(const OvVector3& newMinimum, const OvVector3& newMaximum)
{
    minimum = newMinimum;
    maximum = newMaximum;
}

void BoundingBox::FromCentre(const OvVector3& centre, float halfSize)
{
    const OvVector3 half(halfSize, halfSize, halfSize);
    Set(centre - half, centre + half);
}

void BoundingBox::FromSphere(const BoundingSphere& sphere)
{
    FromCentre(sphere.centre, sphere.radius);
}

bool BoundingBox::Intersects(const BoundingBox& other) const
{
    // One axis with a gap is enough to part the boxes. The comparisons are strict, so 0 to 1 and 1
    // to 2 still overlap.
    if (other.maximum.x < minimum.x || other.minimum.x > maximum.x)
        return false;
    if (other.maximum.y < minimum.y || other.minimum.y > maximum.y)
        return false;
    if (other.maximum.z < minimum.z || other.minimum.z > maximum.z)
        return false;
    return true;
}

bool BoundingBox::Contains(const BoundingBox& other) const
{
    // Two opposite corners suffice, because the box between them cannot leave an axis-aligned box
    // that holds both.
    return ContainsPoint(other.minimum) && ContainsPoint(other.maximum);
}

bool BoundingBox::ContainsPoint(const OvVector3& point) const
{
    return point.x >= minimum.x && point.x <= maximum.x && point.y >= minimum.y && point.y <= maximum.y &&
           point.z >= minimum.z && point.z <= maximum.z;
}

void BoundingSphere::Set(const OvVector3& newCentre, float newRadius)
{
    centre = newCentre;
    radius = newRadius;
}

void BoundingSphere::FromBox(const BoundingBox& box)
{
    centre = box.Centre();
    radius = OvLength(box.maximum - box.minimum) * 0.5f;
}

bool BoundingSphere::IntersectsLine(const OvVector3& a, const OvVector3& b) const
{
    const OvVector3 direction = OvNormalize(b - a);
    const OvVector3 toCentre = centre - a;
    const float along = OvDot(toCentre, direction);
    // By Pythagoras, the squared distance to the line is the squared length of toCentre minus
    // along squared. With lengths 5 and 4 it is 9, so a radius of 3 just touches.
    return along * along - OvLengthSquared(toCentre) + radius * radius >= 0.0f;
}
