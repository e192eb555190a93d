/*
 * Loads effects by dotted name, creates them on the device and feeds their parameters. The manager
 * resolves a name to a cached OvShader or has a new one load its bytes and build its effect, with
 * the shared uniform block put in front of the text. Values common to all shaders are kept in a
 * CPU copy and mirrored in one uniform buffer, both laid out by Layout(). LoadSharedHandles has to
 * run first, since GetShader and SetShared do nothing until `loaded` is set. For drawing, a
 * technique is chosen before Begin, then passes are opened and closed inside Begin and End.
 */
#include "Engine/render/OvShader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvFileStream.h"
#include "Engine/foundation/OvVirtualFileSystem.h"
#include "Engine/render/OvRenderDevice.h"

namespace gpu = platform::gpu;

OvShaderManager gShaderManager;

namespace
{

gpu::Device* Device() { return gRenderDevice.GetDevice(); }

// Indexed by OvShaderParameter, so the order must match the enum. The assert below catches a wrong
// number of names but not two names swapped.
const char* const kParameterNames[] = {
    "GlowAmount", "WaveSpeed", "NoiseSpeed", "NoiseScale", "NoiseIntensity", "WorldMatrix", "PrevWorldMatrix",
    "WorldViewProj", "PrevWorldViewProj", "PerPixelLightsPosition", "PerPixelLightsColor",
    "PerPixelLightsSpecularColor", "PerPixelLightsRange", "PerPixelLightsCount", "PerVertexLightsPosition",
    "PerVertexLightsColor", "PerVertexLightsRange", "PerVertexLightsCount", "Scaling", "CameraRotation",
    "MaterialStrength", "EnvStrength", "MaterialColor", "BumpIntensity", "StaticBumpVector", "StaticBumpIntensity",
    "SpecularPow", "MotionBlurFactor"};
static_assert(sizeof(kParameterNames) / sizeof(kParameterNames[0]) == size_t(OvShaderParameter::Count));

// Matrices first, then four-float vectors, then single floats: std140 puts each where it is
// declared without padding, so the offsets below are the declaration's.
const char* const kSharedMatrices[] = {"ViewMatrix",   "Projection",       "ViewProj",       "PrevViewProj",
                                       "InvViewMulPrevViewProj", "TextureAnimation", "ProjectorMatrix"};
const char* const kSharedVectors[] = {"CameraPosition", "CameraDirection",   "FogColor",
                                      "AmbientColor",   "ProjectorPosition", "ProjectorDirection"};
const char* const kSharedFloats[] = {"ElapsedTime", "FogStart",           "FogInvEnd",  "FogMin",
                                     "FogMax",      "PixelMotionBlurFactor", "RadialBlurStrength", "BloomScale",
                                     "RefractionSpeed", "RefractionStrength", "ResWidth", "ResHeight",
                                     "MaxCoC",      "FocalDist",          "FocalRange"};

// Offsets and shader text come from the same pass over the name lists, so a parameter added to a
// list reaches both.
struct SharedLayout
{
    std::vector<OvSharedParameterInfo> parameters;
    std::string declaration;
    int32_t size = 0;
};

const SharedLayout& Layout()
{
    // Built on first use, which already happens during static initialisation: the constructor of
    // gShaderManager asks for the block size. Being finished before that constructor ends, it also
    // outlives the manager.
    static const SharedLayout layout = [] {
        SharedLayout l;
        l.declaration = "layout(std140) uniform SharedParameters {\n";
        int32_t offset = 0;
        auto add = [&](const char* name, int32_t components, const char* type) {
            l.parameters.push_back({name, offset, components});
            l.declaration += std::string("    ") + type + " " + name + ";\n";
            // A mat4 takes 64 bytes, a vec4 16 and a float 4. The 7 matrices end at 448, the 6
            // vectors at 544 and the 15 floats at 604. A new list has to keep the order from large
            // to small, or std140 would insert padding that this sum does not count.
            offset += components == 16 ? 64 : components * 4;
        };
        for (const char* name : kSharedMatrices)
            add(name, 16, "mat4");
        for (const char* name : kSharedVectors)
            add(name, 4, "vec4");
        for (const char* name : kSharedFloats)
            add(name, 1, "float");
        l.declaration += "};\n";
        // Rounds up to a multiple of 16, the unit of a std140 block: 604 becomes 608, which is 152
        // floats in the manager's copy.
        l.size = (offset + 15) / 16 * 16;
        return l;
    }();
    return layout;
}

bool ReadWholeFile(const OvString& path, std::vector<uint8_t>& bytes)
{
    OvFileStream stream;
    if (!stream.OpenRead(path))
        return false;
    const int64_t size = stream.FileSize();
    // A missing, empty or larger than 64 MiB file is refused before `bytes` is touched. The limit
    // also keeps the size within the int32_t that Read takes.
    if (size <= 0 || size > 64 * 1024 * 1024)
        return false;
    bytes.resize(size_t(size));
    return stream.Read(bytes.data(), int32_t(size)) == int32_t(size);
}

// A name part that can stand in a path: no separators, nothing that climbs out of the folder.
bool SafePathPart(const OvString& part)
{
    if (part.Length() == 0)
        return false;
    const std::string text(part.Text());
    return text.find_first_of("/\\:") == std::string::npos && text != "..";
}

// The scaled colour is not clamped, so intensities above 1 pass through: (1, 0.5, 0) at scale 2
// gives (2, 1, 0, 1). The fourth value is fixed and does not take the scale.
void LightColor(const float color[3], float scale, float out[4])
{
    out[0] = color[0] * scale;
    out[1] = color[1] * scale;
    out[2] = color[2] * scale;
    out[3] = 1.0f;
}

}  // namespace

