/*
 * Lights the opaque scene a second time from projectors, in two steps that have to follow each
 * other within one view. Gather turns the projectors in view into entries and fills each entry's
 * heap with the opaque draws it reaches; Render then pops those heaps, omni list before spot list,
 * so they are empty afterwards. The heaps hold plain pointers to the draw items, which must stay
 * alive until Render is done. Gather appends to both lists without clearing them, so Reset has to
 * run before the next view is gathered. Reset moves entries to a free list for reuse rather than
 * deleting them.
 */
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
constexpr int32_t kSpotFilter = 3;   // anisotropic
constexpr int32_t kSpotAddress = 3;  // border

// A null material, an empty slot and a flat texture in the slot all count as having no cube.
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

// The projector material's alpha test, culling and blend factors, each only when it differs from
// the previous entry's material.
void SetProjectorStates(const OvMaterial& material, const OvMaterial* previous)
{
    OvRenderDevice& device = gRenderDevice;
    // Without a previous material all four states are sent, because nothing is known here about
    // what earlier draws left set.
    if (!previous || material.alphaTestReference != previous->alphaTestReference)
        device.SetAlphaTest(material.alphaTestReference);
    if (!previous || material.twoSided != previous->twoSided)
        device.SetRenderState(gpu::RenderState::CullMode, uint32_t(material.twoSided ? gpu::Cull::None : gpu::Cull::Ccw));
    if (!previous || material.sourceBlend != previous->sourceBlend)
        device.SetRenderState(gpu::RenderState::SrcBlend, uint32_t(material.sourceBlend));
    if (!previous || material.destinationBlend != previous->destinationBlend)
        device.SetRenderState(gpu::RenderState::DestBlend, uint32_t(material.destinationBlend));
}

// The light's place and axes for the shaders: spot projectors project through their projector
// matrix, omni projectors turn their cube with the light's world matrix; both fade to the light's
// radius (carried in the direction's w).
void SetProjectorParameters(const OvProjector& projector, bool spotList)
{
    const float position[4] = {projector.position.x, projector.position.y, projector.position.z, 1.0f};
    // The inverse radius: 20 gives 0.05. A radius of zero or below gives 0 instead of a division
    // by zero.
    const float reach = projector.radius > 0.0f ? 1.0f / projector.radius : 0.0f;
    const float direction[4] = {projector.direction.x, projector.direction.y, projector.direction.z, reach};
    gShaderManager.SetShared("ProjectorPosition", position, 4);
    gShaderManager.SetShared("ProjectorDirection", direction, 4);
    const OvMatrix& matrix = spotList ? projector.projectorMatrix : projector.world;
    gShaderManager.SetShared("ProjectorMatrix", &matrix.m[0][0], 16);
}

// Squared lengths are compared to save a square root. Touching spheres count as overlapping: radii
// 2 and 3 at distance 5 compare 25 with 25 and pass.
bool SpheresOverlap(const OvVector3& a, float ra, const OvVector3& b, float rb)
{
    const float reach = ra + rb;
    return OvLengthSquared(a - b) <= reach * reach;
}
}  // namespace

OvProjectorRenderer::OvProjectorRenderer() : OvBaseRenderer(OvRenderPassKind::ProjectedLights) {}

// The flag keeps a repeated call from fetching the shaders again. The result is true even when a
// shader is null; RenderList then skips the drawing for that list.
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

// The shader pointers are dropped, not deleted, since they came from the shader manager. The
// entries stay allocated in allEntries and serve again after another Initialize.
void OvProjectorRenderer::Shutdown()
{
    Reset();
    spotShader = omniShader = nullptr;
    initialized = 0;
}

// The mask leaves 31 bits, so the key is never negative. Two materials whose addresses agree in
// those bits would share a key, which mixes their draws but loses none.
int32_t OvProjectorRenderer::MaterialKey(const OvMaterial* material)
{
    // Only grouping matters: the low bits of the address keep one material's draws together.
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(material) & 0x7FFFFFFF);
}

