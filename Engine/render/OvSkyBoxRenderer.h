#pragma once

// The sky-box pass: the sky as a full-screen quad reading a cube texture in the view direction
// ("Shaders.Default.SkyBox"), or as a sky mesh centred on the eye, turning with the camera but never
// moving with it. Nothing is drawn without the sky's material or mesh.

#include <cstdint>

#include "Engine/render/OvBaseRenderer.h"
#include "platform/gpu/Device.h"

class OvCamera;
class OvMaterial;
class OvMesh;
class OvShader;

class OvSkyBoxRenderer : public OvBaseRenderer
{
public:
    OvSkyBoxRenderer();

    // Once: the quad, then the sky shader (the default shader when missing).
    bool Initialize() override;
    void Shutdown() override;
    void OnLostDevice() override;
    void OnResetDevice() override;

    // The cube of `material`'s slot 4 on stage 4, drawn behind everything through the sky quad.
    void Render(const OvMaterial* material, const OvCamera& camera);
    // The mesh's subsets with their preset-0 materials, the view without its translation, the
    // material colour's alpha times `alphaFactor`.
    void RenderMesh(OvMesh* mesh, const OvCamera& camera, float alphaFactor);

    platform::gpu::BufferHandle quad;
    uint8_t initialized = 0;
    OvShader* shader = nullptr;
};

extern OvSkyBoxRenderer gSkyBoxRenderer;