const OvString& OvTechniqueName(int32_t mask)
{
    // The table is filled once. Bits are read from the highest down: 1024 adds the first letter,
    // 512 the second and 1 the eleventh, while mask 0 is plain "Default". These strings have to
    // match the technique names in the effect text, because CreateEffect looks them up by name.
    static const std::vector<OvString> names = [] {
        std::vector<OvString> table(OvPermutationCount);
        for (int32_t m = 0; m < OvPermutationCount; ++m)
        {
            std::string text = "Default";
            for (int32_t i = 0; i < 11; ++i)
                if (m & (1024 >> i))
                    text += OvPermutationLetters[i];
            table[size_t(m)] = text.c_str();
        }
        return table;
    }();
    // Wraps an out-of-range or negative mask into the table, which works only while
    // OvPermutationCount is a power of two.
    return names[size_t(mask & (OvPermutationCount - 1))];
}

const std::vector<OvSharedParameterInfo>& OvSharedParameters() { return Layout().parameters; }
int32_t OvSharedBlockSize() { return Layout().size; }
const char* OvSharedBlockDeclaration() { return Layout().declaration.c_str(); }

const OvSharedParameterInfo* OvFindSharedParameter(const char* name)
{
    // Linear and case-sensitive. The result points into the static layout and stays valid while
    // the program runs.
    for (const OvSharedParameterInfo& info : Layout().parameters)
        if (std::strcmp(info.name, name) == 0)
            return &info;
    return nullptr;
}

// ---- OvShader -------------------------------------------------------------------------------

OvShader::~OvShader() { Free(); }

void OvShader::Free()
{
    // The effect is destroyed only while a device exists, but the handle is dropped either way.
    // The parameter indices are left in place; they do no harm because SetParameter tests `effect`
    // before using them.
    if (effect && Device())
        Device()->DestroyEffect(effect);
    effect = {};
    data.clear();
    techniques.clear();
    defaultTechnique = -1;
    currentTechnique = -1;
}

bool OvShader::Load(OvVirtualFileSystem& fileSystem, const OvString& shaderName)
{
    // Makes the object reusable, and guarantees that `data` is empty, which the fallbacks below
    // depend on.
    Free();
    const std::string text(shaderName.Text());
    const size_t dot = text.rfind('.');
    const std::string suffix = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    OvString path;
    bool source = suffix == "fx";
    bool compiled = suffix == "fxo";
    // A name ending in .fx or .fxo is itself a path. Any other name is first sought as a record in
    // the file system, then as a loose file.
    if (source || compiled)
        path = shaderName;
    else if (fileSystem.OpenRead(shaderName, ResourceType::Shader))
    {
        OvFileStream& stream = fileSystem.Stream();
        const int32_t size = stream.ReadInt32();
        // The record is a 32-bit length followed by that many bytes. Checking the length against
        // what remains keeps a damaged record from causing a huge allocation or a negative resize.
        bool ok = size > 0 && int64_t(size) <= stream.Remaining();
        if (ok)
        {
            data.resize(size_t(size));
            ok = stream.Read(data.data(), size) == size;
        }
        // Closed before the result is judged, so the failure path does not leave the stream open.
        fileSystem.CloseRead();
        if (!ok)
        {
            OvDebugTrace("shader %s: the record is truncated\n", shaderName.Text());
            data.clear();
            return false;
        }
    }
    else
    {
        // "Shaders.Default.Trail" becomes "Shaders/Default/Trail.fxo". The first field is not
        // used, and both others are checked because they go straight into a path.
        const OvString folder = shaderName.Field('.', 1);
        const OvString file = shaderName.Field('.', 2);
        if (!SafePathPart(folder) || !SafePathPart(file))
            return false;
        path = "Shaders/";
        path.Append(folder).AppendChar('/').Append(file).AppendText(".fxo");
        compiled = true;
    }
    // Bytes already read from a record make `data` non-empty and skip both file attempts. When the
    // .fxo cannot be read, cutting the last letter of the path leaves the .fx name.
    if (data.empty() && compiled && !ReadWholeFile(path, data))
    {
        // No compiled file: the source beside it.
        path.Resize(path.Length() - 1);
        source = true;
    }
    if (data.empty() && source && !ReadWholeFile(path, data))
        return false;
    // Set before the effect is created because CreateEffect names the shader in its error trace.
    name = shaderName;
    if (!CreateEffect())
    {
        data.clear();
        return false;
    }
    return true;
}

