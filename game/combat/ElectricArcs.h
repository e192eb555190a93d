#pragma once

#include <cstdint>

#include "Engine/foundation/OvMath.h"
#include "game/race/CTuber.h"

// The electric arcs a craft shows while a field burns it: the craft's own ten per group (0 the
// front field's "Weapons.Models.Electricity01", 1 the electric mine's "Weapons.Models.Electricity"),
// hidden children of the craft. An arc is shown only in the frame it was attached.
namespace ElectricArcs {

inline constexpr int32_t kGroups = CTuber::kArcGroups;
inline constexpr int32_t kArcsPerGroup = CTuber::kArcsPerGroup;

// Makes the craft's arcs when it has none yet. Outside physics reports only: it adds actors.
inline void Ensure(CTuber& craft) { craft.CreateElectricArcs(); }
// The craft's arc toward the point (CTuber::AttachElectricArc). Safe inside physics reports.
inline void Attach(CTuber& craft, int32_t group, const OvVector3& point, float offset)
{
    craft.AttachElectricArc(group, point, offset);
}
// The arcs of the group on show now.
inline int32_t CountShown(const CTuber& craft, int32_t group) { return craft.CountShownArcs(group); }

}  // namespace ElectricArcs
