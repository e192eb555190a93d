#pragma once

// What an actor draws: a static mesh placed by one matrix, or an animated tree of frames, each with
// its own matrix and optionally its own mesh, driven by a key-frame controller. Models come from a
// pool; `OvModelManager` makes them.

#include "Engine/foundation/OvMath.h"
#include "Engine/foundation/OvRecycled.h"
#include "Engine/foundation/OvString.h"
#include "Engine/render/OvAnimation.h"
#include "Engine/render/OvMeshData.h"

#include <cstdint>
#include <functional>
#include <memory>

class OvCamera;
class OvBaseModel;

// What a model needs of the actor that draws it.
struct OvModelActor
{
    static constexpr int32_t kClothPhysics = 9;  // cloth vertices are already in world space

    int32_t materialPreset = 0;
    int32_t physicsType = 0;

    // What the world renderer reads of the drawing actor: its bounding sphere (sort depth and
    // light gathering), scale, kind and flags, age and light map.
    OvVector3 boundsCentre;
    float boundsRadius = 0.0f;
    OvVector3 scale{1.0f, 1.0f, 1.0f};
    int32_t kind = 0;
    uint8_t allLights = 0;  // crafts: the lights for crafts too
    uint8_t fromMap = 1;
    uint8_t uprightBillboard = 0;
    float age = 0.0f;
    const class OvTexture* lightMap = nullptr;
    // A particle system's or trail's data for its pass; null for model draws.
    const struct OvParticleSystemView* particles = nullptr;
    const struct OvTrailView* trail = nullptr;
    const struct OvClothView* cloth = nullptr;  // a cloth actor's simulated mesh
    uint8_t receivesProjection = 0;  // projector lights may add onto it
    const void* owner = nullptr;     // the drawing actor itself (a projector skips its own)
    // The velocity pass writes the factor where the switch is on, else 0 (no per-pixel blur).
    uint8_t motionBlur = 0;
    float motionBlurFactor = 0.0f;
};

// Presets a draw may ask for besides 0 to 29.
inline constexpr int32_t kModelActorPreset = -1;   // the actor's material preset
inline constexpr int32_t kModelSelectionPreset = -2;  // the selection material on every subset

// One draw item: subset `subset` of `model`'s mesh in `preset`, placed by `world`.
struct OvModelDraw
{
    const OvBaseModel* model = nullptr;
    const OvModelActor* actor = nullptr;
    const OvCamera* camera = nullptr;
    int32_t subset = 0;
    int32_t preset = 0;
    bool selection = false;
    OvMatrix world;
};

// Where models meet the rest of the renderer: the mesh cache, material presets, the render list
// and the frame timer. Set once by whoever owns those; unset hooks make models draw nothing and
// load no static mesh.
struct OvModelHooks
{
    std::function<const OvMeshData*(const OvString& name)> getMesh;
    std::function<void(const OvMeshData& mesh, int32_t preset)> resolvePreset;
    std::function<void(const OvModelDraw& draw)> submit;
    std::function<float()> frameTime;  // the frame's length; the frame timer's when unset

    static OvModelHooks& Shared();
};

class OvBaseModel
{
public:
    OvBaseModel() = default;
    OvBaseModel(const OvBaseModel&) = delete;
    OvBaseModel& operator=(const OvBaseModel&) = delete;
    virtual ~OvBaseModel() = default;

    virtual void CopyFrom(const OvBaseModel& other);
    // World sphere of the mesh under the current matrix; with `scale` the radius grows by the
    // matrix's largest axis.
    virtual void UpdateBounds(bool scale);
    virtual void Update(int32_t preset);
    virtual void Render(void* context, const OvCamera* camera, const OvModelActor* actor, int32_t preset);

    const OvMatrix& CurrentOrIdentity() const;

