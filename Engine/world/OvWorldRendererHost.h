#pragma once

// The world's renderer seam over the world renderer: models through the model manager, the
// per-view walk over the world's lights and actors, and the world pass. Until post-processing
// and reflections exist the world is drawn straight to the back buffer.

#include "Engine/render/OvFlareRenderer.h"
#include "Engine/render/OvProjectorRenderer.h"
#include "Engine/render/OvWorldRenderer.h"

class OvSkyBox;
class OvLight;
#include "Engine/world/OvWorldHost.h"

#include <functional>
#include <vector>

class OvActor;
class OvMesh;
class OvVirtualFileSystem;

class OvWorldRendererHost : public OvWorldHost
{
public:
    // Installs itself as the world host and the models' mesh, preset and submit hooks (those a
    // caller set already stay); the destructor takes back what it installed.
    OvWorldRendererHost();
    ~OvWorldRendererHost() override;
    OvWorldRendererHost(const OvWorldRendererHost&) = delete;
    OvWorldRendererHost& operator=(const OvWorldRendererHost&) = delete;

    OvActorModel* LoadModel(const OvString& name, int32_t preset) override;
    OvActorModel* CreateInstance(const OvActorModel& model) override;
    bool LoadMaterial(const OvString& name) override;
    bool LoadFont(const OvString& name) override;

    int32_t ReflectionQuality() const override;
    void PrepareReflections(OvWorld& world, OvCamera& camera) override {}
    // The reflection cube around the point the race set, when it is due: the world prepared and
    // drawn for each face.
    void RenderReflections(OvWorld& world, OvCamera& camera) override;
    // The view goes into the scene target of the post-processing chain (when it is built).
    void BeginPostProcess() override;
    void ClearTarget() override;
    void PrepareWorld(OvWorld& world, OvCamera& camera) override;
    // The world pass; its sky is `drawSky` when set, else the world's own sky box.
    void RenderWorld(OvWorld& world, OvCamera& camera) override;
    // Ends the scene and runs the chain with its final pass into the target current before.
    void EndPostProcess() override;

    // Whether the actor's bounding sphere may be seen: radius 0 is never culled; the near plane
    // is tested first.
    static bool IsActorInFrustum(const OvActor& actor, const OvCamera& camera);
    // The sky box's drawing: nothing without its model's mesh.
    static void DrawSkyBox(const OvSkyBox* sky, const OvCamera& camera);

    // What a registered light actor gives the view; false for none. Lights describe themselves
    // unless the game sets another; unset: no lights.
    struct LightInfo
    {
        OvRenderLight light;
        bool on = true;
        bool dynamic = false;
        bool craftsOnly = false;
    };
    std::function<bool(const OvActor& actor, LightInfo& info)> describeLight;
    // A plain dynamic lamp of 200 units at the point: what a light actor gives until it
    // describes itself.
    static void DescribeLamp(const OvVector3& centre, LightInfo& info);
    // Draws the world's sky box before the sky-layer list.
    std::function<void()> drawSky;
    // The flare pass's view of a light: its texture switches, values and flags read as glow and
    // lens-flare data, and its fade times.
    static OvFlareLight FlareLightOf(OvLight& light);
    // Updates the flare records for the view (flares on, lens-flare pass switched on).
    void GatherFlares(OvWorld& world, const OvCamera& camera);
    // Draws the glows and lens-flare chains through the canvas after the world pass.
    static void RenderFlares(const OvCamera& camera);
    // The projected-light pass's view of a projector light: kind 1 is omni, any other spot; its
    // owning actor is its parent (a craft's lamp never lights its craft), else itself.
    static OvProjector ProjectorOf(const OvLight& light);
    // Empties the projector lists, then (shadows on, projected-light pass switched on) fills them
    // from the world's switched-on projector lights and offers them the view's opaque draws.
    void GatherProjectors(OvWorld& world, const OvCamera& camera);
    // Where models load from; the current file system when null.
    OvVirtualFileSystem* fileSystem = nullptr;

private:
    std::vector<OvFlareLight> flareLights;  // kept between views
    std::vector<OvProjector> projectors;    // likewise
    OvWorldHost* previousHost = nullptr;
    bool ownsGetMesh = false, ownsResolvePreset = false, ownsSubmit = false;
};
