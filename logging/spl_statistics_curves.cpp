// CSPL_Statistics: single block values and the curves of the statistics quantity codes.
#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp/iir_filter.h"
#include "logging/codes/spl_quantity_codes.h"
#include "logging/spl_meter.h"
#include "logging/spl_statistics.h"
#include "psychoacoustics/stationary_loudness.h"

namespace {

// The pattern buffer goes to both loudness functions without a length, so its size has to match
// what they expect.
constexpr int kPatternPoints = 240;
// Band levels below this are taken as this (a band without energy).
constexpr float kSilentBandDB = -200.0f;

// Level relative to an rms of 1.0: 1.0 gives 0 dB and 0.1 gives -20 dB. The negated test sends
// zero, negative values and NaN to the floor, so the logarithm sees positive values only.
float BandLevelDB(double rms) {
    if (!(rms > 0.0))
        return kSilentBandDB;
    return std::max(kSilentBandDB, static_cast<float>(20.0 * std::log10(rms)));
}

// Loudness or sharpness of third-octave band levels; -1 (Part of the loudness model's answer) when no
// band reaches 25 Hz.
double LoudnessOfBands(const float* centres, const float* levels, int count, bool sharpness) {
    // The loudness call also runs when only the sharpness is wanted, because it fills the pattern
    // that the sharpness is computed from.
    float pattern[kPatternPoints] = {};
    const float loudness = CalcLoudnessAndPatternFromThirdOctaves(centres, levels, count, pattern);
    return sharpness ? CalcSharpnessDIN45692(pattern) : loudness;
}

// Ties a quantity code to a getBlockValue kind and, where the code itself names the channel, to a
// wideband that overrides the caller's choice.
struct CurveKind {
    int kind;
    int channel; // -1: the caller's wideband
};

// The value kind and fixed channel of a per-block code; kind -1 for the other codes.
CurveKind PerBlockKind(int code) {
    using namespace spl_quantity;
    // A fixed channel replaces the caller's: kLeqZ, kLeqA and kLeqC read widebands 0, 1 and 2. For
    // kLoudness, channel 0 only has to exist as a record, since the value itself comes from the
    // bands.
    switch (code) {
    case kLeq: return {CSPL_Statistics::kValueRms, -1};
    case kFast: return {CSPL_Statistics::kValueFast, -1};
    case kSlow: return {CSPL_Statistics::kValueSlow, -1};
    case kPeak: return {CSPL_Statistics::kValuePeak, -1};
    case kCPeak: return {CSPL_Statistics::kValuePeak, 2};
    case kLeqA: return {CSPL_Statistics::kValueRms, 1};
    case kLeqC: return {CSPL_Statistics::kValueRms, 2};
    case kLeqZ: return {CSPL_Statistics::kValueRms, 0};
    case kLoudness: return {CSPL_Statistics::kValueLoudness, 0};
    case kPeakImpulse: return {CSPL_Statistics::kValueImpulseMax, -1};
    case kLeqImpulse: return {CSPL_Statistics::kValueImpulseRms, -1};
    case kMinSlow: return {CSPL_Statistics::kValueSlowMin, -1};
    case kPeakSlow: return {CSPL_Statistics::kValueSlowMax, -1};
    case kMinFast: return {CSPL_Statistics::kValueFastMin, -1};
    case kPeakFast: return {CSPL_Statistics::kValueFastMax, -1};
    case kLeqFast: return {CSPL_Statistics::kValueFastRms, -1};
    case kMinSample: return {CSPL_Statistics::kValueSampleMin, -1};
    case kPeakSample: return {CSPL_Statistics::kValueSampleMax, -1};
    case kLeqSample: return {CSPL_Statistics::kValueSampleRms, -1};
    default: return {-1, -1};
    }
}

// The codes whose values the marker-gain variant knows.
bool KnownWithGain(int code) {
    using namespace spl_quantity;
    // The range test depends on the numeric order of the codes from kLeq to kLeqZ; a code inserted
    // between them is accepted here as well.
    return (code >= kLeq && code <= kLeqZ) || code == kSharpness || code == kLeq10s || code == kRunning5s ||
           code == kRunning10s || code == kBandLeq || code == kBandFastMax;
}

} // namespace

