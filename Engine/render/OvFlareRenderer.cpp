/*
 * Tracks how visible each light's flare is from frame to frame and turns that into additive glow
 * and lens-flare sprites. `Gather` projects the lights, tests them against the occlusion ray and
 * the occluder spheres, and updates, adds or drops their records; `Render` then draws from those
 * records alone. The ray callback and occluders must therefore be in place before `Gather`, and
 * `Gather` must run before `Render`. Records copy the lights' raw texture-slot pointers, so a
 * light that leaves the list needs `RemoveFlare` before its slots go away.
 */
#include "Engine/render/OvFlareRenderer.h"

#include "Engine/render/OvCamera.h"
#include "Engine/render/OvCanvas.h"
#include "Engine/render/OvTexture.h"

#include <algorithm>
#include <cmath>

OvFlareRenderer gFlareRenderer;

namespace
{
// t over a fade time, where a fade time of 0 (or less) is an instant fade: already complete.
float FadeRatio(float time, float fadeTime)
{
    if (!(fadeTime > 0.0f))
        return 1.0f;
    return std::clamp(time / fadeTime, 0.0f, 1.0f);
}

OvTexture* TextureOnFirstUse(OvTexture** slot, const OvString* name)
{
    if (!slot)
        return nullptr;
    // The result goes into the light's own slot, so a loaded texture is not asked for again; while
    // the slot stays null, the next draw retries.
    if (!*slot && name && !name->IsEmpty())
        *slot = gTextureManager.GetTexture(*name, false, 0, true);
    return *slot;
}
}  // namespace

OvFlareRenderer::OvFlareRenderer() : OvBaseRenderer(OvRenderPassKind::Flare) {}

bool OvFlareRenderer::Initialize()
{
    if (!initialized)
    {
        records.clear();
        initialized = 1;
    }
    return true;
}

void OvFlareRenderer::Shutdown()
{
    records.clear();
    occluders.clear();
    initialized = 0;
}

OvFlareProjection OvFlareRenderer::Project(const OvVector3& position, bool infinitelyFar, const OvCamera& camera)
{
    const OvVector4 clip = OvTransform(OvVector4(position, 1.0f), camera.viewProjection);
    OvFlareProjection out;
    // Dividing by |w| keeps the signs of x and y for a point behind the camera, which a negative w
    // would mirror. A w of 0 returns the default projection, which is off screen.
    const float w = std::fabs(clip.w);
    if (!(w > 0.0f) || !(camera.farPlane > 0.0f))
        return out;
    out.x = clip.x / w;
    out.y = clip.y / w;
    out.z = clip.z / camera.farPlane;
    // The first test means 0 < z < 1. A light at z = 2, beyond the far plane, passes only when it
    // is infinitely far.
    const bool inDepth = std::fabs(out.z - 0.5f) < 0.5f || (infinitelyFar && out.z >= 0.9999f);
    out.onScreen = std::fabs(out.x) < 1.0f && std::fabs(out.y) < 1.0f && inDepth;
    return out;
}

bool OvFlareRenderer::LineMeetsSphere(const OvVector3& eye, const OvVector3& light, const OvFlareOccluder& sphere)
{
    const OvVector3 toLight = light - eye;
    const float length = OvLength(toLight);
    if (!(length > 0.0f))
        return false;
    const OvVector3 d = toLight / length;
    const OvVector3 v = sphere.centre - eye;
    const float along = OvDot(d, v);
    // Asks whether the squared distance from centre to line, |v|^2 - along^2, is at most radius^2.
    // With v = (3, 0, 4) and d = (0, 0, 1) it is 25 - 16 = 9, so a radius of 3 just touches and
    // counts.
    return along * along - OvDot(v, v) + sphere.radius * sphere.radius >= 0.0f;
}

bool OvFlareRenderer::Occluded(const OvVector3& eye, const OvVector3& light) const
{
    const OvVector3 toLight = light - eye;
    const float distance = OvLength(toLight);
    // The ray stops 0.1 short so that a shape right at the light does not hide it; a nearer light
    // skips the ray, whose length would not be positive.
    if (occlusionRay && distance > 0.1f && occlusionRay(eye, toLight / distance, distance - 0.1f))
        return true;
    for (const OvFlareOccluder& sphere : occluders)
        if (LineMeetsSphere(eye, light, sphere))
            return true;
    return false;
}

const OvFlareRecord* OvFlareRenderer::Find(const void* light) const
{
    for (const OvFlareRecord& record : records)
        if (record.light.id == light)
            return &record;
    return nullptr;
}

void OvFlareRenderer::RemoveFlare(const void* light)
{
    std::erase_if(records, [light](const OvFlareRecord& record) { return record.light.id == light; });
}

