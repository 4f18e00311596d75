#pragma once
// Average of the windowed power spectra of consecutive blocks, per channel.
#include <vector>

#include "dsp/analysis_block_settings.h"
#include "dsp/block_framer.h"
#include "dsp/fft_window.h"

class CFFTaverager {
public:
    CFFTaverager() = default;
    CFFTaverager(const CFFTaverager&) = delete;
    CFFTaverager& operator=(const CFFTaverager&) = delete;

    // Sets up the window and one framer per channel (hop = length = FFT size) and zeroes the sums.
    void init();
    // count frames of m_nChannels interleaved samples; every channel is framed.
    void process(const float* samples, int count);
    // Channel count x N values: the mean power of bins 0..N/2-1 of each channel, the upper half 0.
    // Before any block the averages are 0.
    void getAverage(float* destination) const;

    CAnalysisBlock_settings m_settings;
    CFFTwindow m_window;
    std::vector<CBlockFramer> m_framers;
    int m_nChannels = 1;
    std::vector<float> m_sums;

private:
    static void OnBlock(CBlockFramer* framer, void* context);
    std::vector<float> m_channel; // one channel of the input, de-interleaved
};