// With top = 9, the range -1..-1 becomes 0..9, 4..20 becomes 4..9, and 12..5 becomes 5..5. A
// negative first also discards the caller's last.
bool CSPL_Statistics::ClampRange(int64_t top, int64_t& first, int64_t& last) {
    if (top < 0)
        return false;
    if (first < 0) {
        first = 0;
        last = top;
    }
    if (last < 0 || last > top)
        last = top;
    // This comes after last is clamped, so a first beyond the end selects the last block and a
    // successful call leaves at least one block.
    if (first > last)
        first = last;
    return true;
}

// The 0 returned without a buffer makes the callers' top index -1, which ClampRange refuses before
// a block is read.
int64_t CSPL_Statistics::getUsableBlocks() const {
    if (!m_blocks)
        return 0;
    return std::min<int64_t>(m_data.m_nDataBlocksCnt.load(), m_data.m_nBlocksAllocated);
}

// Works on the block's mean band levels from getBandRms, so a block without samples enters the
// model with its bands at the silent level. The count is capped by the allocated bands because the
// table may list more than the records hold.
double CSPL_Statistics::getBlockLoudness(int64_t k, bool sharpness) const {
    const int n = std::min(getNumberOfBands(), m_data.m_nBandsAllocated);
    if (n <= 0 || getBandsPerOctave() != 3)
        return 0.0;
    float centres[CSPL_Bands::kMaxBands];
    float levels[CSPL_Bands::kMaxBands];
    for (int i = 0; i < n; ++i) {
        centres[i] = static_cast<float>(getBandCenter(i));
        levels[i] = BandLevelDB(getBandRms(k, i));
    }
    return LoudnessOfBands(centres, levels, n, sharpness);
}

// The record lookup comes first, so a block, wideband or band without a record yields 0.0 for all
// kinds, including loudness and sharpness, which do not use the record themselves.
double CSPL_Statistics::getBlockValue(int kind, int64_t k, int wideband, int band) const {
    const CSPL_BlockLevels* r = record(k, wideband, band);
    if (!r)
        return 0.0;
    switch (kind) {
    case kValueFast: return r->rmsFast;
    case kValueSlow: return r->rmsSlow;
    // The extremes are signed, so the peak is the larger magnitude: splMin -0.8 and splMax 0.5
    // give 0.8.
    case kValuePeak: return std::max(std::fabs(r->splMin), std::fabs(r->splMax));
    case kValueRms:
    case kValueCurveRms: {
        // energyBlock is a sum over the block and is divided by the block's own sample count:
        // 12000 over 48000 samples gives sqrt(0.25) = 0.5.
        const int64_t samples = getBlockSamples(k);
        return samples > 0 ? std::sqrt(r->energyBlock / static_cast<double>(samples)) : 0.0;
    }
    case kValueEnergyTotal: return r->energyTotal;
    case kValueEnergyBlock: return r->energyBlock;
    case kValueLoudness: return getBlockLoudness(k, false);
    case kValueSharpness: return getBlockLoudness(k, true);
    case kValueImpulseMax: return r->impulseStats.maximum;
    case kValueImpulseRms: return r->impulseStats.blockSum;
    case kValueFastMax: return r->fastStats.maximum;
    case kValueFastMin: return r->fastStats.minimum;
    case kValueFastRms: return r->fastStats.blockSum;
    case kValueSlowMax: return r->slowStats.maximum;
    case kValueSlowMin: return r->slowStats.minimum;
    case kValueSampleMax: return r->sampleStats.maximum;
    case kValueSampleMin: return r->sampleStats.minimum;
    case kValueSampleRms: return r->sampleStats.blockSum;
    default: return 0.0;
    }
}

