// Per-frame costs of the scene's models and camera: animating and bounding model instances, culling
// spheres against the frustum, and the camera's own update with its history.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Engine/render/OvCamera.h"
#include "Engine/render/OvModelManager.h"
#include "tests/Engine/render/OvModelTestSupport.h"

namespace
{
// Every instance is created from the one source model, and the benchmark argument is how many
// there are, so a processed item is one instance animated and bounded once.
void AnimateInstances(benchmark::State& state)
{
    std::unique_ptr<OvModel> source(MakeBeacon());
    std::vector<std::unique_ptr<OvModel>> instances;
    for (int64_t i = 0; i < state.range(0); ++i)
        instances.emplace_back(OvModelManager::Instance().CreateInstance(source.get()));
    const OvMatrix placed = OvMatrixTranslation(10, 0, 0);
    for (auto _ : state)
    {
        for (auto& model : instances)
        {
            // The animation step comes before the bounds, so the bounds call follows the 1/60
            // second advance of the same iteration. All instances share one placement matrix.
            model->AdvanceAnimation(1.0f / 60.0f, &placed, false);
            model->UpdateBounds(true);
        }
        // Reading a result of the loop keeps the optimizer from discarding the work. front() needs
        // at least one instance, which the arguments 6 and 64 provide.
        benchmark::DoNotOptimize(instances.front()->sphereRadius);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(AnimateInstances)->Arg(6)->Arg(64);

void CullSpheres(benchmark::State& state)
{
    OvViewContext context;
    auto camera = std::make_unique<OvCamera>(context);
    // The frustum is built once before the timed loop, which then measures nothing but the sphere
    // tests.
    camera->Update();
    std::vector<OvVector4> spheres;
    // The spheres have radius 3 and span x from -256 to 248, y from -32 to 24 and z from -100 to
    // 1052. Sphere 100, for example, lies at (32, -24, -64).
    for (int i = 0; i < 4096; ++i)
        spheres.push_back({static_cast<float>(i % 64 - 32) * 8, static_cast<float>(i / 64 % 8 - 4) * 8,
                           static_cast<float>(i % 97) * 12 - 100, 3});
    for (auto _ : state)
    {
        int visible = 0;
        for (const OvVector4& s : spheres)
            visible += camera->frustum.IsSphereVisible(s.x, s.y, s.z, s.w) ? 1 : 0;
        benchmark::DoNotOptimize(visible);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(spheres.size()));
}
BENCHMARK(CullSpheres);

void CameraUpdate(benchmark::State& state)
{
    OvViewContext context;
    auto camera = std::make_unique<OvCamera>(context);
    for (auto _ : state)
    {
        // Time and position both change before each update, so no iteration repeats the camera
        // state of the one before.
        context.totalTime += 1.0f / 60.0f;
        camera->position.x += 0.1f;
        camera->Update();
        benchmark::DoNotOptimize(camera->frustum.sphereRadius);
    }
}
BENCHMARK(CameraUpdate);
}  // namespace
