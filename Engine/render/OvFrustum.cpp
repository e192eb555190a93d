/*
 * Builds a view volume from a view and a projection matrix and tests spheres against it. Build
 * takes the six planes from the combined matrix and the corner points from OvUnproject, which
 * carries screen points back to world space through the viewport of the given OvViewContext. That
 * context has to be current when Build runs; IsSphereVisible reads only the planes and so depends
 * on an earlier Build.
 */
#include "Engine/render/OvFrustum.h"

#include <algorithm>

OvViewContext& OvViewContext::Shared()
{
    static OvViewContext context;
    return context;
}

OvVector3 OvUnproject(const OvVector3& screen, const OvViewport& viewport, const OvMatrix& projection,
                      const OvMatrix& view, const OvMatrix& world)
{
    OvMatrix inverse;
    if (!OvMatrixInverse(inverse, world * view * projection))
        return {};
    const float depthRange = viewport.maxZ - viewport.minZ;
    // Maps pixels to -1..1 with y turned over, as screen y grows downwards: in a 1024 x 768
    // viewport at 0, 0 the point 512, 384 gives 0, 0. An empty depth range maps to 0 instead of
    // dividing by zero.
    const OvVector3 clip{(screen.x - viewport.x) * 2.0f / viewport.width - 1.0f,
                         1.0f - (screen.y - viewport.y) * 2.0f / viewport.height,
                         depthRange != 0.0f ? (screen.z - viewport.minZ) / depthRange : 0.0f};
    return OvTransformCoord(clip, inverse);
}

namespace
{
// Column c of m as a plane, plus `sign` times column `other`.
OvPlane ColumnPlane(const OvMatrix& m, int c, int other, float sign)
{
    // Unit normals make the plane result a true distance, which IsSphereVisible compares with a
    // radius.
    return OvPlaneNormalize({m.m[0][c] + sign * m.m[0][other], m.m[1][c] + sign * m.m[1][other],
                             m.m[2][c] + sign * m.m[2][other], m.m[3][c] + sign * m.m[3][other]});
}
}  // namespace

void OvFrustum::Build(const OvVector3& eyePosition, const OvMatrix& viewMatrix, const OvMatrix& projectionMatrix,
                      const OvViewContext& context)
{
    eye = eyePosition;
    view = viewMatrix;
    projection = projectionMatrix;
    viewProjection = view * projection;
    const OvMatrix& m = viewProjection;

    planes[Left] = ColumnPlane(m, 3, 0, 1.0f);
    planes[Right] = ColumnPlane(m, 3, 0, -1.0f);
    planes[Bottom] = ColumnPlane(m, 3, 1, 1.0f);
    planes[Top] = ColumnPlane(m, 3, 1, -1.0f);
    planes[Far] = ColumnPlane(m, 3, 2, -1.0f);
    // Clip depth starts at 0, so the near plane is column 2 alone; the zero sign drops the added
    // column.
    planes[Near] = ColumnPlane(m, 2, 2, 0.0f);

    const OvMatrix identity;
    const float width = context.backBufferWidth;
    const float height = context.backBufferHeight;
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y)
            for (int z = 0; z < 2; ++z)
                corners[4 * x + 2 * y + z] = OvUnproject({x * width, y * height, static_cast<float>(z)},
                                                         context.viewport, projection, view, identity);
    nearCentre = OvUnproject({width / 2, height / 2, 0.0f}, context.viewport, projection, view, identity);
    farCentre = OvUnproject({width / 2, height / 2, 1.0f}, context.viewport, projection, view, identity);

    // The centre on the axis that sits equally far from a near and a far corner.
    const OvVector3& a = corners[0];
    const OvVector3& b = corners[7];
    const float dA = OvDistance(nearCentre, a);
    const float dB = OvDistance(nearCentre, b);
    const float e = dA - dB;
    const float t =
        std::fabs(e) > 0.0001f ? ((OvDistance(farCentre, b) - dB) - (OvDistance(farCentre, a) - dA)) / e : 0.0f;
    sphereCentre = nearCentre + (farCentre - nearCentre) * t;
    sphereRadius = 1.01f * std::max(OvDistance(a, sphereCentre), OvDistance(b, sphereCentre));
}

// Conservative: a sphere just outside an edge, yet not fully behind any one plane, still counts as
// visible.
bool OvFrustum::IsSphereVisible(float x, float y, float z, float radius) const
{
    // Near and far first: they reject most of what lies behind or beyond the view.
    for (int i = PlaneCount - 1; i >= 0; --i)
        if (OvPlaneDotCoord(planes[i], {x, y, z}) < -radius)
            return false;
    return true;
}
