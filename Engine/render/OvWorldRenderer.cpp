/*
 * Turns the draws submitted for one camera view into sorted heaps and then issues them pass by
 * pass. BeginView recycles the previous view's items, AddLight fills the light lists, Submit fills
 * a pooled item with its lights, shader mask and sort key and pushes it on the heap of its blend
 * class, and Render pops the heaps in a fixed order. Items point into the light lists and heaps
 * point to items, so lights come before submissions and nothing from one view outlives the next
 * BeginView. Drawing consumes a heap, so whatever else needs its contents has to run first.
 */
#include "Engine/render/OvWorldRenderer.h"
#include "Engine/render/OvProjectorRenderer.h"

#include "Engine/render/OvReflectionRenderer.h"

#include "Engine/foundation/OvConfig.h"
#include "Engine/render/OvCamera.h"
#include "Engine/render/OvEffectPasses.h"
#include "Engine/render/OvMaterial.h"
#include "Engine/render/OvMesh.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/render/OvTexture.h"
#include "Engine/render/OvVelocityRenderer.h"

#include <climits>
#include <cmath>

namespace gpu = platform::gpu;

OvWorldRenderer gWorldRenderer;

namespace {

// One unit of depth is 32768 key steps, so depths keep their order down to small fractions and
// reach the clamp at about 65536 units.
constexpr float kDepthScale = 32768.0f;
// An opaque key is at most INT32_MAX >> 1, which is 2^30 - 1, so late opaque draws with a depth of
// zero or more follow every plain opaque one in the same heap. The largest sum is exactly
// INT32_MAX.
constexpr int32_t kLateOpaqueOffset = 1 << 30;
// The depth part of a transparent key is v >> 4, below 2^27 in size for depths of zero or more, so
// one step per sub-class keeps their ranges apart. The highest sub-class is 13, and even 14 steps
// stay below 2^31.
constexpr int32_t kSubClassStep = 1 << 27;
constexpr int32_t kAdditiveBlend = 2;
constexpr int32_t kMaskLightMap = 8;
constexpr int32_t kMaskPerVertex = 4;
constexpr int32_t kMaskPerPixel = 128;
constexpr int32_t kMaskShaderModel3 = 1024;
constexpr int32_t kWrap = 2;
constexpr int32_t kClamp = 1;
constexpr int32_t kAnisotropic = 3;

// A depth far outside the i32 range (or NaN) must not wrap the key into another class's range.
int32_t ScaledDepth(float depth)
{
    const float v = depth * kDepthScale;
    // NaN fails both range comparisons below and would reach the cast, whose result is undefined
    // for it.
    if (std::isnan(v))
        return 0;
    // This is 2^31 - 128, the largest float below 2^31; a larger value would not fit the integer
    // cast.
    if (v >= 2147483520.0f)
        return INT32_MAX;
    // Gives -INT32_MAX and not INT32_MIN, because the overlay and sky keys negate the result and
    // INT32_MIN has no positive counterpart.
    if (v <= -2147483520.0f)
        return -INT32_MAX;
    return static_cast<int32_t>(v);
}

bool SpheresOverlap(const OvVector3& a, float ra, const OvVector3& b, float rb)
{
    // Comparing squares avoids a square root; spheres that just touch count as overlapping.
    const float reach = ra + rb;
    return OvLengthSquared(a - b) <= reach * reach;
}

struct MaterialSettings
{
    float specularScale, bumpScale, staticBumpScale[3];
};

// Read once per process.
const MaterialSettings& Settings()
{
    // The values are copied at the first call, so later changes to the configuration do not reach
    // materials.
    static const MaterialSettings settings = {
        *OvConfig::GetFloat("game.Render.SpecularScale", 10.0f),
        *OvConfig::GetFloat("game.Render.BumpScale", 1.0f),
        {*OvConfig::GetFloat("game.Render.StaticBumpScale.x", 1.0f),
         *OvConfig::GetFloat("game.Render.StaticBumpScale.y", 1.0f),
         *OvConfig::GetFloat("game.Render.StaticBumpScale.z", 1.0f)},
    };
    return settings;
}

void SetMaterialParameters(OvShader& effect, const OvMaterial& material)
{
    const MaterialSettings& s = Settings();
    // The axis scales are applied before normalising, so they turn the vector without changing its
    // length: (1, 0, 1) with an x scale of 0 becomes (0, 0, 1). Strength travels separately as
    // staticBumpIntensity.
    OvVector3 bump{material.staticBumpVector[0] * s.staticBumpScale[0], material.staticBumpVector[1] * s.staticBumpScale[1],
                   material.staticBumpVector[2] * s.staticBumpScale[2]};
    const float length = OvLength(bump);
    // A zero vector stays zero; normalising it would divide by zero.
    if (length > 0.0f)
        bump = bump * (1.0f / length);
    const float bumpVector[3] = {bump.x, bump.y, bump.z};
    effect.SetMaterialParams(material.materialStrength, material.environmentStrength,
                             material.bumpIntensity * s.bumpScale, bumpVector, material.staticBumpIntensity,
                             material.specularPower * s.specularScale, material.glowAmount);
    if (material.wave)
        effect.SetWaveParams(material.waveSpeed, material.noiseSpeed, material.noiseScale, material.noiseIntensity);
}

// The fixed-function states of a material, each only when it differs from the previous one.
void SetMaterialStates(const OvMaterial& material, const OvMaterial* previous)
{
    OvRenderDevice& device = gRenderDevice;
    // DrawList passes null for the first material of a list, when the states left by earlier
    // drawing are unknown, so everything is set once.
    const bool first = previous == nullptr;
    if (first || material.alphaTestReference != previous->alphaTestReference)
        device.SetAlphaTest(material.alphaTestReference);
    if (first || material.twoSided != previous->twoSided)
        device.SetRenderState(gpu::RenderState::CullMode,
                              uint32_t(material.twoSided ? gpu::Cull::None : gpu::Cull::Ccw));
    // The device-wide wireframe switch overrides both materials alike, so while it is on no fill
    // change is issued between them.
    auto fillOf = [&](const OvMaterial& m) { return m.wireFrame || device.wireFrame ? gpu::Fill::Wireframe : gpu::Fill::Solid; };
    if (first || fillOf(material) != fillOf(*previous))
        device.SetRenderState(gpu::RenderState::FillMode, uint32_t(fillOf(material)));
    if (first || material.sourceBlend != previous->sourceBlend)
        device.SetRenderState(gpu::RenderState::SrcBlend, uint32_t(material.sourceBlend));
    if (first || material.destinationBlend != previous->destinationBlend)
        device.SetRenderState(gpu::RenderState::DestBlend, uint32_t(material.destinationBlend));

    // What follows concerns only the refraction stencil. A new state that does not depend on
    // refraction belongs above this return, or it would be skipped whenever refraction is off.
    if (!device.refraction || device.refractionOverride)
        return;
    // The stencil is switched only at a change: masked, masked, plain enables it once and disables
    // it once. A list that ends on a masked material leaves it on.
    const bool hadMask = previous && previous->refractionMask;
    if (material.refractionMask)
    {
        if (!hadMask)
            device.EnableStencil();
        const bool overlay = material.blendClass == int32_t(BlendClass::Overlay);
        const bool wasOverlay = previous && previous->blendClass == int32_t(BlendClass::Overlay);
        if (first || overlay != wasOverlay)
            device.SetRenderState(gpu::RenderState::StencilZFail,
                                  uint32_t(overlay ? gpu::StencilOp::Replace : gpu::StencilOp::Keep));
    }
    else if (hadMask)
    {
        device.DisableStencil();
    }
}

}  // namespace

