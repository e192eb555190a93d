// The world renderer's render list: sort keys and draw order per blend class, light gathering,
// the pools and heaps, and the pass switches.

#include "Engine/render/OvCamera.h"
#include "Engine/render/OvMaterial.h"
#include "Engine/render/OvWorldRenderer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// A renderer whose draws are recorded by view depth; the camera looks down +z from the origin,
// so an actor's depth is its z (less its radius when it has a model).
class RenderListTest : public ::testing::Test
{
protected:
    // Opens a view straight away, so a test can submit without further set-up. The hook keeps
    // pointers to the renderer's pooled items, not copies.
    RenderListTest() : camera(context)
    {
        renderer.drawHook = [this](const OvDrawItem& item) { drawn.push_back(&item); };
        renderer.BeginView(&camera);
    }

    // Draw items refer to their material by pointer, so each material is allocated on its own and
    // its address holds while the vector grows. A destinationBlend of 2 is what the transparent
    // test uses for additive materials.
    OvMaterial* Material(BlendClass blendClass, int32_t destinationBlend = 6)
    {
        materials.push_back(std::make_unique<OvMaterial>());
        materials.back()->blendClass = int32_t(blendClass);
        materials.back()->destinationBlend = destinationBlend;
        return materials.back().get();
    }

    // The actor exists only during this call, so tests look at the returned item afterwards. With
    // no model passed, no radius is taken off and the depth is the z given here.
    OvDrawItem* Submit(OvMaterial* material, float depth, int32_t kind = 0, bool fromMap = true)
    {
        OvModelActor actor;
        actor.boundsCentre = {0, 0, depth};
        actor.kind = kind;
        actor.fromMap = fromMap ? 1 : 0;
        return renderer.Submit(material, &actor, nullptr, nullptr, 0, &world, &camera);
    }

    // Drawing empties the list, so a second call sees only what was submitted in between. The
    // depths are read after DrawList has returned, which relies on items staying in the pool once
    // they leave the heap.
    std::vector<float> DrawnDepths(int32_t list)
    {
        drawn.clear();
        renderer.DrawList(list);
        std::vector<float> depths;
        for (const OvDrawItem* item : drawn)
            depths.push_back(item->viewDepth);
        return depths;
    }

    // Must stay declared before the camera, which is constructed from it; members are initialised
    // in declaration order.
    OvViewContext context;
    OvCamera camera;
    OvMatrix world;
    OvWorldRenderer renderer;
    std::vector<std::unique_ptr<OvMaterial>> materials;
    std::vector<const OvDrawItem*> drawn;
};

using Depths = std::vector<float>;

}  // namespace

// By the scale in the key test below, depths 5 and 10 give keys 81920 and 163840. The late class
// adds 1 << 30, so even its item at 0.5 sorts after both.
TEST_F(RenderListTest, OpaqueDrawsFrontToBackWithLateOpaqueAfterAll)
{
    OvMaterial* opaque = Material(BlendClass::Opaque);
    OvMaterial* late = Material(BlendClass::OpaqueLate);
    Submit(opaque, 10.0f);
    Submit(late, 1.0f);
    Submit(opaque, 5.0f);
    Submit(late, 0.5f);
    EXPECT_EQ(DrawnDepths(OvWorldRenderer::kOpaqueList), (Depths{5.0f, 10.0f, 0.5f, 1.0f}));
    EXPECT_EQ(renderer.Heap(OvWorldRenderer::kOpaqueList).Count(), 0) << "drawing empties the heap";
}

// Sub-class outranks depth: the additive particles at 6 draw after the trail at 4 although they
// are farther away, and the spawned item at 100 comes last although it is the farthest. Depth
// decides only within one sub-class, as with 50, 8, 3.
TEST_F(RenderListTest, TransparentDrawsBySubClassThenBackToFront)
{
    OvMaterial* glass = Material(BlendClass::Transparent);
    OvMaterial* additive = Material(BlendClass::Transparent, 2);
    Submit(glass, 2.0f, kDrawKindParticleSystem);
    Submit(glass, 3.0f);
    Submit(additive, 7.0f, kDrawKindTrail);
    Submit(glass, 50.0f);
    Submit(glass, 4.0f, kDrawKindTrail);
    Submit(glass, 8.0f);
    Submit(additive, 6.0f, kDrawKindParticleSystem);
    Submit(glass, 100.0f, 0, false);  // spawned: after every map actor's sub-class
    // Ordinary 50, 8, 3; particle system 2; trail 4; additive particles 6; additive trail 7.
    EXPECT_EQ(DrawnDepths(OvWorldRenderer::kTransparentList), (Depths{50.0f, 8.0f, 3.0f, 2.0f, 4.0f, 6.0f, 7.0f, 100.0f}));
}

