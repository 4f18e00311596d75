#pragma once
// Realises a designed filter (poles, zeros, gain) as first- and second-order sections, each scaled to
// unit magnitude at a reference point, so that high orders and narrow bands keep their precision.
#include <memory>
#include <vector>

#include "dsp/iir_design.h"
#include "dsp/iir_section.h"

struct CSectionCoefficients {
    int order = 2; // 1 or 2
    double b[3] = {1, 0, 0};
    double a[3] = {1, 0, 0};
};

// Pairs m poles with m zeros (roots = poles then zeros, conjugates implied by the upper members)
// into sections with numerators 1 - (z1 + z2) z^-1 + z1 z2 z^-2 (so the design's polarity is kept),
// scales each to unit magnitude at zinvRef (z^-1 of the reference point) and returns the gain left
// over (gain times the scale factors). False when the roots cannot be paired.
bool BuildSections(int m, const iir::Complex* roots, double gain, iir::Complex zinvRef,
                   std::vector<CSectionCoefficients>& sections, double& outputGain);

// z^-1 of the point where a design of this kind has its pass-band reference.
iir::Complex ReferencePoint(int kind, double rate, double f1, double f2);

class CKernelCascade;

class CSectionCascade {
public:
    // Designs and builds; false (and no sections) when the design fails.
    bool design(int prototype, int kind, int n, double rate, double f1, double f2, double ripple = 0.5,
                double stop = -40.0);
    // Builds from m poles followed by m zeros and the gain; false (and no sections) when they cannot be
    // paired.
    bool build(int m, const iir::Complex* roots, double gain, iir::Complex zinvRef);
    void process(float* samples, int count);
    // Appends the sections and the gain that process runs; false when they do not fit.
    bool addSections(CKernelCascade& k);
    void clearState();
    void release();
    int sectionCount() const { return static_cast<int>(m_sections.size()); }
    bool empty() const { return m_sections.empty(); }
    // The sections as run, in order.
    const std::vector<CSectionCoefficients>& sections() const { return m_coefficients; }
    // Magnitude of the cascade at f.
    double response(double f, double rate) const;
    const std::vector<CSectionCoefficients>& coefficients() const { return m_coefficients; }
    double outputGain() const { return m_outputGain; }

private:
    std::vector<std::unique_ptr<CIIRSection>> m_sections;
    std::vector<CSectionCoefficients> m_coefficients;
    double m_outputGain = 1.0;
};