// ---- Heaps and keys ----------------------------------------------------------------------------

void OvDrawHeap::Push(OvDrawItem* item, int32_t key)
{
    // The array grows fourfold, 16 to 64 to 256, and keeps its size across views because Reset
    // only zeroes the count.
    if (count == Capacity())
        entries.resize(entries.size() * 4);
    int32_t i = count++;
    // Moves a hole up from the end and writes the entry once. Pushing 3 onto keys 5, 9, 7 starts
    // at index 3, moves 9 down from index 1, then 5 from index 0, and stores 3 at the root.
    while (i > 0)
    {
        const int32_t parent = (i - 1) / 2;
        // Stopping at equal keys saves moves, but the heap is not stable: draws with equal keys
        // may pop in another order than they were submitted.
        if (entries[size_t(parent)].key <= key)
            break;
        entries[size_t(i)] = entries[size_t(parent)];
        i = parent;
    }
    entries[size_t(i)] = {item, key};
}

// Removes the root, then sinks the last entry from the top until no child is smaller. With 3, 5,
// 7, 9 it returns 3, moves 5 to the root and puts 9 at index 1, leaving 5, 9, 7.
OvDrawItem* OvDrawHeap::Pop()
{
    if (count == 0)
        return nullptr;
    OvDrawItem* top = entries[0].item;
    const Entry last = entries[size_t(--count)];
    int32_t i = 0;
    for (;;)
    {
        int32_t child = 2 * i + 1;
        if (child >= count)
            break;
        // The smaller child has to move up; the larger one would end up above a smaller sibling.
        if (child + 1 < count && entries[size_t(child + 1)].key < entries[size_t(child)].key)
            ++child;
        if (last.key <= entries[size_t(child)].key)
            break;
        entries[size_t(i)] = entries[size_t(child)];
        i = child;
    }
    if (count > 0)
        entries[size_t(i)] = last;
    return top;
}

