#pragma once

class OvVirtualFileSystem;

// Points every resource manager of the renderer (textures, shaders, materials, meshes) at one file
// system instead of the current one; null goes back to the current one. Tools and tests use it to
// read a given archive or folder.
void OvSetRenderResourceFiles(OvVirtualFileSystem* fileSystem);
