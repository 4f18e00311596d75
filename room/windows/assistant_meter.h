#pragma once
// CAssistantMeter: what an assistant run reads of the view's measurement — the tone analysis of channel 1
// (frequency and THD+N ratio), its RMS level and the loudness display's values. The program reads them
// from the view's live value record and its plot; tests install their own meter.
#include <cstdint>

class CSndView;

// One result of the tone analysis of channel 1: the RMS value (linear), the THD+N ratio, the spectrum's
// peak in dB and the measured frequency in Hz.
struct CAssistantToneResult {
    double rms = 0.0;
    double thdN = 0.0;
    double peakFFT = 0.0;
    double frequency = 0.0;
};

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

    // The tone analysis: its newest result, and a count that advances with every new result.
    virtual CAssistantToneResult GetToneResult(CSndView& view);
    virtual uint64_t GetToneResultCount(CSndView& view);
    // The engine's processed-block count.
    virtual uint64_t GetBlockCount(CSndView& view);
    // 10 log10 of the mean square of the channel's current block (-inf for silence).
    virtual double GetChannelLevel(CSndView& view, int channel);
    // The channel's peak value of the time signal.
    virtual double GetTimePeak(CSndView& view, int channel);
    // Copies up to `capacity` values of the view's curve; the count copied.
    virtual int GetCurve(CSndView& view, int curve, float* dest, int capacity);
};

// The meter of the runs: an installed one, else the view's own.
CAssistantMeter& GetAssistantMeter();
void SetAssistantMeter(CAssistantMeter* meter);
