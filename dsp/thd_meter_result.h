#pragma once
// The THD meter's result of one evaluation for one channel set: what the measurement view's meter
// fills and the sweep history copies step by step. The arrays are the record's capacity.
struct CTHDmeterResult {
    static constexpr int kMaxChannels = 64;
    static constexpr int kSpectrumLength = 1024;
    // The THD display shows at most 20 harmonics.
    static constexpr int kMaxHarmonics = 20;

    double m_phaseDifference = 0.0;        // degrees
    double m_trackingFrequency = 0.0;      // Hz
    double m_trackingLevel = 0.0;          // linear
    float m_harmonics[kMaxHarmonics] = {}; // levels of the first channel's harmonics
    float m_spectrum[kMaxChannels][kSpectrumLength] = {};
    float m_spectrumFrequency[kSpectrumLength] = {}; // Hz of each spectrum value
    double m_THD[kMaxChannels] = {};
    double m_THDN[kMaxChannels] = {};
    double m_meterValue1[kMaxChannels] = {}; // the meter's own, not kept in the history
    double m_peakLevel[kMaxChannels] = {};
    double m_peakPosition[kMaxChannels] = {};
    double m_meterValue2[kMaxChannels] = {}; // the meter's own, not kept in the history
    double m_meterValue3[kMaxChannels] = {}; // the meter's own, not kept in the history
    double m_inbandLevel[kMaxChannels] = {};
    double m_RMS[kMaxChannels] = {};
    double m_further[kMaxChannels] = {};
    double m_RMStrack[kMaxChannels] = {}; // RMS at the tracking frequency
};
