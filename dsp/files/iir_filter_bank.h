#pragma once
// CIIRfilterBank: the equaliser bank of 64 channels, each ten recursive filters followed by ten
// bilinear sections. It equalises whole wave files and is kept in an equaliser file: a zip archive of
// the two text members "eq_IIR2" (the sections) and "eq_IIRana" (the filters), one line per filter in
// channel-major order, each line led by the filter's index and channel.
#include <memory>

#include "dsp/biquad_bilinear.h"
#include "dsp/iir_filter.h"
#include "dsp/parametric_eq.h"
#include "platform/base/cstring.h"

class CIIRfilterBank {
public:
    static constexpr int kChannels = 64;
    static constexpr int kFilters = 10;
    static constexpr int kBlockFrames = 8192;

    CIIRfilterBank();
    virtual ~CIIRfilterBank();
    CIIRfilterBank(const CIIRfilterBank&) = delete;
    CIIRfilterBank& operator=(const CIIRfilterBank&) = delete;

    CIIRfilter& filter(int channel, int k) { return m_filters[channel * kFilters + k]; }
    CBiquadBilinear& section(int channel, int k) { return m_sections[channel * kFilters + k]; }

    // Every filter and section designed for the rate.
    void designAll(double rate);
    // Filter k, then section k of the channel, for k = 0 .. 9; a channel outside 0 .. 63 is left as it
    // is.
    void processChannel(float* samples, int count, int channel);
    // Equalises the source wave file into the target (same channels, rate and sample format): 0, or -1
    // when the source has no channels or no samples, when the target is the source itself, or when the
    // target cannot be written.
    int equalizeFile(const CString& source, const CString& target);
    // The file analyses' name for equalizeFile.
    int processFile(const CString& source, const CString& target) { return equalizeFile(source, target); }

    // Writes the equaliser file; 0, or -1 when the archive could not be made (an older file of that
    // name is then left as it was).
    int SaveEqualizerFile(const CString& archivePath);
    // Resets every section and filter and reads them from the equaliser file; 0, or -1 (bank unchanged)
    // when the file holds neither member.
    int LoadEqualizerFile(const CString& archivePath);

    // One line of either member, applied to the filter it names: false for a line that is no list of
    // numbers or names a filter outside 0 .. 9 or a channel outside 0 .. 63.
    bool readSectionLine(const CString& line);
    bool readFilterLine(const CString& line);
    void resetSections();
    void resetFilters();

    double m_dGain = 1.0;
    std::unique_ptr<CIIRfilter[]> m_filters;       // channel j, filter k at j * 10 + k
    std::unique_ptr<CBiquadBilinear[]> m_sections; // in the same order
    std::unique_ptr<CParametricEQ[]> m_equalizers; // one per channel, for the bank's owners
};

// The engine's bank as the file analyses know it.
using CFileAnalysisFilterBank = CIIRfilterBank;