TEST_F(RenderListTest, OverlayAndSkyLayerDrawBackToFront)
{
    for (OvWorldRenderer::List list : {OvWorldRenderer::kOverlayList, OvWorldRenderer::kSkyList})
    {
        OvMaterial* material = Material(list == OvWorldRenderer::kOverlayList ? BlendClass::Overlay : BlendClass::SkyLayer);
        // The negative depth lies behind the camera. It is still queued, and as the nearest value
        // it is drawn last.
        for (float depth : {3.0f, 30.0f, -2.0f})
            Submit(material, depth);
        EXPECT_EQ(DrawnDepths(list), (Depths{30.0f, 3.0f, -2.0f})) << list;
    }
    EXPECT_TRUE(DrawnDepths(3).empty()) << "no list 3";
}

TEST_F(RenderListTest, ClassesOutsideTheListsAndMissingArgumentsAreNotQueued)
{
    for (int32_t blendClass : {1, 3, 7, -1})
    {
        OvMaterial material;
        material.blendClass = blendClass;
        EXPECT_EQ(renderer.Submit(&material, nullptr, nullptr, nullptr, 0, &world, &camera), nullptr) << blendClass;
    }
    EXPECT_EQ(renderer.Submit(nullptr, nullptr, nullptr, nullptr, 0, &world, &camera), nullptr);
    EXPECT_EQ(renderer.Submit(Material(BlendClass::Opaque), nullptr, nullptr, nullptr, 0, nullptr, &camera), nullptr);
    // Refused submits must not use up a pool item either.
    EXPECT_EQ(renderer.PooledItemCount(), 0);
}

