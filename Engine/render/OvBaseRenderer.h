#pragma once

// Render passes: static objects of classes derived from `OvBaseRenderer`, each appending itself to
// the passes' list when it is constructed (the list is made on first use, so any pass may be built
// first; the list keeps construction order). The render device starts them in a fixed order of
// kinds, walks the list around a device reset and shuts them down once per device life.

#include <cstdint>
#include <vector>

struct OvRenderDeviceLinks;

// The order in which the device starts the passes.
enum class OvRenderPassKind : int32_t
{
    Trail,
    Flare,
    Velocity,
    ProjectedLights,
    Reflection,
    Particles,
    Cloth,
    SkyBox,
    Debug,
};

class OvBaseRenderer
{
public:
    explicit OvBaseRenderer(OvRenderPassKind kind);
    // The program's passes live as long as it does; one made for a while (tests) leaves the list
    // as it goes, so no later start-up reaches it.
    virtual ~OvBaseRenderer();
    OvBaseRenderer(const OvBaseRenderer&) = delete;
    OvBaseRenderer& operator=(const OvBaseRenderer&) = delete;

    virtual bool Initialize() { return true; }
    virtual void Shutdown() {}
    virtual void OnLostDevice() {}
    virtual void OnResetDevice() {}
    // What the device's start-up calls; the reflection pass takes the configured quality.
    virtual bool Start(int32_t reflectionQuality) { return Initialize(); }

    const OvRenderPassKind kind;
};

// Every pass constructed so far, in construction order.
std::vector<OvBaseRenderer*>& OvRenderPasses();
// Starts every pass, kind by kind in the fixed order (passes of one kind in construction order).
void OvStartRenderPasses(int32_t reflectionQuality);

// The device's entries: start at creation, the loss and reset walk, shut-down, and the quality.
void OvAddRenderPassLinks(OvRenderDeviceLinks& links);
