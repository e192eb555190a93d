#pragma once

#include <cstdint>

#include "Engine/foundation/OvMath.h"
#include "Engine/foundation/OvString.h"

// ---- Random table: 32768 precomputed values 0..32767, walked by NextRandom ------------------

inline constexpr int32_t kOvRandomTableSize = 32768;

// Seeds the generator with the timer's milliseconds and refills the table; the walk restarts.
void FillRandomTable();
// Each index 0..2^30-1 maps to one table entry; the first value after a fill is entry 1.
int32_t NextRandom();
// The table itself (tests and inspection).
const int32_t* RandomTable();

// ---- Resource names ------------------------------------------------------------------------

// "Folder.Sub.Name" -> "Folder\Sub\Name": every '.' becomes '\'.
OvString NameToPath(const OvString& name);

// ---- Movement ------------------------------------------------------------------------------

// Moves `point` toward `target` by the fraction (d x k + c) / d x dt of the difference, d being
// the distance: a constant speed c plus a part k of the distance per second. Nothing happens when
// dt <= 0.001; under 0.001 from the target the point snaps onto it. Large steps overshoot.
OvVector3& ApproachPoint(OvVector3& point, const OvVector3& target, float constantSpeed, float proportionalFactor,
                         float dt);

// ---- Keep-loaded scopes --------------------------------------------------------------------

// Resources created while a scope is open are marked persistent by their managers, so a purge
// keeps them. Scopes nest; every Begin is matched by one End.
void BeginKeepLoaded();
void EndKeepLoaded();
bool IsKeepLoaded();
