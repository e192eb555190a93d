#pragma once

// The sky around a world: a model drawn as a mesh around the camera, or a cube texture taken
// from that model's mesh and drawn by the sky-box renderer. Its record sits in a map file's head.

#include "Engine/foundation/OvString.h"

#include <cstdint>

class OvActorModel;
class OvFileStream;

class OvSkyBox
{
public:
    static constexpr int32_t kRecordVersion = 2;
    static constexpr int32_t kRenderMesh = 0;
    static constexpr int32_t kRenderCube = 1;

    OvSkyBox() = default;
    virtual ~OvSkyBox();
    OvSkyBox(const OvSkyBox&) = delete;
    OvSkyBox& operator=(const OvSkyBox&) = delete;

    // Forgets the model, then loads the named one (no name: no sky).
    virtual void Load();
    virtual void Tick() {}
    virtual void Serialize(OvFileStream& stream) const;
    // Version 1 holds the name, 2 the name and render type; other versions hold nothing more.
    // False when the stream ends inside the record.
    virtual bool Deserialize(OvFileStream& stream);

    OvString modelName;
    int32_t renderType = kRenderMesh;
    // The cube texture comes with the sky model's mesh, which the renderer reads from the model.
    OvActorModel* model = nullptr;
};
