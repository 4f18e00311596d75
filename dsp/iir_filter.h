#pragma once
// General recursive filter: low-, high-, band-pass or band-stop of Butterworth, Chebyshev or elliptic
// shape, designed for the current sample rate and run as a cascade of first- and second-order sections.
#include "dsp/iir_design.h"
#include "dsp/iir_filter_settings.h"
#include "dsp/iir_section.h"

class CArchive;
class CKernelCascade;

class CIIRfilter {
public:
    static constexpr int kMaxSections = 20;

    CIIRfilter();
    CIIRfilter(const CIIRfilter&) = delete;
    CIIRfilter& operator=(const CIIRfilter&) = delete;
    virtual ~CIIRfilter() = default;

    // Takes the parameters; a change takes effect (redesign) at the next process call.
    void setParams(const CIIRfilterSettings& s);
    void getParams(CIIRfilterSettings& s) const;
    // Derives kind and edges and runs the design for the current rate; the sections are built by process.
    void design();
    // Filters in place; 0 when disabled or when no valid filter could be designed (block unchanged),
    // else count.
    int process(float* samples, int count);
    // For each filter i: the block input filtered into outputs[i], exactly as copying it there and
    // calling process; the filters run side by side in SIMD lanes. One output may be the input.
    static void processSideBySide(CIIRfilter* const* filters, int n, const float* input,
                                  float* const* outputs, int count);
    // Redesigns and rebuilds the sections when the rate or a parameter changed since the last design.
    void prepare();
    // Appends the sections that process runs (both cascades when the cascade flag is set) and their
    // gain; false when they do not fit.
    bool addSections(CKernelCascade& k);
    // Whether process changes a block: enabled, designed and not a pass-through.
    bool filters() const { return m_full.m_enable && m_valid && !m_bypass; }
    void reset();
    // Response of the design for the current rate (designs first when the parameters changed).
    double magnitudeAt(double f);
    // The decimating path is not used: the factor stays 1.
    void selectDecimation() { m_decimation = 1; }
    // Archive form: int32 64, then the 64-byte settings record.
    void Serialize(CArchive& ar);

    int kind() const { return m_kind; }
    int sectionCount() const { return m_sectionCount; }
    int poleCount() const { return m_m; }
    bool isBypassed() const { return m_bypass; }
    bool isValid() const { return m_valid; }
    const CIIRSection& section(int cascade, int i) const { return m_cascades[cascade][i]; }
    const double* numerator() const { return m_numerator; }
    const double* denominator() const { return m_denominator; }
    const iir::Complex* roots() const { return m_roots; }
    double outputGain() const { return m_outputGain; }
    double lowerEdge() const { return m_lowerEdge; }
    double upperEdge() const { return m_upperEdge; }

    // Parameters (setParams/getParams copy them; the owner sets the sample rate).
    int m_decimation = 1;
    double m_stopParam = -40.0;
    double m_ripple = 0.5;
    int m_cascade = 0;
    double m_frequencyHigh = 2000.0;
    double m_frequencyLow = 0.0;
    int m_order = 2;
    int m_bandStop = 0;
    int m_prototype = 1;
    double m_gain = 1.0;
    double m_sampleRate = 0.0;
    double m_designedRate = -1.0;

    int enable() const { return m_full.m_enable; }
    void setEnable(int e) { m_full.m_enable = e; }

private:
    struct Designed {
        double rate, fl, fh, ripple, stop;
        int order, bandStop, prototype, decimation;
        bool operator==(const Designed& o) const;
    };
    Designed current() const;
    void buildSections();

    Designed m_designedFor{}; // parameters of the last design (process redesigns on any change)
    bool m_haveDesign = false;

    CIIRSection m_full;  // the expanded polynomials; its enable flag is the filter's
    CIIRSection m_spare; // loaded like the first, not run
    CIIRSection m_cascades[2][kMaxSections];
    // The sections' coefficients in kernel form, kept from the design so that a block does not
    // gather them again.
    section_kernel::Coefficients m_kernel[kMaxSections];
    int m_kind = 1;
    int m_sectionCount = 0;
    int m_m = 0;
    iir::Complex m_roots[2 * iir::kMaxCoefficients];
    double m_numerator[iir::kMaxCoefficients] = {};
    double m_denominator[iir::kMaxCoefficients] = {};
    double m_lowerEdge = 0.0;
    double m_upperEdge = 0.0;
    double m_outputGain = 1.0; // what is left of the gain after each section was normalised
    bool m_valid = false;      // a filter was designed and fits the cascade
    bool m_bypass = false;     // a low-pass at or above half the rate: passes everything
};
