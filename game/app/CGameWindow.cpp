/*
 * Forwards window events to the UI's queue, sending typed characters as negative numbers to keep
 * them apart from the keyboard codes that polling puts in the same queue: 'A' goes in as -65.
 */
#include "game/app/CGameWindow.h"

#include "Engine/ui/OvUIMain.h"

void CGameWindow::OnKeyDown(int32_t keyCode, char16_t character)
{
    if (character != 0)
        OvUIMain::Get().QueueKeyDown(-static_cast<int32_t>(character));
}

void CGameWindow::OnKeyUp(int32_t keyCode, char16_t character)
{
    if (character != 0)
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
