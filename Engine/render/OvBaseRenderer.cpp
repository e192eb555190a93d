/*
 * Keeps the list of render passes and connects it to the device. Passes enter it on construction
 * and leave on destruction; the device's links then walk it for start-up, loss, reset and
 * shut-down.
 */
#include "Engine/render/OvBaseRenderer.h"

#include "Engine/render/OvReflectionRenderer.h"
#include "Engine/render/OvRenderDevice.h"

OvBaseRenderer::OvBaseRenderer(OvRenderPassKind passKind) : kind(passKind) { OvRenderPasses().push_back(this); }

OvBaseRenderer::~OvBaseRenderer() { std::erase(OvRenderPasses(), this); }

std::vector<OvBaseRenderer*>& OvRenderPasses()
{
    // Made on first use: passes are static objects in several files, built in no known order.
    static std::vector<OvBaseRenderer*> passes;
    return passes;
}

// One sweep of the list per kind gives the fixed order. Debug is the upper bound, so a kind placed
// after it would not start. Results of Start are ignored: a failing pass does not hold up the
// rest.
void OvStartRenderPasses(int32_t reflectionQuality)
{
    for (int32_t kind = 0; kind <= int32_t(OvRenderPassKind::Debug); ++kind)
        for (OvBaseRenderer* pass : OvRenderPasses())
            if (int32_t(pass->kind) == kind)
                pass->Start(reflectionQuality);
}

namespace
{

template <typename Step>
void ForEachPass(Step step)
{
    for (OvBaseRenderer* pass : OvRenderPasses())
        step(*pass);
}

}  // namespace

void OvAddRenderPassLinks(OvRenderDeviceLinks& links)
{
    links.initRenderers = [](int32_t quality) { OvStartRenderPasses(quality); };
    links.passesLost = [] { ForEachPass([](OvBaseRenderer& pass) { pass.OnLostDevice(); }); };
    links.passesReset = [] { ForEachPass([](OvBaseRenderer& pass) { pass.OnResetDevice(); }); };
    links.passesShutdown = [] { ForEachPass([](OvBaseRenderer& pass) { pass.Shutdown(); }); };
    // Goes straight to the reflection pass, not through the list.
    links.reflectionQualityChanged = [](int32_t quality) { gReflectionRenderer.SetQuality(quality); };
}
