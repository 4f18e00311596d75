#pragma once
// CSpectrogramImage: the set-up of a spectrogram picture (size, placement, orientation, the frequency,
// time and level axes, window and signal), which the plot engine compares and copies.
#include "platform/base/win_types.h"
#include "plot/styles/plot_mapping.h"

class CSpectrogramImage {
public:
    CSpectrogramImage() = default;
    virtual ~CSpectrogramImage() = default;

    // Size, rectangle, direction, the three mappings and every field from m_value1 to m_freq_points.
    bool equals(const CSpectrogramImage& other) const;

    SIZE m_size{0, 0};
    RECT m_rect{0, 0, 0, 0};
    // 0: a line is an image row, frequency along x; 1: a line is a column, frequency along y.
    int m_direction_mode = 0;
    CPlotMapping m_freqMapping;  // f_min, f_max, logarithmic, reversed
    CPlotMapping m_timeMapping;  // t_start, t_end in seconds, reversed
    CPlotMapping m_levelMapping; // L_min in dB and the level range
    // m_value1 and m_value2 are held, copied and compared for the plot engine.
    int m_value1 = 0;
    int m_windowKind = 1;
    int m_windowOption = 1;
    int m_value2 = -1;
    double m_sampleRate = -1.0; // below 0: no signal
    int m_sampleCount = 0;
    int m_Nlines = 0;
    int m_N = 1024; // FFT size
    int m_freq_points = 0;
};
