#include "game/app/CGameWindow.h"

#include "Engine/ui/OvUIMain.h"

namespace
{
// A lone half of a surrogate pair is no character: text built from it would not be UTF-8.
bool IsTypedCharacter(char16_t character)
{
    return character != 0 && (character < 0xD800 || character > 0xDFFF);
}
}  // namespace

void CGameWindow::OnKeyDown(int32_t keyCode, char16_t character)
{
    if (IsTypedCharacter(character))
        OvUIMain::Get().QueueKeyDown(-static_cast<int32_t>(character));
}

void CGameWindow::OnKeyUp(int32_t keyCode, char16_t character)
{
    if (IsTypedCharacter(character))
        OvUIMain::Get().QueueKeyUp(-static_cast<int32_t>(character));
}

void CGameWindow::OnLeftButtonDoubleClick(int32_t x, int32_t y)
{
    OvUIMain::Get().QueueDoubleClick();
}

void CGameWindow::OnMouseWheel(int32_t delta)
{
    OvUIMain::Get().QueueWheel(delta);
}
