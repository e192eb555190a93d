/*
 * Animates and fades lights, stores them in records and hands their current state to the world
 * renderer. Settings and key frames come from a record or from game code, and Initialize then
 * turns resource names into pointers. Each Update works out the fade, blends the keys into one
 * current key, runs the actor's update and then places the light's sphere and projector. Describe
 * copies those results out, so it shows the state of the last Update. Killing a light with a
 * fade-out time only starts a clock, and Update carries out the real kill when the clock runs out.
 */
#include "Engine/world/OvLight.h"

#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvFileStream.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/render/OvFlareRenderer.h"
#include "Engine/render/OvMaterial.h"
#include "Engine/render/OvTexture.h"
#include "Engine/world/OvRecordInput.h"
#include "Engine/world/OvWorld.h"


namespace {

// Does not stop at the end of the stream; callers test in.Ok() after the whole group.
void ReadFloats(OvRecordInput& in, float* values, int count)
{
    for (int i = 0; i < count; ++i)
        values[i] = in.Float();
}

void WriteFloats(OvFileStream& stream, const float* values, int count)
{
    for (int i = 0; i < count; ++i)
        stream.WriteFloat(values[i]);
}

}  // namespace

// A written key takes 72 bytes: the version and 17 floats. Read's versioned branch follows the
// same order.
void OvLightKeyFrame::Write(OvFileStream& stream) const
{
    // The stored order differs from the memory order: intensities come before the duration.
    stream.WriteInt32(kRecordVersion);
    WriteFloats(stream, diffuse, 4);
    WriteFloats(stream, specular, 4);
    stream.WriteFloat(intensity);
    stream.WriteFloat(specularIntensity);
    stream.WriteFloat(duration);
    WriteFloats(stream, extra, 6);
}

// The first four bytes decide the layout. A colour of 1.0 read as an integer is 1065353216, far
// from 10 or 11, so old keys are told apart by that value. Version 10 lacks the extra values, and
// unversioned keys also lack the specular intensity; both keep what the key held before.
bool OvLightKeyFrame::Read(OvFileStream& stream)
{
    OvRecordInput in(stream);
    const int32_t version = in.Int32();
    if (!in.Ok())
        return false;
    if (version == 11 || version == 10)
    {
        ReadFloats(in, diffuse, 4);
        ReadFloats(in, specular, 4);
        intensity = in.Float();
        specularIntensity = in.Float();
        duration = in.Float();
        if (version == 11)
            ReadFloats(in, extra, 6);
        return in.Ok();
    }
    // Unversioned: the integer was the first colour value.
    stream.Seek(-4, 1);
    ReadFloats(in, diffuse, 4);
    ReadFloats(in, specular, 4);
    duration = in.Float();
    intensity = in.Float();
    return in.Ok();
}

OvLight::OvLight()
{
    kind = ActorKind::kLight;
    // Initialize clears modelFlag, so this name serves the record: Serialize writes it while the
    // light has no model instance.
    modelOverrideName = "MapEditor.Geometry.Light";
}

// The flare is looked up by this light's address, which the pool can give to a later light, so it
// must go before the memory does.
OvLight::~OvLight() { gFlareRenderer.RemoveFlare(this); }

// While the fade runs the light is not dead, and it needs further Update calls to finish dying.
void OvLight::Kill()
{
    if (fadeOutTime > 0.0f)
    {
        // A clock already at 0 or above is left alone, so repeated kills do not restart the fade.
        if (fadeOutClock < 0.0f)
            fadeOutClock = 0.0f;
        return;
    }
    OvActor::Kill();
}

OvString OvLight::GetDescription() const
{
    OvString text = OvActor::GetDescription();
    if (dynamic)
        text.Append(OvString(" <DYNAMIC>"));
    return text;
}

