/*
 * Implements the engine's vector, matrix, quaternion and plane arithmetic as free functions
 * without shared state. Vectors are rows multiplied from the left, so each result component is the
 * dot product of the vector with a matrix column. Rotations pass between forms: axis and angle
 * become a quaternion and then a matrix, while yaw, pitch and roll become a matrix and then a
 * quaternion. Several functions give degenerate input a fixed answer, such as a zero vector or an
 * identity, instead of dividing by zero.
 */
#include "Engine/foundation/OvMath.h"

OvVector3 OvNormalize(const OvVector3& v)
{
    const float length = OvLength(v);
    // The comparison is also false for a NaN length, so such input gives the zero vector as well.
    // So does a vector so short that its squares underflow to zero.
    return length > 0.0f ? v / length : OvVector3{};
}

OvVector2 OvNormalize(const OvVector2& v)
{
    const float length = OvLength(v);
    return length > 0.0f ? OvVector2{v.x / length, v.y / length} : OvVector2{};
}

OvVector4 OvTransform(const OvVector4& v, const OvMatrix& m)
{
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + v.w * m.m[3][0],
            v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + v.w * m.m[3][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + v.w * m.m[3][2],
            v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + v.w * m.m[3][3]};
}

OvVector3 OvTransformCoord(const OvVector3& p, const OvMatrix& m)
{
    const OvVector4 r = OvTransform(OvVector4(p, 1.0f), m);
    // With a perspective matrix w equals the view depth, so a point in the eye's own plane has w =
    // 0. It comes back undivided instead of as infinities.
    if (r.w == 0.0f)
        return {r.x, r.y, r.z};
    return {r.x / r.w, r.y / r.w, r.z / r.w};
}

