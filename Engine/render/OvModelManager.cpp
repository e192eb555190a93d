/*
 * Builds models by name and copies them, each result belonging to the caller. Loading fills in the
 * mesh or the frame tree first and resolves the material preset last, because resolving works on
 * the meshes found there.
 */
#include "Engine/render/OvModelManager.h"

#include "Engine/render/OvAnimodel.h"
#include "Engine/render/OvModel.h"

OvModelManager& OvModelManager::Instance()
{
    static OvModelManager manager;
    return manager;
}

OvModel* OvModelManager::LoadModel(OvVirtualFileSystem& fileSystem, const OvString& name, int32_t preset)
{
    if (name.Length() == 0)
        return nullptr;
    OvModel* model = nullptr;
    if (fileSystem.Exists(name, ResourceType::Mesh))
    {
        const OvModelHooks& hooks = OvModelHooks::Shared();
        model = new OvModel(false);
        model->name = name;
        model->mesh = hooks.getMesh ? hooks.getMesh(name) : nullptr;
        if (!model->mesh)
        {
            delete model;
            return nullptr;
        }
    }
    else if (fileSystem.Exists(name, ResourceType::AniModel))
    {
        model = new OvModel(true);
        if (!LoadAnimodel(*model, fileSystem, name, true))
        {
            delete model;
            return nullptr;
        }
    }
    else
    {
        return nullptr;
    }
    model->Update(preset);
    return model;
}

OvModel* OvModelManager::CreateInstance(const OvModel* model)
{
    if (!model)
        return nullptr;
    // The kind has to be set at construction, since CopyFrom fills in a frame tree only for a
    // model made as animated.
    auto* copy = new OvModel(model->IsAnimated());
    copy->CopyFrom(*model);
    return copy;
}