void OvDrawHeap::Free()
{
    count = previousCount = 0;
    // Swapping with an empty vector gives the memory back, which clear would not. The array then
    // returns to its initial size, since Push multiplies the size and could never grow from zero.
    std::vector<Entry>().swap(entries);
    entries.resize(kInitialCapacity);
}

bool OvDrawSortKey(int32_t blendClass, float viewDepth, int32_t subClass, int32_t& key)
{
    const int32_t v = ScaledDepth(viewDepth);
    switch (blendClass)
    {
    // Nearer draws get smaller keys and pop first, so the depth test can reject what they cover.
    // Halving leaves the upper half of the range to the late class.
    case int32_t(BlendClass::Opaque):
        key = v >> 1;
        return true;
    case int32_t(BlendClass::OpaqueLate):
        key = (v >> 1) + kLateOpaqueOffset;
        return true;
    // Subtracting depth puts farther draws first within a sub-class, as blending needs. In
    // sub-class 1, depth 10 gives 134217728 - 20480 and depth 20 gives 134217728 - 40960, so the
    // one at 20 pops first.
    case int32_t(BlendClass::Transparent):
        key = subClass * kSubClassStep - (v >> 4);
        return true;
    case int32_t(BlendClass::Overlay):
    case int32_t(BlendClass::SkyLayer):
        key = -v;
        return true;
    // Submit drops the draw on false, and key is left as it was.
    default:
        return false;
    }
}

int32_t OvDrawSubClass(bool hasActor, int32_t kind, int32_t destinationBlend, bool fromMap)
{
    if (!hasActor)
        return 1;
    int32_t s = 1;
    const bool additive = destinationBlend == kAdditiveBlend;
    if (kind == kDrawKindParticleSystem)
        s = additive ? 4 : 2;
    else if (kind == kDrawKindTrail)
        s = additive ? 5 : 3;
    // Lower values draw first, so transparent draws of map actors precede those of other actors
    // whatever their positive depths. An additive trail not from the map gets 5 + 8 = 13.
    return fromMap ? s : s + 8;
}

// ---- Views -------------------------------------------------------------------------------------

OvWorldRenderer::~OvWorldRenderer()
{
    FreeItems();
}

OvDrawHeap& OvWorldRenderer::Heap(int32_t list)
{
    switch (list)
    {
    case kSkyList:
        return skyLayer;
    case kTransparentList:
        return transparent;
    case kOverlayList:
        return overlay;
    // Unknown numbers fall back to the opaque heap, which is why DrawList checks its number before
    // calling this.
    default:
        return opaque;
    }
}

// Item pointers returned by Submit for the previous view become stale here, as the same items are
// handed out again.
void OvWorldRenderer::BeginView(const OvCamera* viewCamera)
{
    camera = viewCamera;
    ordinaryLights.clear();
    allLightsLights.clear();
    if (usedItems)
    {
        // The whole used list joins the front of the free list in one step through its tail,
        // whatever its length.
        usedTail->link = freeItems;
        freeItems = usedItems;
        usedItems = usedTail = nullptr;
    }
    for (OvDrawHeap* heap : {&opaque, &skyLayer, &transparent, &overlay})
        heap->Reset();
}

void OvWorldRenderer::AddLight(const OvRenderLight& light, bool craftsOnly)
{
    // Adding a light can reallocate this vector, which would leave the pointers that GatherLights
    // stored in earlier items dangling. An ordinary light is copied into both lists.
    allLightsLights.push_back(light);
    if (!craftsOnly)
        ordinaryLights.push_back(light);
}

