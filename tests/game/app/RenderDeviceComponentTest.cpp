// The engine's render-device component over the program's device: creation on the game window,
// its failure text, the driver strings for the crash report, and the managers' release.

#include "game/app/CRenderDeviceComponent.h"

#include <gtest/gtest.h>

#include "Engine/foundation/OvAppWindow.h"
#include "Engine/render/OvShader.h"
#include "Engine/render/OvTexture.h"
#include "platform/crash/CrashReport.h"
#include "platform/system/System.h"
#include "tests/game/app/RecordedRenderDevice.h"

namespace sys = platform::system;

namespace
{
// Runs the process-wide render-device component against a recorded device and a scripted window,
// so creation, failure and release can be checked through return values, the crash report and the
// global managers. SetUp opens the window and fills in the start settings and driver strings that
// Create later reads. Each test calls Create itself, and TearDown shuts the component down before
// destroying the window it was created on.
class RenderDeviceComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Chosen before the window is created, so the window comes from the scripted backend; the
        // reset drops state from earlier tests.
        sys::UseBackend(sys::Backend::Scripted);
        sys::scripted::Reset();
        ASSERT_TRUE(window.Create("Korvathane", "Korvathane", 0, 640, 480, true, true, true, false, false, false));
        start.window = &window;
        start.width = 640;
        start.height = 480;
        start.windowMode = 2;
        device.recording->caps.vendor = "Test Vendor";
        device.recording->caps.renderer = "Test Renderer";
        device.recording->caps.videoDriver = "offscreen";
    }
    void TearDown() override
    {
        component.Shutdown();
        window.Destroy();
    }

    RecordedRenderDevice device;
    // A reference to the singleton, so its state outlives the fixture and TearDown has to shut it
    // down for the next test.
    CRenderDeviceComponent& component = CRenderDeviceComponent::Get();
    OvAppWindow window;
    OvRenderDeviceStart start;
};

TEST_F(RenderDeviceComponentTest, CreatesTheProgramsDeviceAndNamesItsDriverInTheCrashReport)
{
    // Starts non-empty so the check below proves that a successful Create clears the text.
    OvString lastError = "stale";
    ASSERT_TRUE(component.Create(start, lastError));
    EXPECT_TRUE(lastError.IsEmpty());
    EXPECT_TRUE(gRenderDevice.created);
    EXPECT_EQ(component.BackBufferWidth(), 640);
    EXPECT_EQ(component.BackBufferHeight(), 480);
    EXPECT_TRUE(component.IsWindowed());
    const std::string report = platform::crash::SystemReport();
    EXPECT_NE(report.find("Test Renderer (offscreen)"), std::string::npos) << report;
    EXPECT_NE(report.find("Vendor: Test Vendor"), std::string::npos) << report;

    component.Shutdown();
    EXPECT_FALSE(gRenderDevice.created);
    // Shutdown must also withdraw the driver strings, or a later crash would report a device that
    // is gone.
    EXPECT_EQ(platform::crash::SystemReport().find("Video Card:"), std::string::npos);
}

TEST_F(RenderDeviceComponentTest, AFailedCreationLeavesTheDevicesTextForTheEngine)
{
    // Replaces the factory before Create runs; a null device is what signals failure.
    gRenderDevice.deviceFactory = [](void*, const platform::gpu::PresentSettings&, std::string* error) {
        *error = "refused";
        return std::unique_ptr<platform::gpu::Device>();
    };
    OvString lastError;
    EXPECT_FALSE(component.Create(start, lastError));
    // The engine gets this fixed text, not the factory's own "refused".
    EXPECT_STREQ(lastError.Text(), "Error: Cannot create DirectX device");
    EXPECT_EQ(platform::crash::SystemReport().find("Video Card:"), std::string::npos);
}

TEST_F(RenderDeviceComponentTest, ReleasingResourcesEmptiesTheManagersPersistentTexturesIncluded)
{
    OvString lastError;
    ASSERT_TRUE(component.Create(start, lastError));
    // Both managers must hold something first, otherwise the zero counts after the release would
    // prove nothing.
    ASSERT_GT(gTextureManager.Count(), 0);  // the default textures are persistent
    ASSERT_GT(gShaderManager.shaders.Count(), 0);
    component.ReleaseResources();
    EXPECT_EQ(gTextureManager.Count(), 0);
    EXPECT_EQ(gShaderManager.shaders.Count(), 0);
    EXPECT_EQ(gShaderManager.sharedHandles, nullptr);
}
}  // namespace
