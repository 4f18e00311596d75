#pragma once
// SIGTERM and SIGINT end a program as the end of a session does: its message loop receives WM_QUIT.
// BlockEndSignals must run before any other thread starts (threads inherit the mask); the watcher then
// takes the signals on a thread of its own and posts the quit to the given thread.
#include "platform/base/win_types.h"

#include <functional>

void BlockEndSignals();
void StartEndSignalWatcher(DWORD uiThreadId);
// The same for a program without a message loop: the watcher calls onEnd at each end signal.
void StartEndSignalWatcher(std::function<void()> onEnd);