OvDrawItem* OvWorldRenderer::TakeItem()
{
    OvDrawItem* item = freeItems;
    if (item)
        freeItems = item->link;
    else
    {
        item = new OvDrawItem();
        // Counts allocations, not items in use, so it stays at the largest number any view has
        // needed until FreeItems.
        ++pooledItems;
    }
    // A reused item keeps its other old values, so Submit must assign each field that drawing
    // reads, including any added later.
    item->link = nullptr;
    if (usedTail)
        usedTail->link = item;
    else
        usedItems = item;
    usedTail = item;
    return item;
}

void OvWorldRenderer::GatherLights(OvDrawItem& item)
{
    // Needs a model, which Submit checks before calling.
    const OvVector3 centre = item.model->sphereCentre;
    const float radius = item.model->sphereRadius;
    const auto& lights = item.hasActor && item.actor.allLights ? allLightsLights : ordinaryLights;
    for (const OvRenderLight& light : lights)
    {
        if (!SpheresOverlap(light.centre, light.radius, centre, radius))
            continue;
        if (light.mode == 1)
        {
            // The first lights in AddLight order win and further ones are dropped; nothing ranks
            // them by distance or brightness.
            if (item.perPixelCount < kMaxPerPixelLights)
                item.perPixel[item.perPixelCount++] = &light;
        }
        else if (item.perVertexCount < kMaxPerVertexLights)
        {
            item.perVertex[item.perVertexCount++] = &light;
        }
    }
}

// Reads the light counts, so it gives the right bits only after GatherLights has run for the item.
int32_t OvWorldRenderer::PermutationMask(const OvDrawItem& item) const
{
    const OvRenderDevice& device = gRenderDevice;
    const OvMaterial& material = *item.material;
    int32_t mask = device.shaderQuality == 2 ? kMaskShaderModel3 : 0;
    if (item.perPixelCount > 0)
    {
        mask |= kMaskPerPixel;
        if (device.specular && material.textures[2])
            mask |= kMaskSpecular;
    }
    if (device.bump && material.textures[1])
        mask |= kMaskBump;
    const OvTexture* cube = material.textures[4];
    // Either a cube texture in slot 4 at any quality above 0, or a dynamically reflecting material
    // at quality 2 and up, even without a cube of its own.
    const bool environment = device.reflectionQuality > 0 &&
                             ((cube && cube->kind == OvTextureKindCube) ||
                              (device.reflectionQuality >= 2 && material.dynamicReflection));
    if (environment)
        mask |= kMaskEnvironment;
    if (item.hasActor && item.actor.lightMap && item.actor.lightMap->DeviceTexture())
        mask |= kMaskLightMap;
    if (item.perVertexCount > 0)
        mask |= kMaskPerVertex;
    if (material.textures[3])
        mask |= kMaskGlow;
    const OvTexture* volume = material.textures[5];
    // Water builds on the environment bit: with reflections off, a wave material with a volume
    // texture gets no water bit.
    if (material.wave && volume && volume->kind == OvTextureKindVolume && environment)
        mask |= kMaskWater;
    return mask;
}

