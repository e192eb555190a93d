#pragma once

// Draws one view of a world. Per view the world side gathers the visible lights and lets every
// visible actor submit its draw items (one per mesh subset, particle system or trail); the items
// are sorted into four min-heaps by the material's blend class and view depth, and the world pass
// draws them: sky layer, opaque, transparent and overlay lists between the passes of other parts.

#include "Engine/foundation/OvMath.h"
#include "Engine/render/OvModel.h"
#include "Engine/render/OvShader.h"

#include <cstdint>
#include <functional>
#include <vector>

class OvCamera;
class OvMaterial;
class OvMesh;
class OvTexture;

// Actor kinds whose draws the transparent list sorts apart.
inline constexpr int32_t kDrawKindTrail = -8;
inline constexpr int32_t kDrawKindParticleSystem = -13;

// A light of the view: what the shaders take and the sphere it reaches.
struct OvRenderLight
{
    OvShaderLight light;
    int32_t mode = 1;  // 1 per pixel, 2 per vertex
    OvVector3 centre;
    float radius = 0.0f;
};

struct OvDrawItem
{
    OvMaterial* material = nullptr;
    bool hasActor = false;
    OvModelActor actor;              // a copy: the caller's goes when Submit returns
    const OvBaseModel* model = nullptr;  // null for particle systems and trails
    OvMesh* mesh = nullptr;          // what the model's subset draws from
    int32_t subset = 0;
    OvMatrix world;
    const OvRenderLight* perPixel[4] = {};
    int32_t perPixelCount = 0;
    const OvRenderLight* perVertex[8] = {};
    int32_t perVertexCount = 0;
    int32_t mask = 0;
    float viewDepth = 0.0f;
    int32_t key = 0;
    OvDrawItem* link = nullptr;  // the used or free list
};

// An array-backed min-heap of draw items on their key; the smallest key pops first.
class OvDrawHeap
{
public:
    static constexpr int32_t kInitialCapacity = 16;
    struct Entry
    {
        OvDrawItem* item;
        int32_t key;
    };

    OvDrawHeap() { entries.resize(kInitialCapacity); }
    void Push(OvDrawItem* item, int32_t key);
    OvDrawItem* Pop();  // null when empty
    int32_t Count() const { return count; }
    int32_t Capacity() const { return static_cast<int32_t>(entries.size()); }
    const Entry& At(int32_t i) const { return entries[static_cast<size_t>(i)]; }
    void Reset() { count = 0; }
    void Free();

    int32_t previousCount = 0;  // the count at the end of the last Prepare

private:
    int32_t count = 0;
    std::vector<Entry> entries;
};

// The sort key of a draw: view depth times 32768 (clamped to the i32 range, NaN as 0) folded with
// the blend class; `subClass` orders transparent draws. False for classes that are not drawn.
bool OvDrawSortKey(int32_t blendClass, float viewDepth, int32_t subClass, int32_t& key);
// The transparent sub-class of an actor kind: 1 ordinary, 2/4 particle systems, 3/5 trails
// (the higher for additive destination blend), 8 more for actors not from the map.
int32_t OvDrawSubClass(bool hasActor, int32_t kind, int32_t destinationBlend, bool fromMap);

class OvWorldRenderer
{
public:
    enum Pass
    {
        kVelocityPass,
        kSkyPass,
        kOpaquePass,
        kProjectedLightPass,
        kTransparentPass,
        kOverlayPass,
        kLensFlarePass,
        kPassCount
    };
    enum List
    {
        kSkyList = 1,
        kOpaqueList = 2,
        kTransparentList = 4,
        kOverlayList = 5
    };
    static constexpr int32_t kMaxPerPixelLights = 4;
    static constexpr int32_t kMaxPerVertexLights = 8;

    OvWorldRenderer() = default;
    ~OvWorldRenderer();
    OvWorldRenderer(const OvWorldRenderer&) = delete;
    OvWorldRenderer& operator=(const OvWorldRenderer&) = delete;

    // Starts a view: empties the light lists, returns every item to the pool, empties the heaps.
    void BeginView(const OvCamera* camera);
    // A visible light of the view; one for crafts only reaches only all-lights actors. Lights come
    // before the view's submissions, whose items point into the light lists.
    void AddLight(const OvRenderLight& light, bool craftsOnly);
    // One draw of the view. Null for a null material or matrix and for classes that are not drawn.
    OvDrawItem* Submit(OvMaterial* material, const OvModelActor* actor, const OvBaseModel* model, OvMesh* mesh,
                       int32_t subset, const OvMatrix* world, const OvCamera* camera);
    // Ends the view's submissions: the heap counts are kept for the passes that visit them.
    void EndPrepare();

    // The world pass for the prepared view. `drawSky` draws the world's sky box.
    void Render(const std::function<void()>& drawSky);
    // Draws and empties one heap (lists 1, 2, 4 and 5); other numbers do nothing.
    void DrawList(int32_t list);
    void SetDrawParameters(OvShader& effect, const OvDrawItem& item);

    // At exit: the heaps' arrays and light lists, and every pooled item.
    void Clear();
    void FreeItems();

    OvDrawHeap& Heap(int32_t list);
    int32_t PooledItemCount() const { return pooledItems; }
    int32_t LightCount(bool allLightsList) const
    {
        return static_cast<int32_t>((allLightsList ? allLightsLights : ordinaryLights).size());
    }

    // A pass runs while its switch is above 0; callers lower and raise them as counters.
    int32_t passSwitches[kPassCount] = {1, 1, 1, 1, 1, 1, 1};
    const OvCamera* camera = nullptr;
    // Called for each draw in place of the mesh (tests, and passes that draw items themselves).
    std::function<void(const OvDrawItem&)> drawHook;

private:
    OvDrawItem* TakeItem();
    void GatherLights(OvDrawItem& item);
    int32_t PermutationMask(const OvDrawItem& item) const;
    void DrawItem(const OvDrawItem& item);

    OvDrawHeap opaque, skyLayer, transparent, overlay;
    std::vector<OvRenderLight> ordinaryLights, allLightsLights;  // capacity kept between views
    OvDrawItem* freeItems = nullptr;
    OvDrawItem* usedItems = nullptr;
    OvDrawItem* usedTail = nullptr;
    int32_t pooledItems = 0;
};

extern OvWorldRenderer gWorldRenderer;
