#pragma once
// Parameters of a spectrogram picture of a file: the block analysis, then the picture's options.
#include "dsp/analysis_block_settings.h"

struct CAnalysisPicture_settings {
    CAnalysisBlock_settings m_Block;
    int m_bClockTime = 0;    // time axis as clock time
    int m_bInterpolate = 0;  // interpolate frequencies
    int m_bSwapAxes = 0;     // frequency and time axis swapped
    int m_nWidth = 800;      // picture width in pixels
    int m_nHeight = 600;     // picture height in pixels
    int m_bGreyscale = 0;    // greyscale colour map
    int m_nOversampling = 1; // frequency interpolation factor, 1 = off
};
