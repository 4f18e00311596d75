#pragma once
// The impulse room report run on the view's assistant thread: the optional background-noise step, the
// trigger armed for the operator's impulse (balloon, shot, hand clap), the view's evaluation of the
// captured response and the report folder with its pages, pictures, wave, result files and zip.
#include "platform/base/win_types.h"

// The run; its argument is the view. 0.
DWORD ThreadProc_Reverb_Report_Impulse(LPVOID view);
