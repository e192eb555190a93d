/*
 * Reads a track's light, portal and light map lines, bakes the light map and writes the lights and
 * portals as map actors. ParseTrackExtra gathers the lines in TrackExtras, which the bake and the
 * writer later read from the MapSource. Places are kept as a fraction t of the track and become
 * positions only on use. Baking and writing both go through TrackLightFrame, so a lamp's baked
 * light and its actor agree on where it hangs.
 */
#include "tools/TrackLights.h"

#include "Engine/foundation/OvFileStream.h"
#include "Engine/world/OvLight.h"
#include "Engine/world/OvLightMap.h"
#include "Engine/world/OvPortal.h"
#include "platform/gpu/Device.h"
#include "tools/MapWriter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kRoofInset = 0.2f;       // of the radius, below the roof
constexpr float kBakedBrightness = 1.8f;  // the baked light before it is clamped to 1
// The lens-flare chain: faint, and a quarter of the screen wide at its largest element.
constexpr float kFlareElementIntensity = 0.45f;
constexpr float kFlareElementSize = 0.25f;
constexpr float kGlowWidth = 0.25f;

// One element texture for the whole chain, or five, comma-separated.
bool ReadFlareTextures(std::istringstream& in, TrackLight& light)
{
    // The list is read as one word, so it can't hold blanks after the commas.
    std::string names;
    if (!(in >> names))
        return false;
    std::vector<std::string> parts;
    std::istringstream list(names);
    for (std::string part; std::getline(list, part, ',');)
        parts.push_back(part);
    constexpr size_t kCount = TrackLight::kFlareElements;
    if (parts.size() != 1 && parts.size() != kCount)
        return false;
    // A single name is repeated for each element. An empty name, as in "a,,b,c,d", is refused.
    for (size_t i = 0; i < kCount; ++i)
        if ((light.flare[i] = parts.size() == 1 ? parts[0] : parts[i]).empty())
            return false;
    return true;
}

// Reads t, red, green, blue and range, in that order. Colours may go up to 4, brighter than full;
// the range must be above 0.
bool ReadLightValues(std::istringstream& in, TrackLight& light)
{
    return static_cast<bool>(in >> light.t >> light.colour[0] >> light.colour[1] >> light.colour[2] >> light.range) &&
           light.t >= 0.0f && light.t <= 1.0f && light.range > 0.0f &&
           std::all_of(light.colour, light.colour + 3, [](float c) { return c >= 0.0f && c <= 4.0f; });
}

// The highlights get the same colour and intensity as the diffuse light.
OvLightKeyFrame Key(const TrackLight& light, float intensity, float duration)
{
    OvLightKeyFrame key;
    for (int c = 0; c < 3; ++c)
        key.diffuse[c] = key.specular[c] = light.colour[c];
    key.intensity = key.specularIntensity = intensity;
    key.duration = duration;
    return key;
}

void WriteLight(const MapSource& source, const TrackLight& track, OvFileStream& out)
{
    OvLight light;
    light.fromMap = 1;
    light.name = "TrackLight";
    light.SetLocalMatrix(TrackLightFrame(source, track.t));
    light.range = track.range;
    light.lightKind = 1;
    // Lights that go into the baked light map are marked as not dynamic.
    light.dynamic = track.Baked() ? 0 : 1;
    switch (track.kind)
    {
    case TrackLight::Kind::Tunnel:
        light.AddKeyFrame(Key(track, 1.0f, 1.0f));
        break;
    case TrackLight::Kind::Warning:
        // Bright, dimming, dark, back to bright: the last key blends into the first.
        light.interpolate = 1;
        // The durations are passed beside the keys, whose own is left at 0. Together they make a
        // cycle of 1.2.
        light.AddKeyFrameWithDuration(Key(track, 1.0f, 0.0f), 0.35f, true);
        light.AddKeyFrameWithDuration(Key(track, 0.4f, 0.0f), 0.35f, true);
        light.AddKeyFrameWithDuration(Key(track, 0.0f, 0.0f), 0.5f, true);
        break;
    case TrackLight::Kind::Spot:
    case TrackLight::Kind::Omni:
        // Spot and omni lights differ only in projectorKind.
        light.AddKeyFrame(Key(track, 1.0f, 1.0f));
        light.projector = 1;
        light.projectorKind = track.kind == TrackLight::Kind::Omni ? 1 : 0;
        light.projectorMaterialName = track.material.c_str();
        light.coneAngle = 0.9f;
        break;
    case TrackLight::Kind::Flare:
        light.AddKeyFrame(Key(track, 1.0f, 1.0f));
        light.textureSwitch = 1;
        light.textureName = track.material.c_str();
        // A round halo on a 4:3 screen, a quarter of its width across.
        light.textureValues[0] = kGlowWidth;
        // The sizes are fractions of the screen: on 640 by 480, a quarter of the width and a third
        // of the height are both 160 pixels.
        light.textureValues[1] = kGlowWidth * 4.0f / 3.0f;
        light.textureValues[2] = 1.0f;
        light.textureValues[3] = kFlareElementIntensity;
        light.textureValues2[0] = light.textureValues2[1] = kFlareElementSize;
        light.textureSetSwitch = 1;
        // The loop below counts by OvLight's size but indexes the track light's array, so the two
        // must stay equal.
        static_assert(OvLight::kTextureSetSize == int32_t(TrackLight::kFlareElements));
        for (int32_t i = 0; i < OvLight::kTextureSetSize; ++i)
            light.textureSetNames[i] = track.flare[size_t(i)].c_str();
        break;
    }
    // The kind goes out ahead of the actor's own data, here as for portals.
    out.WriteInt32(ActorKind::kLight);
    light.Serialize(out);
}