bool OvShader::CreateEffect()
{
    gpu::Device* device = Device();
    if (!device)
        return false;
    // Every effect sees the shared block in front of its own text.
    std::string text = "@common\n";
    // The block is added to a temporary string only. `data` keeps the bytes as loaded, so Save
    // does not write the declaration into the record, and a later load does not declare it twice.
    text += OvSharedBlockDeclaration();
    text.append(reinterpret_cast<const char*>(data.data()), data.size());
    std::string error;
    effect = device->CreateEffect(text, &error);
    if (!effect)
    {
        OvDebugTrace("shader %s: %s\n", name.Text(), error.c_str());
        return false;
    }
    int value = 0;
    // A value the effect does not declare counts as 0 lights. The pair ending in 30 replaces the
    // first pair in the light setters when shaderQuality is 2.
    perVertexLightsCount = device->GetInt(effect, "WantPerVertexLightsCount", &value) ? value : 0;
    perPixelLightsCount = device->GetInt(effect, "WantPerPixelLightsCount", &value) ? value : 0;
    perVertexLightsCount30 = device->GetInt(effect, "WantPerVertexLightsCount30", &value) ? value : 0;
    perPixelLightsCount30 = device->GetInt(effect, "WantPerPixelLightsCount30", &value) ? value : 0;
    // Looked up once here, so that setting a parameter while drawing costs no name search. A name
    // the effect lacks gives a negative index, which SetParameter skips.
    for (int32_t i = 0; i < int32_t(OvShaderParameter::Count); ++i)
        parameters[i] = device->FindParameter(effect, kParameterNames[i]);
    defaultTechnique = device->FindTechnique(effect, "Default");
    techniques.clear();
    // Only effects that ask for lights get the permutation table. For the others it stays empty,
    // HasTechnique is false for each mask and SelectTechnique settles on "Default".
    if (perPixelLightsCount > 0 || perVertexLightsCount > 0)
    {
        techniques.resize(OvPermutationCount);
        for (int32_t mask = 0; mask < OvPermutationCount; ++mask)
            techniques[size_t(mask)] = device->FindTechnique(effect, OvTechniqueName(mask).Text());
    }
    ConvertPixelsToTexels();
    return true;
}

void OvShader::ConvertPixelsToTexels()
{
    gpu::Device* device = Device();
    if (!device || !effect)
        return;
    // The annotation sits on the parameter to be filled, and its text names the parameter that
    // holds the offsets in pixels. Results depend on the back buffer size at the time of the call.
    // With a separate source parameter, another call starts from the pixel values again instead of
    // dividing twice.
    for (int target : device->ParametersWithAnnotation(effect, "ConvertPixelsToTexels"))
    {
        const gpu::ParameterInfo* targetInfo = device->Parameter(effect, target);
        const std::string* sourceName =
            targetInfo ? device->GetAnnotation(effect, targetInfo->name, "ConvertPixelsToTexels") : nullptr;
        // A target without a usable source name gets -1 here and is passed over when no info comes
        // back for it.
        const int source = sourceName ? device->FindParameter(effect, *sourceName) : -1;
        const gpu::ParameterInfo* sourceInfo = device->Parameter(effect, source);
        if (!sourceInfo)
            continue;
        // Eight bytes are one pair of floats, x and y.
        const int count = sourceInfo->ByteSize() / 8;
        std::vector<float> values(size_t(count) * 2);
        device->GetFloats(effect, source, values.data(), count * 2);
        for (int i = 0; i < count; ++i)
        {
            // On a 1280 by 720 back buffer an offset of (1, 1) becomes about (0.00078, 0.00139).
            // The lower bound of 1 avoids a division by zero while the size is not known.
            values[size_t(i) * 2] /= float(std::max(OvBackBufferWidth, 1));
            values[size_t(i) * 2 + 1] /= float(std::max(OvBackBufferHeight, 1));
        }
        device->SetFloats(effect, target, values.data(), count * 2);
    }
}

