// The world side of the projected-light pass: a light's projector entry, and which of the world's
// lights become entries of the view.

#include "Engine/render/OvCamera.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/world/OvLight.h"
#include "Engine/world/OvWorld.h"
#include "Engine/world/OvWorldRendererHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A projector light at `position` looking along +z, updated once so its projection is built.
OvLight* AddProjector(OvWorld& world, const OvVector3& position, uint8_t kind)
{
    auto* light = new OvLight;
    light->projector = 1;
    light->projectorKind = kind;
    light->range = 50.0f;
    light->coneAngle = 1.0f;
    world.AddActor(light);
    light->SetPosition(position);
    light->Update();
    return light;
}

OvVector3 Clip(const OvMatrix& m, const OvVector3& p, float& w)
{
    const float x = p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0];
    const float y = p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1];
    const float z = p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2];
    w = p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3];
    return {x, y, z};
}
}  // namespace

TEST(OvWorldProjectorsTest, ALightsEntryTakesItsKindOwnerSphereAndProjection)
{
    OvWorld world;
    OvLight* spot = AddProjector(world, {0, 0, 0}, 0);
    OvLight* omni = AddProjector(world, {5, 0, 0}, 1);
    auto* craft = new OvActor();
    world.AddActor(craft);
    omni->SetParent(craft);

    const OvProjector s = OvWorldRendererHost::ProjectorOf(*spot);
    EXPECT_FALSE(s.omni);
    EXPECT_EQ(s.owner, spot) << "a light of its own lights nothing of itself";
    EXPECT_FLOAT_EQ(s.radius, 50.0f);
    // On the axis ahead the projection lands in the middle of the pattern; behind it, w < 0.
    float w = 0.0f;
    const OvVector3 ahead = Clip(s.projectorMatrix, {0, 0, 10}, w);
    EXPECT_GT(w, 0.0f);
    EXPECT_NEAR(ahead.x / w, 0.0f, 1e-4f);
    EXPECT_NEAR(ahead.y / w, 0.0f, 1e-4f);
    const OvVector3 aside = Clip(s.projectorMatrix, {20, 0, 10}, w);
    EXPECT_GT(std::abs(aside.x / w), 1.0f) << "outside the cone";
    Clip(s.projectorMatrix, {0, 0, -10}, w);
    EXPECT_LT(w, 0.0f);

    const OvProjector o = OvWorldRendererHost::ProjectorOf(*omni);
    EXPECT_TRUE(o.omni);
    EXPECT_EQ(o.owner, craft) << "a craft's lamp never lights its craft";
}

TEST(OvWorldProjectorsTest, OnlySwitchedOnLivingProjectorsInViewBecomeEntries)
{
    OvWorldRendererHost host;
    OvWorld world;
    OvViewContext context;
    OvCamera camera(context);
    camera.Update();
    const uint8_t shadows = gRenderDevice.shadows;
    gRenderDevice.shadows = 1;

    AddProjector(world, {0, 0, 60}, 0);
    AddProjector(world, {0, 0, 60}, 1);
    AddProjector(world, {0, 0, 60}, 0)->enabled = 0;
    OvLight* dying = AddProjector(world, {0, 0, 60}, 1);
    dying->fadeOutTime = 0.0f;  // dies at once
    dying->Kill();
    AddProjector(world, {0, 0, -500}, 0);  // behind the camera, its sphere out of view
    OvLight* plain = AddProjector(world, {0, 0, 60}, 0);
    plain->projector = 0;

    host.GatherProjectors(world, camera);
    EXPECT_EQ(gProjectorRenderer.Spot().size(), 1u);
    EXPECT_EQ(gProjectorRenderer.Omni().size(), 1u);

    gRenderDevice.shadows = 0;  // the shadows option off: the lists stay empty
    host.GatherProjectors(world, camera);
    EXPECT_TRUE(gProjectorRenderer.Spot().empty());
    EXPECT_TRUE(gProjectorRenderer.Omni().empty());
    gRenderDevice.shadows = shadows;
    gProjectorRenderer.Reset();
}
