#include "Engine/world/OvActor.h"

#include "Engine/world/OvSceneTree.h"

OvActor::~OvActor()
{
    if (sceneTree)
        sceneTree->Remove(this);
}