void WritePortal(const MapSource& source, const TrackPortal& track, OvFileStream& out)
{
    OvPortal portal;
    portal.fromMap = 1;
    portal.name = "TrackPortal";
    portal.SetLocalMatrix(CentreLineFrame(source, track.t));
    // A tenth more than the tube's diameter, so that the opening covers the whole cross-section: a
    // radius of 10 gives 22.
    portal.width = portal.height = 2.2f * TubeRadiusAt(source, track.t);
    portal.enabled = 1;
    portal.bounded = 1;
    portal.frontExtent = portal.backExtent = track.extent;
    out.WriteInt32(ActorKind::kPortal);
    portal.Serialize(out);
}

}  // namespace

// `known` tells two failures apart: false with `known` set means a bad line, false with it cleared
// means a key that doesn't belong here.
bool ParseTrackExtra(const std::string& key, std::istringstream& in, TrackExtras& extras, bool& known)
{
    known = true;
    TrackLight light;
    if (key == "tunnel")
    {
        float t1 = 0.0f;
        int32_t count = 0;
        if (!(in >> light.t >> t1 >> count) || count < 1 || count > 1000 || t1 < light.t || t1 > 1.0f)
            return false;
        // Kept aside because the loop below overwrites light.t for each lamp.
        const float t0 = light.t;
        if (!(in >> light.colour[0] >> light.colour[1] >> light.colour[2] >> light.range) || light.range <= 0.0f)
            return false;
        for (int32_t i = 0; i < count; ++i)
        {
            // Both ends get a lamp: three from 0.2 to 0.6 stand at 0.2, 0.4 and 0.6. A single lamp
            // stands at the start, which also avoids dividing by 0.
            light.t = count == 1 ? t0 : t0 + (t1 - t0) * float(i) / float(count - 1);
            extras.lights.push_back(light);
        }
        return t0 >= 0.0f;
    }
    if (key == "warning" || key == "spot" || key == "omni" || key == "flare")
    {
        light.kind = key == "warning" ? TrackLight::Kind::Warning
                     : key == "spot"  ? TrackLight::Kind::Spot
                     : key == "omni"  ? TrackLight::Kind::Omni
                                      : TrackLight::Kind::Flare;
        if (!ReadLightValues(in, light))
            return false;
        // After the common values comes a material, except for warnings, and after that, for
        // flares only, the element textures.
        if (light.kind != TrackLight::Kind::Warning && !(in >> light.material))
            return false;
        if (light.kind == TrackLight::Kind::Flare && !ReadFlareTextures(in, light))
            return false;
        extras.lights.push_back(light);
        return true;
    }
    if (key == "portal")
    {
        TrackPortal portal;
        if (!(in >> portal.t >> portal.extent) || portal.t < 0.0f || portal.t > 1.0f || portal.extent < 0.0f)
            return false;
        extras.portals.push_back(portal);
        return true;
    }
    // The bounds also limit the baked image: 256 by 4096 texels of 4 bytes are 4 MiB.
    if (key == "lightmap")
        return (in >> extras.lightMapAround >> extras.lightMapAlong) && extras.lightMapAround >= 4 &&
               extras.lightMapAround <= 256 && extras.lightMapAlong >= 4 && extras.lightMapAlong <= 4096;
    known = false;
    return false;
}

