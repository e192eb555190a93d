/*
 * Builds small opaque draw lists by hand, offers them to projectors through Gather, and checks
 * which draws each projector's heap takes, in what order Render visits them and how Reset hands
 * entries back for reuse. Item puts a draw into both the deque and the opaque heap, while Omni and
 * Spot make the projectors. Spot copies the camera's frustum, so the camera must be updated first,
 * which SetUp sees to.
 */
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "Engine/render/OvCamera.h"
#include "Engine/render/OvMaterial.h"
#include "Engine/render/OvModel.h"
#include "Engine/render/OvProjectorRenderer.h"
#include "Engine/render/OvTexture.h"

namespace
{
// Opaque draws in front of a camera at the origin looking down +z, and projectors among them.
class OvProjectorRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        camera.position = {0.0f, 0.0f, 0.0f};
        camera.direction = {0.0f, 0.0f, 1.0f};
        camera.SetProjection(0.7853982f, 1.0f, 1000.0f, 1.0f);
        camera.Update();
        cube.kind = OvTextureKindCube;
        // Of the three materials this one alone gets a cube texture; the omni cases rest on that
        // difference.
        cubeMaterial.textures[4] = &cube;
    }
    void TearDown() override { projectors.Reset(); }

    OvDrawItem& Item(OvMaterial* material, const void* owner, OvVector3 centre, bool receives = true)
    {
        OvDrawItem& item = items.emplace_back();
        item.material = material;
        item.hasActor = true;
        item.actor.owner = owner;
        item.actor.receivesProjection = receives ? 1 : 0;
        item.actor.boundsCentre = centre;
        item.actor.boundsRadius = 1.0f;
        item.model = &model;
        // The second argument grows with each draw, 1 for the first, so no two draws in a list
        // share a value.
        opaque.Push(&item, int32_t(items.size()));
        return item;
    }
    OvProjector Omni(const void* owner, OvVector3 at, float radius, OvMaterial* material)
    {
        OvProjector p;
        p.owner = owner;
        p.omni = true;
        p.position = at;
        p.radius = radius;
        p.material = material;
        return p;
    }
    // A spot whose frustum is the camera's own (looking down +z from the origin).
    OvProjector Spot(const void* owner)
    {
        OvProjector p;
        p.owner = owner;
        // An item at z = -20 is 30 units from here, well within the radius of 100, so distance
        // alone would not turn it away: that case tests the frustum.
        p.position = {0.0f, 0.0f, 10.0f};
        p.radius = 100.0f;
        p.frustum = camera.frustum;
        p.material = &cubeMaterial;
        return p;
    }

    OvViewContext context;
    OvCamera camera{context};
    OvBaseModel model;
    OvTexture cube;
    OvMaterial plain, other, cubeMaterial;
    // A deque, because emplace_back leaves existing elements where they are; the heap is given
    // their addresses, which a growing vector would invalidate.
    std::deque<OvDrawItem> items;
    OvDrawHeap opaque;
    OvProjectorRenderer projectors;
    int lamp = 0, wall = 0;
};

