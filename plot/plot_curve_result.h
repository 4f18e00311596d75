#pragma once
// CPlotCurveResult: what the analysis of one drawn curve found (extremes, sums, peak, distortion,
// harmonics and intermodulation products), and the curve's band values in band display mode.

constexpr int PLOT_HARMONICS = 20;
constexpr int PLOT_PRODUCTS = 40;
constexpr int PLOT_BAND_VALUES = 1024;

struct CPlotSpectralLine {
    float m_bin = 0.0f;
    float m_level = 0.0f; // scaled
    float m_frequency = 0.0f;
    float m_power = 0.0f; // raw
};

struct CPlotCurveResult {
    double m_maximum = -1.0e30;
    double m_total = 0.0;
    double m_sum = 0.0;
    double m_sumSquares = 0.0;
    int m_first = 0;
    int m_last = 0;
    int m_count = 0;
    double m_peak = -1.0e30;
    double m_peakX = 0.0;
    double m_minimum = -1.0e30;
    double m_minimumX = 0.0;
    double m_thd = -1.0;
    double m_imd = -1.0;
    double m_peakAmplitude = -1.0;
    double m_rawMaximum = 0.0;
    double m_reserved = 0.0;
    double m_productPowerSum = 0.0;
    // sqrt(power outside the main peak from 20 Hz up / power of the main peak); -1.0 when not measured.
    double m_thdN = -1.0;
    CPlotSpectralLine m_harmonics[PLOT_HARMONICS];
    CPlotSpectralLine m_products[PLOT_PRODUCTS];
    float m_bandValues[PLOT_BAND_VALUES] = {};
};
