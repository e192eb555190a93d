#pragma once

// The renderer's vectors and matrices: row vectors, left-handed, translation in the fourth row,
// so a point p is transformed as p x M and M1 x M2 applies M1 first.

struct OvVector3
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct OvMatrix
{
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static OvMatrix Identity() { return OvMatrix{}; }
};

OvMatrix OvMatrixMultiply(const OvMatrix& a, const OvMatrix& b);
OvVector3 OvTransformCoord(const OvVector3& p, const OvMatrix& m);  // with the divide by w

// Left-handed look-at: the view looks along +z from `eye` toward `target`.
void OvMatrixLookAtLH(OvMatrix& out, const OvVector3& eye, const OvVector3& target, const OvVector3& up);
// Left-handed perspective with a vertical field of view in radians, clip depth 0..1.
void OvMatrixPerspectiveFovLH(OvMatrix& out, float fieldOfView, float aspect, float zNear, float zFar);

struct OvQuaternion
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
};

// The rotation of a matrix's upper 3x3 (rows are the rotated axes) and back.
OvQuaternion OvQuaternionFromMatrix(const OvMatrix& m);
OvMatrix OvMatrixFromQuaternion(const OvQuaternion& q);
OvQuaternion OvQuaternionSlerp(const OvQuaternion& a, const OvQuaternion& b, float t);
