// The physics debug view on a recording device: switches absent from the configuration read off,
// the ones the physics layer draws turn the view on, and only lines near the debug camera are drawn.

#include "Engine/render/OvDebugRenderer.h"

#include <gtest/gtest.h>

#include "Engine/foundation/OvConfig.h"
#include "Engine/render/OvCamera.h"
#include "tests/Engine/render/RenderTestSupport.h"

namespace
{

uint8_t& Switch(const char* key) { return *OvConfig::GetBool(OvString((std::string("debug.Physics.") + key).c_str()), false); }

class DebugRendererTest : public render_test::RenderFixture
{
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        WriteShader("Shaders.Default.DebugLines", kPlainEffect);
    }
    void TearDown() override
    {
        for (const char* key : OvDebugRenderer::kKeys)
            Switch(key) = 0;
        *OvConfig::GetFloat("debug.Physics.DebugLineSize", 1.0f) = 1.0f;
        gDebugRenderer.lineSource = nullptr;
        gDebugRenderer.Shutdown();
        gDebugRenderer.ApplyVisualizationSettings();
        RenderFixture::TearDown();
    }
};

TEST_F(DebugRendererTest, AbsentSwitchesReadOffAndTheScaleIsTheLineSize)
{
    *OvConfig::GetFloat("debug.Physics.DebugLineSize", 1.0f) = 2.5f;
    gDebugRenderer.ApplyVisualizationSettings();
    EXPECT_FLOAT_EQ(gDebugRenderer.visualizationScale, 2.5f);
    EXPECT_FALSE(gDebugRenderer.enabled);
    for (uint8_t value : gDebugRenderer.switches)
        EXPECT_EQ(value, 0);

    // A switch without a drawing here is read and changes nothing; the shapes' switch turns it on.
    Switch("NX_VISUALIZE_FLUID_EMITTERS") = 1;
    gDebugRenderer.ApplyVisualizationSettings();
    EXPECT_EQ(gDebugRenderer.switches[28], 1);
    EXPECT_FALSE(gDebugRenderer.enabled);
    Switch("NX_VISUALIZE_COLLISION_SHAPES") = 1;
    gDebugRenderer.ApplyVisualizationSettings();
    EXPECT_TRUE(gDebugRenderer.enabled);
    EXPECT_TRUE(gDebugRenderer.drawShapes);
    EXPECT_FALSE(gDebugRenderer.drawContacts);
}

TEST_F(DebugRendererTest, LinesNearTheDebugCameraAreDrawnInOneDraw)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(gDebugRenderer.Initialize());
    ASSERT_TRUE(gDebugRenderer.hasBuffer);
    bool contactsAsked = false;
    gDebugRenderer.lineSource = [&](const OvDebugRenderer::LineSink& sink, bool contacts) {
        contactsAsked = contacts;
        sink({0, 0, 0}, {1, 0, 0}, 0x00FF00);
        sink({10, 0, 0}, {10, 1, 0}, 0x00FF00);
        sink({900, 0, 0}, {901, 0, 0}, 0xFF0000);  // beyond the 500 of the range
    };
    OvCamera camera;
    camera.Update();

    recording->ClearCalls();
    gDebugRenderer.Render(camera);
    EXPECT_EQ(recording->Count("Draw "), 0);  // every switch off

    Switch("NX_VISUALIZE_COLLISION_SHAPES") = 1;
    Switch("NX_VISUALIZE_CONTACT_POINT") = 1;
    gDebugRenderer.ApplyVisualizationSettings();
    gDebugRenderer.Render(camera);
    EXPECT_TRUE(contactsAsked);
    EXPECT_EQ(gDebugRenderer.linesDrawn, 2);
    EXPECT_EQ(gDebugRenderer.linesSkipped, 1);
    EXPECT_EQ(recording->Count("Draw LineList 4"), 1);

    gDebugRenderer.debugCameraPosition = {900, 0, 0};
    gDebugRenderer.Render(camera);
    EXPECT_EQ(gDebugRenderer.linesDrawn, 1);
}

}  // namespace
