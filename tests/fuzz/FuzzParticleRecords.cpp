// A "particles" resource: the particle system record with its emitter records. A refused record
// leaves the system as it was; an accepted one was read within the stream.

#include "Engine/foundation/OvFileStream.h"
#include "Engine/world/OvNewParticleSystem.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietTraces();
    OvFileStream stream;
    if (!fuzz::OpenInput(stream, data, size))
        return 0;
    OvNewParticleSystem system;
    system.maximumParticles = 77;
    const bool read = system.ReadSystemRecord(stream);
    fuzz::Check(stream.Tell() >= 0 && stream.Tell() <= int64_t(size), "the reader left the stream");
    if (!read) {
        fuzz::Check(system.maximumParticles == 77 && system.emitters.IsEmpty(), "a refused record changed the system");
        return 0;
    }
    fuzz::Check(system.emitters.Count() <= OvNewParticleSystem::kEmitterLimit, "more emitters than a record may hold");
    return 0;
}
