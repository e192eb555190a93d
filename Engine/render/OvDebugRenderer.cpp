/*
 * Draws the physics layer's debug lines in one call per frame. ApplyVisualizationSettings reads
 * the switches from the configuration and decides whether anything is drawn. Render then has
 * lineSource hand over its lines one by one, filters them by distance, and copies the rest into a
 * dynamic vertex buffer. That buffer exists only between a device reset and the next loss, and
 * Render does nothing without it.
 */
#include "Engine/render/OvDebugRenderer.h"

#include <cstring>
#include <string>
#include <vector>

#include "Engine/foundation/OvConfig.h"
#include "Engine/render/OvCamera.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/render/OvShader.h"

namespace gpu = platform::gpu;

OvDebugRenderer gDebugRenderer;

// A key's position here is also its position in switches. The count of 55 is repeated in the loops
// below and has to change along with the table.
const char* const OvDebugRenderer::kKeys[55] = {
    "NX_VISUALIZATION_SCALE", "NX_VISUALIZE_WORLD_AXES", "NX_VISUALIZE_BODY_AXES", "NX_VISUALIZE_BODY_MASS_AXES",
    "NX_VISUALIZE_BODY_LIN_VELOCITY", "NX_VISUALIZE_BODY_ANG_VELOCITY", "NX_VISUALIZE_BODY_JOINT_GROUPS",
    "NX_VISUALIZE_JOINT_LOCAL_AXES", "NX_VISUALIZE_JOINT_WORLD_AXES", "NX_VISUALIZE_JOINT_LIMITS",
    "NX_VISUALIZE_CONTACT_POINT", "NX_VISUALIZE_CONTACT_NORMAL", "NX_VISUALIZE_CONTACT_ERROR",
    "NX_VISUALIZE_CONTACT_FORCE", "NX_VISUALIZE_ACTOR_AXES", "NX_VISUALIZE_COLLISION_AABBS",
    "NX_VISUALIZE_COLLISION_SHAPES", "NX_VISUALIZE_COLLISION_AXES", "NX_VISUALIZE_COLLISION_COMPOUNDS",
    "NX_VISUALIZE_COLLISION_VNORMALS", "NX_VISUALIZE_COLLISION_FNORMALS", "NX_VISUALIZE_COLLISION_EDGES",
    "NX_VISUALIZE_COLLISION_SPHERES", "NX_VISUALIZE_COLLISION_STATIC", "NX_VISUALIZE_COLLISION_DYNAMIC",
    "NX_VISUALIZE_COLLISION_FREE", "NX_VISUALIZE_COLLISION_CCD", "NX_VISUALIZE_COLLISION_SKELETONS",
    "NX_VISUALIZE_FLUID_EMITTERS", "NX_VISUALIZE_FLUID_POSITION", "NX_VISUALIZE_FLUID_VELOCITY",
    "NX_VISUALIZE_FLUID_KERNEL_RADIUS", "NX_VISUALIZE_FLUID_BOUNDS", "NX_VISUALIZE_FLUID_PACKETS",
    "NX_VISUALIZE_FLUID_MOTION_LIMIT", "NX_VISUALIZE_FLUID_DYN_COLLISION", "NX_VISUALIZE_FLUID_STC_COLLISION",
    "NX_VISUALIZE_FLUID_MESH_PACKETS", "NX_VISUALIZE_FLUID_DRAINS", "NX_VISUALIZE_FLUID_PACKET_DATA",
    "NX_VISUALIZE_CLOTH_MESH", "NX_VISUALIZE_CLOTH_COLLISIONS", "NX_VISUALIZE_CLOTH_SELFCOLLISIONS",
    "NX_VISUALIZE_CLOTH_WORKPACKETS", "NX_VISUALIZE_CLOTH_SLEEP", "NX_VISUALIZE_CLOTH_TEARABLE_VERTICES",
    "NX_VISUALIZE_CLOTH_TEARING", "NX_VISUALIZE_CLOTH_ATTACHMENT", "NX_VISUALIZE_SOFTBODY_MESH",
    "NX_VISUALIZE_SOFTBODY_COLLISIONS", "NX_VISUALIZE_SOFTBODY_WORKPACKETS", "NX_VISUALIZE_SOFTBODY_SLEEP",
    "NX_VISUALIZE_SOFTBODY_TEARABLE_VERTICES", "NX_VISUALIZE_SOFTBODY_TEARING", "NX_VISUALIZE_SOFTBODY_ATTACHMENT",
};

namespace
{

// The member order must match the XYZ and diffuse layout that Render sets: 16 bytes per vertex,
// two vertices per line.
struct LineVertex
{
    float x, y, z;
    uint32_t colour;  // ARGB
};
constexpr int32_t kLineVertexBytes = int32_t(sizeof(LineVertex));

// Returns -1 for an unknown key. ApplyVisualizationSettings uses the result as an index without a
// test, so the names it passes must stay in the table.
int32_t KeyIndex(const char* key)
{
    for (int32_t i = 0; i < 55; ++i)
        if (std::strcmp(OvDebugRenderer::kKeys[i], key) == 0)
            return i;
    return -1;
}

float DistanceSquared(const OvVector3& a, const OvVector3& b)
{
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return x * x + y * y + z * z;
}

}  // namespace

