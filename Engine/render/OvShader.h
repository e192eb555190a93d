#pragma once

#include <cstdint>
#include <vector>

#include "Engine/foundation/OvHashMap.h"
#include "Engine/foundation/OvString.h"
#include "Engine/render/OvRenderMath.h"
#include "platform/gpu/Device.h"

class OvVirtualFileSystem;

// Permutation letters, from bit 1024 down to bit 1.
constexpr const char* OvPermutationLetters = "3FHDSBELVGW";
constexpr int32_t OvPermutationCount = 2048;
// "Default" followed by the letters of the mask's set bits (a mask outside 0..2047 is cut to it).
const OvString& OvTechniqueName(int32_t mask);

// A light as the shaders take it.
struct OvShaderLight
{
    OvVector3 position;
    float color[3] = {1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;
    float specularColor[3] = {1.0f, 1.0f, 1.0f};
    float specularIntensity = 1.0f;
    float range = 1.0f;
};

// The lights of one draw: up to 4 per-pixel and 8 per-vertex ones.
struct OvLightSet
{
    const OvShaderLight* perPixel[4] = {};
    int32_t perPixelCount = 0;
    const OvShaderLight* perVertex[8] = {};
    int32_t perVertexCount = 0;
};

struct OvBoundingSphere
{
    OvVector3 centre;
    float radius = 0.0f;
};

// One recorded camera state; a camera keeps them newest first.
struct OvCameraState
{
    float time = 0.0f;
    OvVector3 position;
    OvMatrix rotation;  // rows: right, up, forward
    float fieldOfView = 1.0f, zNear = 1.0f, zFar = 1000.0f, aspect = 0.0f;
};

// What `SetCameraMatrices` needs of a camera: where it is and its recent states.
struct OvCameraMotion
{
    OvVector3 position;
    OvMatrix rotation;
    const OvCameraState* history = nullptr;  // newest first
    int32_t historyCount = 0;
    float totalTime = 0.0f;  // the frame timer's clock
};

// The shared parameters: one std140 block that every effect sees (the manager declares it in front
// of every effect text) and the manager fills once per frame or view.
struct OvSharedParameterInfo
{
    const char* name;
    int32_t offset;      // bytes into the block
    int32_t components;  // floats
};
const std::vector<OvSharedParameterInfo>& OvSharedParameters();
const OvSharedParameterInfo* OvFindSharedParameter(const char* name);
int32_t OvSharedBlockSize();
// The GLSL declaration of the block.
const char* OvSharedBlockDeclaration();

// Per-effect parameters by slot.
enum class OvShaderParameter : int32_t
{
    GlowAmount, WaveSpeed, NoiseSpeed, NoiseScale, NoiseIntensity, WorldMatrix, PrevWorldMatrix, WorldViewProj,
    PrevWorldViewProj, PerPixelLightsPosition, PerPixelLightsColor, PerPixelLightsSpecularColor, PerPixelLightsRange,
    PerPixelLightsCount, PerVertexLightsPosition, PerVertexLightsColor, PerVertexLightsRange, PerVertexLightsCount,
    Scaling, CameraRotation, MaterialStrength, EnvStrength, MaterialColor, BumpIntensity, StaticBumpVector,
    StaticBumpIntensity, SpecularPow, MotionBlurFactor, Count
};

// One effect with its technique table and parameter slots.
class OvShader
{
public:
    OvShader() = default;
    virtual ~OvShader();
    OvShader(const OvShader&) = delete;
    OvShader& operator=(const OvShader&) = delete;

    virtual bool Load(OvVirtualFileSystem& fileSystem, const OvString& shaderName);
    virtual bool Save(OvVirtualFileSystem& fileSystem, const OvString& shaderName);

    void Begin(uint32_t flags);
    void BeginPass(int32_t index);
    void EndPass();
    void End();
    void CommitChanges();
    bool SelectTechnique(int32_t mask, bool wantsFog);
    // A technique by its name (-1 when absent or without an effect); `UseTechnique` makes it the
    // one `Begin` starts (false for a technique the effect does not have).
    int32_t FindTechnique(const char* techniqueName) const;
    bool UseTechnique(int32_t technique);

    void SetWorldMatrix(const OvMatrix& m);
    void SetPreviousWorldMatrix(const OvMatrix& m);
    void SetMaterialColor(const float color[4]);
    void SetMaterialParams(float materialStrength, float envStrength, float bumpIntensity, const float staticBump[3],
                           float staticBumpIntensity, float specularPower, float glowAmount);
    void SetWaveParams(float waveSpeed, float noiseSpeed, float noiseScale, float noiseIntensity);
    void SetPerPixelLights(const OvLightSet& lights);
    void SetPerVertexLights(const OvLightSet& lights, const OvBoundingSphere* sphere);
    void SetParameter(OvShaderParameter parameter, const float* values, int32_t count);

    void OnLostDevice() {}
    void OnResetDevice() { ConvertPixelsToTexels(); }

    // The technique `SelectTechnique` chose (-1 none) and whether the table has the mask.
    int32_t CurrentTechnique() const { return currentTechnique; }
    bool HasTechnique(int32_t mask) const;

    uint32_t passCount = 0;
    int32_t defaultTechnique = -1;
    std::vector<int32_t> techniques;  // by mask; empty when the effect asks for no lights
    int32_t parameters[int32_t(OvShaderParameter::Count)] = {};
    int32_t perVertexLightsCount = 0, perPixelLightsCount = 0;
    int32_t perVertexLightsCount30 = 0, perPixelLightsCount30 = 0;
    std::vector<uint8_t> data;  // the effect text, kept for Save
    platform::gpu::EffectHandle effect;
    OvString name;

private:
    bool CreateEffect();
    void ConvertPixelsToTexels();
    void Free();
    int32_t currentTechnique = -1;
};

// Caches effects by name, maps legacy names, and sets the shared parameters once per view.
class OvShaderManager
{
public:
    OvShaderManager();
    virtual ~OvShaderManager();
    OvShaderManager(const OvShaderManager&) = delete;
    OvShaderManager& operator=(const OvShaderManager&) = delete;

    bool LoadSharedHandles();
    bool LoadDefaults();
    OvShader* GetShader(const OvString& shaderName, bool reload, bool wantDefault);
    void ReleaseAll();
    void OnLostDevice();
    void OnResetDevice();

    void SetCameraMatrices(const OvMatrix& view, const OvMatrix& projection, const OvCameraMotion* camera);
    void SetCameraPosition(const float position[3]);
    void SetCameraDirection(const float direction[3]);
    void SetTextureMatrix(const OvMatrix& m);
    void SetFog(const float color[4], float start, float end, float minimum, float maximum);
    // A shared parameter by name; unknown names and calls while not loaded do nothing.
    void SetShared(const char* parameterName, const float* values, int32_t count);
    bool GetShared(const char* parameterName, float* values, int32_t count) const;
    // The name after "Effects." rewriting and the legacy map.
    static OvString CanonicalName(const OvString& shaderName);

    uint8_t loaded = 0;
    OvHashMap<OvShader*> shaders;
    OvShader* sharedHandles = nullptr;
    OvShader *colorOnly = nullptr, *alphaFalloff = nullptr, *billboard = nullptr, *newParticleSystem = nullptr,
             *trail = nullptr;
    platform::gpu::BufferHandle sharedBuffer;  // stands in for the effect pool
    OvMatrix viewProjection, previousViewProjection;
    OvVirtualFileSystem* fileSystem = nullptr;  // the current file system when null

private:
    void Upload();
    std::vector<float> sharedValues;
};

extern OvShaderManager gShaderManager;
