#pragma once

#include "Engine/foundation/OvMath.h"

// The part of the render device a camera reads: the viewport that maps clip space to the screen,
// the back-buffer size, the device's aspect ratio and its projection-rebuild switch, and the frame
// timer's total time. The owner of the device keeps one of these current; cameras read
// `OvViewContext::Shared()` unless they are handed another (tests do).
struct OvViewport
{
    float x = 0.0f, y = 0.0f;
    float width = 1024.0f, height = 768.0f;
    float minZ = 0.0f, maxZ = 1.0f;
};

struct OvViewContext
{
    OvViewport viewport;
    float backBufferWidth = 1024.0f;
    float backBufferHeight = 768.0f;
    float aspectRatio = 1024.0f / 768.0f;
    bool projectionRebuild = true;
    float totalTime = 0.0f;

    static OvViewContext& Shared();
};

// Screen point (x, y in pixels, z in the viewport's depth range) back to world space through the
// viewport and world x view x projection. A singular transform gives the origin.
OvVector3 OvUnproject(const OvVector3& screen, const OvViewport& viewport, const OvMatrix& projection,
                      const OvMatrix& view, const OvMatrix& world);

// A view volume for culling: planes with normals pointing inwards, clip depth 0..w.
struct OvFrustum
{
    enum Plane
    {
        Left,
        Right,
        Bottom,
        Top,
        Far,
        Near,
        PlaneCount
    };

    OvVector3 eye;
    OvMatrix view, projection, viewProjection;
    OvPlane planes[PlaneCount];
    // Indexed 4 x + 2 y + z, each 0 for the left / top / near side of the screen, 1 for the other.
    OvVector3 corners[8];
    OvVector3 nearCentre, farCentre;
    OvVector3 sphereCentre;
    float sphereRadius = 0.0f;

    void Build(const OvVector3& eyePosition, const OvMatrix& viewMatrix, const OvMatrix& projectionMatrix,
               const OvViewContext& context = OvViewContext::Shared());

    // Touching a plane from outside still counts as visible.
    bool IsSphereVisible(float x, float y, float z, float radius) const;
    bool IsSphereVisible(const OvVector3& centre, float radius) const
    {
        return IsSphereVisible(centre.x, centre.y, centre.z, radius);
    }
};
