/*
 * Connects the world to the world renderer. The constructor installs the host and fills the model
 * hooks that are still empty, so mesh lookups, preset resolves and draws arrive at the free
 * functions here, which share one map from mesh data to the owning mesh. For each view
 * PrepareWorld has to run before RenderWorld: it sets up portals and lights, lets the visible
 * actors submit their draws and gathers projectors and flares. Reflections run the same pair for
 * each cube camera, and the projector, flare and debug steps are left out while a reflection pass
 * is on.
 */
#include "Engine/world/OvWorldRendererHost.h"

#include "Engine/foundation/OvVirtualFileSystem.h"
#include "Engine/render/OvCamera.h"
#include "Engine/render/OvMaterial.h"
#include "Engine/render/OvMesh.h"
#include "Engine/render/OvModel.h"
#include "Engine/render/OvDebugRenderer.h"
#include "Engine/render/OvFont.h"
#include "Engine/render/OvPostProcess.h"
#include "Engine/render/OvReflectionRenderer.h"
#include "Engine/render/OvSkyBoxRenderer.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/world/OvActor.h"
#include "Engine/world/OvLight.h"
#include "Engine/world/OvModelInstance.h"
#include "Engine/world/OvSkyBox.h"
#include "Engine/world/OvWorld.h"
#include "Engine/world/physics/OvPhysics.h"

#include <unordered_map>

namespace {

// Models hold the mesh's data; draws need the mesh that owns it.
std::unordered_map<const OvMeshData*, OvMesh*>& MeshesByData()
{
    static std::unordered_map<const OvMeshData*, OvMesh*> meshes;
    return meshes;
}

// Tries the map first, then walks the mesh manager and remembers a hit. A miss is not stored, so a
// mesh loaded later can still be found, at the price of a full walk for each failed lookup.
OvMesh* MeshOf(const OvMeshData* data)
{
    if (!data)
        return nullptr;
    auto& meshes = MeshesByData();
    if (auto found = meshes.find(data); found != meshes.end())
        return found->second;
    for (const auto& entry : gMeshManager.meshes)
        if (&entry.value->Data() == data)
            return meshes[data] = entry.value;
    return nullptr;
}

const OvMeshData* GetMeshData(const OvString& name)
{
    OvMesh* mesh = gMeshManager.GetMesh(name, false);
    if (!mesh)
        return nullptr;
    // Recorded at load, so that MeshOf finds this mesh without walking the manager.
    MeshesByData()[&mesh->Data()] = mesh;
    return &mesh->Data();
}

void ResolveMeshPreset(const OvMeshData& data, int32_t preset)
{
    if (OvMesh* mesh = MeshOf(&data))
        mesh->ResolvePreset(preset, false);
}

void SubmitModelDraw(const OvModelDraw& draw)
{
    if (!draw.model)
        return;
    OvMesh* mesh = MeshOf(draw.model->mesh);
    // The subset indexes the mesh's resolved and materials arrays below, so it is bounded before
    // either is read.
    if (!mesh || draw.subset < 0 || draw.subset >= kMeshMaxSubsets)
        return;
    OvMaterial* material = nullptr;
    // Selection wins over the preset: a selected draw never looks at the mesh's own materials.
    if (draw.selection)
        material = gMaterialManager.selectionMaterial;
    else if (draw.preset >= 0 && draw.preset < kMeshPresetCount)
    {
        // Presets are resolved at the first draw that needs them; the flag is kept per subset,
        // while the resolve call covers the whole preset.
        if (!mesh->resolved[draw.preset][draw.subset])
            mesh->ResolvePreset(draw.preset, false);
        material = mesh->materials[draw.preset][draw.subset];
    }
    // Catches a preset out of range, a slot that resolved to no material and a missing selection
    // material alike.
    if (!material)
        material = gMaterialManager.defaultMaterial;
    // Cloth vertices are simulated in world space.
    static const OvMatrix identity = OvMatrix::Identity();
    // The actor's matrix on top of world-space vertices would move the cloth a second time.
    const OvMatrix* world = draw.actor && draw.actor->cloth ? &identity : &draw.world;
    gWorldRenderer.Submit(material, draw.actor, draw.model, mesh, draw.subset, world, draw.camera);
}

bool SphereInFrustum(const OvFrustum& frustum, const OvVector3& centre, float radius)
{
    // The near plane culls the most behind the camera: test it first.
    static constexpr OvFrustum::Plane kOrder[] = {OvFrustum::Near, OvFrustum::Left,   OvFrustum::Right,
                                                  OvFrustum::Bottom, OvFrustum::Top, OvFrustum::Far};
    // A sphere is out once it lies wholly behind one plane: with radius 5, a centre at -6 is
    // rejected and one at -4 is kept. A sphere outside near a corner may pass all six tests, which
    // costs a needless draw but never drops a visible one.
    for (OvFrustum::Plane plane : kOrder)
        if (OvPlaneDotCoord(frustum.planes[plane], centre) < -radius)
            return false;
    return true;
}

}  // namespace

