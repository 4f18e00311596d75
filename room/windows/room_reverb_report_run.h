#pragma once
// The automatic room reverberation report on the view's assistant thread (command 33230): the ambient
// noise and the chirp's level with their level pages, a first chirp that finds the decay length, a
// second long chirp whose block analysis and decay time give the time window (stored in the report
// folder's settings file), then the reports of the chirp run, the zip and the end message 0x406 with
// wParam 0.
#include "platform/base/win_types.h"

// The run; its argument is the view. 0.
DWORD ThreadProc_Reverb_Report_Room(LPVOID view);