double CSPL_Statistics::getBlockValueWithGain(int kind, int64_t k, int wideband, int band) const {
    const double v = getBlockValue(kind, k, wideband, band);
    // The gain is looked up at the start time of the block, so a marker that begins inside a block
    // takes effect from the next one.
    const double gainDB = m_data.m_markers.getGainAt(static_cast<double>(k) * m_data.m_dIntervalFast);
    if (gainDB == 0.0)
        return v;
    // 20 dB gives a factor of 10 for amplitudes; an energy takes it twice, 100, so that a root
    // taken later scales by 10 again.
    const double g = std::pow(10.0, gainDB / 20.0);
    return kind == kValueEnergyBlock ? v * g * g : v * g;
}

void CSPL_Statistics::fillCurve(CFloatMatrix& curve, int code, int wideband, int band, int64_t first, int64_t last) {
    fillCurveImpl(curve, code, wideband, band, first, last, false);
}

void CSPL_Statistics::fillCurveWithMarkerGain(CFloatMatrix& curve, int code, int wideband, int band, int64_t first,
                                              int64_t last) {
    // An unsupported code leaves the curve with its previous contents; it is not emptied.
    if (KnownWithGain(code))
        fillCurveImpl(curve, code, wideband, band, first, last, true);
}

void CSPL_Statistics::fillCurveAll(int code, int wideband, int band) {
    // The negative range selects all usable blocks; the result replaces the logger's own m_curve.
    fillCurve(m_curve, code, wideband, band, -1, -1);
}

void CSPL_Statistics::fillCurveSeconds(CFloatMatrix& curve, int code, int wideband, int band, double from, double to) {
    const double fi = m_data.m_dIntervalFast;
    if (!(fi > 0.0))
        return;
    const double a = from / fi, b = to / fi;
    // Division by the interval truncates towards zero, and the last block is inclusive: with 0.5 s
    // blocks, 1.3 to 2.0 s gives blocks 2 to 4. Infinite, NaN or huge times would make the cast
    // undefined, so they become -1, which ClampRange reads as the whole range for first and as the
    // end for last.
    const int64_t first = std::isfinite(a) && std::fabs(a) < 9e18 ? static_cast<int64_t>(a) : -1;
    const int64_t last = std::isfinite(b) && std::fabs(b) < 9e18 ? static_cast<int64_t>(b) : -1;
    fillCurve(curve, code, wideband, band, first, last);
}

// Compacts the points in place. The write position cannot pass the read position, so no point is
// overwritten before it has been tested.
void CSPL_Statistics::removeExcludedPoints(CFloatMatrix& curve) const {
    float* x = curve.GetXArray();
    const int n = curve.GetColumns();
    if (!x || n <= 0)
        return;
    float* y = curve.GetRow(0);
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        if (!m_data.m_markers.isIncluded(x[i]))
            continue;
        x[kept] = x[i];
        if (y)
            y[kept] = y[i];
        ++kept;
    }
    // Relies on Resize keeping the leading columns; rows beyond the first are dropped.
    curve.Resize(kept, 1);
}