OvWorldRendererHost::OvWorldRendererHost()
{
    // Read before the next line replaces it, so that the destructor can put it back.
    previousHost = OvGetWorldHost();
    OvSetWorldHost(this);
    describeLight = OvLight::Describe;
    OvModelHooks& hooks = OvModelHooks::Shared();
    // The assignment inside the condition notes that the hook was empty and is now ours; the
    // destructor clears only hooks noted this way.
    if ((ownsGetMesh = !hooks.getMesh))
        hooks.getMesh = GetMeshData;
    if ((ownsResolvePreset = !hooks.resolvePreset))
        hooks.resolvePreset = ResolveMeshPreset;
    if ((ownsSubmit = !hooks.submit))
        hooks.submit = SubmitModelDraw;
    // The physics debug view draws what the physics layer shows of its scene.
    gDebugRenderer.lineSource = [](const OvDebugRenderer::LineSink& sink, bool contacts) {
        // Asked at each draw, because physics may start or shut down after this function is set.
        // It captures nothing, so it does not depend on this host's lifetime.
        if (OvPhysics::IsInitialised())
            OvPhysics::DrawDebug(sink, contacts);
    };
}

OvWorldRendererHost::~OvWorldRendererHost()
{
    OvModelHooks& hooks = OvModelHooks::Shared();
    if (ownsGetMesh)
        hooks.getMesh = nullptr;
    if (ownsResolvePreset)
        hooks.resolvePreset = nullptr;
    if (ownsSubmit)
        hooks.submit = nullptr;
    // The map is shared by the hook functions rather than owned by one host; lookups after this
    // fill it again.
    MeshesByData().clear();
    gWorldRenderer.BeginView(nullptr);
    // If another host was installed later, it stays current.
    if (OvGetWorldHost() == this)
        OvSetWorldHost(previousHost);
}

OvActorModel* OvWorldRendererHost::LoadModel(const OvString& name, int32_t preset)
{
    OvVirtualFileSystem* source = fileSystem ? fileSystem : GetFileSystem();
    return source ? OvModelInstance::Load(*source, name, preset) : nullptr;
}

OvActorModel* OvWorldRendererHost::CreateInstance(const OvActorModel& model)
{
    return OvModelInstance::Copy(model);
}

bool OvWorldRendererHost::LoadMaterial(const OvString& name)
{
    return gMaterialManager.GetMaterial(name, false, false) != nullptr;
}

bool OvWorldRendererHost::LoadFont(const OvString& name)
{
    // Built now, as the editor would draw it (the game never draws it); only on a render device,
    // whose shut-down empties the font cache again.
    if (!gRenderDevice.GetDevice())
        return false;
    const OvFont* font = GetFont(name);
    return font && !font->IsEmpty();
}

int32_t OvWorldRendererHost::ReflectionQuality() const
{
    return gRenderDevice.reflectionQuality;
}

void OvWorldRendererHost::RenderReflections(OvWorld& world, OvCamera&)
{
    // Each cube camera needs its own culling, lights and draws, so nothing is reused between them.
    // The pass overwrites the portal flags and the draw camera, so an ordinary view has to be
    // prepared after it, not before.
    gReflectionRenderer.Render([&](OvCamera& cubeCamera) {
        PrepareWorld(world, cubeCamera);
        RenderWorld(world, cubeCamera);
    });
}