OvDrawItem* OvWorldRenderer::Submit(OvMaterial* material, const OvModelActor* actor, const OvBaseModel* model,
                                    OvMesh* mesh, int32_t subset, const OvMatrix* world, const OvCamera* view)
{
    if (!material || !world)
        return nullptr;
    // The reflection cube is rendered from inside the reflecting craft: what reflects dynamically
    // stays out of it.
    const bool reflectionPass = gReflectionRenderer.inPass != 0;
    if (reflectionPass && material->dynamicReflection)
        return nullptr;
    const int32_t blendClass = material->blendClass;
    int32_t key = 0;
    const int32_t subClass =
        OvDrawSubClass(actor != nullptr, actor ? actor->kind : 0, material->destinationBlend, actor && actor->fromMap);

    // Without an actor or a view camera the depth stays 0, so such draws of one class and
    // sub-class tie.
    float depth = 0.0f;
    if (actor && view)
    {
        depth = OvTransformCoord(actor->boundsCentre, view->view).z;
        // A model sorts by the near side of its bounding sphere: a centre at depth 50 with radius
        // 10 gives 40. Particle systems and trails have no model and sort by their centre.
        if (model)
            depth -= actor->boundsRadius;
    }
    // Tested before an item is taken, so a class that is not drawn costs nothing from the pool.
    if (!OvDrawSortKey(blendClass, depth, subClass, key))
        return nullptr;

    OvDrawItem* item = TakeItem();
    item->material = material;
    item->hasActor = actor != nullptr;
    item->actor = actor ? *actor : OvModelActor{};
    item->model = model;
    item->mesh = mesh;
    item->subset = subset;
    item->world = *world;
    // GatherLights appends from these counts, so a reused item would otherwise keep pointers into
    // the previous view's lights.
    item->perPixelCount = item->perVertexCount = 0;
    if (model && material->lit && !reflectionPass)
        GatherLights(*item);
    item->viewDepth = depth;
    // The cube's draws go without lighting and feature bits: cheap, and lit by the full ambient.
    item->mask = reflectionPass ? (gRenderDevice.shaderQuality == 2 ? kMaskShaderModel3 : 0) : PermutationMask(*item);
    item->key = key;

    switch (blendClass)
    {
    case int32_t(BlendClass::SkyLayer):
        skyLayer.Push(item, key);
        break;
    case int32_t(BlendClass::Transparent):
        transparent.Push(item, key);
        break;
    case int32_t(BlendClass::Overlay):
        overlay.Push(item, key);
        break;
    // Opaque and late opaque share this heap; the key offset alone separates them.
    default:
        opaque.Push(item, key);
        break;
    }
    return item;
}

void OvWorldRenderer::EndPrepare()
{
    // Popping brings the live counts to zero, so the totals are saved before any list is drawn.
    for (OvDrawHeap* heap : {&opaque, &skyLayer, &transparent, &overlay})
        heap->previousCount = heap->Count();
}

// ---- Drawing -----------------------------------------------------------------------------------

void OvWorldRenderer::Render(const std::function<void()>& drawSky)
{
    OvRenderDevice& device = gRenderDevice;
    if (camera)
    {
        // The camera's recent states give the past view-projection per-pixel motion blur reads;
        // only views that fill the velocity target need them (not the reflection cube's).
        if (passSwitches[kVelocityPass] > 0 && gVelocityRenderer.ShouldRun())
        {
            // Static so that its storage is reused from view to view, which means calls to Render
            // must not overlap.
            static std::vector<OvCameraState> states;
            const OvCameraMotion motion = camera->Motion(states);
            gShaderManager.SetCameraMatrices(camera->view, camera->projection, &motion);
        }
        else
            gShaderManager.SetCameraMatrices(camera->view, camera->projection, nullptr);
        const float position[3] = {camera->position.x, camera->position.y, camera->position.z};
        const float direction[3] = {camera->direction.x, camera->direction.y, camera->direction.z};
        gShaderManager.SetCameraPosition(position);
        gShaderManager.SetCameraDirection(direction);
    }
    device.ApplyFogToShaders();

    device.SetRenderState(gpu::RenderState::ZEnable, 1);
    device.SetRenderState(gpu::RenderState::ZWriteEnable, 1);
    device.SetRenderState(gpu::RenderState::ZFunc, uint32_t(gpu::Compare::LessEqual));
    device.SetAlphaBlend(false);
    for (int32_t stage : {0, 1, 2, 3, 5})
        device.SetSampler(stage, kAnisotropic, kWrap);
    // Slot 4 takes the environment cube and stage 6 the light map; clamping stops filtering at an
    // edge from picking up texels of the opposite edge.
    for (int32_t stage : {4, 6})
        device.SetSampler(stage, kAnisotropic, kClamp);

    // Has to come before the opaque list is drawn, because DrawList empties that heap.
    if (passSwitches[kVelocityPass] > 0)
        gVelocityRenderer.Render(opaque, camera);
    if (passSwitches[kSkyPass] > 0)
    {
        // The sky is drawn first, without fog or depth test, so that later geometry covers it.
        device.DisableFog();
        device.SetRenderState(gpu::RenderState::ZEnable, 0);
        if (drawSky)
            drawSky();
        DrawList(kSkyList);
        device.SetRenderState(gpu::RenderState::ZEnable, 1);
    }
    device.EnableFog();

    const bool refraction = device.refraction && !device.refractionOverride;
    if (refraction)
    {
        // With the stencil on, each pixel that passes the depth test gets a 1 in the lowest bit.
        // It starts disabled, and SetMaterialStates turns it on for materials with a refraction
        // mask.
        device.SetRenderState(gpu::RenderState::StencilFail, uint32_t(gpu::StencilOp::Keep));
        device.SetRenderState(gpu::RenderState::StencilZFail, uint32_t(gpu::StencilOp::Keep));
        device.SetRenderState(gpu::RenderState::StencilPass, uint32_t(gpu::StencilOp::Replace));
        device.SetRenderState(gpu::RenderState::StencilFunc, uint32_t(gpu::Compare::Always));
        device.SetRenderState(gpu::RenderState::StencilRef, 1);
        device.SetRenderState(gpu::RenderState::StencilMask, 1);
        device.SetRenderState(gpu::RenderState::StencilWriteMask, 1);
        device.DisableStencil();
    }
    if (passSwitches[kOpaquePass] > 0)
        DrawList(kOpaqueList);
    // The projector lists were filled from this view's opaque draws (empty when not gathered).
    if (passSwitches[kProjectedLightPass] > 0 && device.shadows && camera)
        gProjectorRenderer.Render(*camera);
    if (passSwitches[kTransparentPass] > 0)
        DrawList(kTransparentList);
    // The last transparent material may have left the stencil on, since it is switched off only
    // when an unmasked material follows.
    if (refraction)
        device.DisableStencil();
    device.DisableFog();
    if (passSwitches[kOverlayPass] > 0)
        DrawList(kOverlayList);
}

