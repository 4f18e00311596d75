#pragma once
// The wall-attenuation assistant: two microphones, channel 1 in the sending room and channel 2 in the
// receiving room; the ambient noise of both, then their levels and spectra with white noise and with a
// chirp, and the attenuation as the level difference of the two channels, broadband and in
// third-octave bands, into a report folder.
#include "platform/base/win_types.h"

class CSndView;

// The start command: the generator check, the question when an assistant runs, the welcome text, the
// folder and the run.
void StartAttenuationAssistant(CSndView& view);
// The run; its argument is the view. 0.
DWORD ThreadFuncAttenuation_Report(LPVOID view);
// The nominal third-octave bands within fL .. fH of two power spectra of `bins` values over 0 .. fs/2:
// their centres and 10 log10(P1) - 10 log10(P2), at most `capacity` of them; the band count.
int ThirdOctaveAttenuation(const float* power1, const float* power2, int bins, double fs, double fL, double fH,
                           float* centres, float* attenuation, int capacity);
