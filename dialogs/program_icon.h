#pragma once
// The program's own icon (icon 11): the window icon of the measurement read-outs, the filter designers
// and the wow-and-flutter windows, answered for WM_QUERYDRAGICON and drawn while they are minimised.
#include "platform/base/win_types.h"

class CWnd;

constexpr UINT IDI_PROGRAM = 11;
constexpr int kProgramIconSize = 32;

// Registers icon 11 once (a picture drawn here: a blue disc with a light response curve over a red
// band), then its shared handle.
HICON LoadProgramIcon();
// While the window is minimised: paints the icon centred in its client area (WM_ICONERASEBKGND first)
// and answers TRUE; otherwise paints nothing and answers FALSE, leaving WM_PAINT to the caller.
BOOL PaintIconWhileMinimised(CWnd& wnd, HICON icon);
