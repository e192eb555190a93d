#pragma once

// The renderer's spelling of a few matrix helpers over the engine's math: row vectors,
// left-handed, translation in the fourth row.

#include "Engine/foundation/OvMath.h"

inline void OvMatrixLookAtLH(OvMatrix& out, const OvVector3& eye, const OvVector3& target, const OvVector3& up)
{
    out = OvMatrixLookAtLH(eye, target, up);
}

// A zero aspect or an empty depth range stays finite.
inline void OvMatrixPerspectiveFovLH(OvMatrix& out, float fieldOfView, float aspect, float zNear, float zFar)
{
    out = OvMatrixPerspectiveFovLH(fieldOfView, aspect != 0.0f ? aspect : 1.0f, zNear,
                                   zFar != zNear ? zFar : zNear + 1.0f);
}

inline OvQuaternion OvQuaternionFromMatrix(const OvMatrix& m) { return OvQuaternionRotationMatrix(m); }
inline OvMatrix OvMatrixFromQuaternion(const OvQuaternion& q) { return OvMatrixRotationQuaternion(q); }
