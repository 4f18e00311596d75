// The level-time view's "SPL" and histogram commands: the stored levels under the range, or their
// distribution, shown modally in the data viewer.
#include "file_evaluation/range_level_curve.h"
#include "file_evaluation/view_file_evaluation.h"
#include "plot/windows/data_view_dlg.h"
#include "view/snd_view.h"

namespace {

// The viewer draws on the curve's own arrays, which live until it closes.
void ShowInDataViewer(CSndView& view, CRangeCurveView& shown) {
    const int points = shown.curve.GetColumns();
    float* x = shown.curve.GetXArray();
    float* y = shown.curve.GetRow(0);
    if (points < 1 || !x || !y)
        return;
    CDataViewDlg dlg(&view);
    if (shown.timeFlag) {
        dlg.m_set.m_clockStart = shown.baseTime;
        dlg.m_set.m_clockOffset = shown.xOffset;
        dlg.m_set.m_clockAvailable = shown.timeFlag;
    }
    dlg.AddCurve(points, x, y);
    dlg.GetRangeX();
    dlg.AutoScaleX();
    dlg.AutoScaleY();
    dlg.SetXLabel(shown.xLabel);
    dlg.SetYLabel(shown.yLabel);
    dlg.DoModal();
}

} // namespace

void CViewFileEvaluation::OnRangeLevelCurve(CSndView& view) {
    CRangeCurveView shown;
    if (RangeLevelCurveOverTime(view, shown))
        ShowInDataViewer(view, shown);
}

void CViewFileEvaluation::ShowRangeHistogram(CSndView& view, int cumulated) {
    CRangeCurveView shown;
    if (RangeLevelHistogram(view, cumulated, shown))
        ShowInDataViewer(view, shown);
}
