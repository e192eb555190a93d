// The world side of a view: which actors the frustum, visibility and death let submit draws.

#include "Engine/render/OvCamera.h"
#include "Engine/world/OvWorld.h"
#include "Engine/world/OvWorldRendererHost.h"
#include "tests/Engine/world/WorldTestSupport.h"

#include <gtest/gtest.h>

TEST(OvWorldRendererHostTest, FrustumVisibilityAndDeathDecideWhichActorsRender)
{
    OvWorldRendererHost host;
    OvWorld world;
    OvViewContext context;
    OvCamera camera(context);
    camera.Update();

    struct Case
    {
        const char* what;
        OvVector3 centre;
        float radius;
        bool visible, dead, renders;
    };
    // A radius of 0 skips the frustum test, so those two actors render even behind the camera or
    // past the far plane. The straddling sphere reaches from z = -6 to 2 and so still touches the
    // view. Hidden and dead actors stand where the first one renders, so only their flag can hold
    // them back.
    const Case cases[] = {
        {"in front", {0, 0, 50}, 1.0f, true, false, true},
        {"behind", {0, 0, -50}, 1.0f, true, false, false},
        {"behind, radius 0", {0, 0, -50}, 0.0f, true, false, true},
        {"beyond the far plane, radius 0", {0, 0, 5000}, 0.0f, true, false, true},
        {"far off to the side", {5000, 0, 50}, 10.0f, true, false, false},
        {"straddling the near plane", {0, 0, -2}, 4.0f, true, false, true},
        {"hidden", {0, 0, 50}, 1.0f, false, false, false},
        {"dead", {0, 0, 50}, 1.0f, true, true, false},
    };
    std::vector<FakeModel*> models;
    for (const Case& c : cases)
    {
        auto* actor = new OvActor();
        world.AddActor(actor);
        auto* model = new FakeModel("Box");
        // The actor's own model is freed before the pointer is replaced, or it would leak.
        delete actor->model;
        actor->model = model;
        actor->modelFlag = 1;
        actor->boundingCentre = c.centre;
        actor->boundingRadius = c.radius;
        actor->visible = c.visible ? 1 : 0;
        actor->dead = c.dead ? 1 : 0;
        models.push_back(model);
    }
    host.PrepareWorld(world, camera);
    // The fakes count their renders, so a visible actor must be drawn exactly once, not merely at
    // least once.
    for (size_t i = 0; i < models.size(); ++i)
        EXPECT_EQ(models[i]->renders, cases[i].renders ? 1 : 0) << cases[i].what;
    EXPECT_EQ(world.renderDistance1Squared, world.renderDistance1 * world.renderDistance1);
}
