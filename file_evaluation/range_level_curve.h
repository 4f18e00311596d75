#pragma once
// The stored levels under the level-time view's range, read from the range channel's statistics without
// rendering audio: a chosen level quantity over the range's blocks in dB, and the distribution of those
// levels, each with what the data viewer shows of it (axis texts and the clock of the time axis).
#include <cstdint>

#include "common/float_matrix.h"
#include "platform/base/cstring.h"
#include "platform/framework/time.h"

class CSndView;

// The blocks under start .. end s: first = floor(start / duration), last = floor(end / duration), both
// at most stored - 1. False without stored blocks, without a usable block duration or unless
// 0 <= start < end.
struct CRangeBlockSpan {
    int64_t first = 0;
    int64_t last = -1;
    int64_t count() const { return last - first + 1; }
};
bool RangeLevelBlocks(int64_t stored, double blockDuration, double start, double end, CRangeBlockSpan& span);

// A curve with the texts and time-axis fields the data viewer takes.
struct CRangeCurveView {
    CFloatMatrix curve;
    CString xLabel;
    CString yLabel;
    // Clock time at which the x axis counts from, the offset added to x and the flag that makes the
    // x axis a clock (0: plain x values).
    CTime baseTime;
    double xOffset = 0.0;
    int timeFlag = 0;
};

// The levels of the range: after the view's range check, the selection dialog offers LEQ, Peak,
// SPL Fast and SPL Slow with SPL Fast of wideband channel 1 over the whole band proposed. OK takes the
// choice and labels the levels "<quantity> [dB]"; Cancel keeps the proposal and the label "dB". The
// curve holds 20 log10 of the quantity of the chosen wideband channel, or of the band nearest to the
// chosen centre, with x in s. False when nothing is to be shown (no range, no statistics, no blocks).
bool RangeLevelCurve(CSndView& view, CRangeCurveView& out);

// The same levels on a clock axis: x label "time", base time = the recording's start plus the whole
// seconds of the range start, x offset = -start, time flag 1.
bool RangeLevelCurveOverTime(CSndView& view, CRangeCurveView& out);

// The level distribution of a curve of levels: one point per bin, x = the bin's lower edge in dB,
// y = percent of the counted levels (cumulated from the lowest bin when cumulated is nonzero).
void LevelHistogramCurve(const CFloatMatrix& levels, int cumulated, CFloatMatrix& out);

// The distribution of the range's levels: x label = the levels' label, y label "distribution %" or
// "cumulated distribution %".
bool RangeLevelHistogram(CSndView& view, int cumulated, CRangeCurveView& out);
