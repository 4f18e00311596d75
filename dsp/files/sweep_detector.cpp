#include "dsp/files/sweep_detector.h"

#include "audio/wavread.h"
#include "dsp/frequency_estimator.h"

CSweepDetector::CSweepDetector() {
    m_settings.m_dStartFrequency = -1.0;
    m_settings.m_dStopFrequency = -1.0;
}

int CSweepDetector::analyze(const CString& fileName) {
    m_nBlocks = 0;
    m_nSelected = 0;
    const double fileRate = GetAudioFileSampleRate(fileName);
    const int rate = fileRate >= 1.0 && fileRate < 2147483648.0 ? static_cast<int>(fileRate) : 0;
    const int64_t frames = GetAudioFileFrames(fileName);
    const int channels = GetAudioFileChannels(fileName);
    if (rate < 1 || channels < 1)
        return 0;
    const int channel = channels == 1 ? 0 : m_settings.m_nChannel;
    const int L = kBlockLength;
    const int64_t blocks = frames / L;
    m_blockValues.assign(static_cast<size_t>(blocks), 0.0f);
    m_blockTimes.assign(static_cast<size_t>(blocks), 0.0f);

    CFrequencyEstimator estimator;
    estimator.setSize(L);
    estimator.m_sampleRate = rate;
    std::vector<float> block(static_cast<size_t>(L));
    Cwavread reader;
    reader.m_loop = 0;
    reader.open(fileName);
    float time = 0.0f;
    const float hop = static_cast<float>(L) / rate;
    for (int64_t b = 0; b < blocks && reader.isOpen(); b++) {
        std::fill(block.begin(), block.end(), 0.0f);
        reader.readChannel(block.data(), L, channel);
        m_blockValues[static_cast<size_t>(b)] = static_cast<float>(estimator.estimate(block.data(), L));
        m_blockTimes[static_cast<size_t>(b)] = time;
        time += hop;
        m_nBlocks = static_cast<int>(b + 1);
    }
    reader.close();
    selectSweep();
    return 0;
}

void CSweepDetector::selectSweep() {
    const int n = m_nBlocks;
    m_selectedValues.assign(static_cast<size_t>(n), 0.0f);
    m_selectedTimes.assign(static_cast<size_t>(n), 0.0f);
    m_nSelected = 0;
    if (m_settings.m_dStartFrequency < 0) {
        m_selectedValues.assign(m_blockValues.begin(), m_blockValues.begin() + n);
        m_selectedTimes.assign(m_blockTimes.begin(), m_blockTimes.begin() + n);
        m_nSelected = n;
        return;
    }
    const float start = static_cast<float>(m_settings.m_dStartFrequency);
    const float stop = static_cast<float>(m_settings.m_dStopFrequency);
    int first = 0;
    while (first < n && !(m_blockValues[static_cast<size_t>(first)] >= start)) // NaN too
        first++;
    for (int i = first; i < n; i++) {
        const float v = m_blockValues[static_cast<size_t>(i)];
        if (v >= start && v <= stop) {
            m_selectedValues[static_cast<size_t>(m_nSelected)] = v;
            m_selectedTimes[static_cast<size_t>(m_nSelected)] = m_blockTimes[static_cast<size_t>(i)];
            m_nSelected++;
        }
    }
}
