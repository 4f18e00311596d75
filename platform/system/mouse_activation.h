#pragma once
// The answers to WM_MOUSEACTIVATE: whether a click activates the window it lands in, and whether the
// click itself goes on to the window. A child window's default answer is its parent's.
#include "platform/base/win_types.h"

constexpr LRESULT MA_ACTIVATE = 1;
constexpr LRESULT MA_ACTIVATEANDEAT = 2;
constexpr LRESULT MA_NOACTIVATE = 3;
constexpr LRESULT MA_NOACTIVATEANDEAT = 4;
