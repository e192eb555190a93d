// The texture container, every layout and version, with its DDS image, loaded into a texture of a
// recording render device: once at full detail and once at the lowest, so that level picking and
// resampling run too. A loaded texture must have a size and a device texture.

#include "Engine/foundation/OvFileStream.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/render/OvTexture.h"
#include "tests/fuzz/FuzzSupport.h"

#include <memory>

namespace {

std::shared_ptr<platform::gpu::Recording> StartDevice()
{
    auto recording = std::make_shared<platform::gpu::Recording>();
    gRenderDevice.links = OvRenderDeviceLinks{}; // no managers: only the device is needed
    gRenderDevice.deviceFactory = [recording](void*, const platform::gpu::PresentSettings& settings, std::string*) {
        return platform::gpu::CreateRecordingDevice(recording, settings);
    };
    if (!gRenderDevice.Create(nullptr, 64, 64, 0, 0, false, 1, 2, false))
        std::abort(); // without a device the images are never read
    return recording;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietTraces();
    static const std::shared_ptr<platform::gpu::Recording> recording = StartDevice();
    for (const int32_t detail : {2, 0}) {
        OvFileStream stream;
        if (!fuzz::OpenInput(stream, data, size))
            return 0;
        OvTexture texture;
        texture.detailLevel = detail;
        if (texture.LoadFromStream(stream, 3, 0)) {
            fuzz::Check(texture.width >= 1 && texture.height >= 1 && texture.depth >= 1, "a loaded texture has no size");
            fuzz::Check(static_cast<bool>(texture.DeviceTexture()), "a loaded texture has no device texture");
        }
        fuzz::Check(stream.Tell() <= int64_t(size), "the reader left the stream");
    }
    recording->ClearCalls();
    return 0;
}