void OvLight::Update()
{
    const float frameTime = OvTimer::Get().frameTimeF;
    // Rebuilt from 1 each frame, then multiplied by the fades. With both times at 0.1, an age of
    // 0.05 gives 0.5, and a fade-out clock of 0.025 brings that to 0.375.
    fadeFactor = 1.0f;
    if (world)
    {
        const float age = world->worldTime - creationTime;
        if (age < fadeInTime)
            fadeFactor = age / fadeInTime;
    }
    // The dead test keeps a light whose fade has ended from being killed again. If fadeOutTime
    // drops to 0 during the fade, the else branch ends it without dividing by zero.
    if (fadeOutClock >= 0.0f && !IsDead())
    {
        fadeOutClock += frameTime;
        if (fadeOutClock < fadeOutTime)
            fadeFactor *= 1.0f - fadeOutClock / fadeOutTime;
        else
        {
            fadeFactor = 0.0f;
            // The actor's Kill: ours would only restart the fade.
            OvActor::Kill();
        }
    }
    Animate(frameTime);
    OvActor::Update();
    // Taken after the actor's update, so the sphere and the projector below use the position that
    // update leaves.
    lightSphere.centre = GetWorldPosition();
    lightSphere.radius = range;
    // Row 3 of the world matrix is the eye, row 2 the viewing direction and row 1 the up vector.
    // The near plane lies at 1 and the far plane at range, so range has to be greater than 1.
    // Matrices multiply row vectors, which is why view comes before projection.
    if (projector)
    {
        const OvMatrix& matrix = GetWorldMatrix();
        const OvVector3 eye = matrix.Row(3);
        const OvMatrix view = OvMatrixLookAtLH(eye, eye + matrix.Row(2), matrix.Row(1));
        const OvMatrix projection = OvMatrixPerspectiveFovLH(coneAngle, 1.0f, 1.0f, range);
        projectionFrustum.Build(eye, view, projection, OvViewContext::Shared());
        projectorMatrix = OvMatrixMultiply(view, projection);
    }
}

// Walks the keys, adding up durations until one contains the clock. With durations 1 and 2 and a
// clock of 2.5, the second key starts at 1 and its phase is 0.75. If no key matches, as when there
// are none, current stays a default key with every value 1.
void OvLight::Animate(float frameTime)
{
    animationClock += frameTime;
    // Subtracting keeps the remainder, so a clock of 3.5 over a length of 3 goes on at 0.5.
    // Without the length test, an animation of length 0 would loop here for ever.
    if (looping && animationLength > 0.0f)
        while (animationClock >= animationLength)
            animationClock -= animationLength;
    current = OvLightKeyFrame();
    keyPhase = 0.0f;
    float start = 0.0f;
    const int32_t count = static_cast<int32_t>(keyFrames.size());
    for (int32_t i = 0; i < count; ++i)
    {
        const OvLightKeyFrame& key = keyFrames[static_cast<size_t>(i)];
        if (start + key.duration < animationClock)
        {
            start += key.duration;
            continue;
        }
        keyIndex = i;
        keyPhase = key.duration > 0.0f ? (animationClock - start) / key.duration : 0.0f;
        current = key;
        if (interpolate)
        {
            // The last key blends towards the first, and a single key blends with itself.
            const OvLightKeyFrame& next = keyFrames[static_cast<size_t>((i + 1) % count)];
            float* values = current.Values();
            // Values() treats the key as one float array, which relies on the struct having no
            // padding. The duration is blended too, but the walk above reads durations from
            // keyFrames, so timing is unaffected.
            for (int v = 0; v < OvLightKeyFrame::kValueCount; ++v)
                values[v] = key.Values()[v] + keyPhase * (next.Values()[v] - key.Values()[v]);
        }
        break;
    }
}

// info is left untouched when the answer is false. Before the first Update, fadeFactor is 0 and
// both intensities come out as 0.
bool OvLight::Describe(const OvActor& actor, OvWorldRendererHost::LightInfo& info)
{
    const auto* light = dynamic_cast<const OvLight*>(&actor);
    if (!light)
        return false;
    OvShaderLight& shader = info.light.light;
    shader.position = light->lightSphere.centre;
    for (int i = 0; i < 3; ++i)
    {
        shader.color[i] = light->current.diffuse[i];
        shader.specularColor[i] = light->current.specular[i];
    }
    shader.intensity = light->GetIntensity();
    shader.specularIntensity = light->GetSpecularIntensity();
    shader.range = light->range;
    info.light.mode = light->lightKind;
    info.light.centre = light->lightSphere.centre;
    info.light.radius = light->lightSphere.radius;
    // A light that is fading out still counts as on; only its intensities fall.
    info.on = light->enabled != 0 && !light->IsDead();
    info.dynamic = light->dynamic != 0 || light->forced != 0;
    return true;
}

// Keeps animationLength equal to the sum of the durations, which the wrap in Animate depends on.
// Keys pushed into keyFrames directly would break that.
void OvLight::AddKeyFrame(const OvLightKeyFrame& key)
{
    keyFrames.push_back(key);
    animationLength += key.duration;
}

