#pragma once

// An actor's physics description: which body it gets, and its stored record inside the actor
// record.

#include "Engine/world/physics/OvPhysicsTypes.h"

#include <cstdint>

class OvFileStream;

class OvPhysicModel
{
public:
    static constexpr int32_t kRecordVersion = 5;

    // Physics types.
    static constexpr int32_t kNone = 0;
    static constexpr int32_t kStaticBox = 1, kStaticSphere = 2, kStaticCapsule = 3, kStaticMesh = 4;
    static constexpr int32_t kDynamicBox = 5, kDynamicSphere = 6, kDynamicCapsule = 7, kDynamicMesh = 8;
    static constexpr int32_t kCloth = 9;

    virtual ~OvPhysicModel() = default;

    // Writes the record (version 5).
    void Serialize(OvFileStream& stream) const;
    // Reads a record of any version. A record cut short by the end of the stream is traced and
    // changes nothing; false then.
    bool Deserialize(OvFileStream& stream);

    int32_t physicsType = kNone;
    int32_t editorPhysicsType = kStaticMesh;  // used instead for editor actors (never for cloth)
    uint16_t group = 0;                       // actor group and every shape's collision group
    uint16_t triggerFlags = 0;                // 1 enter, 2 leave, 4 stay: the body is a trigger
    float mass = 10.0f;
    uint8_t startAsleep = 1;
    OvVector3 linearVelocity;  // initial velocities of a dynamic box
    OvVector3 angularVelocity;
    uint8_t gravity = 1;
    uint16_t materialIndex = 0;  // not stored
    uint8_t explicitSize = 0;    // not stored: use `size` instead of the mesh bounds
    float size[3] = {0, 0, 0};   // box half extents; sphere radius; capsule radius and height
    float clothBendingStiffness = 0.5f;
    float clothStretchingStiffness = 0.5f;
    float clothFriction = 0.5f;
    float clothPressure = 0.0f;
    float clothDensity = 0.02f;
};
