#pragma once

// The base of every object placed in a world.

#include "Engine/foundation/OvMath.h"
#include "Engine/world/BoundingVolumes.h"

class OvSceneTree;

class OvActor
{
public:
    OvActor() = default;
    virtual ~OvActor();
    OvActor(const OvActor&) = delete;
    OvActor& operator=(const OvActor&) = delete;

    const OvMatrix& GetWorldMatrix() const { return *currentWorldMatrix; }
    OvVector3 GetWorldPosition() const { return currentWorldMatrix->Translation(); }
    BoundingSphere GetBoundingSphere() const { return {boundingCentre, boundingRadius}; }

    OvMatrix localMatrix;
    OvMatrix* currentWorldMatrix = &localMatrix;
    OvVector3 boundingCentre;
    float boundingRadius = 0.0f;
    OvSceneTree* sceneTree = nullptr;  // the tree this actor is in
};