// The key is passed by value, so the caller's duration stays as it was. Looping belongs to the
// whole light, so the last call decides it.
void OvLight::AddKeyFrameWithDuration(OvLightKeyFrame key, float duration, bool loop)
{
    key.duration = duration;
    looping = loop ? 1 : 0;
    AddKeyFrame(key);
}

// The animation clock is not reset, so keys added afterwards are entered at whatever time it has
// reached.
void OvLight::ClearKeyFrames()
{
    keyFrames.clear();
    animationLength = 0.0f;
    keyIndex = 0;
}

void OvLight::Serialize(OvFileStream& stream) const
{
    OvActor::Serialize(stream);
    WriteLightRecord(stream);
}

// The light record starts where the actor record ends, so it is read only if the actor's part
// succeeded. The two render flags are cleared afterwards because the actor record has just filled
// them.
bool OvLight::Deserialize(OvFileStream& stream)
{
    if (!OvActor::Deserialize(stream) || !ReadLightRecord(stream))
        return false;
    renderFlagB = 0;
    renderFlagC = 0;
    return true;
}

// ReadLightRecord must consume exactly this sequence. The enabled switch, intensity factor and
// fade times are not stored, so a loaded light keeps the values it had before.
void OvLight::WriteLightRecord(OvFileStream& stream) const
{
    stream.WriteInt32(kRecordVersion);
    stream.WriteU8(dynamic);
    stream.WriteInt32(lightKind);
    stream.WriteU8(looping);
    stream.WriteU8(forced);
    stream.WriteFloat(range);
    stream.WriteFloat(coneAngle);
    stream.WriteFloat(secondConeAngle);
    stream.WriteU8(interpolate);
    stream.WriteU8(projector);
    stream.WriteU8(projectorKind);
    stream.WriteString(projectorMaterialName);
    stream.WriteU8(textureSwitch);
    stream.WriteU8(textureSetSwitch);
    WriteFloats(stream, textureValues, 4);
    stream.WriteString(textureName);
    for (const OvString& name : textureSetNames)
        stream.WriteString(name);
    WriteFloats(stream, textureValues2, 2);
    stream.WriteInt32(static_cast<int32_t>(keyFrames.size()));
    for (const OvLightKeyFrame& key : keyFrames)
        key.Write(stream);
    for (uint8_t flag : textureFlags)
        stream.WriteU8(flag);
    WriteFloats(stream, sizes, 2);
    stream.WriteFloat(valueE);
}

bool OvLight::ReadLightRecord(OvFileStream& stream)
{
    OvRecordInput in(stream);
    const int32_t version = in.Int32();
    if (!in.Ok())
        return false;
    if (version > kRecordVersion && version <= 100)
        return true;  // newer than this reader: every setting keeps its default
    if (version < kOldestVersion || version > 100)
    {
        OvDebugTrace("Light: record version %d has no known layout; the map is read no further\n", version);
        return false;
    }
    lightRecordVersion = version;
    // Resources are found again by name when the light is initialised.
    projectorMaterial = nullptr;
    texture = nullptr;
    for (OvTexture*& member : textureSet)
        member = nullptr;
    dynamic = in.U8();
    lightKind = in.Int32();
    looping = in.U8();
    forced = in.U8();
    range = in.Float();
    coneAngle = in.Float();
    secondConeAngle = in.Float();
    interpolate = in.U8();
    projector = in.U8();
    projectorKind = in.U8();
    projectorMaterialName = in.String();
    textureSwitch = in.U8();
    textureSetSwitch = in.U8();
    ReadFloats(in, textureValues, 4);
    textureName = in.String();
    for (OvString& name : textureSetNames)
        name = in.String();
    // Only versions 6 to 9 hold these six values; WriteLightRecord leaves them out.
    if (version <= 9)
        ReadFloats(in, legacyScales, 6);
    ReadFloats(in, textureValues2, 2);
    // Forty bytes is the unversioned key of ten floats. With 400 bytes left, at most 10 keys are
    // accepted. Dividing the remainder avoids the overflow that multiplying a huge count could
    // cause.
    const int32_t keyCount = in.Int32();
    // A key takes at least 40 bytes; a count the stream cannot hold is a lie.
    if (!in.Ok() || keyCount < 0 || keyCount > stream.Remaining() / 40)
    {
        OvDebugTrace("Light: record holds an impossible key count %d\n", keyCount);
        return false;
    }
    // Reading into a light that already has keys must replace them, and AddKeyFrame then rebuilds
    // the length from 0.
    ClearKeyFrames();
    for (int32_t i = 0; i < keyCount; ++i)
    {
        OvLightKeyFrame key;
        // Each key recognises its own layout, independent of the light record's version.
        if (!key.Read(stream))
        {
            OvDebugTrace("Light: key frame %d ends early\n", i);
            return false;
        }
        AddKeyFrame(key);
    }
    // Flags: version 6 and below have none, 7 to 10 the first, 11 two, 12 all three.
    const int flagCount = version >= 12 ? 3 : version == 11 ? 2 : version >= 7 ? 1 : 0;
    // A version 11 record sets the first two flags and leaves the third as it was.
    for (int i = 0; i < flagCount; ++i)
        textureFlags[i] = in.U8();
    if (version >= 8)
        ReadFloats(in, sizes, 2);
    if (version >= 9)
        valueE = in.Float();
    if (!in.Ok())
        OvDebugTrace("Light: record ends early\n");
    return in.Ok();
}