bool OvShader::Save(OvVirtualFileSystem& fileSystem, const OvString& shaderName)
{
    if (!fileSystem.OpenWrite(shaderName, ResourceType::Shader, true))
        return false;
    OvFileStream& stream = fileSystem.Stream();
    // The same length and bytes that Load expects. A shader without data writes length 0, which
    // Load rejects.
    stream.WriteInt32(int32_t(data.size()));
    stream.WriteBytes(data.data(), int32_t(data.size()));
    return fileSystem.CloseWrite();
}

void OvShader::Begin(uint32_t)
{
    // The caller runs BeginPass and EndPass for indices below passCount and then calls End. The
    // technique is fixed at this point, so a later SelectTechnique counts from the next Begin.
    // Without an effect or a device passCount keeps its former value.
    if (effect && Device())
        passCount = uint32_t(Device()->BeginEffect(effect, currentTechnique >= 0 ? currentTechnique : defaultTechnique));
}

void OvShader::BeginPass(int32_t index)
{
    if (effect && Device())
        Device()->BeginPass(index);
}

void OvShader::EndPass()
{
    if (effect && Device())
        Device()->EndPass();
}

void OvShader::End()
{
    if (effect && Device())
        Device()->EndEffect();
}

void OvShader::CommitChanges()
{
    if (effect && Device())
        Device()->CommitChanges();
}

bool OvShader::HasTechnique(int32_t mask) const
{
    // The table can be empty, and an entry is negative when the effect has no technique of that
    // name; both count as absent.
    return mask >= 0 && mask < int32_t(techniques.size()) && techniques[size_t(mask)] >= 0;
}

bool OvShader::SelectTechnique(int32_t mask, bool wantsFog)
{
    if (!effect)
        return false;
    // The caller passes the remaining bits, and the quality and fog bits are added here. Mask 3 at
    // quality 2 with fog active becomes 3 + 1024 + 512 = 1539.
    if (gRenderDevice.shaderQuality == 2)
    {
        mask |= 1024;
        if (wantsFog && gRenderDevice.fogActive)
            mask |= 512;
    }
    mask &= OvPermutationCount - 1;
    // A missing permutation falls back to the default technique as a whole; no attempt is made
    // with fewer bits. If there is no default either, the earlier choice stays and false is
    // returned.
    const int32_t technique = HasTechnique(mask) ? techniques[size_t(mask)] : defaultTechnique;
    if (technique < 0)
        return false;
    currentTechnique = technique;
    return true;
}

int32_t OvShader::FindTechnique(const char* techniqueName) const
{
    if (!effect || !Device() || !techniqueName)
        return -1;
    // The index belongs to this effect alone and is meant for UseTechnique. It has to be looked up
    // again after the shader is loaded anew.
    return Device()->FindTechnique(effect, techniqueName);
}

bool OvShader::UseTechnique(int32_t technique)
{
    // The bounds check matters because Begin hands the stored index to the device as it is.
    if (!effect || !Device() || technique < 0 || technique >= Device()->TechniqueCount(effect))
        return false;
    currentTechnique = technique;
    return true;
}

void OvShader::SetParameter(OvShaderParameter parameter, const float* values, int32_t count)
{
    // Parameters the effect lacks are skipped silently, so the setters below can offer every value
    // to every shader. `count` is in floats, not in vectors or matrices.
    const int32_t index = parameters[int32_t(parameter)];
    if (index >= 0 && effect && Device())
        Device()->SetFloats(effect, index, values, count);
}

void OvShader::SetWorldMatrix(const OvMatrix& m)
{
    SetParameter(OvShaderParameter::WorldMatrix, &m.m[0][0], 16);
    // Uses the camera product stored by the last SetCameraMatrices, so the camera has to be set
    // first. If it changes afterwards, the world matrix must be set again for each shader.
    const OvMatrix worldViewProjection = OvMatrixMultiply(m, gShaderManager.viewProjection);
    SetParameter(OvShaderParameter::WorldViewProj, &worldViewProjection.m[0][0], 16);
}

void OvShader::SetPreviousWorldMatrix(const OvMatrix& m)
{
    SetParameter(OvShaderParameter::PrevWorldMatrix, &m.m[0][0], 16);
    // Pairs the object's earlier matrix with the earlier camera. That camera product is renewed
    // only when SetCameraMatrices is given a camera.
    const OvMatrix previous = OvMatrixMultiply(m, gShaderManager.previousViewProjection);
    SetParameter(OvShaderParameter::PrevWorldViewProj, &previous.m[0][0], 16);
}

void OvShader::SetMaterialColor(const float color[4]) { SetParameter(OvShaderParameter::MaterialColor, color, 4); }

