#pragma once
// The pointer position in screen coordinates. Headless there is no pointer: the position is what was
// last set (by a display backend, a test, or SetCursorPos), (0, 0) at start.
#include "platform/base/win_types.h"

BOOL GetCursorPos(LPPOINT lpPoint);
BOOL SetCursorPos(int x, int y);
