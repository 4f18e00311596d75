#include "dsp/spectrogram/spectrogram_image.h"

bool CSpectrogramImage::equals(const CSpectrogramImage& o) const {
    return m_size.cx == o.m_size.cx && m_size.cy == o.m_size.cy && m_rect.left == o.m_rect.left &&
           m_rect.top == o.m_rect.top && m_rect.right == o.m_rect.right && m_rect.bottom == o.m_rect.bottom &&
           m_direction_mode == o.m_direction_mode && m_freqMapping.IsEqual(o.m_freqMapping) &&
           m_timeMapping.IsEqual(o.m_timeMapping) && m_levelMapping.IsEqual(o.m_levelMapping) &&
           m_value1 == o.m_value1 && m_windowKind == o.m_windowKind && m_windowOption == o.m_windowOption &&
           m_value2 == o.m_value2 && m_sampleRate == o.m_sampleRate && m_sampleCount == o.m_sampleCount &&
           m_Nlines == o.m_Nlines && m_N == o.m_N && m_freq_points == o.m_freq_points;
}
