/*
 * Builds and applies 4x4 matrices and quaternions for points written as rows, so in a product the
 * left matrix acts first. The view and projection builders, the product and the point transform
 * all rely on that layout and must change together. The two conversions between matrix and
 * quaternion share one sign convention, which lets a rotation be turned into a quaternion, blended
 * and turned back.
 */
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
    // A zero vector comes back unchanged instead of being divided by zero.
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
    // The divide turns clip space into screen-relative coordinates after a projection; for a plain
    // rotation and translation w is 1 and changes nothing. With w at zero the undivided values are
    // returned.
    if (w == 0.0f)
        return {x, y, z};
    return {x / w, y / w, z / w};
}

void OvMatrixLookAtLH(OvMatrix& out, const OvVector3& eye, const OvVector3& target, const OvVector3& up)
{
    // The camera's axes become the columns, and the last row moves the eye to the origin. With eye
    // (0,0,-5), target (0,0,0) and up (0,1,0) the axes are the world's own and the last row is
    // (0,0,5,1), so the target lands 5 units ahead. `up` must not be parallel to the view
    // direction, or the cross product has no length and xAxis stays zero.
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
    // Maps zNear to 0 and zFar to 1 after the divide by w, which is the view depth. With 1 and 101
    // depth is 1.01: z = 1 gives 1.01 - 1.01 = 0, and z = 101 gives 101 / 101 = 1.
    const float depth = zFar != zNear ? zFar / (zFar - zNear) : 1.0f;
    out = OvMatrix{{{xScale, 0.0f, 0.0f, 0.0f},
                    {0.0f, yScale, 0.0f, 0.0f},
                    {0.0f, 0.0f, depth, 1.0f},
                    {0.0f, 0.0f, -zNear * depth, 0.0f}}};
}

OvQuaternion OvQuaternionFromMatrix(const OvMatrix& m)
{
    OvQuaternion q;
    // Expects a pure rotation in the upper 3x3 part. Each branch divides by four times the
    // component it takes from the diagonal, and the branch is chosen so that this divisor is not
    // near zero. A half turn about x has the diagonal (1,-1,-1) and trace -1, so the x branch runs
    // with s = 4 and yields x = 1, w = 0.
    const float trace = m.m[0][0] + m.m[1][1] + m.m[2][2];
    if (trace > 0.0f)
    {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q.w = 0.25f * s;
        q.x = (m.m[1][2] - m.m[2][1]) / s;
        q.y = (m.m[2][0] - m.m[0][2]) / s;
        q.z = (m.m[0][1] - m.m[1][0]) / s;
    }
    else if (m.m[0][0] > m.m[1][1] && m.m[0][0] > m.m[2][2])
    {
        const float s = std::sqrt(1.0f + m.m[0][0] - m.m[1][1] - m.m[2][2]) * 2.0f;
        q.w = (m.m[1][2] - m.m[2][1]) / s;
        q.x = 0.25f * s;
        q.y = (m.m[1][0] + m.m[0][1]) / s;
        q.z = (m.m[2][0] + m.m[0][2]) / s;
    }
    else if (m.m[1][1] > m.m[2][2])
    {
        const float s = std::sqrt(1.0f + m.m[1][1] - m.m[0][0] - m.m[2][2]) * 2.0f;
        q.w = (m.m[2][0] - m.m[0][2]) / s;
        q.x = (m.m[1][0] + m.m[0][1]) / s;
        q.y = 0.25f * s;
        q.z = (m.m[2][1] + m.m[1][2]) / s;
    }
    else
    {
        const float s = std::sqrt(1.0f + m.m[2][2] - m.m[0][0] - m.m[1][1]) * 2.0f;
        q.w = (m.m[0][1] - m.m[1][0]) / s;
        q.x = (m.m[2][0] + m.m[0][2]) / s;
        q.y = (m.m[2][1] + m.m[1][2]) / s;
        q.z = 0.25f * s;
    }
    return q;
}

OvMatrix OvMatrixFromQuaternion(const OvQuaternion& q)
{
    // Assumes a unit quaternion; another length would bring scale into the rows.
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return OvMatrix{{{1.0f - 2.0f * (yy + zz), 2.0f * (xy + wz), 2.0f * (xz - wy), 0.0f},
                     {2.0f * (xy - wz), 1.0f - 2.0f * (xx + zz), 2.0f * (yz + wx), 0.0f},
                     {2.0f * (xz + wy), 2.0f * (yz - wx), 1.0f - 2.0f * (xx + yy), 0.0f},
                     {0.0f, 0.0f, 0.0f, 1.0f}}};
}

OvQuaternion OvQuaternionSlerp(const OvQuaternion& a, const OvQuaternion& b, float t)
{
    float cosine = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    float sign = 1.0f;
    // q and -q are the same rotation, so a negative cosine means the other sign of `b` is nearer.
    // Flipping its weight takes the shorter way round.
    if (cosine < 0.0f)
    {
        cosine = -cosine;
        sign = -1.0f;
    }
    float wa = 1.0f - t, wb = t;
    // Near a cosine of 1 the sine approaches zero and rounding could push the cosine out of the
    // range of acos, so the plain linear weights stay. The normalising below repairs the length
    // they lose.
    if (cosine < 0.9995f)
    {
        const float angle = std::acos(cosine);
        const float sine = std::sin(angle);
        wa = std::sin((1.0f - t) * angle) / sine;
        wb = std::sin(t * angle) / sine;
    }
    wb *= sign;
    OvQuaternion q{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length > 0.0f)
        q = {q.x / length, q.y / length, q.z / length, q.w / length};
    return q;
}
