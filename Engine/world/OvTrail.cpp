/*
 * Lays a ribbon of quads behind a moving actor and submits it for drawing. Setup stores the look
 * and the quad limit, Initialize sizes the arrays from them and fills the indices and texture
 * corners, and Update then writes positions and colours. Live quads sit at the front of the vertex
 * array, oldest first, so the last two live vertices are the head pair that Update drags along
 * until the segment clock runs out. liveVertices stays at four times liveQuads, and the two change
 * together.
 */
#include "Engine/world/OvTrail.h"

#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/render/OvWorldRenderer.h"
#include "Engine/world/OvWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int32_t kRestartFrames = 2;

uint32_t ColourByte(float value)
{
    // The clamp keeps the result within 0 to 255, so PackColour can shift and combine the bytes
    // without one spilling into the next. 0.5 becomes 127.5 and rounds to 128.
    const float scaled = std::round(OvClamp(value, 0.0f, 1.0f) * 255.0f);
    return static_cast<uint32_t>(scaled);
}

}  // namespace

OvTrail::OvTrail()
{
    kind = ActorKind::kTrail;
    // Makes RegisterActor enter the trail in the update map whether or not it may move; the ribbon
    // grows in Update.
    updateFlag = 1;
}

void OvTrail::Setup(OvMaterial* trailMaterial, float r, float g, float b, float passValue, float segmentSeconds,
                    int32_t segments, float width, float head, float tail)
{
    material = trailMaterial;
    red = r;
    green = g;
    blue = b;
    value2 = passValue;
    segmentTime = segmentSeconds;
    halfWidth = width;
    headAlpha = head;
    tailAlpha = tail;
    // Widened to 64 bits before the multiplication so that a huge segment count cannot overflow; a
    // negative count gives 0 quads. 5 segments give 20.
    const int64_t quads = std::max<int64_t>(0, int64_t(segments) * 4);
    if (quads > kMaxQuads)
        OvDebugTrace("Trail of %d segments holds %d quads, the most the trail pass draws\n", segments, kMaxQuads);
    maximumQuads = static_cast<int32_t>(std::min<int64_t>(quads, kMaxQuads));
    // Holds Update back until Initialize has rebuilt the arrays and the alpha table for the new
    // settings.
    started = 0;
}

void OvTrail::Initialize()
{
    physicModel.physicsType = OvPhysicModel::kNone;
    modelFlag = 0;
    staticBody = 1;
    OvActor::Initialize();

    // Clamped again because maximumQuads is a public field with its own default and may not have
    // come through Setup.
    capacity = std::clamp(maximumQuads, 0, kMaxQuads);
    const size_t quads = static_cast<size_t>(capacity);
    alphaTable = std::make_unique<float[]>(quads);
    vertices = std::make_unique<OvTrailVertex[]>(quads * 4);
    indices = std::make_unique<uint16_t[]>(quads * 6);
    for (int32_t i = 0; i < capacity; ++i)
    {
        // Ramps from the tail at index 0 to the head at the last index. A single quad would divide
        // by zero, so it takes the head alpha.
        const float t = capacity > 1 ? float(i) / float(capacity - 1) : 1.0f;
        alphaTable[size_t(i)] = tailAlpha + t * (headAlpha - tailAlpha);
        // With at most 1000 quads the highest index is 3999, which fits 16 bits. The two triangles
        // share the edge between corners 1 and 2.
        const uint16_t v = static_cast<uint16_t>(4 * i);
        const uint16_t quad[6] = {v, uint16_t(v + 1), uint16_t(v + 2), uint16_t(v + 1), uint16_t(v + 3), uint16_t(v + 2)};
        std::memcpy(&indices[size_t(i) * 6], quad, sizeof(quad));
        static constexpr float kCorners[4][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}};
        for (int32_t c = 0; c < 4; ++c)
        {
            OvTrailVertex& vertex = vertices[size_t(i) * 4 + size_t(c)];
            vertex.u = kCorners[c][0];
            vertex.v = kCorners[c][1];
        }
    }
    liveQuads = liveVertices = 0;
    segmentClock = 0.0f;
    restartDelay = 0;
    started = 1;
    boundingRadius = 0.0f;
}

void OvTrail::Stop()
{
    // With no live quads, the first Update after the delay seeds a new ribbon where the actor then
    // is, so no quad spans the jump.
    liveQuads = liveVertices = 0;
    segmentClock = 0.0f;
    restartDelay = kRestartFrames;
}

void OvTrail::Kill()
{
    if (dying)
    {
        OvActor::Kill();
        return;
    }
    dying = 1;
    // With the defaults this is 20 * 0.5 * 0.3 = 3 seconds. When the time is up, the world's
    // lifetime pass calls Kill again and the branch above ends the actor.
    SetLifeTime(float(maximumQuads) * 0.5f * segmentTime);
}

uint32_t OvTrail::PackColour(float alpha) const
{
    return ColourByte(alpha) << 24 | ColourByte(red) << 16 | ColourByte(green) << 8 | ColourByte(blue);
}

