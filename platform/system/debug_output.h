#pragma once
// Debug output: one line to standard error when the environment variable QVX_DEBUG is set, else nothing.
#include "platform/base/win_types.h"

void OutputDebugStringA(LPCSTR lpOutputString);
void OutputDebugString(LPCSTR lpOutputString);
// Whether QVX_DEBUG is set (read once).
bool IsDebugOutputEnabled();
// Test-only: every line is handed to the hook as well, whether QVX_DEBUG is set or not (null: none).
void SetDebugOutputHook(void (*hook)(const char* line));
