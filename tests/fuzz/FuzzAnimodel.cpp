// The animodel record: frame tree, meshes, animation sets and presets. A refused record must leave
// the model without frames; an accepted one is animated for a few steps and its bounds taken.

#include "Engine/foundation/OvFileStream.h"
#include "Engine/render/OvAnimodel.h"
#include "Engine/render/OvModel.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietTraces();
    OvFileStream stream;
    if (!fuzz::OpenInput(stream, data, size))
        return 0;
    OvModel model(true);
    if (!ReadAnimodelRecord(stream, OvString("Models.Fuzz.Model"), model)) {
        fuzz::Check(model.RootFrame() == nullptr, "a refused record left frames");
        return 0;
    }
    for (int step = 0; step < 3; ++step)
        model.AdvanceAnimation(0.25f * float(step + 1), nullptr, step == 0);
    model.UpdateBounds(true);
    return 0;
}
