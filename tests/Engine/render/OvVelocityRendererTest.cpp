// The velocity pass on a recording device: when it runs (the gating table of shader, chain, float
// target, depth of field and motion-blur mode), which opaque draws it takes and in what order,
// the factor each gets, the technique it begins and the target it leaves behind.

#include "Engine/render/OvVelocityRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Engine/render/OvBaseRenderer.h"
#include "Engine/render/OvModel.h"
#include "Engine/render/OvPostProcess.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/render/OvRenderTarget.h"
#include "Engine/render/OvShader.h"
#include "Engine/render/OvWorldRenderer.h"
#include "tests/Engine/render/RenderTestSupport.h"

namespace
{

// Runs the velocity pass on a device that records calls instead of drawing. SetUp writes the
// motion shader into the scratch folder and starts the device with the pass linked. Each test then
// builds the post-processing chain through Switches, fills an OvDrawHeap by hand and calls Render,
// with drawHook reporting every draw the pass takes. The device, the renderer and the chain are
// globals shared by all tests, so TearDown puts back each setting a test may have changed.
class OvVelocityRendererTest : public render_test::RenderFixture
{
protected:
    void SetUp() override
    {
        // Has to run first: the base fixture creates the scratch folder that WriteShader needs,
        // and it clears the render pass links that are added back below.
        RenderFixture::SetUp();
        gRenderDevice.pixelMotionBlur = nullptr;
        OvAddRenderPassLinks(gRenderDevice.links);  // the pass starts with the device
        const std::string motion = render_test::ContentShader("Special/Motion.fx");
        ASSERT_FALSE(motion.empty());
        // The shader must be on disk before Start, because Start scans the folder once and then
        // creates the device and, with it, the pass.
        WriteShader(OvVelocityRenderer::kShaderName, motion);
        gRenderDevice.bloomMode = 0;
        gRenderDevice.refraction = 0;
        gRenderDevice.filmGrain = 0;
        ASSERT_TRUE(Start());
        ASSERT_TRUE(gVelocityRenderer.initialized) << "started with the device";
    }
    // The hook goes first because the target test leaves its lambda set, and that lambda refers to
    // a local that is gone by now. The chain is released by hand, before the device shuts down,
    // because the base fixture removed the device's own post-processing release link.
    void TearDown() override
    {
        gVelocityRenderer.drawHook = nullptr;
        OvPostProcess::Release();
        gRenderDevice.supportsG16R16FTarget = 1;
        gRenderDevice.depthOfField = 1;
        gRenderDevice.motionBlurMode = 2;
        gRenderDevice.bloomMode = 1;
        gRenderDevice.refraction = 1;
        gRenderDevice.filmGrain = 1;
        RenderFixture::TearDown();
        EXPECT_FALSE(gVelocityRenderer.initialized) << "shut down with the device";
    }

    // The chain built (or not) under these switches.
    static void Switches(bool chain, bool floatTarget, bool depthOfField, int32_t motionBlurMode)
    {
        // An existing chain is dropped before the switches change, so that Init builds the new one
        // from the new values. A failed ASSERT here returns from this helper only; the calling
        // test carries on.
        OvPostProcess::Release();
        gRenderDevice.supportsG16R16FTarget = floatTarget;
        gRenderDevice.depthOfField = depthOfField;
        gRenderDevice.motionBlurMode = motionBlurMode;
        if (chain)
            ASSERT_TRUE(OvPostProcess::Init());
    }

    // Draws of the pass over `heap`, with the factor each was given.
    std::vector<std::pair<const OvDrawItem*, float>> Run(const OvDrawHeap& heap)
    {
        // The pairs are stored in the order the pass draws. The hook writes to this local by
        // reference, so it must be removed before the function returns.
        std::vector<std::pair<const OvDrawItem*, float>> drawn;
        gVelocityRenderer.drawHook = [&](const OvDrawItem& item, float factor) { drawn.emplace_back(&item, factor); };
        gVelocityRenderer.Render(heap, nullptr);
        gVelocityRenderer.drawHook = nullptr;
        return drawn;
    }

    // A draw that meets every condition of the pass: a model, an actor, blur switched on and full
    // factor. Tests spoil one property at a time, so a skipped draw points to a single cause.
    OvDrawItem ModelItem()
    {
        OvDrawItem item;
        item.model = &model;
        item.hasActor = true;
        item.actor.motionBlur = 1;
        item.actor.motionBlurFactor = 1.0f;
        return item;
    }

    // Only its address matters here. It is a member so that it outlives the items that point to
    // it.
    OvBaseModel model;
};

}  // namespace

