#include "Engine/render/OvProjectorRenderer.h"

#include "Engine/render/OvCamera.h"
#include "Engine/render/OvMaterial.h"
#include "Engine/render/OvMesh.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/render/OvShader.h"
#include "Engine/render/OvTexture.h"


namespace gpu = platform::gpu;

OvProjectorRenderer gProjectorRenderer;

namespace
{
constexpr int32_t kCubeSlot = 4;

bool HasCube(const OvMaterial* material)
{
    const OvTexture* cube = material ? material->textures[kCubeSlot] : nullptr;
    return cube && cube->kind == OvTextureKindCube;
}

// What may be projected onto at all: a receiving actor's model drawn opaque.
bool Receives(const OvDrawItem& item)
{
    return item.hasActor && item.actor.receivesProjection && item.model && item.material &&
           item.material->blendClass == 0;
}

bool SpheresOverlap(const OvVector3& a, float ra, const OvVector3& b, float rb)
{
    const float reach = ra + rb;
    return OvLengthSquared(a - b) <= reach * reach;
}
}  // namespace

OvProjectorRenderer::OvProjectorRenderer() : OvBaseRenderer(OvRenderPassKind::ProjectedLights) {}

bool OvProjectorRenderer::Initialize()
{
    if (!initialized)
    {
        spotShader = gShaderManager.GetShader("Shaders.Projectors.ProjectorSpot", false, false);
        omniShader = gShaderManager.GetShader("Shaders.Projectors.ProjectorOmni", false, false);
        initialized = 1;
    }
    return true;
}

void OvProjectorRenderer::Shutdown()
{
    Reset();
    spotShader = omniShader = nullptr;
    initialized = 0;
}

int32_t OvProjectorRenderer::MaterialKey(const OvMaterial* material)
{
    // Only grouping matters: the low bits of the address keep one material's draws together.
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(material) & 0x7FFFFFFF);
}

bool OvProjectorRenderer::AcceptsOmni(const OvProjector& projector, const OvDrawItem& item)
{
    // The item's own material must carry the cube: the projector material's cube does not count.
    return Receives(item) && projector.owner != item.actor.owner && HasCube(item.material) &&
           SpheresOverlap(projector.position, projector.radius, item.actor.boundsCentre, item.actor.boundsRadius);
}

bool OvProjectorRenderer::AcceptsSpot(const OvProjector& projector, const OvDrawItem& item)
{
    return Receives(item) && projector.owner != item.actor.owner &&
           projector.frustum.IsSphereVisible(item.actor.boundsCentre, item.actor.boundsRadius);
}

OvProjectorRenderer::Entry* OvProjectorRenderer::TakeEntry(const OvProjector& projector)
{
    Entry* entry;
    if (!freeEntries.empty())
    {
        entry = freeEntries.back();
        freeEntries.pop_back();
    }
    else
    {
        allEntries.push_back(std::make_unique<Entry>());
        entry = allEntries.back().get();
    }
    entry->projector = projector;
    entry->heap.Reset();
    return entry;
}

void OvProjectorRenderer::Reset()
{
    for (std::vector<Entry*>* list : {&omni, &spot})
    {
        for (Entry* entry : *list)
        {
            entry->heap.Reset();
            freeEntries.push_back(entry);
        }
        list->clear();
    }
}

void OvProjectorRenderer::Gather(const std::vector<OvProjector>& projectors, const OvCamera& camera,
                                 const OvDrawHeap& opaque)
{
    for (const OvProjector& projector : projectors)
        if (camera.frustum.IsSphereVisible(projector.position, projector.radius))
            (projector.omni ? omni : spot).push_back(TakeEntry(projector));
    if (omni.empty() && spot.empty())
        return;
    for (int32_t i = opaque.Count() - 1; i >= 0; --i)
    {
        OvDrawItem* item = opaque.At(i).item;
        if (!item || !Receives(*item))
            continue;
        const int32_t key = MaterialKey(item->material);
        for (Entry* entry : omni)
            if (AcceptsOmni(entry->projector, *item))
                entry->heap.Push(item, key);
        for (Entry* entry : spot)
            if (AcceptsSpot(entry->projector, *item))
                entry->heap.Push(item, key);
    }
}

void OvProjectorRenderer::RenderList(std::vector<Entry*>& list, OvShader* shader, bool spotList)
{
    // Without its shader a list draws nothing (its heaps are still emptied).
    const bool drawing = shader || drawHook;
    if (shader && !drawHook)
    {
        shader->Begin(0);
        shader->BeginPass(0);
    }
    for (Entry* entry : list)
    {
        OvMaterial* material = entry->projector.material;
        while (OvDrawItem* item = entry->heap.Pop())
        {
            if (!drawing || !material)
                continue;
            if (drawHook)
            {
                drawHook(*entry, *item);
                continue;
            }
            if (spotList)
                material->AnimateTextureMatrix(entry->projector.age);
            material->BindTextures(spotList ? 0 : kMaskEnvironment, nullptr, spotList ? 6 : 0);
            shader->SetWorldMatrix(item->world);
            shader->SetMaterialColor(material->colour);
            shader->CommitChanges();
            if (item->mesh)
                item->mesh->DrawSubset(item->subset, item->viewDepth);
        }
    }
    if (shader && !drawHook)
    {
        shader->EndPass();
        shader->End();
    }
}

void OvProjectorRenderer::Render(const OvCamera& camera)
{
    if (omni.empty() && spot.empty())
        return;
    OvRenderDevice& device = gRenderDevice;
    device.SetAlphaBlend(true);
    device.SetRenderState(gpu::RenderState::ZEnable, 1);
    device.SetRenderState(gpu::RenderState::ZWriteEnable, 0);
    RenderList(omni, omniShader, false);
    RenderList(spot, spotShader, true);
    device.SetAlphaBlend(false);
    device.SetRenderState(gpu::RenderState::ZWriteEnable, 1);
}
