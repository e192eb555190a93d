/*
 * Shows a modal yes/no window over the current screen and turns a click or Escape into one answer.
 * Start rearms the guard and builds the widgets, Answer asks for the pop and hands the result to
 * the stored callback, and End removes the window. Guard and callback are static, so the plain
 * button functions reach them without an object.
 */
#include "game/frontend/CConfirmationPhase.h"

#include "Engine/foundation/OvInput.h"
#include "Engine/foundation/OvLocalization.h"
#include "Engine/ui/OvUIButton.h"
#include "Engine/ui/OvUIMain.h"
#include "Engine/ui/OvUIText.h"
#include "game/frontend/CMenuPhase.h"

namespace
{
constexpr int32_t kKeyEscape = 1;
constexpr int32_t kCentred = 5;
const OvString kWindowName("Confirmation_Window");

void OnYes(int32_t, OvUIComponent*) { CConfirmationPhase::Answer(true); }
void OnNo(int32_t, OvUIComponent*) { CConfirmationPhase::Answer(false); }
}  // namespace

CConfirmationPhase::ResultCallback CConfirmationPhase::resultCallback = nullptr;
bool CConfirmationPhase::answered = false;

CConfirmationPhase& CConfirmationPhase::Get()
{
    static CConfirmationPhase phase;
    return phase;
}

void CConfirmationPhase::Start()
{
    // The single phase object is reused, so a guard left set by the last opening would make this
    // one deaf to Yes, No and Escape.
    answered = false;
    OvUIMain& ui = OvUIMain::Get();
    OvLocalization& texts = OvLocalization::Instance();
    OvUIWindow* window = ui.CreateWindowFromConfig(kWindowName, OvString(), OvString("Root"));
    window->showTitle = 0;
    ui.CreateLabelFromConfig("Confirmation_Text", texts.Translate("UI: ARE_YOU_SURE"), kWindowName, kCentred);
    ui.CreateButtonFromConfig("Confirmation_Yes_Button", texts.Translate("UI: YES"), kWindowName, OnYes);
    ui.CreateButtonFromConfig("Confirmation_No_Button", texts.Translate("UI: NO"), kWindowName, OnNo);
    window->visible = 0;
    ui.ShowWithFade(kWindowName, false);
    // Made modal last, once the window named here exists.
    ui.SetModalRoot(kWindowName);
}

void CConfirmationPhase::End()
{
    OvUIMain::Get().DestroyComponent(kWindowName);  // at once, without a fade
}

void CConfirmationPhase::HandleInput()
{
    if (OvInput::Get().ConsumeKeyPress(kKeyEscape))
        Answer(false);
}

void CConfirmationPhase::Answer(bool yes)
{
    if (answered)
        return;
    answered = true;
    // Yes plays sound 0; No and Escape play sound 1.
    PlayMenuSound(yes ? 0 : 1);
    OvPhaseManager::Get().Request(nullptr, PhaseRequestPop);
    // Cleared before the call: a callback may store the next one and push the dialog again.
    ResultCallback callback = resultCallback;
    resultCallback = nullptr;
    if (callback)
        callback(yes);
}