void OvShader::SetMaterialParams(float materialStrength, float envStrength, float bumpIntensity,
                                 const float staticBump[3], float staticBumpIntensity, float specularPower,
                                 float glowAmount)
{
    SetParameter(OvShaderParameter::MaterialStrength, &materialStrength, 1);
    SetParameter(OvShaderParameter::EnvStrength, &envStrength, 1);
    SetParameter(OvShaderParameter::BumpIntensity, &bumpIntensity, 1);
    SetParameter(OvShaderParameter::StaticBumpVector, staticBump, 3);
    SetParameter(OvShaderParameter::StaticBumpIntensity, &staticBumpIntensity, 1);
    SetParameter(OvShaderParameter::SpecularPow, &specularPower, 1);
    SetParameter(OvShaderParameter::GlowAmount, &glowAmount, 1);
}

void OvShader::SetWaveParams(float waveSpeed, float noiseSpeed, float noiseScale, float noiseIntensity)
{
    SetParameter(OvShaderParameter::WaveSpeed, &waveSpeed, 1);
    SetParameter(OvShaderParameter::NoiseSpeed, &noiseSpeed, 1);
    SetParameter(OvShaderParameter::NoiseScale, &noiseScale, 1);
    SetParameter(OvShaderParameter::NoiseIntensity, &noiseIntensity, 1);
}

void OvShader::SetPerPixelLights(const OvLightSet& lights)
{
    using P = OvShaderParameter;
    // Skips gathering the lights when the effect declares none of the five parameters.
    if (parameters[int32_t(P::PerPixelLightsPosition)] < 0 && parameters[int32_t(P::PerPixelLightsColor)] < 0 &&
        parameters[int32_t(P::PerPixelLightsSpecularColor)] < 0 && parameters[int32_t(P::PerPixelLightsRange)] < 0 &&
        parameters[int32_t(P::PerPixelLightsCount)] < 0)
        return;
    const int32_t wanted = gRenderDevice.shaderQuality == 2 ? perPixelLightsCount30 : perPixelLightsCount;
    // The effect's wish and the lights at hand both limit the number, and 4 is the capacity of the
    // local arrays below. With nothing to send, the method returns and the effect keeps the values
    // it had.
    const int32_t n = std::clamp(std::min(lights.perPixelCount, wanted), 0, 4);
    if (n == 0)
        return;
    float positions[16], colors[16], speculars[16], ranges[4];
    for (int32_t i = 0; i < n; ++i)
    {
        const OvShaderLight& light = *lights.perPixel[i];
        positions[i * 4] = light.position.x;
        positions[i * 4 + 1] = light.position.y;
        positions[i * 4 + 2] = light.position.z;
        positions[i * 4 + 3] = 1.0f;
        LightColor(light.color, light.intensity, &colors[i * 4]);
        LightColor(light.specularColor, light.specularIntensity, &speculars[i * 4]);
        // The shader receives the reciprocal: range 10 is sent as 0.1, and range 0 as 0 to avoid
        // the division.
        ranges[i] = light.range != 0.0f ? 1.0f / light.range : 0.0f;
    }
    const float count = float(n);
    SetParameter(P::PerPixelLightsPosition, positions, n * 4);
    SetParameter(P::PerPixelLightsColor, colors, n * 4);
    SetParameter(P::PerPixelLightsSpecularColor, speculars, n * 4);
    SetParameter(P::PerPixelLightsRange, ranges, n);
    SetParameter(P::PerPixelLightsCount, &count, 1);
}

