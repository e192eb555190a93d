#pragma once

// An actor's model instance over the renderer's model: what the world's renderer host hands to
// actors once models load from the package.

#include "Engine/render/OvEffectViews.h"
#include "Engine/world/OvWorldHost.h"
#include "Engine/world/physics/OvPhysicsTypes.h"

#include <cstdint>
#include <vector>

class OvModel;
class OvVirtualFileSystem;

class OvModelInstance final : public OvActorModel
{
public:
    // Takes ownership of `model`, which must not be null.
    explicit OvModelInstance(OvModel* model);
    ~OvModelInstance() override;

    // A model of that name from the package, null when there is none.
    static OvModelInstance* Load(OvVirtualFileSystem& fileSystem, const OvString& name, int32_t preset);
    // A new instance of the same model; null when `model` is not one of these.
    static OvModelInstance* Copy(const OvActorModel& model);
    // The camera the draws of the current world render are made for.
    static void SetDrawCamera(const OvCamera* camera);

    OvModel& Model() const { return *model; }

    const OvString& GetResourceName() const override;
    bool IsAnimated() const override;
    void SetPreset(int32_t preset) override;
    void SetCurrentMatrix(const OvMatrix* matrix) override;
    void SetPreviousMatrix(const OvMatrix* matrix) override;
    const OvMatrix* GetCurrentMatrix() const override;
    void AdvanceAnimation(float timeStep, const OvMatrix* parent, bool reset) override;
    void UpdateBounds(bool scale) override;
    BoundingSphere GetBounds() const override;
    void SetBoundsCentre(const OvVector3& centre) override;
    float GetOpacity() const override;
    void SetOpacity(float opacity) override;
    void SetTint(float red, float green, float blue) override;
    void Render(OvActor& actor, int32_t preset) override;
    // The static mesh's triangles in the physics layer's form; null for animated models and
    // models without a mesh.
    const OvPhysicsMeshData* GetPhysicsMesh() const override;

private:
    OvModel* model;
    mutable OvPhysicsMeshData physicsMesh;
    mutable std::vector<OvPhysicsVertex> physicsVertices;
    OvClothView clothView;  // what a cloth actor's draws hand the cloth pass
};
