#pragma once
// Measuring ranges of a front-end that an input plug-in drives, built from the input ranges the plug-in
// reports for channel 0: one range per input range, in volts, or in dB SPL when the plug-in works in
// sound-pressure scale mode (1). The application's setupDTRanges and setupPicoscopeRanges forward here.
class CInputDLL;
class CSPL_Range_settings;

// The DT front-ends ("DT9837"): no ranges when the plug-in reports no channel with input ranges.
void SetupDTRanges(CSPL_Range_settings& settings, CInputDLL& plugin);
// The PicoScope ("Picoscope 4000"); the number of ranges built.
int SetupPicoscopeRanges(CSPL_Range_settings& settings, CInputDLL& plugin);
