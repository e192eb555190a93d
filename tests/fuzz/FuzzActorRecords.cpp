// Actor entries as a map holds them: a kind, then that kind's record (base record, physics record
// and light-map record), read into a world until the stream ends or an entry is refused. Every
// actor the world took must be in its maps once.

#include "Engine/foundation/OvFileStream.h"
#include "Engine/world/OvActor.h"
#include "Engine/world/OvWorld.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietTraces();
    OvFileStream stream;
    if (!fuzz::OpenInput(stream, data, size))
        return 0;
    OvWorld world;
    int32_t read = 0;
    while (!stream.AtEnd()) {
        const int32_t kind = stream.ReadInt32();
        if (!world.ReadActor(stream, kind))
            break;
        ++read;
        fuzz::Check(stream.Tell() <= stream.FileSize(), "an actor record was read past the stream's end");
    }
    fuzz::Check(world.AllActors().Count() <= read, "the world holds more actors than were read");
    world.Update();
    return 0;
}
