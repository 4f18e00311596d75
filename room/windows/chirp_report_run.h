#pragma once
// The chirp reverberation report run on the view's assistant thread: the noise and signal checks, the
// chirp's impulse response, its evaluation and the reports in the view's report folder, the zip of
// the folder, and the end message 0x406 (wParam 0x41C, the chirp completion).
#include "platform/base/win_types.h"

class CSndView;

// The run; its argument is the view. 0.
DWORD ThreadProc_Reverb_Report_Chirp(LPVOID view);