void OvTrail::SetPair(int32_t firstVertex, const OvVector3& centre, const OvVector3& across, uint32_t colour)
{
    // The ribbon is twice halfWidth wide when across has length 1; across is not normalised here,
    // so a longer axis widens it.
    const OvVector3 left = centre + across * halfWidth, right = centre - across * halfWidth;
    OvTrailVertex& a = vertices[size_t(firstVertex)];
    OvTrailVertex& b = vertices[size_t(firstVertex) + 1];
    a.position[0] = left.x, a.position[1] = left.y, a.position[2] = left.z;
    b.position[0] = right.x, b.position[1] = right.y, b.position[2] = right.z;
    a.colour = b.colour = colour;
}

void OvTrail::ColourQuad(int32_t quad, uint32_t firstPair, uint32_t secondPair)
{
    OvTrailVertex* v = &vertices[size_t(quad) * 4];
    v[0].colour = v[1].colour = firstPair;
    v[2].colour = v[3].colour = secondPair;
}

// Needs a free slot: Update calls it with liveQuads below capacity, or after dropping the oldest
// quad.
void OvTrail::AppendQuad(const OvTrailVertex* headPair, const OvVector3& centre, const OvVector3& across, float alpha)
{
    const uint32_t colour = PackColour(alpha);
    OvTrailVertex* quad = &vertices[size_t(liveVertices)];
    // The ribbon stays continuous: the new quad starts where the previous one ended.
    for (int32_t c = 0; c < 2; ++c)
    {
        std::memcpy(quad[c].position, headPair[c].position, sizeof(headPair[c].position));
        quad[c].colour = colour;
    }
    SetPair(liveVertices + 2, centre, across, colour);
    ++liveQuads;
    liveVertices += 4;
    segmentClock = 0.0f;
}

void OvTrail::Update()
{
    if (!started || capacity <= 0)
        return;
    if (restartDelay > 0)
    {
        --restartDelay;
        return;
    }
    const OvMatrix& matrix = GetWorldMatrix();
    const OvVector3 centre = matrix.Row(3), across = matrix.Row(0);
    // The seed quad has both pairs at the same place, so it starts with no length and stretches as
    // its second pair follows the actor.
    if (liveQuads == 0)
    {
        SetPair(0, centre, across, PackColour(tailAlpha));
        SetPair(2, centre, across, PackColour(headAlpha));
        liveQuads = 1;
        liveVertices = 4;
    }

    segmentClock += OvTimer::Get().frameTimeF;
    if (!(segmentClock > segmentTime))
    {
        // Until the segment time has passed, the head pair just moves with the actor and keeps its
        // colour.
        SetPair(liveVertices - 2, centre, across, vertices[size_t(liveVertices) - 2].colour);
        return;
    }

    // Taken by value because a full ribbon shifts its vertices below and the new quad then reuses
    // this pair's slot.
    const OvTrailVertex headPair[2] = {vertices[size_t(liveVertices) - 2], vertices[size_t(liveVertices) - 1]};
    float alpha = headAlpha;
    if (liveQuads < capacity)
    {
        // While growing, the fade is spread over the quads present. With 4 quads, tail 0.1 and
        // head 1.0, the first runs from 0.1 to 0.325 and the last from 0.775 to 1.0, so neighbours
        // meet at the same alpha and the new quad starts at the head alpha.
        const float n = float(liveQuads);
        for (int32_t i = 0; i < liveQuads; ++i)
        {
            const float near = tailAlpha + float(i) / n * (headAlpha - tailAlpha);
            alpha = tailAlpha + float(i + 1) / n * (headAlpha - tailAlpha);
            ColourQuad(i, PackColour(near), PackColour(alpha));
        }
    }
    else
    {
        // Full: the oldest quad goes and the others move one place toward the tail.
        std::memmove(&vertices[0], &vertices[4], sizeof(OvTrailVertex) * size_t(liveVertices - 4));
        --liveQuads;
        liveVertices -= 4;
        for (int32_t i = 0; i < liveQuads; ++i)
        {
            // A full ribbon has a fixed length, so the alphas come from the table, one flat value
            // per quad. With a capacity of 1 this loop does not run and alpha stays at headAlpha.
            alpha = alphaTable[size_t(i)];
            const uint32_t colour = PackColour(alpha);
            ColourQuad(i, colour, colour);
        }
    }
    AppendQuad(headPair, centre, across, alpha);
}

const OvTrailView& OvTrail::View()
{
    // Points into the trail's own arrays, so the view is good until Initialize replaces them. The
    // indices were built for the full capacity, and the live count selects the front part.
    view.vertices = vertices.get();
    view.vertexCount = liveVertices;
    view.indices = indices.get();
    view.indexCount = liveQuads * 6;
    view.value2 = value2;
    return view;
}

void OvTrail::Render()
{
    if (!vertices || liveVertices == 0)
        return;
    OvModelActor drawn;
    drawn.kind = kind;
    drawn.fromMap = fromMap;
    drawn.boundsCentre = GetWorldPosition();
    drawn.age = world ? world->worldTime - creationTime : 0.0f;
    drawn.trail = &View();
    // The vertices are already in world space, so the actor's matrix must not be applied a second
    // time.
    static const OvMatrix identity = OvMatrix::Identity();
    gWorldRenderer.Submit(material, &drawn, nullptr, nullptr, 0, &identity, gWorldRenderer.camera);
}
