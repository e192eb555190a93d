#pragma once

#include <cstdint>

#include "Engine/foundation/OvMath.h"

class CTuber;

// The electric arcs a craft shows while a field burns it: ten per group (0 the front field's
// "Weapons.Models.Electricity01", 1 the electric mine's "Weapons.Models.Electricity"), hidden
// children of the craft. An arc is shown only in the frame it was attached.
namespace ElectricArcs {

inline constexpr int32_t kGroups = 2;
inline constexpr int32_t kArcsPerGroup = 10;

// Makes the craft's arcs once. Outside physics reports only: it adds actors to the world.
void Ensure(CTuber& craft);
// Stretches the group's first arc not yet used this frame from the craft toward the point, its
// length (distance - offset) x 0.1 along its z axis. Nothing when all ten are used, when the
// craft has no arcs or when the point is on the craft. Safe inside physics reports.
void Attach(CTuber& craft, int32_t group, const OvVector3& point, float offset);
// The arcs of the group on show now.
int32_t CountShown(const CTuber& craft, int32_t group);

}  // namespace ElectricArcs