void OvFlareRenderer::Gather(const std::vector<OvFlareLight>& lights, const OvCamera& camera, float frameTime)
{
    for (const OvFlareLight& light : lights)
    {
        if (!light.hasGlow && !light.hasLensFlare)
            continue;
        auto found = std::find_if(records.begin(), records.end(),
                                  [&](const OvFlareRecord& record) { return record.light.id == light.id; });
        OvFlareRecord* record = found != records.end() ? &*found : nullptr;

        const OvFlareProjection projection = Project(light.position, light.infinitelyFar, camera);
        const bool hidden = !projection.onScreen || Occluded(camera.position, light.position);

        if (record)
        {
            if (!hidden)
            {
                // On a change of state the new timer starts at the brightness already reached, so
                // the glow does not jump. With fade-out 0.4, hidden time 0.1 and fade-in 0.2 the
                // glow stands at 0.75, and the visible time becomes 0.75 * 0.2 = 0.15, which is
                // again 0.75.
                if (record->hidden)
                    record->visibleTime = (1.0f - FadeRatio(record->hiddenTime, light.fadeOutTime)) * light.fadeInTime;
                record->visibleTime = std::min(record->visibleTime + frameTime, std::max(light.fadeInTime, 0.0f));
            }
            else
            {
                if (!record->hidden)
                    record->hiddenTime = (1.0f - FadeRatio(record->visibleTime, light.fadeInTime)) * light.fadeOutTime;
                record->hiddenTime += frameTime;
            }
        }

        // A hidden light keeps its record only while its glow fades out at positive depth; one
        // with just a lens flare is dropped at once, and a hidden light never gains a record.
        const bool keep = (light.hasGlow && record && record->hiddenTime < light.fadeOutTime && projection.z > 0.0f) ||
                          (projection.onScreen && !hidden);
        if (!keep)
        {
            if (record)
                records.erase(found);
            continue;
        }
        if (!record)
        {
            // Growing the vector can move its storage, so the pointer is taken afterwards.
            records.emplace_back();
            record = &records.back();
        }
        record->light = light;
        record->x = projection.x;
        record->y = projection.y;
        record->z = projection.z;
        record->onScreen = projection.onScreen;
        record->hidden = hidden;
    }
}

OvVector2 OvFlareRenderer::ElementCentre(float sx, float sy, float positionFactor, int32_t width, int32_t height)
{
    // The factor slides a sprite along the line through the screen centre and the light. At width
    // 1024 and sx 0.5, factor 1 gives 768 and factor -0.5 gives 384, across the centre. Pixel y
    // runs downwards, hence the minus.
    return {0.5f * float(width) * (1.0f + sx * positionFactor), 0.5f * float(height) * (1.0f - sy * positionFactor)};
}

uint32_t OvFlareRenderer::AlphaOf(float intensity)
{
    const float alpha = intensity * 255.0f;
    if (!(alpha > 0.0f))
        return 0;
    // Truncates, so 0.5 gives 127. Without the cap, an intensity above 1 would overflow the eight
    // bits left after the shift by 24.
    return uint32_t(std::min(alpha, 255.0f));
}

void OvFlareRenderer::DrawSprite(const Sprite& sprite)
{
    if (drawHook)
    {
        drawHook(sprite);
        return;
    }
    // The canvas places a quad by its corner; sprites are centred on their point.
    gCanvas.DrawRotatedQuad(sprite.x - sprite.width / 2.0f, sprite.y - sprite.height / 2.0f, sprite.width, sprite.height, sprite.angle, sprite.colour, sprite.texture,
                            OvCanvasBlendAdditive);
}

void OvFlareRenderer::Render(const OvCamera& camera, int32_t width, int32_t height)
{
    // The camera's roll: the world's up direction seen from the camera.
    const OvVector3 up = OvTransformNormal({0.0f, 1.0f, 0.0f}, camera.view);
    const float roll = std::atan2(up.x, up.y);
    for (const OvFlareRecord& record : records)
    {
        const OvFlareLight& light = record.light;
        const OvVector2 centre = ElementCentre(record.x, record.y, 1.0f, width, height);
        if (light.hasGlow && light.glowIntensity > 0.0f &&
            (!record.hidden || record.hiddenTime < light.fadeOutTime))
        {
            float glowWidth = std::round(light.glowWidth * float(width));
            float glowHeight = std::round(light.glowHeight * float(height));
            const float viewZ = OvTransformCoord(light.position, camera.view).z;
            if (light.scaleGlowByDistance && viewZ > 0.001f)
            {
                // A view depth of 100 leaves the size as it is, 50 doubles it and 200 halves it.
                glowWidth *= 100.0f / viewZ;
                glowHeight *= 100.0f / viewZ;
            }
            const float fade = record.hidden ? 1.0f - FadeRatio(record.hiddenTime, light.fadeOutTime)
                                             : FadeRatio(record.visibleTime, light.fadeInTime);
            DrawSprite({centre.x, centre.y, glowWidth, glowHeight, light.glowFixed ? 0.0f : roll,
                        AlphaOf(light.glowIntensity * fade) << 24 | 0x00FFFFFFu,
                        TextureOnFirstUse(light.glowTexture, light.glowTextureName)});
        }
        // Elements do not fade: they show at full intensity while the light is visible and vanish
        // as soon as it is hidden.
        if (light.hasLensFlare && !record.hidden && light.elementIntensity != 0.0f)
            for (int32_t i = 0; i < OvFlareLight::kElementCount; ++i)
            {
                const OvVector2 at = ElementCentre(record.x, record.y, kPositionFactors[i], width, height);
                OvTexture* texture = light.elementTextures
                                         ? TextureOnFirstUse(light.elementTextures + i,
                                                             light.elementTextureNames ? light.elementTextureNames + i
                                                                                       : nullptr)
                                         : nullptr;
                DrawSprite({at.x, at.y, std::round(light.elementWidth * kSizeFactors[i] * float(width)),
                            std::round(light.elementHeight * kSizeFactors[i] * float(height)), 0.0f,
                            AlphaOf(light.elementIntensity) << 24 | 0x00FFFFFFu, texture});
            }
    }
}
