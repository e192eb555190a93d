#pragma once

#include "Engine/foundation/OvAppWindow.h"

// The game's window icon (id 102): a craft in the mouth of a glowing tube, drawn in code.
inline constexpr int32_t kGameIconId = 102;
OvWindowIcon MakeGameIcon();
