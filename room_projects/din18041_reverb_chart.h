#pragma once
// The reverberation report's chart: the channel's third-octave reverberation times drawn in the view
// (mode 262) with the DIN 18041 tolerance limits as two overlays, saved as "reverb.png" beside the
// report and placed in it, followed by the DIN 18041 section. With the 2016 limits and the values
// converted to the occupied room, the result's occupied-room times are filled on the way.
class CHtmlWriter;
class CSndView;
class CWizardReverb_settings;

// The waits sleep through the view's remote-command sleep.
void DrawRT60PlotDIN18041(CSndView& view, CHtmlWriter& writer, int channel,
                          const CWizardReverb_settings& settings);
// The same with the caller's interruptible wait: pause(context, ms) false ends the chart (the overlays
// already sent are removed first).
void DrawRT60PlotDIN18041Paused(CSndView& view, CHtmlWriter& writer, int channel,
                                const CWizardReverb_settings& settings, bool (*pause)(void* context, int ms),
                                void* context);
// The two limit overlays of the settings' DIN 18041 limits (slots 0 and 1, scale value 10.0, named
// "min. DIN18041:…" and "max. DIN18041 V=…m³  ") over the centres that lie inside the limits' frequency
// range, or the single point (1000 Hz, 0) when none does. Returns the largest upper limit sent.
double SendDIN18041LimitOverlays(CSndView& view, const CWizardReverb_settings& settings, const float* centres,
                                 int count);
