#include "game/frontend/CStartPhases.h"

#include "Engine/foundation/OvAppWindow.h"
#include "Engine/foundation/OvEngine.h"
#include "Engine/foundation/OvInput.h"
#include "game/frontend/CProfile.h"

namespace
{
constexpr int32_t kKeyEscape = 1;

void CloseGameWindow()
{
    if (OvAppWindow* window = OvEngine::Get().window)
        window->Close();
}
}  // namespace

CIntroPhase& CIntroPhase::Get()
{
    static CIntroPhase phase;
    return phase;
}

bool CIntroPhase::Update()
{
    if (!closed)
    {
        closed = true;
        CloseGameWindow();
    }
    return true;
}

CLoadMenuPhase& CLoadMenuPhase::Get()
{
    static CLoadMenuPhase phase;
    return phase;
}

void CLoadMenuPhase::Start()
{
    ProfileList& profiles = ProfileList::Get();
    profiles.Load();
    InstallProfileFrontEnd();
    profiles.Select();
}

void CLoadMenuPhase::HandleInput()
{
    if (OvInput::Get().ConsumeKeyPress(kKeyEscape))
        CloseGameWindow();
}
