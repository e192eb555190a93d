#include "Engine/ui/OvUIHost.h"

#include "Engine/foundation/OvEngine.h"

namespace
{
OvUIHost engineHost;
OvUIHost* currentHost = nullptr;
}  // namespace

void OvUIHost::GetBackBufferSize(int32_t& width, int32_t& height)
{
    const OvEngineRenderDevice* device = OvEngine::Get().Components().renderDevice;
    width = device ? device->BackBufferWidth() : 1024;
    height = device ? device->BackBufferHeight() : 768;
}

void OvUIHost::GetCursorPosition(int32_t& x, int32_t& y)
{
    OvEngine::Get().GetCursorPosition(x, y);
}

OvUIHost* OvSetUIHost(OvUIHost* host)
{
    OvUIHost* previous = currentHost;
    currentHost = host;
    return previous;
}

OvUIHost& OvGetUIHost()
{
    return currentHost ? *currentHost : engineHost;
}
