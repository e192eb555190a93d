// The flare pass's gathering with 50 glowing lights on screen: each light projected, tested and
// its record kept, and, with the physics scene up, one occlusion ray per light against a level of
// 200 static boxes (some between the camera and the lights).

#include "Engine/foundation/OvTimer.h"
#include "Engine/render/OvCamera.h"
#include "Engine/render/OvFlareRenderer.h"
#include "Engine/world/OvLight.h"
#include "Engine/world/OvWorld.h"
#include "Engine/world/OvWorldRendererHost.h"
#include "Engine/world/physics/OvPhysics.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr int kLights = 50;

// The argument selects the run without physics (0) or with it (1).
void FlareGather(benchmark::State& state)
{
    const bool physics = state.range(0) != 0;
    // Any scene left by earlier code is closed first, so the run without physics really has none
    // and the other starts with a fresh one.
    OvPhysics::Shutdown();
    if (physics && !OvPhysics::Init({0.0f, -9.81f, 0.0f}))
        return state.SkipWithError("no physics scene");
    OvTimer::Get().frameTimeF = 1.0f / 60.0f;
    {
        // The inner scope destroys the world and its actors before the final physics shutdown, so
        // no actor outlives the scene it was added under.
        OvWorldRendererHost host;
        OvWorld world;
        // The fixed seed gives both runs the same lights and boxes, leaving the physics scene as
        // the difference between them.
        std::mt19937 random(5);
        std::uniform_real_distribution<float> across(-40.0f, 40.0f), ahead(60.0f, 400.0f);
        for (int i = 0; i < kLights; ++i)
        {
            auto* light = new OvLight;
            light->textureSwitch = 1;
            light->textureSetSwitch = 1;
            light->SetPosition(across(random), across(random) * 0.5f, ahead(random));
            world.AddActor(light);
        }
        for (int i = 0; i < 200; ++i)
        {
            auto* box = new OvActor;
            box->modelFlag = 0;
            box->physicModel.physicsType = OvPhysicModel::kStaticBox;
            box->physicModel.explicitSize = 1;
            box->physicModel.size[0] = box->physicModel.size[1] = box->physicModel.size[2] = 2.0f;
            // Boxes spread over x from -120 to 120 and z from -10 to 500, wider and deeper than
            // the lights' 60 to 400. Some can therefore lie behind the camera or beyond every
            // light.
            box->SetPosition(across(random) * 3.0f, across(random), ahead(random) * 1.5f - 100.0f);
            world.AddActor(box);
        }
        OvViewContext context;
        OvCamera camera(context);
        camera.position = {0.0f, 0.0f, 0.0f};
        camera.direction = {0.0f, 0.0f, 1.0f};
        camera.up = {0.0f, 1.0f, 0.0f};
        camera.SetProjection(1.2f, 1.0f, 3000.0f, 4.0f / 3.0f);
        // The view and projection are set first because the update derives the camera's state from
        // them. The camera then stays still for the whole loop.
        camera.Update();
        for (auto _ : state)
            host.GatherFlares(world, camera);
        state.SetItemsProcessed(state.iterations() * kLights);
        state.counters["records"] = double(gFlareRenderer.Records().size());
        // The flare renderer is global, so its records are counted first and then cleared, leaving
        // nothing for the next run.
        gFlareRenderer.Clear();
    }
    OvPhysics::Shutdown();
}
BENCHMARK(FlareGather)->Arg(0)->Arg(1)->ArgName("physics");

}  // namespace