OvMatrix TrackLightFrame(const MapSource& source, float t)
{
    OvMatrix frame = CentreLineFrame(source, t);
    // Moves the frame from the centre line along its second axis by 0.8 of the radius: in a tube
    // of radius 10 the lamp hangs 8 above the centre, 2 below the roof.
    frame.SetTranslation(frame.Translation() + frame.Row(1) * (TubeRadiusAt(source, t) * (1.0f - kRoofInset)));
    return frame;
}

// Unrolls the tube's wall into a picture: a row is one ring around the tube, and successive rows
// go along the track.
std::vector<uint8_t> BakeTubeLightMap(const MapSource& source, int32_t around, int32_t along)
{
    std::vector<uint8_t> pixels(size_t(around) * size_t(along) * 4, 0);
    struct Lamp
    {
        OvVector3 position;
        const TrackLight* light;
    };
    std::vector<Lamp> lamps;
    // Lamp positions are worked out once, not per texel. The pointers refer to the source's own
    // list, which must stay unchanged during the bake.
    for (const TrackLight& light : source.extras.lights)
        if (light.Baked())
            lamps.push_back({TrackLightFrame(source, light.t).Translation(), &light});
    for (int32_t j = 0; j < along; ++j)
    {
        // Samples at texel centres: with 4 rows, t is 0.125, 0.375, 0.625 and 0.875.
        const float t = (float(j) + 0.5f) / float(along);
        const OvMatrix frame = CentreLineFrame(source, t);
        const float radius = TubeRadiusAt(source, t);
        for (int32_t i = 0; i < around; ++i)
        {
            const float angle = 2.0f * kPi * (float(i) + 0.5f) / float(around);
            // Angle 0 points along the frame's first axis and a quarter turn along its second.
            const OvVector3 outward = frame.Row(0) * std::cos(angle) + frame.Row(1) * std::sin(angle);
            const OvVector3 wall = frame.Translation() + outward * radius;
            float sum[3] = {0.0f, 0.0f, 0.0f};
            for (const Lamp& lamp : lamps)
            {
                const OvVector3 toLamp = lamp.position - wall;
                const float distance = OvLength(toLamp);
                // Also skips a lamp lying exactly on the wall, where the division by the distance
                // would fail.
                if (distance >= lamp.light->range || distance <= 0.0f)
                    continue;
                // The wall faces inward; the same falloff the shaders use for their lights.
                const float facing = std::max(0.0f, -OvDot(outward, toLamp) / distance);
                // A lamp straight ahead at distance 5 with range 20 gives 0.75 times 1.8, or 1.35,
                // so a colour of 0.5 adds 0.675.
                const float falloff = (1.0f - distance / lamp.light->range) * facing * kBakedBrightness;
                for (int c = 0; c < 3; ++c)
                    sum[c] += lamp.light->colour[c] * falloff;
            }
            uint8_t* texel = &pixels[(size_t(j) * size_t(around) + size_t(i)) * 4];
            // Blue comes first, as A8R8G8B8 lies in memory. The clamp comes before the scaling
            // because several lamps can add up past 1; a full 1 gives 255.5, cut to 255.
            texel[0] = uint8_t(std::min(1.0f, sum[2]) * 255.0f + 0.5f);
            texel[1] = uint8_t(std::min(1.0f, sum[1]) * 255.0f + 0.5f);
            texel[2] = uint8_t(std::min(1.0f, sum[0]) * 255.0f + 0.5f);
            texel[3] = 255;
        }
    }
    return pixels;
}

bool BakeTrackLightMap(const MapSource& source, OvLightMap& lightMap)
{
    const int32_t around = source.extras.lightMapAround, along = source.extras.lightMapAlong;
    // Without a size there is nothing to bake: that counts as success and leaves lightMap
    // untouched.
    if (around <= 0 || along <= 0)
        return true;
    const std::vector<uint8_t> pixels = BakeTubeLightMap(source, around, along);
    return lightMap.SetImage(pixels.data(), pixels.size(), static_cast<int32_t>(platform::gpu::Format::A8R8G8B8),
                             around, along);
}

void WriteTrackExtras(const MapSource& source, OvFileStream& out)
{
    // The lights go first, then the portals, each in the order of their lists, so the same source
    // writes its actors in the same order.
    for (const TrackLight& light : source.extras.lights)
        WriteLight(source, light, out);
    for (const TrackPortal& portal : source.extras.portals)
        WritePortal(source, portal, out);
}
