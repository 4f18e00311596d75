#pragma once
// The reverberation assistant: a full-scale 1 kHz check and a silence measurement of channel 1, then
// level-versus-time decays after white noise and after seven tones, each through a band filter around
// its tone, into one page and a log in the folder "report" of the working folder. Its waits for the
// tone analysis and for the engine's blocks end when the view asks the run to stop or goes.
#include <utility>

#include "platform/base/win_types.h"

class CSndView;

// The start command: the generator check, the question when an assistant runs, the set-up and the run.
void StartReverbAssistant(CSndView& view);
// The run; its argument is the view. 0.
DWORD ThreadFuncReverbAssistant(LPVOID view);
// The band filter of decay i (0 the white noise, 1..7 the tones) at the sample rate: lower and upper
// cut-off in Hz.
std::pair<double, double> ReverbAssistantBand(int i, double fs);
// The frequency of decay i (0..7).
double ReverbAssistantFrequency(int i);