// Each row is checked three ways: ShouldRun against the live globals, the number of draws Render
// really makes, and Wanted with the same values passed as arguments. The three must agree for
// every row.
TEST_F(OvVelocityRendererTest, GatingTable)
{
    struct Case
    {
        const char* what;
        bool shader, chain, floatTarget, depthOfField;
        int32_t motionBlurMode;
        bool runs;
    };
    // The rows amount to this: shader, chain and float target are all required, and then either
    // depth of field or mode 2 is enough. Mode 1 with depth of field on runs; mode 1 with it off
    // does not.
    const Case cases[] = {
        {"per-pixel blur and depth of field", true, true, true, true, 2, true},
        {"per-pixel blur alone", true, true, true, false, 2, true},
        {"depth of field with radial blur", true, true, true, true, 1, true},
        {"depth of field with no blur", true, true, true, true, 0, true},
        {"radial blur, depth of field off", true, true, true, false, 1, false},
        {"no blur, depth of field off", true, true, true, false, 0, false},
        {"no motion shader", false, true, true, true, 2, false},
        {"chain not set up", true, false, true, true, 2, false},
        {"no float target (mode 2 turns radial)", true, true, false, true, 2, false},
    };
    OvDrawItem item = ModelItem();
    OvDrawHeap heap;
    // One heap serves all the rows, because the pass visits its entries without removing them.
    heap.Push(&item, 0);
    OvShader* const motion = gVelocityRenderer.shader;
    ASSERT_NE(motion, nullptr);
    for (const Case& c : cases)
    {
        Switches(c.chain, c.floatTarget, c.depthOfField, c.motionBlurMode);
        gVelocityRenderer.shader = c.shader ? motion : nullptr;
        EXPECT_EQ(gVelocityRenderer.ShouldRun(), c.runs) << c.what;
        EXPECT_EQ(Run(heap).size(), c.runs ? 1u : 0u) << c.what;
        EXPECT_EQ(OvVelocityRenderer::Wanted(c.shader, c.chain, c.floatTarget, c.depthOfField, c.motionBlurMode),
                  c.runs)
            << c.what;
    }
    // Rows overwrite the renderer's shader pointer, so the loaded shader is put back whichever row
    // comes last.
    gVelocityRenderer.shader = motion;
}

// The five items sit in the array in push order and are visited backwards: last gives 1.0, noModel
// and noActor are skipped, switchedOff is still drawn but with 0 in place of its 0.5, and blurred
// gives 0.7.
TEST_F(OvVelocityRendererTest, OpaqueDrawsFromLastEntryToFirstWithTheirFactors)
{
    Switches(true, true, false, 2);
    OvDrawItem blurred = ModelItem();
    blurred.actor.motionBlurFactor = 0.7f;
    OvDrawItem switchedOff = ModelItem();
    switchedOff.actor.motionBlur = 0;
    switchedOff.actor.motionBlurFactor = 0.5f;  // ignored while the switch is off
    OvDrawItem noActor = ModelItem();
    noActor.hasActor = false;
    OvDrawItem noModel = ModelItem();
    noModel.model = nullptr;
    OvDrawItem last = ModelItem();
    OvDrawHeap heap;
    int32_t key = 0;
    for (OvDrawItem* item : {&blurred, &switchedOff, &noActor, &noModel, &last})
        heap.Push(item, ++key);  // rising keys keep the push order in the heap's array

    const auto drawn = Run(heap);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].first, &last);
    EXPECT_FLOAT_EQ(drawn[0].second, 1.0f);
    EXPECT_EQ(drawn[1].first, &switchedOff);
    EXPECT_FLOAT_EQ(drawn[1].second, 0.0f);
    EXPECT_EQ(drawn[2].first, &blurred);
    EXPECT_FLOAT_EQ(drawn[2].second, 0.7f);
    EXPECT_EQ(heap.Count(), 5) << "the heap is visited, not emptied: the opaque list draws it next";
}

TEST_F(OvVelocityRendererTest, BeginsDoFOnlyIntoTheVelocityTargetAndRestoresTheTarget)
{
    Switches(true, true, true, 2);
    for (int32_t technique : gVelocityRenderer.techniques)
        EXPECT_GE(technique, 0) << "all three techniques are in the motion shader";
    // The last check of this test tells techniques apart by index, so neighbouring ones must not
    // share an index.
    EXPECT_NE(gVelocityRenderer.techniques[0], gVelocityRenderer.techniques[1]);
    EXPECT_NE(gVelocityRenderer.techniques[1], gVelocityRenderer.techniques[2]);

    OvDrawItem item = ModelItem();
    OvDrawHeap heap;
    heap.Push(&item, 0);
    const platform::gpu::SurfaceHandle before = gRenderDevice.GetRenderTarget();
    platform::gpu::SurfaceHandle during;
    // The target is sampled inside the draw, the only moment at which the velocity surface is
    // expected to be bound.
    gVelocityRenderer.drawHook = [&](const OvDrawItem&, float) { during = gRenderDevice.GetRenderTarget(); };
    gVelocityRenderer.Render(heap, nullptr);
    EXPECT_EQ(during, OvPostProcess::velocityTarget->surfaces[0]);
    EXPECT_EQ(gRenderDevice.GetRenderTarget(), before);
    // The technique stays current after Render returns, so it can be read here. It is kDofOnly
    // even with blur mode 2 and a blurred item.
    EXPECT_EQ(gVelocityRenderer.shader->CurrentTechnique(), gVelocityRenderer.techniques[OvVelocityRenderer::kDofOnly]);
}