void CSPL_Statistics::fillCurveImpl(CFloatMatrix& curve, int code, int wideband, int band, int64_t first,
                                    int64_t last, bool withGain) {
    using namespace spl_quantity;
    // Band spectra come from the band meters, not from blocks, so the range and the marker gain
    // play no part and the values are those of the meters' last evaluation. A missing meter gives
    // 0.0. This branch stands before the range check so that it also works without stored blocks.
    if (code == kBandLeq || code == kBandFastMax) {
        const int n = getNumberOfBands();
        curve.Resize(n, 1);
        for (int i = 0; i < n; ++i) {
            const CSPL_Meter* m = i < kBandMeters ? m_bandMeters[i] : nullptr;
            curve.SetXDouble(getBandCenter(i), i);
            curve.SetDouble(m ? (code == kBandLeq ? m->rmsTotal : m->fastMax) : 0.0, i, 0);
        }
        return;
    }
    // Without stored blocks the curve keeps its old contents.
    if (!ClampRange(getUsableBlocks() - 1, first, last))
        return;
    const double fi = m_data.m_dIntervalFast;
    auto value = [&](int kind, int64_t k, int w, int b) {
        return withGain ? getBlockValueWithGain(kind, k, w, b) : getBlockValue(kind, k, w, b);
    };
    const int64_t count = last - first + 1;
    // kTaktmax is tied to wideband 1 and kSharpness to wideband 0, while kLeq10s follows the
    // caller. The band argument is not passed on.
    if (code == kTaktmax || code == kSharpness || code == kLeq10s) {
        fillWindowCurve(curve, code, code == kTaktmax ? 1 : (code == kSharpness ? 0 : wideband), first, last, withGain);
        return;
    }
    // Running level: the block rms values are squared, smoothed by a first-order low-pass and
    // turned back by the root, because powers can be averaged and levels cannot.
    if (code == kRunning5s || code == kRunning10s) {
        const double tau = code == kRunning5s ? 5.0 : 10.0;
        curve.Resize(count, 1);
        float* y = curve.GetRow(0);
        for (int64_t u = 0; u < count; ++u) {
            const double v = value(kValueRms, first + u, wideband, band);
            y[u] = static_cast<float>(v * v);
            curve.SetXDouble(static_cast<double>(first + u) * fi, u);
        }
        CIIRfilter filter;
        filter.setEnable(1);
        filter.m_frequencyLow = 0.0;
        // The corner frequency that belongs to the time constant: 5 s gives about 0.032 Hz, 10 s
        // about 0.016 Hz.
        filter.m_frequencyHigh = 1.0 / (CSPL_Meter::kTwoPi * tau);
        filter.m_order = 1;
        filter.m_prototype = 1;
        // The filter sees one value per block, so its sample rate is the block rate: 0.125 s
        // blocks give 8 Hz.
        filter.m_sampleRate = fi > 0.0 ? 1.0 / fi : 0.0;
        // The filter takes an int length, so long curves go through in pieces of 1048576 values.
        // One filter object serves them all, and its state must carry over for the pieces to join
        // without a step.
        for (int64_t done = 0; done < count;) {
            const int piece = static_cast<int>(std::min<int64_t>(count - done, 1 << 20));
            filter.process(y + done, piece);
            done += piece;
        }
        // Rounding in the filter can leave a tiny negative power; it becomes 0 instead of a NaN.
        for (int64_t u = 0; u < count; ++u)
            y[u] = y[u] > 0.0f ? std::sqrt(y[u]) : 0.0f;
        return;
    }
    const CurveKind ck = PerBlockKind(code);
    if (ck.kind < 0)
        return;
    const int w = ck.channel >= 0 ? ck.channel : wideband;
    // A band index of 0 or more would win over the wideband in the record lookup, so a code with a
    // fixed channel must clear it.
    const int b = ck.channel >= 0 ? -1 : band;
    curve.Resize(count, 1);
    float* y = curve.GetRow(0);
    for (int64_t u = 0; u < count; ++u) {
        y[u] = static_cast<float>(value(ck.kind, first + u, w, b));
        // x is the start time of the block within the measurement, not within the range: block 8
        // of 0.125 s lies at 1.0 s even when it is the first point.
        curve.SetXDouble(static_cast<double>(first + u) * fi, u);
    }
}

