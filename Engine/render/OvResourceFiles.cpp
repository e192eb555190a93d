/*
 * Stores one file system pointer in the four global resource managers; nothing is reloaded, so
 * cached resources stay as they are.
 */
#include "Engine/render/OvResourceFiles.h"

#include "Engine/render/OvMaterial.h"
#include "Engine/render/OvMesh.h"
#include "Engine/render/OvShader.h"
#include "Engine/render/OvTexture.h"

void OvSetRenderResourceFiles(OvVirtualFileSystem* fileSystem)
{
    gTextureManager.fileSystem = fileSystem;
    gShaderManager.fileSystem = fileSystem;
    gMaterialManager.fileSystem = fileSystem;
    gMeshManager.fileSystem = fileSystem;
}
