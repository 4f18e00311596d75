#pragma once
// The interrupted-noise room report run on the view's assistant thread: the background noise, the
// generator's pink noise until the room is loud enough, the decay after the noise is switched off
// captured with the engine's trigger, its evaluation and the report folder.
#include "platform/base/win_types.h"

// The run; its argument is the view. 0.
DWORD ThreadProc_Reverb_Report_Noise(LPVOID view);

// Whether the level L (dB) ends the level wait: at least 40 dB above the background level (where the
// level display turns from red to green).
bool NoiseRunLevelReached(double level, double backgroundLevel);
