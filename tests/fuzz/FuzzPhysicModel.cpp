// The physics record inside an actor record, every version. A record cut short must change
// nothing; one it accepts must write and read back the same.

#include "Engine/foundation/OvFileStream.h"
#include "Engine/world/physics/OvPhysicModel.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstring>

namespace {

bool SameStored(const OvPhysicModel& a, const OvPhysicModel& b)
{
    // Compared field by field as bits, so that a NaN read back counts as the same value.
    auto same = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof(x)) == 0; };
    return a.physicsType == b.physicsType && a.editorPhysicsType == b.editorPhysicsType && a.group == b.group &&
           a.triggerFlags == b.triggerFlags && same(a.mass, b.mass) && a.startAsleep == b.startAsleep &&
           a.gravity == b.gravity;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietTraces();
    OvPhysicModel model;
    {
        OvFileStream stream;
        if (!fuzz::OpenInput(stream, data, size))
            return 0;
        if (!model.Deserialize(stream)) {
            fuzz::Check(SameStored(model, OvPhysicModel()), "a record cut short changed the model");
            return 0;
        }
    }
    OvPhysicModel again;
    OvFileStream in;
    fuzz::WriteAndReopen([&](OvFileStream& out) { model.Serialize(out); }, in);
    fuzz::Check(again.Deserialize(in), "a written record cannot be read back");
    fuzz::Check(SameStored(again, model), "a written record reads back changed");
    return 0;
}