    int32_t reserved = -1;
    const OvMeshData* mesh = nullptr;  // not owned
    const OvMatrix* currentMatrix = nullptr;   // null: identity
    const OvMatrix* previousMatrix = nullptr;  // null: identity
    OvVector3 sphereCentre;
    float sphereRadius = 0.0f;
    OvVector3 sphereCopyCentre;
    float sphereCopyRadius = 0.0f;
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};

protected:
    void RefreshSphereCopy();
    // Grows this sphere to hold `child`'s; a child of radius 0 adds nothing, and a parent of
    // radius 0 takes the child's radius but keeps its centre.
    void MergeSphere(const OvBaseModel& child);
};

// A mesh of one frame. Instances share the mesh data: the last owner frees it.
struct OvModelMeshContainer
{
    OvString name;
    std::shared_ptr<const OvMeshData> mesh;
    int32_t materialCount = 0;
};

class OvModelFrame;

// The stored part of a frame: name, transformation relative to the parent, mesh, tree links.
struct OvModelFrameRecord
{
    OvString name;
    OvMatrix transformation;
    std::unique_ptr<OvModelMeshContainer> meshContainer;
    OvModelFrame* sibling = nullptr;     // owned by the frame
    OvModelFrame* firstChild = nullptr;  // owned by the frame
    OvModelFrame* owner = nullptr;
};

class OvModelFrame final : public OvBaseModel
{
public:
    OvModelFrame();
    ~OvModelFrame() override;

    void CopyFrom(const OvBaseModel& other) override;
    // This frame, then its children (merged into it), then its next sibling (merged into the parent).
    void UpdateBounds(bool scale) override;

    OvModelFrame* Sibling() const { return record.sibling; }
    OvModelFrame* FirstChild() const { return record.firstChild; }
    OvModelFrame* Parent() const { return parent; }
    // Appends `child` at the end of this frame's children; takes ownership.
    void AddChild(OvModelFrame* child);
    // This frame's combined matrix and the one of the frame before.
    const OvMatrix& Combined(int32_t which) const { return combined[which]; }
    int32_t CurrentIndex() const { return currentIndex; }
    // Flips the double-buffered combined matrices of this frame, its siblings and all their children.
    void UpdateMatrices(const OvMatrix* parentMatrix, bool reset);

    OvModelFrameRecord record;
    OvModelFrame* parent = nullptr;

private:
    OvMatrix combined[2];
    int32_t currentIndex = 0;
};

class OvModel final : public OvRecycled<OvModel, OvBaseModel>, private OvAnimationTarget
{
public:
    explicit OvModel(bool animated = false);
    ~OvModel() override;

    void CopyFrom(const OvBaseModel& other) override;
    void UpdateBounds(bool scale) override;
    void Update(int32_t preset) override;
    void Render(void* context, const OvCamera* camera, const OvModelActor* actor, int32_t preset) override;

    void AdvanceAnimation(float timeStep, const OvMatrix* parentMatrix, bool reset);
    // Gives the model its tree and controller (either may be null); the model owns both.
    void SetFrames(OvModelFrame* root, std::unique_ptr<OvAnimationController> controller);

    bool IsAnimated() const { return animated != 0; }
    OvModelFrame* RootFrame() const { return rootFrame; }
    OvAnimationController* Controller() const { return controller.get(); }
    OvModelFrame* FindFrame(const OvString& name) const;

    OvString name;

private:
    OvMatrix* FindFrameMatrix(const OvString& frameName) override;

    uint8_t animated = 0;
    OvModelFrame* rootFrame = nullptr;
    std::unique_ptr<OvAnimationController> controller;
};

// Visits a tree in the order the animodel record stores frame presets: a frame, its whole sibling
// chain (each member with the same rule), then its first child.
void OvVisitFramesSiblingsFirst(OvModelFrame* frame, const std::function<void(OvModelFrame&)>& visit);
// A frame, its children, then its next sibling: the drawing and preset order.
void OvVisitFramesDepthFirst(OvModelFrame* frame, const std::function<void(OvModelFrame&)>& visit);
