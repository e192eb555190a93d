/*
 * Puts a recording GPU device and the packed archive behind gRenderDevice, and takes them down
 * again in the destructor. The constructor only installs the device factory and the archive;
 * starting the device is left to the code that uses it.
 */
#pragma once

// The program's render device (gRenderDevice) on a recording GPU device, its managers reading the
// packed archive of the build, for as long as this object lives.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Engine/foundation/OvDataFile.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/render/OvResourceFiles.h"
#include "game/app/CRenderDeviceComponent.h"
#include "platform/gpu/Device.h"

class RecordedRenderDevice
{
public:
    RecordedRenderDevice()
    {
        const char* bin = std::getenv("KORV_TEST_BIN");
        archive = std::make_unique<OvDataFile>(
            OvString((std::filesystem::path(bin && *bin ? bin : KORV_BUILD_BIN_DIR) / "Packages.dat").c_str()));
        // The lambda captures its own shared_ptr, not this object, so the recording stays valid
        // for as long as the factory is kept.
        gRenderDevice.deviceFactory = [recording = recording](void*, const platform::gpu::PresentSettings& settings,
                                                              std::string*) {
            return platform::gpu::CreateRecordingDevice(recording, settings);
        };
        OvSetRenderResourceFiles(archive.get());
    }
    ~RecordedRenderDevice()
    {
        // Resources are released before their device shuts down, and the global archive pointer is
        // cleared before the member it points to is destroyed.
        CRenderDeviceComponent::Get().ReleaseResources();
        gRenderDevice.Shutdown();
        OvSetRenderResourceFiles(nullptr);
    }
    RecordedRenderDevice(const RecordedRenderDevice&) = delete;
    RecordedRenderDevice& operator=(const RecordedRenderDevice&) = delete;

    std::shared_ptr<platform::gpu::Recording> recording = std::make_shared<platform::gpu::Recording>();

private:
    std::unique_ptr<OvDataFile> archive;
};