// Pins the exact keys at the ends of the range. In class 0 one unit of depth is worth 16384, so 10
// gives 163840, and huge depths stop at a limit instead of changing sign. Classes 4 and 5 use the
// negated depth over the whole range, which is what makes far items come first.
TEST(OvDrawSortKeyTest, DepthsOutsideTheI32RangeClampInsteadOfWrapping)
{
    struct Case
    {
        int32_t blendClass;
        float depth;
        int32_t key;
    };
    const float huge = 1e30f;
    // The limits fit together without overflow. (INT32_MAX >> 1) + (1 << 30) is exactly INT32_MAX,
    // and the class 2 row comes to 134217728 - 134217727 = 1. NaN, which compares false with every
    // bound, must give 0.
    const Case cases[] = {
        {0, 10.0f, 163840},
        {6, 1.0f, 16384 + (1 << 30)},
        {0, huge, INT32_MAX >> 1},
        {6, huge, (INT32_MAX >> 1) + (1 << 30)},
        {0, -huge, -INT32_MAX >> 1},
        {4, huge, -INT32_MAX},
        {5, -huge, INT32_MAX},
        {2, huge, (1 << 27) - (INT32_MAX >> 4)},
        {0, std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
    {
        // Starts at a value no row expects, so a call that returns true without writing the key is
        // noticed.
        int32_t key = 12345;
        ASSERT_TRUE(OvDrawSortKey(c.blendClass, c.depth, 1, key));
        EXPECT_EQ(key, c.key) << "class " << c.blendClass << " depth " << c.depth;
    }
    // The two ranges only just miss each other: the farthest class 0 key is 1073741823 and a class
    // 6 draw at depth 0 gets 1073741824.
    int32_t near = 0, far = 0;
    ASSERT_TRUE(OvDrawSortKey(0, huge, 1, far));
    ASSERT_TRUE(OvDrawSortKey(6, 0.0f, 1, near));
    EXPECT_LT(far, near) << "a far opaque draw still precedes every late one";
}

// All sixteen lights of the two loops reach the model, so the counts of 4 and 8 come from the
// limits and not from distance. The farthest mode 1 light is 5 units away, within its radius of 5
// plus the sphere's 1; the farthest mode 2 light is 9 away, within 11.
TEST_F(RenderListTest, LightsBeyondFourPerPixelAndEightPerVertexAreDropped)
{
    for (int i = 0; i < 6; ++i)
    {
        OvRenderLight light;
        light.mode = 1;
        light.centre = {float(i), 0, 20};
        light.radius = 5.0f;
        renderer.AddLight(light, false);
    }
    for (int i = 0; i < 10; ++i)
    {
        OvRenderLight light;
        light.mode = 2;
        light.centre = {0, float(i), 20};
        light.radius = 10.0f;
        renderer.AddLight(light, false);
    }
    // This one is 480 units from the model, far out of reach, yet it still counts in the
    // renderer's light list.
    OvRenderLight far;
    far.centre = {0, 0, 500};
    far.radius = 5.0f;
    renderer.AddLight(far, false);
    OvRenderLight craftsOnly;
    craftsOnly.centre = {0, 0, 20};
    craftsOnly.radius = 5.0f;
    renderer.AddLight(craftsOnly, true);

    OvBaseModel model;
    model.sphereCentre = {0, 0, 20};
    model.sphereRadius = 1.0f;
    OvModelActor actor;
    actor.boundsCentre = {0, 0, 20};
    actor.boundsRadius = 1.0f;
    OvMaterial* lit = Material(BlendClass::Opaque);
    OvDrawItem* item = renderer.Submit(lit, &actor, &model, nullptr, 0, &world, &camera);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->perPixelCount, 4);
    EXPECT_EQ(item->perVertexCount, 8);
    // The mode 2 lights were added with y from 0 to 9, so the last of the eight slots holds y = 7,
    // and 8 and 9 are dropped.
    EXPECT_EQ(item->perVertex[7]->centre.y, 7.0f) << "lights are taken in list order";
    EXPECT_FLOAT_EQ(item->viewDepth, 19.0f) << "a model sorts by the nearest point of its sphere";
    EXPECT_NE(item->mask & 128, 0);
    EXPECT_NE(item->mask & 4, 0);

    // The crafts-only light is only in the list of actors that take all lights.
    EXPECT_EQ(renderer.LightCount(false), 17);
    EXPECT_EQ(renderer.LightCount(true), 18);

    // Unlit materials and draws without a model gather none.
    OvMaterial* unlit = Material(BlendClass::Opaque);
    unlit->lit = 0;
    EXPECT_EQ(renderer.Submit(unlit, &actor, &model, nullptr, 0, &world, &camera)->perPixelCount, 0);
    EXPECT_EQ(renderer.Submit(lit, &actor, nullptr, nullptr, 0, &world, &camera)->perVertexCount, 0);
}

// Sixteen items fill the first capacity exactly, and the seventeenth push takes it to 64. The
// reference to the heap is held across that growth and across views, so the renderer has to
// enlarge the heap in place.
TEST_F(RenderListTest, HeapsGrowFourfoldAndItemsAreRecycledEachView)
{
    OvMaterial* opaque = Material(BlendClass::Opaque);
    const OvDrawHeap& heap = renderer.Heap(OvWorldRenderer::kOpaqueList);
    EXPECT_EQ(heap.Capacity(), 16);
    for (int i = 0; i < 16; ++i)
        Submit(opaque, float(i));
    EXPECT_EQ(heap.Capacity(), 16);
    Submit(opaque, 16.0f);
    EXPECT_EQ(heap.Capacity(), 64);
    renderer.EndPrepare();
    EXPECT_EQ(heap.previousCount, 17);

    // The next view reuses the 17 items; nothing more is allocated.
    renderer.BeginView(&camera);
    EXPECT_EQ(heap.Count(), 0);
    // Depths run from 100 down to 84, the reverse of the draw order, so the sorted result cannot
    // come from submission order.
    for (int i = 0; i < 17; ++i)
        Submit(opaque, float(100 - i));
    // Still 17 and not 34: starting a view hands the old items out again.
    EXPECT_EQ(renderer.PooledItemCount(), 17);
    const Depths depths = DrawnDepths(OvWorldRenderer::kOpaqueList);
    ASSERT_EQ(depths.size(), 17u);
    EXPECT_TRUE(std::is_sorted(depths.begin(), depths.end()));

    renderer.FreeItems();
    EXPECT_EQ(renderer.PooledItemCount(), 0);
}

// A closed pass must leave its heap alone and not stop the passes after it. Of the two items only
// the transparent one is drawn, and the opaque one stays queued until the next BeginView drops it.
TEST_F(RenderListTest, LoweredPassSwitchFillsTheHeapButDrawsNothing)
{
    Submit(Material(BlendClass::Opaque), 5.0f);
    Submit(Material(BlendClass::Transparent), 5.0f);
    renderer.EndPrepare();
    // The switch is changed by steps and not set to a value, so the matching += 1 at the end
    // restores whatever it held before.
    renderer.passSwitches[OvWorldRenderer::kOpaquePass] -= 1;
    renderer.Render(nullptr);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0]->material->blendClass, int32_t(BlendClass::Transparent));
    EXPECT_EQ(renderer.Heap(OvWorldRenderer::kOpaqueList).Count(), 1);
    renderer.BeginView(&camera);
    EXPECT_EQ(renderer.Heap(OvWorldRenderer::kOpaqueList).Count(), 0) << "discarded at the next view";
    renderer.passSwitches[OvWorldRenderer::kOpaquePass] += 1;
}