TEST_F(OvProjectorRendererTest, OfferingRulesTable)
{
    struct Case
    {
        const char* what;
        bool omni;
        OvMaterial* itemMaterial;
        const void* itemOwner;
        bool receives;
        int32_t blendClass;
        OvVector3 centre;
        int32_t accepted;
    };
    // The omni sits at z = 10 with radius 20. An item at z = 20 is 10 away and reached; one at z =
    // 200 is 190 away, out of reach even with its bounds radius of 1.
    const Case cases[] = {
        {"omni on a cube material", true, &cubeMaterial, &wall, true, 0, {0, 0, 20}, 1},
        {"omni needs the item's own cube", true, &plain, &wall, true, 0, {0, 0, 20}, 0},
        {"omni out of reach", true, &cubeMaterial, &wall, true, 0, {0, 0, 200}, 0},
        {"omni never lights its own actor", true, &cubeMaterial, &lamp, true, 0, {0, 0, 20}, 0},
        {"spot inside its frustum", false, &plain, &wall, true, 0, {0, 0, 20}, 1},
        {"spot behind it", false, &plain, &wall, true, 0, {0, 0, -20}, 0},
        {"spot never lights its own actor", false, &plain, &lamp, true, 0, {0, 0, 20}, 0},
        {"not receiving", false, &plain, &wall, false, 0, {0, 0, 20}, 0},
        {"not opaque", false, &plain, &wall, true, 1, {0, 0, 20}, 0},
    };
    for (const Case& c : cases)
    {
        items.clear();
        opaque.Reset();
        plain.blendClass = cubeMaterial.blendClass = c.blendClass;
        Item(c.itemMaterial, c.itemOwner, c.centre, c.receives);
        // The projector material's own cube never stands in for the item's.
        const OvProjector p = c.omni ? Omni(&lamp, {0, 0, 10}, 20.0f, &cubeMaterial) : Spot(&lamp);
        projectors.Reset();
        projectors.Gather({p}, camera, opaque);
        const auto& list = c.omni ? projectors.Omni() : projectors.Spot();
        // The projector is in view in every case, so it gets an entry even when its heap accepts
        // nothing. The assertion also guards the list[0] below.
        ASSERT_EQ(list.size(), 1u) << c.what;
        EXPECT_EQ(list[0]->heap.Count(), c.accepted) << c.what;
    }
    plain.blendClass = cubeMaterial.blendClass = 0;
}

TEST_F(OvProjectorRendererTest, DrawsComeOutGroupedByMaterialAndHeapsGrow)
{
    // The two materials alternate draw by draw, so submission order would give 69 material
    // changes.
    for (int32_t i = 0; i < 70; ++i)
        Item(i % 2 ? &plain : &other, &wall, {0.0f, 0.0f, 20.0f + float(i % 5)});
    projectors.Gather({Spot(&lamp)}, camera, opaque);
    ASSERT_EQ(projectors.Spot().size(), 1u);
    OvProjectorRenderer::Entry& entry = *projectors.Spot()[0];
    EXPECT_EQ(entry.heap.Count(), 70);
    EXPECT_EQ(entry.heap.Capacity(), 256);  // 16, 64, 256

    std::vector<const OvMaterial*> order;
    projectors.drawHook = [&](const OvProjectorRenderer::Entry&, const OvDrawItem& item) {
        order.push_back(item.material);
    };
    projectors.Render(camera);
    ASSERT_EQ(order.size(), 70u);
    int32_t changes = 0;
    for (size_t i = 1; i < order.size(); ++i)
        changes += order[i] != order[i - 1];
    EXPECT_EQ(changes, 1);  // one run per material
}

TEST_F(OvProjectorRendererTest, ResetRecyclesEntriesAndSkipsUnseenProjectors)
{
    Item(&cubeMaterial, &wall, {0, 0, 20});
    // The second omni spans z = -520 to -480, wholly behind the camera.
    const std::vector<OvProjector> lights = {Omni(&lamp, {0, 0, 10}, 20.0f, &cubeMaterial),
                                             Omni(&lamp, {0, 0, -500}, 20.0f, &cubeMaterial), Spot(&lamp)};
    projectors.Gather(lights, camera, opaque);
    EXPECT_EQ(projectors.Omni().size(), 1u);  // the one behind the camera is not seen
    EXPECT_EQ(projectors.Spot().size(), 1u);
    projectors.Reset();
    EXPECT_TRUE(projectors.Omni().empty());
    EXPECT_EQ(projectors.FreeEntries(), 2);
    projectors.Gather(lights, camera, opaque);
    EXPECT_EQ(projectors.FreeEntries(), 0);  // taken again, none made anew
    // The recycled heap must start empty: a draw left from the first Gather would make this 2.
    EXPECT_EQ(projectors.Omni()[0]->heap.Count(), 1);
}
}  // namespace