// A cube sky reads the cube of its mesh's first material; a mesh sky draws the mesh around the eye.
void OvWorldRendererHost::DrawSkyBox(const OvSkyBox* sky, const OvCamera& camera)
{
    const auto* instance = sky ? dynamic_cast<const OvModelInstance*>(sky->model) : nullptr;
    OvMesh* mesh = instance ? MeshOf(instance->Model().mesh) : nullptr;
    if (!mesh || mesh->SubsetCount() <= 0)
        return;
    if (sky->renderType == OvSkyBox::kRenderCube)
    {
        // The material is read straight from the preset table, so preset 0 has to be resolved
        // first.
        mesh->ResolvePreset(0, false);
        gSkyBoxRenderer.Render(mesh->materials[0][0], camera);
    }
    else
        gSkyBoxRenderer.RenderMesh(mesh, camera, 1.0f);
}

void OvWorldRendererHost::BeginPostProcess() { OvPostProcess::Begin(); }

void OvWorldRendererHost::EndPostProcess()
{
    OvPostProcess::End();
    OvPostProcess::Render();
}

void OvWorldRendererHost::ClearTarget()
{
    gRenderDevice.Clear(true, gRenderDevice.clearColor, true, 1.0f, true, 0);
}

bool OvWorldRendererHost::IsActorInFrustum(const OvActor& actor, const OvCamera& camera)
{
    if (actor.boundingRadius == 0.0f)
        return true;
    return SphereInFrustum(camera.frustum, actor.boundingCentre, actor.boundingRadius);
}

void OvWorldRendererHost::PrepareWorld(OvWorld& world, OvCamera& camera)
{
    // Worked out again for each view, so a change to either distance takes effect at the next one.
    world.renderDistance1Squared = world.renderDistance1 * world.renderDistance1;
    world.renderDistance2Squared = world.renderDistance2 * world.renderDistance2;
    gWorldRenderer.BeginView(&camera);
    // Sets the active flags that the portal test in the actor walk below reads.
    world.SetupPortals(camera.position);

    if (describeLight)
        for (const auto& entry : world.RegisteredLights())
        {
            // A new record for each light, so a field that the callback leaves alone has its
            // default and not the previous light's value.
            LightInfo info;
            if (!describeLight(*entry.value, info) || !info.on || info.light.radius <= 0.0f ||
                (info.light.mode != 1 && info.light.mode != 2))
                continue;
            // Dynamic lights pass. A static one needs either the world's allLights or its own
            // craftsOnly, and the latter is handed on to AddLight.
            if (!info.dynamic && !world.allLights && !info.craftsOnly)
                continue;
            if (camera.frustum.IsSphereVisible(info.light.centre, info.light.radius))
                gWorldRenderer.AddLight(info.light, info.craftsOnly);
        }

    // Render takes no camera, so the draw camera has to be set before the walk.
    OvModelInstance::SetDrawCamera(&camera);
    for (const auto& entry : world.AllActors())
    {
        OvActor* actor = entry.value;
        // The flag checks come first and the portal walk last, so hidden, dead or out-of-view
        // actors never pay for it.
        if (!actor->visible || actor->IsDead() || !IsActorInFrustum(*actor, camera) ||
            !world.IsVisibleThroughPortals(actor->GetBoundingSphere(), camera.position))
            continue;
        actor->Render();
    }
    gWorldRenderer.EndPrepare();
    if (!gReflectionRenderer.inPass)
    {
        GatherProjectors(world, camera);
        GatherFlares(world, camera);
    }
}

void OvWorldRendererHost::RenderWorld(OvWorld& world, OvCamera& camera)
{
    if (drawSky)
        gWorldRenderer.Render(drawSky);
    else
        gWorldRenderer.Render([&] { DrawSkyBox(world.GetSkyBox(), camera); });
    if (!gReflectionRenderer.inPass)
    {
        RenderFlares(camera);
        gDebugRenderer.Render(camera);
    }
}

void OvWorldRendererHost::DescribeLamp(const OvVector3& centre, LightInfo& info)
{
    // Mode 1 and the dynamic flag let the lamp through PrepareWorld's filters. Centre and radius
    // repeat the inner light's position and range, so the sphere tested against the frustum
    // matches the lamp's reach. The on and craftsOnly fields are left as the caller had them.
    info.light.mode = 1;
    info.light.centre = centre;
    info.light.radius = 200.0f;
    info.light.light.position = centre;
    info.light.light.range = 200.0f;
    info.light.light.intensity = 1.5f;
    info.dynamic = true;
}
