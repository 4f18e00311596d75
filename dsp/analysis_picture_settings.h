#pragma once
// Parameters of a spectrogram picture: the block analysis of every line, then the picture's options.
#include "dsp/analysis_block_settings.h"

struct CAnalysisPicture_settings {
    CAnalysisBlock_settings m_block;
    int m_nClockTimeAxis = 0;
    int m_nInterpolateFrequencies = 0;
    int m_nSwapAxes = 0;
    int m_nWidth = 800;
    int m_nHeight = 600;
    int m_nGreyscale = 0;
    int m_nOversampling = 1;
};
