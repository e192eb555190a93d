#pragma once

// What the world reaches of the renderer: an actor's model instance, the model manager's loads,
// the editor resources the first world keeps, and the steps of one world render. The renderer's
// models and world renderer implement these; with no host set, actors have no models and a
// world render draws nothing.

#include "Engine/foundation/OvMath.h"
#include "Engine/foundation/OvString.h"
#include "Engine/world/BoundingVolumes.h"

#include <cstdint>

class OvActor;
class OvCamera;
class OvWorld;
struct OvPhysicsMeshData;

// An actor's model instance, owned by the actor.
class OvActorModel
{
public:
    virtual ~OvActorModel() = default;

    virtual const OvString& GetResourceName() const = 0;
    virtual bool IsAnimated() const = 0;
    // Resolves the material preset the instance draws with.
    virtual void SetPreset(int32_t preset) = 0;
    // The matrices the instance draws with this frame and drew with the last one; the actor
    // owns them and keeps them alive.
    virtual void SetCurrentMatrix(const OvMatrix* matrix) = 0;
    virtual void SetPreviousMatrix(const OvMatrix* matrix) = 0;
    virtual const OvMatrix* GetCurrentMatrix() const = 0;  // null: identity
    // Animated instances: advance by `timeStep` times the frame time below `parent`.
    virtual void AdvanceAnimation(float timeStep, const OvMatrix* parent, bool reset) = 0;
    // Recomputes the world bounding sphere; with `scale` the radius grows with the matrix's axes.
    virtual void UpdateBounds(bool scale) = 0;
    virtual BoundingSphere GetBounds() const = 0;
    virtual void SetBoundsCentre(const OvVector3& centre) = 0;
    // The alpha of the instance's colour, which the actor's visibility fade drives.
    virtual float GetOpacity() const = 0;
    virtual void SetOpacity(float opacity) = 0;
    // The colour the instance's materials are multiplied by; white unless set.
    virtual void SetTint(float /*red*/, float /*green*/, float /*blue*/) {}
    // Submits the draw items for `actor`; preset -1 is the actor's own material preset.
    virtual void Render(OvActor& actor, int32_t preset) = 0;
    // The mesh that physics sizes or cooks bodies from; null without one.
    virtual const OvPhysicsMeshData* GetPhysicsMesh() const = 0;
};

class OvWorldHost
{
public:
    virtual ~OvWorldHost() = default;

    // A new model instance of that name with that material preset; null when there is none.
    virtual OvActorModel* LoadModel(const OvString& name, int32_t preset) = 0;
    // A new instance of the same model.
    virtual OvActorModel* CreateInstance(const OvActorModel& model) = 0;
    // Editor resources, loaded once by the first world; false when missing.
    virtual bool LoadMaterial(const OvString& name) = 0;
    virtual bool LoadFont(const OvString& name) = 0;

    // The steps of one world render, called in this order by OvWorld::Render.
    virtual int32_t ReflectionQuality() const = 0;
    virtual void PrepareReflections(OvWorld& world, OvCamera& camera) = 0;
    virtual void RenderReflections(OvWorld& world, OvCamera& camera) = 0;
    virtual void BeginPostProcess() = 0;
    virtual void ClearTarget() = 0;  // the device's clear colour, depth 1.0 and its stencil value
    virtual void PrepareWorld(OvWorld& world, OvCamera& camera) = 0;
    virtual void RenderWorld(OvWorld& world, OvCamera& camera) = 0;
    virtual void EndPostProcess() = 0;  // ends the scene and runs the post-processing chain
};

// The process's host; null until the application sets one.
OvWorldHost* OvGetWorldHost();
void OvSetWorldHost(OvWorldHost* host);
