#pragma once
// CAssistantMeter: what an assistant run reads of the view's measurement — the tone analysis of channel 1
// (frequency and THD+N ratio), its RMS level and the loudness display's values. The program reads them
// from the view's live value record and its plot; tests install their own meter.
class CSndView;

class CAssistantMeter {
public:
    virtual ~CAssistantMeter() = default;
    // Hz; the fundamental of the tone analysis, else the engine's estimate.
    virtual double GetToneFrequency(CSndView& view);
    // THD+N of channel 1 as an amplitude ratio.
    virtual double GetThdNRatio(CSndView& view);
    // "L1": channel 1's RMS level in dB (-200 for silence).
    virtual double GetRmsLevel(CSndView& view);
    // The loudness display's loudness in sone and its A-weighted level in dB.
    virtual double GetLoudness(CSndView& view);
    virtual double GetLoudnessLevelA(CSndView& view);
};

// The meter of the runs: an installed one, else the view's own.
CAssistantMeter& GetAssistantMeter();
void SetAssistantMeter(CAssistantMeter* meter);
