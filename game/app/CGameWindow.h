#pragma once

#include "Engine/foundation/OvAppWindow.h"

// The game's window: typed characters, wheel turns and double clicks go to the UI's queue. Keys
// that type nothing are not forwarded here: the UI gets every key as a keyboard code from input
// polling.
class CGameWindow final : public OvAppWindow
{
protected:
    void OnKeyDown(int32_t keyCode, char16_t character) override;
    void OnKeyUp(int32_t keyCode, char16_t character) override;
    void OnLeftButtonDoubleClick(int32_t x, int32_t y) override;
    void OnMouseWheel(int32_t delta) override;
};
