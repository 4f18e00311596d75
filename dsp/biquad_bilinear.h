#pragma once
// Parametric second-order filter by the bilinear transform with K = tan(pi f / fs): Butterworth
// low- and high-pass, low and high shelf, peaking. Redesigns only when a parameter changed.
#include "dsp/iir_section.h"
#include "platform/base/cstring.h"

class CBiquadBilinear {
public:
    enum Type { LowPass = 0, HighPass = 1, LowShelf = 2, HighShelf = 3, Peaking = 4 };

    CBiquadBilinear();
    CBiquadBilinear(const CBiquadBilinear&) = delete;
    CBiquadBilinear& operator=(const CBiquadBilinear&) = delete;
    virtual ~CBiquadBilinear();

    void reset();
    void design();
    void process(float* samples, int count);
    // |H(e^jw)| at the frequency; squared when cascaded.
    double response(double frequency) const;
    // "%i; %i; %i; %i; %i; %e; %e; %e": the caller's two numbers, enabled, type, cascade, G, f, Q.
    CString toText(int first, int second) const;
    void fromText(const CString& line, int* first = nullptr, int* second = nullptr);

    CIIRSection m_section[2];
    double m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a0 = 1, m_a1 = 0, m_a2 = 0;
    double m_fs = 0.0;
    double m_f = 1000.0;
    double m_G = 0.0;
    double m_Q = 1.4142135623730951;
    int m_type = LowPass;
    int m_cascade = 0;
    int m_enabled = 0;
    double m_lastRatio = -1.0;
    int m_lastType = -1;
    double m_lastQ = -1.0;
    double m_lastG = -1e100;

    // Whether type, rate ratio, quality or gain changed since the last design.
    bool needsDesign() const;
};
