#pragma once

// The engine's vectors, quaternions, planes and matrices. Row vectors, left-handed, translation in
// the fourth row: a point p is transformed as p x M, and M1 x M2 applies M1 first. Every stored
// record (actors, maps, meshes) keeps these layouts, so the types are plain floats in order.

#include <cmath>

struct OvVector2
{
    float x = 0.0f, y = 0.0f;

    constexpr OvVector2() = default;
    constexpr OvVector2(float x, float y) : x(x), y(y) {}

    constexpr OvVector2 operator+(const OvVector2& o) const { return {x + o.x, y + o.y}; }
    constexpr OvVector2 operator-(const OvVector2& o) const { return {x - o.x, y - o.y}; }
    constexpr OvVector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const OvVector2& o) const { return x == o.x && y == o.y; }
};

struct OvVector3
{
    float x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr OvVector3() = default;
    constexpr OvVector3(float x, float y, float z) : x(x), y(y), z(z) {}

    constexpr OvVector3 operator+(const OvVector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr OvVector3 operator-(const OvVector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr OvVector3 operator-() const { return {-x, -y, -z}; }
    constexpr OvVector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr OvVector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    OvVector3& operator+=(const OvVector3& o) { return *this = *this + o; }
    OvVector3& operator-=(const OvVector3& o) { return *this = *this - o; }
    OvVector3& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const OvVector3& o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(const OvVector3& o) const { return !(*this == o); }
};

constexpr OvVector3 operator*(float s, const OvVector3& v) { return v * s; }

struct OvVector4
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

    constexpr OvVector4() = default;
    constexpr OvVector4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    constexpr OvVector4(const OvVector3& v, float w) : x(v.x), y(v.y), z(v.z), w(w) {}

    constexpr OvVector4 operator+(const OvVector4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr OvVector4 operator-(const OvVector4& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr OvVector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr bool operator==(const OvVector4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
};

// A rotation: x, y, z the axis times sin(angle / 2), w cos(angle / 2). The identity is (0, 0, 0, 1).
struct OvQuaternion
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    constexpr OvQuaternion() = default;
    constexpr OvQuaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    constexpr bool operator==(const OvQuaternion& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
};

// The plane a x + b y + c z + d = 0; (a, b, c) is its normal.
struct OvPlane
{
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;

    constexpr OvPlane() = default;
    constexpr OvPlane(float a, float b, float c, float d) : a(a), b(b), c(c), d(d) {}
    constexpr OvVector3 Normal() const { return {a, b, c}; }
};

struct OvMatrix
{
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static constexpr OvMatrix Identity() { return OvMatrix{}; }
    float* operator[](int row) { return m[row]; }
    const float* operator[](int row) const { return m[row]; }

    // Rows 0 to 2 are the local x, y and z axes, row 3 the position.
    OvVector3 Row(int row) const { return {m[row][0], m[row][1], m[row][2]}; }
    void SetRow(int row, const OvVector3& v)
    {
        m[row][0] = v.x;
        m[row][1] = v.y;
        m[row][2] = v.z;
    }
    OvVector3 Translation() const { return Row(3); }
    void SetTranslation(const OvVector3& v) { SetRow(3, v); }

    bool operator==(const OvMatrix& o) const
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                if (m[r][c] != o.m[r][c])
                    return false;
        return true;
    }
};

inline constexpr float kOvPi = 3.14159265358979323846f;

// Vectors.
constexpr float OvDot(const OvVector2& a, const OvVector2& b) { return a.x * b.x + a.y * b.y; }
constexpr float OvDot(const OvVector3& a, const OvVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr float OvDot(const OvVector4& a, const OvVector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
constexpr OvVector3 OvCross(const OvVector3& a, const OvVector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float OvLength(const OvVector2& v) { return std::sqrt(OvDot(v, v)); }
inline float OvLength(const OvVector3& v) { return std::sqrt(OvDot(v, v)); }
constexpr float OvLengthSquared(const OvVector3& v) { return OvDot(v, v); }
inline float OvDistance(const OvVector3& a, const OvVector3& b) { return OvLength(a - b); }
// A zero vector stays zero rather than becoming NaN.
OvVector3 OvNormalize(const OvVector3& v);
OvVector2 OvNormalize(const OvVector2& v);
constexpr OvVector3 OvLerp(const OvVector3& a, const OvVector3& b, float t) { return a + (b - a) * t; }
constexpr OvVector3 OvMinimize(const OvVector3& a, const OvVector3& b)
{
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
}
constexpr OvVector3 OvMaximize(const OvVector3& a, const OvVector3& b)
{
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
}

// Point (w = 1, divided by the resulting w), direction (w = 0, no translation), full 4-vector.
OvVector3 OvTransformCoord(const OvVector3& p, const OvMatrix& m);
OvVector3 OvTransformNormal(const OvVector3& v, const OvMatrix& m);
OvVector4 OvTransform(const OvVector4& v, const OvMatrix& m);

// Matrices.
OvMatrix OvMatrixMultiply(const OvMatrix& a, const OvMatrix& b);
inline OvMatrix operator*(const OvMatrix& a, const OvMatrix& b) { return OvMatrixMultiply(a, b); }
OvMatrix OvMatrixTranspose(const OvMatrix& m);
float OvMatrixDeterminant(const OvMatrix& m);
// False (and `out` the identity) when `m` cannot be inverted.
bool OvMatrixInverse(OvMatrix& out, const OvMatrix& m);
OvMatrix OvMatrixTranslation(float x, float y, float z);
inline OvMatrix OvMatrixTranslation(const OvVector3& v) { return OvMatrixTranslation(v.x, v.y, v.z); }
OvMatrix OvMatrixScaling(float x, float y, float z);
// Rotations by `angle` radians, clockwise looking along the axis toward the origin (left-handed).
OvMatrix OvMatrixRotationX(float angle);
OvMatrix OvMatrixRotationY(float angle);
OvMatrix OvMatrixRotationZ(float angle);
OvMatrix OvMatrixRotationAxis(const OvVector3& axis, float angle);
// Roll about z first, then pitch about x, then yaw about y.
OvMatrix OvMatrixRotationYawPitchRoll(float yaw, float pitch, float roll);
OvMatrix OvMatrixRotationQuaternion(const OvQuaternion& q);
// Left-handed view looking from `eye` toward `target` (+z forward).
OvMatrix OvMatrixLookAtLH(const OvVector3& eye, const OvVector3& target, const OvVector3& up);
// Left-handed projections with clip depth 0..1; the field of view is vertical, in radians.
OvMatrix OvMatrixPerspectiveFovLH(float fieldOfView, float aspect, float zNear, float zFar);
OvMatrix OvMatrixOrthoLH(float width, float height, float zNear, float zFar);
OvMatrix OvMatrixOrthoOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar);
// Scale, then rotation, then translation.
OvMatrix OvMatrixTransformation(const OvVector3& scale, const OvQuaternion& rotation, const OvVector3& translation);

// Quaternions.
OvQuaternion OvQuaternionMultiply(const OvQuaternion& a, const OvQuaternion& b);  // a first, then b
OvQuaternion OvQuaternionNormalize(const OvQuaternion& q);
OvQuaternion OvQuaternionInverse(const OvQuaternion& q);
OvQuaternion OvQuaternionRotationAxis(const OvVector3& axis, float angle);
OvQuaternion OvQuaternionRotationMatrix(const OvMatrix& m);
OvQuaternion OvQuaternionRotationYawPitchRoll(float yaw, float pitch, float roll);
OvQuaternion OvQuaternionSlerp(const OvQuaternion& a, const OvQuaternion& b, float t);
OvVector3 OvQuaternionRotate(const OvQuaternion& q, const OvVector3& v);

// Planes.
OvPlane OvPlaneFromPointNormal(const OvVector3& point, const OvVector3& normal);
OvPlane OvPlaneFromPoints(const OvVector3& a, const OvVector3& b, const OvVector3& c);
OvPlane OvPlaneNormalize(const OvPlane& p);
constexpr float OvPlaneDotCoord(const OvPlane& p, const OvVector3& v) { return p.a * v.x + p.b * v.y + p.c * v.z + p.d; }
constexpr float OvPlaneDotNormal(const OvPlane& p, const OvVector3& v) { return p.a * v.x + p.b * v.y + p.c * v.z; }
// False when the line through a and b is parallel to the plane.
bool OvPlaneIntersectLine(OvVector3& out, const OvPlane& p, const OvVector3& a, const OvVector3& b);

// Scalars.
constexpr float OvClamp(float v, float low, float high) { return v < low ? low : (v > high ? high : v); }
constexpr float OvLerp(float a, float b, float t) { return a + (b - a) * t; }
constexpr float OvToRadians(float degrees) { return degrees * (kOvPi / 180.0f); }