// Gathers whole blocks into windows of 5 or 10 s and carries the excess into the next window. Five
// 3 s blocks in 5 s windows give three points: two blocks (6 s, carry 1), two blocks (7 s, carry
// 2), then one block (5 s, carry 0), at x = 6, 12 and 15 s.
void CSPL_Statistics::fillWindowCurve(CFloatMatrix& curve, int code, int wideband, int64_t first, int64_t last,
                                      bool withGain) {
    using namespace spl_quantity;
    const double fi = m_data.m_dIntervalFast;
    const double rate = m_data.m_dSampleRate;
    const double window = code == kLeq10s ? 10.0 : 5.0;
    // Blocks longer than the window cannot be split, so the curve is emptied. The negated
    // comparisons also catch NaN.
    if (!(window >= fi) || !(rate > 0.0)) {
        curve.Resize(0, 1);
        return;
    }
    const int64_t count = last - first + 1;
    // A last window that is not full gets no point: 43 s in 5 s windows give 8.
    const int64_t points = static_cast<int64_t>(std::floor(static_cast<double>(count) * fi / window));
    curve.Resize(points, 1);
    auto value = [&](int kind, int64_t k, int w, int b) {
        return withGain ? getBlockValueWithGain(kind, k, w, b) : getBlockValue(kind, k, w, b);
    };
    // The sharpness curve sums every band's energy over the window.
    const int bands = std::min(getNumberOfBands(), m_data.m_nBandsAllocated);
    const bool sharpness = code == kSharpness;
    // For other band tables the energy vector stays empty, the band loop below does nothing and
    // the sharpness points are 0.
    const bool thirdOctaves = sharpness && bands > 0 && getBandsPerOctave() == 3;
    std::vector<double> bandEnergy(thirdOctaves ? bands : 0);
    float centres[CSPL_Bands::kMaxBands];
    float levels[CSPL_Bands::kMaxBands];
    for (int i = 0; thirdOctaves && i < bands; ++i)
        centres[i] = static_cast<float>(getBandCenter(i));

    // Durations are counted in samples, so that windows of whole blocks end exactly.
    const double windowSamples = window * rate;
    const double start = static_cast<double>(first) * fi;
    int64_t k = first;
    int64_t consumed = 0;
    double carry = 0.0;
    int64_t filled = 0;
    for (int64_t p = 0; p < points && k <= last; ++p) {
        double duration = carry;
        double largest = 0.0, energy = 0.0;
        int64_t samples = 0;
        // Only the duration is carried over. The energy of a block that crosses the boundary
        // belongs wholly to the window that read it.
        std::fill(bandEnergy.begin(), bandEnergy.end(), 0.0);
        while (duration < windowSamples && k <= last) {
            const int64_t n = getBlockSamples(k);
            duration += static_cast<double>(n);
            largest = std::max(largest, value(kValueFast, k, wideband, -1));
            // With marker gain, each block's energy is scaled before summing, so a window across a
            // marker edge weights its blocks correctly.
            energy += value(kValueEnergyBlock, k, wideband, -1);
            for (int i = 0; i < static_cast<int>(bandEnergy.size()); ++i)
                bandEnergy[i] += value(kValueEnergyBlock, k, wideband, i);
            samples += n;
            consumed += n;
            ++k;
        }
        carry = duration >= windowSamples ? duration - windowSamples : 0.0;
        double y = 0.0;
        if (code == kTaktmax) {
            y = largest;
        } else if (sharpness) {
            if (thirdOctaves && samples > 0) {
                for (int i = 0; i < bands; ++i)
                    levels[i] = BandLevelDB(std::sqrt(bandEnergy[i] / static_cast<double>(samples)));
                y = LoudnessOfBands(centres, levels, bands, true);
            }
        } else {
            // Divides by the samples actually read, not by the nominal window, which differs
            // whenever a block crosses the boundary.
            y = samples > 0 ? std::sqrt(energy / static_cast<double>(samples)) : 0.0;
        }
        // A point is placed at the end of the last block read for it, counted from the start of
        // the range in real samples.
        curve.SetXDouble(start + static_cast<double>(consumed) / rate, p);
        curve.SetDouble(y, p, 0);
        filled = p + 1;
    }
    // Blocks with fewer samples than the nominal interval make the windows use more blocks, so the
    // range can run out before all planned points are filled; the unwritten columns are cut off.
    if (filled < points)
        curve.Resize(filled, 1);
}
