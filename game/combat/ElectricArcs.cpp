#include "game/combat/ElectricArcs.h"

#include "Engine/world/OvWorld.h"
#include "game/race/CTuber.h"

namespace ElectricArcs {

namespace {

constexpr float kLengthScale = 0.1f;
constexpr float kShortestArc = 1e-4f;

const char* ModelOf(int32_t group)
{
    return group == 0 ? "Weapons.Models.Electricity01" : "Weapons.Models.Electricity";
}

// One arc: drawn in the frame it was attached, hidden again by its next update without one.
class CElectricArc : public OvActor
{
public:
    explicit CElectricArc(int32_t arcGroup) : group(arcGroup)
    {
        modelName = OvString(ModelOf(arcGroup));
        hasPhysics = 0;
        visible = 0;
        updateFlag = 1;
    }

    void Update() override
    {
        if (attached)
            attached = 0;
        else
            visible = 0;
        OvActor::Update();
    }

    int32_t group = 0;
    uint8_t attached = 0;  // used in this frame
};

// Calls `visit` for each of the craft's arcs still in its world, until it returns true.
template <typename Visit>
void ForEachArc(const CTuber& craft, Visit visit)
{
    if (!craft.world)
        return;
    for (const CTuber::Child& child : craft.children)
    {
        auto* arc = dynamic_cast<CElectricArc*>(child.actor);
        if (!arc)
            continue;
        OvActor* found = nullptr;
        if (!craft.world->AllActors().Find(child.key, found) || found != arc || arc->dead)
            continue;
        if (visit(*arc))
            return;
    }
}

}  // namespace

void Ensure(CTuber& craft)
{
    if (!craft.world)
        return;
    bool made = false;
    ForEachArc(craft, [&made](CElectricArc&) { return made = true; });
    if (made)
        return;
    for (int32_t group = 0; group < kGroups; ++group)
        for (int32_t n = 0; n < kArcsPerGroup; ++n)
            craft.AddChild(new CElectricArc(group));
}

void Attach(CTuber& craft, int32_t group, const OvVector3& point, float offset)
{
    const OvVector3 origin = craft.GetWorldPosition();
    const OvVector3 toPoint = point - origin;
    const float distance = OvLength(toPoint);
    if (!(distance > kShortestArc))
        return;  // no direction to stretch along
    const OvVector3 z = toPoint * (1.0f / distance);
    OvVector3 x = OvCross(craft.ForwardAxis(), z);
    if (!(OvLength(x) > kShortestArc))
        x = OvCross(craft.UpAxis(), z);  // the point is dead ahead or behind
    x = OvNormalize(x);
    const OvVector3 y = OvNormalize(OvCross(z, x));

    ForEachArc(craft, [&](CElectricArc& arc) {
        if (arc.group != group || arc.attached)
            return false;
        OvMatrix world;
        world.SetRow(0, x);
        world.SetRow(1, y);
        world.SetRow(2, z);
        OvMatrix craftRotation = craft.GetWorldMatrix();
        craftRotation.SetTranslation({});
        // The arc sits on the craft: its rotation relative to the craft's.
        OvMatrix local = world * OvMatrixTranspose(craftRotation);
        local.SetTranslation({});
        arc.SetLocalMatrix(local);
        const float length = (distance - offset) * kLengthScale;
        arc.SetScale(1.0f, 1.0f, length > 0.0f ? length : 0.0f);
        arc.attached = 1;
        arc.visible = 1;
        return true;
    });
}

int32_t CountShown(const CTuber& craft, int32_t group)
{
    int32_t count = 0;
    ForEachArc(craft, [&](CElectricArc& arc) {
        count += arc.group == group && arc.visible ? 1 : 0;
        return false;
    });
    return count;
}

}  // namespace ElectricArcs