// The physics type, model flag and body flags must be set before the actor's Initialize, which
// creates the model and body from them. A map light keeps the dynamic flag from its record.
void OvLight::Initialize()
{
    physicModel.physicsType = OvPhysicModel::kNone;
    modelFlag = 0;
    staticBody = 1;
    if (fromMap)
        fixedPosition = 1;
    updateFlag = 1;
    shadowFlag1 = 1;
    shadowFlag2 = 1;
    if (!fromMap)
        dynamic = 1;
    else if (lightKind == 2)
        forced = 1;
    OvActor::Initialize();
    LoadResources();
    keyIndex = 0;
}

// Pointers are cleared first, so a resource whose switch is off or whose name is empty ends up
// null even after an earlier load.
void OvLight::LoadResources()
{
    projectorMaterial = nullptr;
    texture = nullptr;
    for (OvTexture*& member : textureSet)
        member = nullptr;
    if (projector && !projectorMaterialName.IsEmpty())
        projectorMaterial = gMaterialManager.GetMaterial(projectorMaterialName, false, false);
    if (textureSwitch && !textureName.IsEmpty())
        texture = gTextureManager.GetTexture(textureName, false, 0, false);
    if (textureSetSwitch)
        for (int i = 0; i < kTextureSetSize; ++i)
            if (!textureSetNames[i].IsEmpty())
                textureSet[i] = gTextureManager.GetTexture(textureSetNames[i], false, 0, false);
}

// If the target is not a light, only the actor settings are copied. Resource pointers go along
// with their names, so the copy shares them without another lookup. The animation and fade-out
// clocks are not copied, so copying a fading light does not make the target fade.
void OvLight::CopyTo(OvActor& other) const
{
    OvActor::CopyTo(other);
    auto* copy = dynamic_cast<OvLight*>(&other);
    if (!copy)
        return;
    copy->dynamic = dynamic;
    copy->lightKind = lightKind;
    copy->looping = looping;
    copy->interpolate = interpolate;
    copy->enabled = enabled;
    copy->intensityFactor = intensityFactor;
    copy->range = range;
    copy->valueE = valueE;
    copy->coneAngle = coneAngle;
    copy->secondConeAngle = secondConeAngle;
    copy->forced = forced;
    copy->projector = projector;
    copy->projectorKind = projectorKind;
    copy->projectorMaterial = projectorMaterial;
    copy->projectorMaterialName = projectorMaterialName;
    copy->texture = texture;
    for (int i = 0; i < kTextureSetSize; ++i)
        copy->textureSet[i] = textureSet[i];
    copy->sizes[0] = sizes[0], copy->sizes[1] = sizes[1];
    copy->textureSwitch = textureSwitch;
    copy->textureSetSwitch = textureSetSwitch;
    copy->textureName = textureName;
    for (int i = 0; i < kTextureSetSize; ++i)
        copy->textureSetNames[i] = textureSetNames[i];
    for (int i = 0; i < 4; ++i)
        copy->textureValues[i] = textureValues[i];
    copy->textureValues2[0] = textureValues2[0], copy->textureValues2[1] = textureValues2[1];
    for (int i = 0; i < 3; ++i)
        copy->textureFlags[i] = textureFlags[i];
    copy->fadeInTime = fadeInTime;
    copy->fadeOutTime = fadeOutTime;
    copy->lightSphere = lightSphere;
    // Clearing first also resets the target's length, which AddKeyFrame then adds up again. The
    // target must be a different light, since clearing would otherwise empty the list being
    // copied.
    copy->ClearKeyFrames();
    for (const OvLightKeyFrame& key : keyFrames)
        copy->AddKeyFrame(key);
}
