#include "Engine/render/OvRenderMath.h"

#include <cmath>

namespace {

OvVector3 Subtract(const OvVector3& a, const OvVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
OvVector3 Cross(const OvVector3& a, const OvVector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const OvVector3& a, const OvVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
OvVector3 Normalize(const OvVector3& v)
{
    const float length = std::sqrt(Dot(v, v));
    if (length <= 0.0f)
        return v;
    return {v.x / length, v.y / length, v.z / length};
}

}  // namespace

OvMatrix OvMatrixMultiply(const OvMatrix& a, const OvMatrix& b)
{
    OvMatrix out;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[row][k] * b.m[k][column];
            out.m[row][column] = sum;
        }
    return out;
}

OvVector3 OvTransformCoord(const OvVector3& p, const OvMatrix& m)
{
    const float x = p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0];
    const float y = p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1];
    const float z = p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2];
    const float w = p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3];
    if (w == 0.0f)
        return {x, y, z};
    return {x / w, y / w, z / w};
}

void OvMatrixLookAtLH(OvMatrix& out, const OvVector3& eye, const OvVector3& target, const OvVector3& up)
{
    const OvVector3 zAxis = Normalize(Subtract(target, eye));
    const OvVector3 xAxis = Normalize(Cross(up, zAxis));
    const OvVector3 yAxis = Cross(zAxis, xAxis);
    out = OvMatrix{{{xAxis.x, yAxis.x, zAxis.x, 0.0f},
                    {xAxis.y, yAxis.y, zAxis.y, 0.0f},
                    {xAxis.z, yAxis.z, zAxis.z, 0.0f},
                    {-Dot(xAxis, eye), -Dot(yAxis, eye), -Dot(zAxis, eye), 1.0f}}};
}

void OvMatrixPerspectiveFovLH(OvMatrix& out, float fieldOfView, float aspect, float zNear, float zFar)
{
    const float yScale = 1.0f / std::tan(fieldOfView * 0.5f);
    const float xScale = aspect != 0.0f ? yScale / aspect : yScale;
    const float depth = zFar != zNear ? zFar / (zFar - zNear) : 1.0f;
    out = OvMatrix{{{xScale, 0.0f, 0.0f, 0.0f},
                    {0.0f, yScale, 0.0f, 0.0f},
                    {0.0f, 0.0f, depth, 1.0f},
                    {0.0f, 0.0f, -zNear * depth, 0.0f}}};
}
