#pragma once
// The box every window shows when the system gives it no timer, so a window that cannot refresh
// says so instead of standing still.
#include "platform/base/win_types.h"

void ShowNoTimerMessage(HWND owner);
