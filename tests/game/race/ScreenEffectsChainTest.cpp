// The screen-effect slots over a real chain on the recording device: rebuilding the chain (a video
// options change, a device reset) while the view fades to grey leaves the slot a live effect in the
// new chain with its timing kept.

#include <gtest/gtest.h>

#include "Engine/foundation/OvTimer.h"
#include "Engine/render/OvPostProcess.h"
#include "game/race/CScreenEffects.h"
#include "tests/Engine/render/RenderTestSupport.h"

namespace
{

class ScreenEffectsChainTest : public render_test::RenderFixture
{
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        for (const char* name : {"Contrast", "Copy", "Monochrome"})
            WriteShader(std::string("Shaders.PostProcess.") + name, kPlainEffect);
        gRenderDevice.bloomMode = 0;
        gRenderDevice.motionBlurMode = 0;
        gRenderDevice.refraction = 0;
        gRenderDevice.depthOfField = 0;
        gRenderDevice.filmGrain = 0;
        ResetScreenEffects();
    }
    void TearDown() override
    {
        ResetScreenEffects();
        OvPostProcess::Release();
        gRenderDevice.bloomMode = 1;
        gRenderDevice.motionBlurMode = 2;
        gRenderDevice.refraction = 1;
        gRenderDevice.depthOfField = 1;
        gRenderDevice.filmGrain = 1;
        OvTimer::Get().frameTimeF = 0.0f;
        RenderFixture::TearDown();
    }
    static void Frame(float dt)
    {
        OvTimer::Get().frameTimeF = dt;
        UpdateScreenEffects();
    }
};

TEST_F(ScreenEffectsChainTest, ReinitializeWhileFadingToGreyKeepsALiveEffect)
{
    ASSERT_TRUE(Start(320, 240));
    ASSERT_TRUE(OvPostProcess::Reinitialize());
    SetScreenEffect(0, ScreenEffectKind::kFadeToMonochrome, 1.0f, nullptr);
    Frame(0.4f);

    ASSERT_TRUE(OvPostProcess::Reinitialize());
    ScreenEffectSlot& slot = GetScreenEffectSlot(0);
    ASSERT_NE(slot.effect, nullptr);
    ASSERT_EQ(OvPostProcess::effects.Count(), 1);
    EXPECT_EQ(OvPostProcess::effects.Front(), slot.effect);
    EXPECT_FLOAT_EQ(slot.elapsed, 0.4f);
    EXPECT_NEAR(slot.effect->param, 0.6f, 1e-5f);

    Frame(0.6f);  // writes through the slot's effect: a freed one would be caught here
    EXPECT_EQ(slot.kind, ScreenEffectKind::kMonochrome);
    EXPECT_FLOAT_EQ(slot.effect->param, 0.0f);

    // Still grey after another rebuild, with nothing left over once the slot clears.
    ASSERT_TRUE(OvPostProcess::Reinitialize());
    ASSERT_EQ(OvPostProcess::effects.Count(), 1);
    EXPECT_EQ(slot.kind, ScreenEffectKind::kMonochrome);
    SetScreenEffect(0, ScreenEffectKind::kNone, 0.0f, nullptr);
    EXPECT_TRUE(OvPostProcess::effects.IsEmpty());
}

}  // namespace
