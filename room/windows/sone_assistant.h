#pragma once
// The loudness assistant ("Sone / Loudness"): its start command on the view's user-interface thread, its
// run on the view's assistant thread, and the end message 0x406 that every assistant and report run of a
// view posts when it ends.
#include "platform/base/win_types.h"

class CSndView;

// The welcome text, the folder browser, and the run when no assistant of the view is running.
void StartSoneAssistant(CSndView& view);
// The run; its argument is the view. 0.
DWORD ThreadFuncSone_Report(LPVOID view);
// 0x406: the view's measurement set back to its start; wParam > 0 is posted on with (lParam, 0). 0.
LRESULT FinishAssistant(CSndView& view, WPARAM wParam, LPARAM lParam);