// The test uses the receiver's bounding sphere, so a draw whose triangles lie outside the light
// can still be accepted. A light never falls on draws of the actor that owns it.
bool OvProjectorRenderer::AcceptsOmni(const OvProjector& projector, const OvDrawItem& item)
{
    // The item's own material must carry the cube: the projector material's cube does not count.
    return Receives(item) && projector.owner != item.actor.owner && HasCube(item.material) &&
           SpheresOverlap(projector.position, projector.radius, item.actor.boundsCentre, item.actor.boundsRadius);
}

// Unlike the omni rule this needs no cube on the receiver, and the projection frustum takes the
// place of the light's sphere.
bool OvProjectorRenderer::AcceptsSpot(const OvProjector& projector, const OvDrawItem& item)
{
    return Receives(item) && projector.owner != item.actor.owner &&
           projector.frustum.IsSphereVisible(item.actor.boundsCentre, item.actor.boundsRadius);
}

// Reuses a free entry before allocating a new one. Each entry has its own allocation owned by
// allEntries, so the raw pointers in the lists stay valid when that vector grows.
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
    // The projector is copied, so the caller's vector may change after Gather; the material behind
    // its pointer still has to live until Render.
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
            // Emptied here as well as in RenderList, because a view that was gathered but not
            // rendered would otherwise hand its old item pointers to the next user of the entry.
            entry->heap.Reset();
            freeEntries.push_back(entry);
        }
        list->clear();
    }
}

// Sorts visible projectors into the two lists, then offers them the opaque draws. A draw within
// reach of three projectors lands in three heaps and is drawn once for each.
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
        // Rejects unsuitable draws once, before the loops over the projectors. The Accept
        // functions repeat the check because they can also be called on their own.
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

// Draws one list inside a single shader pass. With drawHook set, neither shader nor device states
// are touched and the hook receives the draws instead.
void OvProjectorRenderer::RenderList(std::vector<Entry*>& list, OvShader* shader, bool spotList)
{
    // Without its shader a list draws nothing (its heaps are still emptied).
    const bool drawing = shader || drawHook;
    if (shader && !drawHook)
    {
        shader->Begin(0);
        shader->BeginPass(0);
    }
    // Stays at the last entry that really set its states; entries without a material or without
    // draws do not update it, so the comparison matches what the device holds.
    const OvMaterial* previous = nullptr;
    const OvTexture* stageCache[8] = {};  // spot patterns: kept across entries
    for (Entry* entry : list)
    {
        OvMaterial* material = entry->projector.material;
        if (drawing && material && !drawHook && entry->heap.Count() > 0)
        {
            SetProjectorParameters(entry->projector, spotList);
            if (spotList)
                material->AnimateTextureMatrix(entry->projector.age);
            // Omni projectors take their blend from their material too: otherwise they would add
            // with whatever factors the last draw left behind.
            SetProjectorStates(*material, previous);
            previous = material;
        }
        // The loop also runs when nothing can be drawn, since popping is what empties the heap.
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
                material->BindTextures(0, stageCache, 6);
            else
                material->BindTextures(kMaskEnvironment, nullptr, 0);
            shader->SetWorldMatrix(item->world);
            shader->SetMaterialColor(material->colour);
            if (!spotList)
                shader->SetParameter(OvShaderParameter::MaterialStrength, &material->materialStrength, 1);
            // World matrix and colours change while the pass is open, so they have to be committed
            // before the mesh is drawn.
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
    // The receivers are already in the depth buffer from the opaque pass, so the light is tested
    // against it and writes nothing to it.
    device.SetRenderState(gpu::RenderState::ZWriteEnable, 0);
    RenderList(omni, omniShader, false);
    // The pattern ends at the cone: border addressing with colour 0 outside it.
    device.SetSampler(6, kSpotFilter, kSpotAddress);
    RenderList(spot, spotShader, true);
    // Puts back alpha test, culling, blending and depth writes for the passes that follow. The
    // source and destination blend factors keep the values of the last projector material.
    device.SetAlphaTest(0);
    device.SetRenderState(gpu::RenderState::CullMode, uint32_t(gpu::Cull::Ccw));
    device.SetAlphaBlend(false);
    device.SetRenderState(gpu::RenderState::ZWriteEnable, 1);
}