OvDebugRenderer::OvDebugRenderer() : OvBaseRenderer(OvRenderPassKind::Debug) {}

bool OvDebugRenderer::Initialize()
{
    // Keeps the pointer to the configuration value rather than a copy. Render reads through it
    // each frame, so the value must stay alive as long as this renderer draws.
    cameraRange = OvConfig::GetFloat("debug.Physics.DebugCameraRange", 500.0f);
    OnResetDevice();
    return true;
}

void OvDebugRenderer::Shutdown() { OnLostDevice(); }

// Can be called repeatedly: the handle is cleared after the first call, and later calls find
// nothing to destroy. Shutdown and OnResetDevice both rely on this.
void OvDebugRenderer::OnLostDevice()
{
    if (vertices && gRenderDevice.GetDevice())
        gRenderDevice.GetDevice()->DestroyBuffer(vertices);
    vertices = {};
    hasBuffer = 0;
}

void OvDebugRenderer::OnResetDevice()
{
    // Any old buffer goes first, so a reset or a second Initialize without a loss before it does
    // not leak one.
    OnLostDevice();
    if (gpu::Device* device = gRenderDevice.GetDevice())
        vertices = device->CreateVertexBuffer(size_t(kMaxLines) * 2 * kLineVertexBytes, gpu::Usage::Dynamic);
    // Stays 0 when there is no device or the buffer could not be created, which makes Render
    // return early.
    hasBuffer = vertices ? 1 : 0;
}

void OvDebugRenderer::ApplyVisualizationSettings()
{
    const float lineSize = *OvConfig::GetFloat("debug.Physics.DebugLineSize", 1.0f);
    for (int32_t i = 0; i < 55; ++i)
        switches[i] = *OvConfig::GetBool(OvString((std::string("debug.Physics.") + kKeys[i]).c_str()), false) ? 1 : 0;
    visualizationScale = lineSize;
    // What the physics layer can draw: its shapes as wire frames, and contact points.
    drawShapes = switches[KeyIndex("NX_VISUALIZE_COLLISION_SHAPES")];
    drawContacts = switches[KeyIndex("NX_VISUALIZE_CONTACT_POINT")];
    // Only the shape and contact switches can turn drawing on. The others are stored but have no
    // say here, and a line size of 0 or less turns everything off.
    enabled = (drawShapes || drawContacts) && lineSize > 0.0f ? 1 : 0;
}

void OvDebugRenderer::Render(const OvCamera& camera)
{
    // Cleared before the early returns, so a frame without drawing reports zero instead of the
    // last frame's counts.
    linesDrawn = linesSkipped = 0;
    gpu::Device* device = gRenderDevice.GetDevice();
    if (!enabled || !lineSource || !hasBuffer || !device)
        return;
    const float range = cameraRange ? *cameraRange : 500.0f;
    const float rangeSquared = range * range;
    std::vector<LineVertex> lines;
    lines.reserve(1024);
    // The callback captures local variables by reference, and the lines are used right after this
    // call, so lineSource must deliver them all before it returns and must not keep the callback.
    lineSource(
        [&](const OvVector3& from, const OvVector3& to, uint32_t colour) {
            // A line is kept if either end is in range, so one that passes close by with both ends
            // far away is skipped. The distance is measured from debugCameraPosition, not from the
            // camera passed in. The size limit counts vertices, two per line, and keeps the upload
            // within the buffer.
            if (int32_t(lines.size()) >= kMaxLines * 2 || (DistanceSquared(from, debugCameraPosition) > rangeSquared &&
                                                           DistanceSquared(to, debugCameraPosition) > rangeSquared))
            {
                ++linesSkipped;
                return;
            }
            // The source's alpha is replaced by full opacity: 0x0000FF00 becomes 0xFF00FF00.
            const uint32_t argb = 0xFF000000u | (colour & 0xFFFFFFu);
            lines.push_back({from.x, from.y, from.z, argb});
            lines.push_back({to.x, to.y, to.z, argb});
        },
        drawContacts != 0);
    OvShader* shader = gShaderManager.GetShader("Shaders.Default.DebugLines", false, false);
    if (lines.empty() || !shader)
        return;
    // Discard lets the driver hand out fresh memory while the previous contents may still be in
    // use. If the upload fails, linesDrawn stays 0.
    if (!device->UpdateBuffer(vertices, 0, lines.data(), lines.size() * sizeof(LineVertex), gpu::Lock::Discard))
        return;
    linesDrawn = int32_t(lines.size() / 2);
    gShaderManager.SetCameraMatrices(camera.view, camera.projection, nullptr);
    device->SetVertexLayout(device->LayoutForFvf(gpu::fvf::XYZ | gpu::fvf::Diffuse));
    device->SetStreamSource(vertices, 0, kLineVertexBytes);
    shader->Begin(0);
    shader->BeginPass(0);
    // The primitive count is in lines, half the number of vertices uploaded.
    device->DrawPrimitive(gpu::Primitive::LineList, 0, linesDrawn);
    shader->EndPass();
    shader->End();
}
