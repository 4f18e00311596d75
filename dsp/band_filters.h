#pragma once
// Octave (63 Hz .. 8 kHz) and third-octave (10 Hz .. 80 kHz) band filters with fixed fourth-order
// Butterworth coefficient tables, and the band-centre functions of the preferred-number series.
#include "dsp/iir_section.h"
#include "dsp/section_cascade.h"

// A coefficient table in the Brontab layout: band count, centres, coefficient count (5), rate count,
// rates, then rows b0..b4, a0..a4 by band within rate.
struct CBandTable {
    int bands = 0;
    const double* centres = nullptr;
    const double* rates = nullptr;
    int rateCount = 0;
    const double* rows = nullptr;
    const double* row(int rateIndex, int band) const { return rows + 5 * (bands * rateIndex + band) * 2; }
};

class CBandFilterBase {
public:
    CBandFilterBase(const CBandTable& bandpass, const CBandTable& bandstop);
    CBandFilterBase(const CBandFilterBase&) = delete;
    CBandFilterBase& operator=(const CBandFilterBase&) = delete;
    virtual ~CBandFilterBase() = default;

    void process(float* samples, int count);
    // For each filter i: the block input filtered into outputs[i], exactly as copying it there and
    // calling process; the filters run side by side in SIMD lanes. One output may be the input.
    static void processSideBySide(CBandFilterBase* const* filters, int n, const float* input,
                                  float* const* outputs, int count);
    bool isFiltering() const { return m_filtering; }
    const CSectionCascade& cascade() const { return m_cascade; }

    CIIRSection m_section; // the table row (copy mode 0)
    CIIRSection m_spare;
    int m_band = 0;
    int m_bandCount = 0;
    int m_bandStop = 0;
    int m_sampleRate = 0;
    const double* m_centres = nullptr;
    int m_loadedRate = -1, m_loadedBand = -1, m_loadedStop = -1;

protected:
    virtual double edgeFactor(int band) const = 0; // edges at fc / r and fc * r

private:
    // Loads the row when rate, band or flag changed; whether the block is to be filtered.
    bool load();

    const CBandTable& m_bp;
    const CBandTable& m_bs;
    // The row's design run as two second-order sections, which keeps the low bands at high rates exact.
    CSectionCascade m_cascade;
    bool m_filtering = false;
};

class COctaveBandFilter : public CBandFilterBase {
public:
    COctaveBandFilter();
    static const CBandTable& bandpassTable();
    static const CBandTable& bandstopTable();

protected:
    double edgeFactor(int band) const override;
};

class CThirdOctaveBandFilter : public CBandFilterBase {
public:
    CThirdOctaveBandFilter();
    static const CBandTable& bandpassTable();
    static const CBandTable& bandstopTable();

protected:
    double edgeFactor(int band) const override;
};

// 2^(0.5 / n): half the width of a 1/n-octave band as a factor.
double GetHalfBandFactor(int n);
// The nominal centre (octave series for n = 1, else third-octave series) whose band holds f; -1 when none.
double GetNominalBandCenter(double f, int n);
// The exact (base-ten) centre of a nominal centre: 1000 x 10^(k/10) for the nearest whole k.
double GetExactBandCenter(double nominal);
// The nominal centre of the highest band whose upper edge (exact centre x GetHalfBandFactor(n)) does not
// exceed f, that edge in upperEdge; -1 when none.
double GetBandBelow(double f, int n, double* upperEdge = nullptr);
// The names the level analysers use for the two band helpers.
inline double FindFractionalOctaveBand(double f, int n, double* upperEdge) { return GetBandBelow(f, n, upperEdge); }
inline double HalfBandRatio(int n) { return GetHalfBandFactor(n); }

class CThirdOctaveSeries {
public:
    static constexpr int kCount = 51;
    CThirdOctaveSeries() { build(); }
    void build();
    double value(int index) const { return (index >= 0 && index < m_count) ? m_values[index] : 0.0; }
    int count() const { return m_count; }
    // 0 below 0.9 x the first or above 1.1 x the last value; else the band holding f.
    int bandIndex(double f) const;

private:
    double m_values[kCount] = {};
    int m_count = kCount;
};
