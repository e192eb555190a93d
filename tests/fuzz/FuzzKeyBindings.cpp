// The binding record of a profile. Whatever the bytes, a record that is taken writes back as the
// same 90 bytes, one that is not leaves the set as it was, and mapping the set reads only inside
// the device tables (the sanitizers watch the reads of out-of-range codes).

#include "Engine/foundation/OvFileStream.h"
#include "Engine/foundation/OvInput.h"
#include "game/frontend/KeyBindingSet.h"
#include "game/race/CInputMessage.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietTraces();
    fuzz::WriteScratch(data, size);
    KeyBindingSet set;
    set.Binding(BindTurbo).code = 57;  // differs from the defaults, so a refused read shows
    const KeyBindingSet before = set;
    bool taken = false;
    {
        OvFileStream stream;
        fuzz::Check(stream.OpenRead(fuzz::ScratchPath().c_str()), "the scratch file opens");
        taken = set.Read(stream);
        fuzz::Check(taken || set == before, "a refused record leaves the set as it was");
    }
    if (taken) {
        OvFileStream stream;
        fuzz::Check(stream.OpenWrite(fuzz::ScratchPath().c_str()), "the scratch file opens for writing");
        set.Write(stream);
        stream.Close();
        fuzz::Check(size >= KeyBindingSet::kRecordSize, "a taken record was whole");
        OvFileStream written;
        written.OpenRead(fuzz::ScratchPath().c_str());
        uint8_t bytes[KeyBindingSet::kRecordSize] = {};
        fuzz::Check(written.Read(bytes, KeyBindingSet::kRecordSize) == KeyBindingSet::kRecordSize &&
                        std::memcmp(bytes + 4, data + 4, KeyBindingSet::kRecordSize - 4) == 0,
                    "a taken record writes back unchanged");
    }

    static OvInput input;  // every control held: any read past a table finds a neighbour
    std::memset(input.keyboardNow, 1, sizeof input.keyboardNow);
    std::memset(input.mouseNow, 1, sizeof input.mouseNow);
    std::memset(input.joystickNow, 1, sizeof input.joystickNow);
    CInputMessage message;
    set.MapToCommands(&message, input);
    return 0;
}
