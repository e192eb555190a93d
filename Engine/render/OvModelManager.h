#pragma once

// Makes models by resource name. There is no model cache: every load builds a new model; copies for
// further actors come from `CreateInstance` and share the source's meshes.

#include "Engine/foundation/OvString.h"
#include "Engine/foundation/OvVirtualFileSystem.h"

#include <cstdint>

class OvModel;

class OvModelManager
{
public:
    virtual ~OvModelManager() = default;

    // A "mesh" resource of the name makes a static model (its mesh from the mesh cache), else an
    // "animodel" resource an animated one; null when neither exists or loading fails.
    OvModel* LoadModel(OvVirtualFileSystem& fileSystem, const OvString& name, int32_t preset);
    // A new pooled model of the same kind filled from `model`; null for null.
    OvModel* CreateInstance(const OvModel* model);

    static OvModelManager& Instance();
};
