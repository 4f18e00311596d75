/*
 * Turns the stored levels under the view's range into a curve over time or a distribution.
 * RangeLevelCurve is the common base: it maps the range to blocks, asks for the quantity and fills
 * the curve in dB. RangeLevelCurveOverTime adds the clock data to that curve, while
 * RangeLevelHistogram passes it through LevelHistogramCurve. A false result means there is nothing
 * to show.
 */
#include "file_evaluation/range_level_curve.h"

#include <algorithm>
#include <cmath>

#include "dialogs/spl_viewer_select_results_dlg.h"
#include "dsp/distribution_histogram.h"
#include "engine/engine_instance.h"
#include "file_evaluation/range_evaluation.h"
#include "logging/codes/spl_quantity_codes.h"
#include "logging/spl_statistics.h"
#include "logging/spl_statistics_dialog_link.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"
#include "view/snd_view.h"

namespace {

constexpr int kTimeText = 1000031;
constexpr int kProposedWideband = 1;

} // namespace

bool RangeLevelBlocks(int64_t stored, double blockDuration, double start, double end, CRangeBlockSpan& span) {
    // The negated comparisons also reject bounds that are not numbers.
    if (stored < 1 || !(blockDuration > 0.0) || !std::isfinite(blockDuration) || !std::isfinite(end) ||
        !(start >= 0.0) || !(start < end))
        return false;
    const auto block = [&](double t) {
        const double k = std::floor(t / blockDuration);
        // Compared as a double before the cast, so a huge quotient never reaches the integer
        // conversion. With 100 blocks of 0.5 s, 10 to 60 s gives blocks 20 to 99, both included.
        return k >= static_cast<double>(stored - 1) ? stored - 1 : static_cast<int64_t>(k);
    };
    span.first = block(start);
    span.last = block(end);
    return true;
}

bool RangeLevelCurve(CSndView& view, CRangeCurveView& out) {
    if (!view.RunRangeEvaluation(-1))
        return false;
    CSPL_Statistics* statistics = RangeStatistics(GetSoundIn(), view.GetRangeChannel());
    if (!statistics)
        return false;
    const double start = view.GetRangeStart();
    const double end = view.GetRangeEnd();
    CRangeBlockSpan span;
    if (!RangeLevelBlocks(statistics->getUsableBlocks(), statistics->m_data.m_dIntervalFast, start, end, span))
        return false;

    // Declared before the dialog, which keeps a pointer to it, so it is destroyed after the
    // dialog.
    const CSPL_StatisticsDialogLink link(*statistics);
    CSPLViewerSelectResultsDlg dlg(&view);
    dlg.m_pLogger = &link;
    for (int code : {spl_quantity::kLeq, spl_quantity::kPeak, spl_quantity::kFast, spl_quantity::kSlow})
        dlg.m_allowedCodes.Add(static_cast<UINT>(code));
    dlg.m_nQuantityCode = spl_quantity::kFast;
    dlg.m_nWeighting = kProposedWideband;
    dlg.m_dFrequency = -1.0;
    int code = spl_quantity::kFast;
    int wideband = kProposedWideband;
    double frequency = -1.0;
    // Cancelling does not stop the curve: the proposed fast level is used with the plain "dB"
    // label.
    if (dlg.DoModal() == IDOK) {
        code = dlg.m_nQuantityCode;
        wideband = dlg.m_nWeighting;
        frequency = dlg.m_dFrequency;
        out.yLabel = dlg.getQuantityName() + " [dB]";
    } else {
        out.yLabel = "dB";
    }
    const int band = statistics->m_data.findNearestBand(frequency);
    statistics->fillCurve(out.curve, code, wideband, band, span.first, span.last);
    // The filled values are linear; a value of 10 becomes 20 dB.
    out.curve.To20Log10();
    return true;
}

bool RangeLevelCurveOverTime(CSndView& view, CRangeCurveView& out) {
    if (!RangeLevelCurve(view, out))
        return false;
    const double start = view.GetRangeStart();
    // Not checked for null, since RangeLevelCurve has just succeeded with the same lookup.
    CSPL_Statistics* statistics = RangeStatistics(GetSoundIn(), view.GetRangeChannel());
    out.xLabel = GetLangString(kTimeText);
    out.baseTime = statistics->m_data.m_startTime + CTimeSpan(static_cast<time_t>(std::floor(start)));
    // The base time drops the fraction but the offset keeps it: a start of 12.7 s gives base plus
    // 12 s and -12.7.
    out.xOffset = -start;
    out.timeFlag = 1;
    return true;
}

void LevelHistogramCurve(const CFloatMatrix& levels, int cumulated, CFloatMatrix& out) {
    CLevelDistribution distribution;
    const float* y = levels.GetRow(0);
    const int n = y ? levels.GetColumns() : 0;
    if (cumulated)
        distribution.fillCumulated(y, n);
    else
        distribution.fill(y, n);
    // The bin count is read after filling, then sizes the output before the loop writes to it.
    const int bins = distribution.getBinCount();
    out.Resize(bins, 1);
    for (int i = 0; i < bins; ++i) {
        out.SetXDouble(distribution.getEdge(i), i);
        out.SetDouble(distribution.getPercentage(i), i, 0);
    }
}

bool RangeLevelHistogram(CSndView& view, int cumulated, CRangeCurveView& out) {
    CRangeCurveView levels;
    if (!RangeLevelCurve(view, levels))
        return false;
    LevelHistogramCurve(levels.curve, cumulated, out.curve);
    // The levels move to the horizontal axis, so their label does too.
    out.xLabel = levels.yLabel;
    out.yLabel = cumulated ? "cumulated distribution %" : "distribution %";
    return true;
}