void OvWorldRenderer::DrawList(int32_t list)
{
    if (list != kSkyList && list != kOpaqueList && list != kTransparentList && list != kOverlayList)
        return;
    OvRenderDevice& device = gRenderDevice;
    device.SetAlphaBlend(list != kOpaqueList);
    if (list == kSkyList || list == kOverlayList)
        device.SetRenderState(gpu::RenderState::ZEnable, 0);
    else
    {
        device.SetRenderState(gpu::RenderState::ZEnable, 1);
        // Transparent draws are hidden by opaque ones but write no depth, so they do not cut holes
        // into each other.
        device.SetRenderState(gpu::RenderState::ZWriteEnable, list == kOpaqueList ? 1 : 0);
    }

    OvDrawHeap& heap = Heap(list);
    const OvTexture* stageCache[kMaterialStages] = {};
    OvShader* effect = nullptr;
    int32_t effectMask = -1;
    const OvMaterial* previous = nullptr;
    while (OvDrawItem* item = heap.Pop())
    {
        OvShader* shader = item->material->shader;
        // The item has already been popped, so a draw without a shader is dropped here unless a
        // hook takes it.
        if (!shader && !drawHook)
            continue;
        if (shader)
        {
            // A shader without this exact combination of features falls back to its technique 0.
            const int32_t mask = shader->HasTechnique(item->mask) ? item->mask : 0;
            // The pass stays open across items with the same shader and mask. Items come in depth
            // order, not grouped by shader, so it may reopen often.
            if (shader != effect || mask != effectMask)
            {
                if (effect)
                {
                    effect->EndPass();
                    effect->End();
                }
                effect = shader;
                effectMask = mask;
                effect->SelectTechnique(mask, true);
                effect->Begin(0);
                effect->BeginPass(0);
            }
        }
        if (item->material != previous)
        {
            // The mask is still -1 when only a hook is present and no shader has been chosen yet.
            item->material->BindTextures(effectMask < 0 ? 0 : effectMask, stageCache, 0);
            if (shader)
                SetMaterialParameters(*shader, *item->material);
            SetMaterialStates(*item->material, previous);
            previous = item->material;
        }
        if (shader)
        {
            SetDrawParameters(*shader, *item);
            OvLightSet lights;
            for (int32_t i = 0; i < item->perPixelCount; ++i)
                lights.perPixel[i] = &item->perPixel[i]->light;
            lights.perPixelCount = item->perPixelCount;
            for (int32_t i = 0; i < item->perVertexCount; ++i)
                lights.perVertex[i] = &item->perVertex[i]->light;
            lights.perVertexCount = item->perVertexCount;
            if (lights.perPixelCount > 0)
                shader->SetPerPixelLights(lights);
            if (lights.perVertexCount > 0)
            {
                const OvBoundingSphere sphere{item->actor.boundsCentre, item->actor.boundsRadius};
                // The sphere is passed only for actors lit by the all-lights list; others pass
                // null.
                shader->SetPerVertexLights(lights, item->hasActor && item->actor.allLights ? &sphere : nullptr);
            }
            // The pass is already open, so the parameters set above are committed before the draw.
            shader->CommitChanges();
        }
        DrawItem(*item);
    }
    if (effect)
    {
        effect->EndPass();
        effect->End();
    }
    // Puts back the states that other passes expect. The blend factors keep their last values,
    // which the first material of the next list replaces.
    device.SetAlphaBlend(false);
    device.SetRenderState(gpu::RenderState::ZEnable, 1);
    device.SetRenderState(gpu::RenderState::ZWriteEnable, 1);
    device.SetAlphaTest(0);
    device.SetRenderState(gpu::RenderState::CullMode, uint32_t(gpu::Cull::Ccw));
    device.SetRenderState(gpu::RenderState::FillMode, uint32_t(gpu::Fill::Solid));
}