void OvShader::SetPerVertexLights(const OvLightSet& lights, const OvBoundingSphere* sphere)
{
    using P = OvShaderParameter;
    if (parameters[int32_t(P::PerVertexLightsPosition)] < 0 && parameters[int32_t(P::PerVertexLightsColor)] < 0 &&
        parameters[int32_t(P::PerVertexLightsRange)] < 0 && parameters[int32_t(P::PerVertexLightsCount)] < 0)
        return;
    const int32_t wanted = gRenderDevice.shaderQuality == 2 ? perVertexLightsCount30 : perVertexLightsCount;
    // Works as for the per-pixel lights, but with room for 8; raising the limit means enlarging
    // the arrays below as well.
    const int32_t n = std::clamp(std::min(lights.perVertexCount, wanted), 0, 8);
    if (n == 0)
        return;
    float positions[32], colors[32], ranges[8];
    for (int32_t i = 0; i < n; ++i)
    {
        const OvShaderLight& light = *lights.perVertex[i];
        float fade = 1.0f;
        if (sphere)
        {
            const float dx = light.position.x - sphere->centre.x, dy = light.position.y - sphere->centre.y,
                        dz = light.position.z - sphere->centre.z;
            const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
            const float reach = light.range + sphere->radius;
            // Dims a light as it nears the edge of its reach, so that it does not vanish abruptly.
            // With range 10 and radius 2 the reach is 12: up to distance 6 the light is full, at 9
            // it is 2 * (1 - 0.75) = 0.5, and from 12 on it is 0. A faded-out light still takes up
            // one of the n places. Without a sphere no fading is done.
            fade = reach <= 0.0f || d >= reach ? 0.0f : std::min(1.0f, 2.0f * (1.0f - d / reach));
        }
        positions[i * 4] = light.position.x;
        positions[i * 4 + 1] = light.position.y;
        positions[i * 4 + 2] = light.position.z;
        positions[i * 4 + 3] = 1.0f;
        LightColor(light.color, light.intensity * fade, &colors[i * 4]);
        ranges[i] = light.range != 0.0f ? 1.0f / light.range : 0.0f;
    }
    const float count = float(n);
    SetParameter(P::PerVertexLightsPosition, positions, n * 4);
    SetParameter(P::PerVertexLightsColor, colors, n * 4);
    SetParameter(P::PerVertexLightsRange, ranges, n);
    SetParameter(P::PerVertexLightsCount, &count, 1);
}

// ---- OvShaderManager --------------------------------------------------------------------------

OvShaderManager::OvShaderManager() : sharedValues(size_t(OvSharedBlockSize() / 4), 0.0f) {}

// The device objects are freed here only if a device still exists.
OvShaderManager::~OvShaderManager() { ReleaseAll(); }

OvString OvShaderManager::CanonicalName(const OvString& shaderName)
{
    OvString result = shaderName;
    // The old "Effects" prefix is rewritten before the table below is searched, so both steps can
    // apply: "Effects.Default.Standard" turns into "Shaders.Default.Standard" and then into
    // "Shaders.Default.Default". Fields after the third are dropped.
    if (shaderName.Field('.', 0) == "Effects")
    {
        result = "Shaders.";
        result.Append(shaderName.Field('.', 1))
            .AppendChar('.')
            .Append(shaderName.Field('.', 2));
    }
    // Searched once, and the replacement is not looked up again. A new entry must therefore name
    // the final shader, not another legacy name.
    static const struct
    {
        const char* legacy;
        const char* replacement;
    } kLegacy[] = {
        {"Shaders.Default.Standard", "Shaders.Default.Default"},
        {"Shaders.Default.Standard_LightMapped", "Shaders.Default.Default"},
        {"Shaders.Default.EnvStandard", "Shaders.Default.Default"},
        {"Shaders.Default.EnvStandard_LightMapped", "Shaders.Default.Default"},
        {"Shaders.Default.ParticleSystem", "Shaders.Default.NewParticleSystem"},
        {"Shaders.Billboarding.Default", "Shaders.Default.Billboard"},
        {"Shaders.Default.Standard_AlphaFalloff", "Shaders.Default.AlphaFalloff"},
        {"Shaders.Diffuse.Trail", "Shaders.Special.Trail"},
    };
    for (const auto& entry : kLegacy)
        if (result == entry.legacy)
            return OvString(entry.replacement);
    return result;
}

bool OvShaderManager::LoadSharedHandles()
{
    if (!loaded)
    {
        gpu::Device* device = Device();
        if (!device)
            return false;
        sharedBuffer = device->CreateUniformBuffer(size_t(OvSharedBlockSize()));
        if (!sharedBuffer)
            return false;
        device->SetUniformBlock(0, sharedBuffer);
        // Has to precede both Upload and GetShader, since each of them returns early while
        // `loaded` is 0. Calling the method again keeps the buffer and only fetches the shader.
        loaded = 1;
        Upload();
    }
    sharedHandles = GetShader("Shaders.Default.SharedHandles", false, true);
    return sharedHandles != nullptr;
}

bool OvShaderManager::LoadDefaults()
{
    // Loaded first because GetShader returns colorOnly for a shader that cannot be loaded. The
    // four below therefore fall back to it, and only its own absence makes the method fail. Needs
    // LoadSharedHandles to have run.
    colorOnly = GetShader("Shaders.Default.ColorOnly", false, true);
    alphaFalloff = GetShader("Shaders.Default.AlphaFalloff", false, true);
    billboard = GetShader("Shaders.Default.Billboard", false, true);
    newParticleSystem = GetShader("Shaders.Default.NewParticleSystem", false, true);
    trail = GetShader("Shaders.Special.Trail", false, true);
    return colorOnly != nullptr;
}

