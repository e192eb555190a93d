// The light-map record that ends every actor record, texture container included, read into a
// light map in every layout. Accepted or not, the reader must stay within the stream, and a light
// map kept is whole DXT1.

#include "Engine/foundation/OvFileStream.h"
#include "Engine/world/OvLightMap.h"
#include "Engine/world/OvRecordInput.h"
#include "platform/gpu/Device.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietTraces();
    OvFileStream stream;
    if (!fuzz::OpenInput(stream, data, size))
        return 0;
    OvRecordInput in(stream);
    OvLightMap lightMap;
    const bool read = lightMap.Read(in);
    fuzz::Check(!read || in.Ok(), "a light map was read after the stream ran out");
    fuzz::Check(stream.Tell() >= 0 && stream.Tell() <= int64_t(size), "the light map's reader left the stream");
    fuzz::Check(!lightMap.HasTexture() ||
                    lightMap.Blocks().size() ==
                        platform::gpu::ImageSize(platform::gpu::Format::DXT1, lightMap.Width(), lightMap.Height()),
                "a light map was kept with blocks that do not fill it");
    return 0;
}