void OvWorldRenderer::DrawItem(const OvDrawItem& item)
{
    // The hook comes first and replaces every kind of draw, not just meshes.
    if (drawHook)
    {
        drawHook(item);
        return;
    }
    if (item.hasActor && item.actor.particles)
    {
        gNewParticleSystemRenderer.Draw(*item.actor.particles, camera ? camera->view : OvMatrix::Identity());
        return;
    }
    if (item.hasActor && item.actor.trail)
    {
        gTrailRenderer.Draw(*item.actor.trail);
        return;
    }
    if (item.hasActor && item.actor.physicsType == OvModelActor::kClothPhysics)
    {
        // A cloth is drawn from its simulated mesh only; its model's mesh would stand still.
        if (item.actor.cloth)
            gClothActorRenderer.Draw(*item.actor.cloth);
        return;
    }
    if (item.model && item.mesh)
        item.mesh->DrawSubset(item.subset, item.viewDepth);
}

void OvWorldRenderer::SetDrawParameters(OvShader& effect, const OvDrawItem& item)
{
    effect.SetWorldMatrix(item.world);
    if (item.hasActor)
    {
        const float scaling[3] = {item.actor.scale.x, item.actor.scale.y, item.actor.scale.z};
        effect.SetParameter(OvShaderParameter::Scaling, scaling, 3);
        if (camera)
        {
            // Only particle systems can ask for the upright rotation; the flag is ignored on other
            // kinds.
            const bool upright = item.actor.kind == kDrawKindParticleSystem && item.actor.uprightBillboard;
            const OvMatrix& rotation = upright ? camera->uprightCameraRotation : camera->cameraRotation;
            effect.SetParameter(OvShaderParameter::CameraRotation, &rotation.m[0][0], 16);
        }
    }
    float colour[4];
    // Material and model colours multiply per channel, so 0.5 and 0.5 give 0.25; without a model
    // the material colour is used as it is.
    for (int32_t i = 0; i < 4; ++i)
        colour[i] = item.material->colour[i] * (item.model ? item.model->colour[i] : 1.0f);
    effect.SetMaterialColor(colour);
    // Set for each draw and not per material, because actors sharing a material can differ in age.
    if (item.hasActor)
        item.material->AnimateTextureMatrix(item.actor.age);
    // The mask bit keeps the light map unbound in the reflection pass, whose items carry no
    // feature bits.
    if ((item.mask & kMaskLightMap) && item.actor.lightMap)
        gRenderDevice.SetTexture(6, item.actor.lightMap);
}

void OvWorldRenderer::Clear()
{
    for (OvDrawHeap* heap : {&opaque, &skyLayer, &transparent, &overlay})
        heap->Free();
    // Swapping releases the capacity that BeginView deliberately keeps. Items still holding light
    // pointers must not be drawn after this.
    std::vector<OvRenderLight>().swap(ordinaryLights);
    std::vector<OvRenderLight>().swap(allLightsLights);
}

void OvWorldRenderer::FreeItems()
{
    // Moves the used items onto the free list and empties the heaps, so that the single loop below
    // reaches every item and no heap entry points to a deleted one.
    BeginView(nullptr);
    for (OvDrawItem* item = freeItems; item;)
    {
        // The link is read before the delete, as it lives inside the item.
        OvDrawItem* next = item->link;
        delete item;
        item = next;
    }
    // Leaves an empty pool, so a second call, such as the destructor's, finds nothing to delete
    // and the renderer can be used again.
    freeItems = nullptr;
    pooledItems = 0;
    for (OvDrawHeap* heap : {&opaque, &skyLayer, &transparent, &overlay})
        heap->Reset();
}