OvShader* OvShaderManager::GetShader(const OvString& shaderName, bool reload, bool wantDefault)
{
    if (!loaded)
        return nullptr;
    // Null even with wantDefault as long as colorOnly has not been loaded.
    OvShader* const failure = wantDefault ? colorOnly : nullptr;
    if (shaderName.Length() == 0)
        return failure;
    const OvString canonical = CanonicalName(shaderName);
    // The cache key is the lower-cased canonical name, so legacy and current spellings share one
    // shader. Loading uses the canonical name with its case kept, since it may become a file path.
    const OvString key = canonical.ToLower();
    OvShader* cached = nullptr;
    if (!reload && shaders.Find(key, cached) && cached)
        return cached;
    // The file system set for this manager wins over the current one.
    OvVirtualFileSystem* files = fileSystem ? fileSystem : GetFileSystem();
    OvShader* shader = new OvShader;
    if (!files || !shader->Load(*files, canonical))
    {
        if (wantDefault)
            OvDebugTrace("MISSING SHADER: %s\n", canonical.Text());
        // Failures are not cached, so the next request for the name tries the files again.
        delete shader;
        return failure;
    }
    // A reload is listed behind the earlier entry, which lookups keep finding.
    shaders.Insert(key, shader);
    // The manager keeps ownership. The pointer is good until ReleaseAll, and callers must not
    // delete it.
    return shader;
}

void OvShaderManager::ReleaseAll()
{
    // Walks the entries rather than the names, so a reloaded shader and the earlier one under the
    // same key are both deleted.
    for (const auto& entry : shaders)
        delete entry.value;
    shaders.Clear();
    // These point at shaders owned by the map, and several may be the same colorOnly fallback.
    // They are only cleared; deleting them would free a shader twice.
    sharedHandles = colorOnly = alphaFalloff = billboard = newParticleSystem = trail = nullptr;
    if (sharedBuffer && Device())
        Device()->DestroyBuffer(sharedBuffer);
    sharedBuffer = {};
    // Closes GetShader and SetShared until LoadSharedHandles runs again. The CPU values survive
    // and are uploaded to the new buffer then.
    loaded = 0;
}

void OvShaderManager::OnLostDevice()
{
    for (const auto& entry : shaders)
        entry.value->OnLostDevice();
}

void OvShaderManager::OnResetDevice()
{
    for (const auto& entry : shaders)
        entry.value->OnResetDevice();
    // A reset returns the device's bindings to their defaults.
    if (loaded && Device())
    {
        Device()->SetUniformBlock(0, sharedBuffer);
        // Sends the whole CPU copy, so shared values set before the reset are back without their
        // setters being called again.
        Upload();
    }
}

void OvShaderManager::Upload()
{
    if (loaded && sharedBuffer && Device())
        Device()->UpdateBuffer(sharedBuffer, 0, sharedValues.data(), sharedValues.size() * sizeof(float),
                               gpu::Lock::None);
}

void OvShaderManager::SetShared(const char* parameterName, const float* values, int32_t count)
{
    if (!loaded || !values)
        return;
    const OvSharedParameterInfo* info = OvFindSharedParameter(parameterName);
    if (!info)
        return;
    // Extra floats are cut off so that a write cannot run into the next parameter. Fewer than the
    // full number is allowed and leaves the rest as it was.
    const int32_t n = std::clamp(count, 0, info->components);
    // Offsets are in bytes and the copy is in floats: "CameraPosition" at byte 448 starts at index
    // 112. The copy is written even without a device, and Upload can send it later.
    std::memcpy(&sharedValues[size_t(info->offset / 4)], values, size_t(n) * sizeof(float));
    if (Device())
        Device()->UpdateBuffer(sharedBuffer, size_t(info->offset), values, size_t(n) * sizeof(float), gpu::Lock::None);
}

bool OvShaderManager::GetShared(const char* parameterName, float* values, int32_t count) const
{
    // Reads the CPU copy, never the device, so it works before anything is loaded and gives zeros
    // for values not yet set. Floats beyond the parameter's size are left untouched in `values`.
    const OvSharedParameterInfo* info = OvFindSharedParameter(parameterName);
    if (!info || !values)
        return false;
    const int32_t n = std::clamp(count, 0, info->components);
    std::memcpy(values, &sharedValues[size_t(info->offset / 4)], size_t(n) * sizeof(float));
    return true;
}

