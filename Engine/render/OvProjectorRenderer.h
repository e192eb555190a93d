#pragma once

// The projected-light pass: spot projectors (a projected texture through the light's projector
// matrix) and omni projectors (a projected cube) add their light onto the opaque draws they reach
// while the shadows option is on. Lists and heaps are rebuilt every view; entries are recycled.
// The world side describes its projector lights (`OvProjector`).

#include "Engine/foundation/OvMath.h"
#include "Engine/render/OvBaseRenderer.h"
#include "Engine/render/OvFrustum.h"
#include "Engine/render/OvWorldRenderer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class OvCamera;
class OvMaterial;
class OvShader;

struct OvProjector
{
    const void* owner = nullptr;  // the light actor: never lit by itself
    bool omni = false;
    OvVector3 position;
    OvVector3 direction{0.0f, 0.0f, 1.0f};  // the light's z axis
    float radius = 0.0f;                     // its bounding sphere about `position`
    OvFrustum frustum;                       // spot projectors: what the projection reaches
    OvMatrix world;                          // the light's world matrix
    OvMatrix projectorMatrix;                // spot projectors: world to projected texture
    OvMaterial* material = nullptr;          // null: nothing is drawn for it
    float age = 0.0f;                        // drives the material's texture animation
};

class OvProjectorRenderer : public OvBaseRenderer
{
public:
    struct Entry
    {
        OvProjector projector;
        OvDrawHeap heap;  // the accepted draws keyed by material identity
    };

    OvProjectorRenderer();

    bool Initialize() override;
    void Shutdown() override;

    // Empties every entry's heap and both lists (entries go to the free list).
    void Reset();
    // Entries for the visible, switched-on projectors, then the opaque draws offered to them
    // (visited from the heap's last entry to its first).
    void Gather(const std::vector<OvProjector>& projectors, const OvCamera& camera, const OvDrawHeap& opaque);
    // Omni projectors, then spot projectors, additive over the opaque scene.
    void Render(const OvCamera& camera);

    // The offering rules for one opaque draw.
    static bool AcceptsOmni(const OvProjector& projector, const OvDrawItem& item);
    static bool AcceptsSpot(const OvProjector& projector, const OvDrawItem& item);
    // A material's identity as a heap key.
    static int32_t MaterialKey(const OvMaterial* material);

    const std::vector<Entry*>& Omni() const { return omni; }
    const std::vector<Entry*>& Spot() const { return spot; }
    int32_t FreeEntries() const { return static_cast<int32_t>(freeEntries.size()); }

    // Called for each projected draw in place of the mesh (tests).
    std::function<void(const Entry&, const OvDrawItem&)> drawHook;

    uint8_t initialized = 0;
    OvShader* spotShader = nullptr;
    OvShader* omniShader = nullptr;

private:
    Entry* TakeEntry(const OvProjector& projector);
    void RenderList(std::vector<Entry*>& list, OvShader* shader, bool spotList);

    std::vector<Entry*> omni, spot;
    std::vector<Entry*> freeEntries;
    std::vector<std::unique_ptr<Entry>> allEntries;
};

extern OvProjectorRenderer gProjectorRenderer;
