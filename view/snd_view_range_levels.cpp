// CSndView: the stored levels under the level-time view's range, shown in the data viewer. The
// statistics belong to the channel analysers above the view, so the work is the file-evaluation
// neighbour's; without it nothing is shown.
#include "view/snd_view.h"
#include "view/view_file_evaluation_neighbour.h"

namespace {

CViewFileEvaluationNeighbour* RangeLevelsNeighbour() {
    CViewFileEvaluationNeighbour* files = GetViewFileEvaluationNeighbour();
    return files && files->HasLevelTimeCommands() ? files : nullptr;
}

} // namespace

void CSndView::OnRangeLevelCurve() {
    if (CViewFileEvaluationNeighbour* files = RangeLevelsNeighbour())
        files->OnRangeLevelCurve(*this);
}

void CSndView::OnRangeHistogram() {
    ShowRangeHistogram(0);
}

void CSndView::OnRangeHistogramCumulated() {
    ShowRangeHistogram(1);
}

void CSndView::ShowRangeHistogram(int cumulated) {
    if (CViewFileEvaluationNeighbour* files = RangeLevelsNeighbour())
        files->ShowRangeHistogram(*this, cumulated);
}
