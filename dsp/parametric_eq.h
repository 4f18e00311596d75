#pragma once
// CParametricEQ: a chain of peaking sections with an overall gain, loaded from an equaliser file of
// lines "frequency gain [quality]": a line with a frequency above 0 is one section, a line with a
// frequency of 0 or below sets the overall gain in dB (the last one wins).
#include <memory>
#include <vector>

#include "dsp/biquad_bilinear.h"
#include "dsp/processing_block.h"
#include "platform/base/cstring.h"

class CParametricEQ : public CProcessingBlock {
public:
    static constexpr int kMaxLines = 1024;
    static constexpr double kDefaultQuality = 1.4141; // a line without a quality

    CParametricEQ();

    // Rebuilds the sections and the gain from the file (at most 1024 lines, up to the first line that
    // holds fewer than two numbers; lines with a value that is no finite number are skipped). The section
    // count, or -1 when the file cannot be read (the equaliser is left as it was).
    int load(const CString& path);
    void process(float* samples, int count) override { processBlock(samples, count); }
    // When enabled: the overall gain, then every section at the equaliser's sample rate. The section
    // count, 0 when not enabled.
    int processBlock(float* samples, int count);
    // Product of the sections' magnitudes at f (1 without sections); the running filters keep their
    // state.
    double magnitudeAt(double f) const;

    // A new peaking section: 0 Hz, 0 dB, quality sqrt(2), enabled.
    CBiquadBilinear& addSection();

    int m_nSections = 0;
    double m_dGain = 0.0; // dB
    std::vector<std::unique_ptr<CBiquadBilinear>> m_sections;
};
