#include "audio/wave_sample_matrix.h"

#include <new>

bool CWaveSampleMatrix::allocate(int32_t frames, int32_t channels) {
    clear();
    if (frames < 0 || channels < 0)
        return false;
    size_t n = static_cast<size_t>(frames) * static_cast<size_t>(channels);
    m_pData.reset(new (std::nothrow) float[n ? n : 1]());
    if (!m_pData)
        return false;
    m_frames = frames;
    m_channels = channels;
    return true;
}

void CWaveSampleMatrix::clear() {
    m_pData.reset();
    m_frames = 0;
    m_channels = 0;
    m_sampleRate = 0.0;
}
