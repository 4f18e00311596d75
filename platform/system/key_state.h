#pragma once
// The keyboard's key state. Headless there is no keyboard: tests (and later a display backend) set
// which keys are down, and GetAsyncKeyState/GetKeyState answer from that table.
#include <cstdint>

#include "platform/base/win_types.h"

typedef int16_t SHORT;

// Virtual-key codes
constexpr UINT VK_LBUTTON = 0x01;
constexpr UINT VK_RBUTTON = 0x02;
constexpr UINT VK_MBUTTON = 0x04;
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_MENU = 0x12;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_F1 = 0x70;
// Letters and digits are their upper-case ASCII codes ('A' .. 'Z', '0' .. '9').

// High bit (0x8000) set while the key is down; bit 0 set when it went down since the last call.
SHORT GetAsyncKeyState(int vKey);
// High bit set while the key is down; bit 0 is the toggle state (flips with every press).
SHORT GetKeyState(int vKey);

// Feeds the table: a key goes down or up.
void SetKeyDown(int vKey, bool down);
// Every key up, toggles and press marks cleared.
void ReleaseAllKeys();