void OvShaderManager::SetCameraMatrices(const OvMatrix& view, const OvMatrix& projection, const OvCameraMotion* camera)
{
    if (!loaded)
        return;
    SetShared("ViewMatrix", &view.m[0][0], 16);
    SetShared("Projection", &projection.m[0][0], 16);
    // Kept in the manager because OvShader::SetWorldMatrix multiplies it with each object's
    // matrix.
    viewProjection = OvMatrixMultiply(view, projection);
    SetShared("ViewProj", &viewProjection.m[0][0], 16);
    // Without a camera only the current matrices change, and the previous ones keep describing the
    // last camera given.
    if (!camera)
        return;
    // The starting value for a camera without history: previous equals current, which means no
    // camera motion.
    previousViewProjection = viewProjection;
    static const float* blurTime = OvConfig::GetFloat("cameras.PostProcess.PixelMotionBlurTime", 0.0333333f);
    if (camera->history && camera->historyCount > 0)
    {
        const float past = camera->totalTime - *blurTime;
        int32_t index = 0;
        // Records run from newest to oldest. The loop stops at the first one not newer than
        // `past`, or at the oldest. With past = 9.9667 and times 10.0, 9.98 and 9.96 it stops at
        // 9.96; `b` is then 9.98 and t is about 0.33.
        while (index + 1 < camera->historyCount && camera->history[index].time > past)
            ++index;
        const OvCameraState& a = camera->history[index];
        // The newest record has nothing newer to blend with: it stands alone.
        const OvCameraState& b = index > 0 ? camera->history[index - 1] : a;
        const float span = b.time - a.time;
        // If even the oldest record is newer than `past`, t would be negative; the clamp uses that
        // record as it is. Equal times give 0 instead of a division by zero.
        const float t = span != 0.0f ? std::clamp((past - a.time) / span, 0.0f, 1.0f) : 0.0f;
        auto mix = [t](float x, float y) { return x + (y - x) * t; };
        const OvVector3 position{mix(a.position.x, b.position.x), mix(a.position.y, b.position.y),
                                 mix(a.position.z, b.position.z)};
        // Rotations are blended as quaternions because mixing matrix elements directly would not
        // generally leave a rotation.
        const OvMatrix rotation = OvMatrixFromQuaternion(
            OvQuaternionSlerp(OvQuaternionFromMatrix(a.rotation), OvQuaternionFromMatrix(b.rotation), t));
        // Row 2 is the camera's forward axis and row 1 its up axis, so the target lies one unit
        // ahead of the blended position.
        const OvVector3 target{position.x + rotation.m[2][0], position.y + rotation.m[2][1],
                               position.z + rotation.m[2][2]};
        const OvVector3 up{rotation.m[1][0], rotation.m[1][1], rotation.m[1][2]};
        OvMatrix pastView, pastProjection;
        gRenderDevice.MatrixLookAt(pastView, position, target, up);
        gRenderDevice.MatrixPerspective(pastProjection, mix(a.fieldOfView, b.fieldOfView), mix(a.zNear, b.zNear),
                                        mix(a.zFar, b.zFar), mix(a.aspect, b.aspect));
        previousViewProjection = OvMatrixMultiply(pastView, pastProjection);
    }
    SetShared("PrevViewProj", &previousViewProjection.m[0][0], 16);
    // The camera's rotation with its position in the fourth row is the inverse of the view matrix,
    // so no general inversion is needed. Multiplied by the previous view-projection, it takes a
    // point from the current view space to where the earlier camera saw it.
    OvMatrix inverseView = camera->rotation;
    inverseView.m[3][0] = camera->position.x;
    inverseView.m[3][1] = camera->position.y;
    inverseView.m[3][2] = camera->position.z;
    inverseView.m[3][3] = 1.0f;
    const OvMatrix inverseViewPrevious = OvMatrixMultiply(inverseView, previousViewProjection);
    SetShared("InvViewMulPrevViewProj", &inverseViewPrevious.m[0][0], 16);
}

// Three of the four floats are written here and in the direction setter; the fourth keeps its
// value, initially 0.
void OvShaderManager::SetCameraPosition(const float position[3]) { SetShared("CameraPosition", position, 3); }
void OvShaderManager::SetCameraDirection(const float direction[3]) { SetShared("CameraDirection", direction, 3); }
void OvShaderManager::SetTextureMatrix(const OvMatrix& m) { SetShared("TextureAnimation", &m.m[0][0], 16); }

void OvShaderManager::SetFog(const float color[4], float start, float end, float minimum, float maximum)
{
    const float range = end - start;
    // Despite the parameter's name this is the reciprocal of the fog's length, not of its end:
    // start 50 and end 250 give 1 / 200 = 0.005. Equal distances give 0.
    const float inverseEnd = range != 0.0f ? 1.0f / range : 0.0f;
    SetShared("FogStart", &start, 1);
    SetShared("FogInvEnd", &inverseEnd, 1);
    SetShared("FogMin", &minimum, 1);
    SetShared("FogMax", &maximum, 1);
    // Only red, green and blue are sent; the fourth float of `color` is not used.
    SetShared("FogColor", color, 3);
}