OvVector3 OvTransformNormal(const OvVector3& v, const OvMatrix& m)
{
    // Row 3 is left out, so translation has no effect. The result is not renormalised: a matrix
    // that scales by 2 doubles the length.
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
            v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

OvMatrix OvMatrixMultiply(const OvMatrix& a, const OvMatrix& b)
{
    OvMatrix r;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            r.m[row][column] = a.m[row][0] * b.m[0][column] + a.m[row][1] * b.m[1][column] +
                               a.m[row][2] * b.m[2][column] + a.m[row][3] * b.m[3][column];
    return r;
}

OvMatrix OvMatrixTranspose(const OvMatrix& m)
{
    OvMatrix r;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            r.m[row][column] = m.m[column][row];
    return r;
}

namespace
{
// The cofactors of a 4x4 matrix, laid out as the transposed adjugate.
void Adjugate(const float* a, float* inv)
{
    // Both arrays are flat with index row * 4 + column, so a[6] is row 1, column 2. Each entry is
    // a signed 3x3 determinant stored at the transposed place: inv[4] leaves out row 0 and column
    // 1, which makes it the cofactor of a[1]. The arrays must not overlap, because a[0] is still
    // read after inv[0] is written.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
}
}  // namespace

float OvMatrixDeterminant(const OvMatrix& m)
{
    float inv[16];
    const float* a = &m.m[0][0];
    Adjugate(a, inv);
    // Expands along the first row. Its cofactors lie at 0, 4, 8 and 12 because Adjugate stores
    // them transposed.
    return a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
}

bool OvMatrixInverse(OvMatrix& out, const OvMatrix& m)
{
    float inv[16];
    const float* a = &m.m[0][0];
    Adjugate(a, inv);
    const float determinant = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // There is no tolerance: a uniform scale of 0.001 has a determinant near 1e-9 and still
    // inverts. Exact zero, infinity and NaN are rejected.
    if (determinant == 0.0f || !std::isfinite(determinant))
    {
        out = OvMatrix{};
        return false;
    }
    const float scale = 1.0f / determinant;
    // The cofactors and determinant are already in locals, so `out` may be the same object as `m`.
    float* r = &out.m[0][0];
    for (int i = 0; i < 16; ++i)
        r[i] = inv[i] * scale;
    return true;
}

OvMatrix OvMatrixTranslation(float x, float y, float z)
{
    OvMatrix r;
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

OvMatrix OvMatrixScaling(float x, float y, float z)
{
    OvMatrix r;
    r.m[0][0] = x;
    r.m[1][1] = y;
    r.m[2][2] = z;
    return r;
}

OvMatrix OvMatrixRotationX(float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    OvMatrix r;
    r.m[1][1] = c;
    r.m[1][2] = s;
    r.m[2][1] = -s;
    r.m[2][2] = c;
    return r;
}

OvMatrix OvMatrixRotationY(float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    OvMatrix r;
    r.m[0][0] = c;
    // The minus sign is in row 0 here, while the X and Z rotations have it in the lower row. A
    // quarter turn takes +z to +x, just as X takes +y to +z and Z takes +x to +y.
    r.m[0][2] = -s;
    r.m[2][0] = s;
    r.m[2][2] = c;
    return r;
}

OvMatrix OvMatrixRotationZ(float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    OvMatrix r;
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    return r;
}

OvMatrix OvMatrixRotationAxis(const OvVector3& axis, float angle)
{
    // The axis need not be unit length, as the quaternion step normalises it. A zero axis gives
    // the identity matrix for any angle, because x, y and z are then all zero.
    return OvMatrixRotationQuaternion(OvQuaternionRotationAxis(axis, angle));
}

OvMatrix OvMatrixRotationYawPitchRoll(float yaw, float pitch, float roll)
{
    return OvMatrixRotationZ(roll) * OvMatrixRotationX(pitch) * OvMatrixRotationY(yaw);
}

OvMatrix OvMatrixRotationQuaternion(const OvQuaternion& q)
{
    // Expects a unit quaternion, since nothing is normalised here. A quarter turn about z is (0,
    // 0, 0.7071, 0.7071), so zz and wz are 0.5 and row 0 becomes (0, 1, 0), the same as
    // OvMatrixRotationZ gives.
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    OvMatrix r;
    r.m[0][0] = 1.0f - 2.0f * (yy + zz);
    r.m[0][1] = 2.0f * (xy + wz);
    r.m[0][2] = 2.0f * (xz - wy);
    r.m[1][0] = 2.0f * (xy - wz);
    r.m[1][1] = 1.0f - 2.0f * (xx + zz);
    r.m[1][2] = 2.0f * (yz + wx);
    r.m[2][0] = 2.0f * (xz + wy);
    r.m[2][1] = 2.0f * (yz - wx);
    r.m[2][2] = 1.0f - 2.0f * (xx + yy);
    return r;
}

OvMatrix OvMatrixLookAtLH(const OvVector3& eye, const OvVector3& target, const OvVector3& up)
{
    const OvVector3 zAxis = OvNormalize(target - eye);
    // `up` must not be parallel to the view direction, and `eye` must differ from `target`;
    // otherwise the cross product is zero and the x and y axes collapse to zero.
    const OvVector3 xAxis = OvNormalize(OvCross(up, zAxis));
    const OvVector3 yAxis = OvCross(zAxis, xAxis);
    OvMatrix r;
    // The axes go into columns, not rows, because a view matrix is the inverse of the camera's
    // placement and the inverse of a rotation is its transpose. The dot products in row 3 then
    // bring `eye` to the origin.
    r.m[0][0] = xAxis.x;
    r.m[1][0] = xAxis.y;
    r.m[2][0] = xAxis.z;
    r.m[0][1] = yAxis.x;
    r.m[1][1] = yAxis.y;
    r.m[2][1] = yAxis.z;
    r.m[0][2] = zAxis.x;
    r.m[1][2] = zAxis.y;
    r.m[2][2] = zAxis.z;
    r.m[3][0] = -OvDot(xAxis, eye);
    r.m[3][1] = -OvDot(yAxis, eye);
    r.m[3][2] = -OvDot(zAxis, eye);
    return r;
}

OvMatrix OvMatrixPerspectiveFovLH(float fieldOfView, float aspect, float zNear, float zFar)
{
    const float yScale = 1.0f / std::tan(fieldOfView * 0.5f);
    const float xScale = yScale / aspect;
    OvMatrix r;
    r.m[0][0] = xScale;
    r.m[1][1] = yScale;
    r.m[2][2] = zFar / (zFar - zNear);
    // Copies view z into w, so the later division by w shrinks distant points. Depth becomes 0 at
    // zNear and zFar / zFar = 1 at zFar. The two distances must differ and the aspect must not be
    // zero.
    r.m[2][3] = 1.0f;
    r.m[3][2] = -zNear * zFar / (zFar - zNear);
    r.m[3][3] = 0.0f;
    return r;
}

OvMatrix OvMatrixOrthoLH(float width, float height, float zNear, float zFar)
{
    OvMatrix r;
    r.m[0][0] = 2.0f / width;
    r.m[1][1] = 2.0f / height;
    // w stays 1, so depth is linear: with planes at 1 and 101, z = 51 gives 0.5.
    r.m[2][2] = 1.0f / (zFar - zNear);
    r.m[3][2] = -zNear / (zFar - zNear);
    return r;
}

OvMatrix OvMatrixOrthoOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar)
{
    OvMatrix r;
    r.m[0][0] = 2.0f / (right - left);
    r.m[1][1] = 2.0f / (top - bottom);
    r.m[2][2] = 1.0f / (zFar - zNear);
    // Shifts the range so its edges land on -1 and 1: for left 0 and right 800, x = 0 gives -1 and
    // x = 800 gives 2 - 1 = 1. Passing bottom 600 and top 0 flips y, which suits coordinates that
    // grow downward.
    r.m[3][0] = (left + right) / (left - right);
    r.m[3][1] = (top + bottom) / (bottom - top);
    r.m[3][2] = zNear / (zNear - zFar);
    return r;
}

OvMatrix OvMatrixTransformation(const OvVector3& scale, const OvQuaternion& rotation, const OvVector3& translation)
{
    OvMatrix r = OvMatrixScaling(scale.x, scale.y, scale.z) * OvMatrixRotationQuaternion(rotation);
    // Row 3 of the product still has a zero position, so writing it directly equals a final
    // multiplication by a translation matrix. The translation itself is neither scaled nor
    // rotated.
    r.SetTranslation(translation);
    return r;
}

// The order matters, and the result's length is the product of both lengths. Rounding drift
// therefore builds up over long chains unless the caller normalises.
OvQuaternion OvQuaternionMultiply(const OvQuaternion& a, const OvQuaternion& b)
{
    // Rotation a, then b: the product b * a in Hamilton's order.
    return {b.w * a.x + b.x * a.w + b.y * a.z - b.z * a.y, b.w * a.y - b.x * a.z + b.y * a.w + b.z * a.x,
            b.w * a.z + b.x * a.y - b.y * a.x + b.z * a.w, b.w * a.w - b.x * a.x - b.y * a.y - b.z * a.z};
}

OvQuaternion OvQuaternionNormalize(const OvQuaternion& q)
{
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length <= 0.0f)
        return OvQuaternion{};
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

OvQuaternion OvQuaternionInverse(const OvQuaternion& q)
{
    const float norm = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // The zero quaternion has no inverse and yields the identity. Dividing by the squared length
    // makes other lengths work: (0, 0, 0, 2) gives w = 2 / 4 = 0.5, and the product of the two is
    // 1.
    if (norm <= 0.0f)
        return OvQuaternion{};
    return {-q.x / norm, -q.y / norm, -q.z / norm, q.w / norm};
}

OvQuaternion OvQuaternionRotationAxis(const OvVector3& axis, float angle)
{
    const OvVector3 n = OvNormalize(axis);
    const float s = std::sin(angle * 0.5f);
    return {n.x * s, n.y * s, n.z * s, std::cos(angle * 0.5f)};
}

// Expects a pure rotation in the upper 3x3 part. The closing normalisation absorbs rounding but
// cannot remove uneven scale or shear.
OvQuaternion OvQuaternionRotationMatrix(const OvMatrix& m)
{
    const float trace = m.m[0][0] + m.m[1][1] + m.m[2][2];
    OvQuaternion q;
    if (trace > 0.0f)
    {
        // For a rotation the trace is 4w² - 1, so s equals 4w. The difference m[1][2] - m[2][1] is
        // 4wx, and dividing it by s leaves x.
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q.w = 0.25f * s;
        q.x = (m.m[1][2] - m.m[2][1]) / s;
        q.y = (m.m[2][0] - m.m[0][2]) / s;
        q.z = (m.m[0][1] - m.m[1][0]) / s;
    }
    else if (m.m[0][0] > m.m[1][1] && m.m[0][0] > m.m[2][2])
    {
        // With a small or zero w the first formula would divide by almost nothing, so the largest
        // diagonal entry picks the divisor, here 4x. A half turn about x has the diagonal (1, -1,
        // -1), which gives s = 4, x = 1 and w = 0.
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
    return OvQuaternionNormalize(q);
}

OvQuaternion OvQuaternionRotationYawPitchRoll(float yaw, float pitch, float roll)
{
    // Going through the matrix keeps the roll, pitch, yaw order identical to that of the matrix
    // function.
    return OvQuaternionRotationMatrix(OvMatrixRotationYawPitchRoll(yaw, pitch, roll));
}

OvQuaternion OvQuaternionSlerp(const OvQuaternion& a, const OvQuaternion& b, float t)
{
    float cosine = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    OvQuaternion end = b;
    if (cosine < 0.0f)  // the shorter way round
    {
        cosine = -cosine;
        // A quaternion and its negative are the same rotation, so this changes the path but not
        // the destination. At t = 1 the result can be -b, which operator== does not treat as equal
        // to b.
        end = {-b.x, -b.y, -b.z, -b.w};
    }
    float fromWeight = 1.0f - t, toWeight = t;
    // Close to 1 the sine below nears zero and the division loses precision, so the linear weights
    // stay. The branch also keeps acos away from a cosine that rounding pushed above 1.
    if (cosine < 0.9995f)
    {
        const float angle = std::acos(cosine);
        const float sine = std::sin(angle);
        // For cosine 0 and t = 0.5 the angle is 90 degrees and both weights are sin(45°) / 1 =
        // 0.7071.
        fromWeight = std::sin((1.0f - t) * angle) / sine;
        toWeight = std::sin(t * angle) / sine;
    }
    return OvQuaternionNormalize({a.x * fromWeight + end.x * toWeight, a.y * fromWeight + end.y * toWeight,
                                  a.z * fromWeight + end.z * toWeight, a.w * fromWeight + end.w * toWeight});
}

OvVector3 OvQuaternionRotate(const OvQuaternion& q, const OvVector3& v)
{
    // Builds a whole matrix on each call; to turn many vectors by one rotation, build the matrix
    // once and use OvTransformNormal.
    return OvTransformNormal(v, OvMatrixRotationQuaternion(q));
}

OvPlane OvPlaneFromPointNormal(const OvVector3& point, const OvVector3& normal)
{
    // d is chosen so the point satisfies the equation: normal (0, 1, 0) through (0, 5, 0) gives d
    // = -5. OvPlaneDotCoord yields true distances only if the normal has unit length.
    return {normal.x, normal.y, normal.z, -OvDot(point, normal)};
}

OvPlane OvPlaneFromPoints(const OvVector3& a, const OvVector3& b, const OvVector3& c)
{
    // The order of the points sets the side the normal faces: (0,0,0), (1,0,0), (0,1,0) gives +z,
    // and swapping the last two gives -z. Points on one line give a plane of zeros.
    return OvPlaneFromPointNormal(a, OvNormalize(OvCross(b - a, c - a)));
}

OvPlane OvPlaneNormalize(const OvPlane& p)
{
    const float length = OvLength(p.Normal());
    if (length <= 0.0f)
        return p;
    // d is divided too, so the plane stays where it is while its normal becomes unit length.
    return {p.a / length, p.b / length, p.c / length, p.d / length};
}

bool OvPlaneIntersectLine(OvVector3& out, const OvPlane& p, const OvVector3& a, const OvVector3& b)
{
    const OvVector3 direction = b - a;
    const float denominator = OvPlaneDotNormal(p, direction);
    // Also true for a line lying inside the plane. `out` keeps its old value in this case.
    if (denominator == 0.0f)
        return false;
    // The line is unbounded, so t may fall outside 0 to 1 and callers wanting a segment must check
    // that themselves. For the plane y = 5 with a at the origin and b at (0, 10, 0), t = 5 / 10 =
    // 0.5.
    const float t = -OvPlaneDotCoord(p, a) / denominator;
    out = a + direction * t;
    return true;
}
