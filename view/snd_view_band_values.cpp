// The band values of the reverberation plot, written into the engine's band display buffer on the
// view's own thread, where the view also draws from it; the plot's y-axis title likewise.
#include <algorithm>

#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "plot/plot_engine.h"
#include "view/snd_view.h"

namespace {

struct BandValues {
    const double* centres;
    const float* values;
    int count;
};

} // namespace

int CSndView::RC_setBandValues(const double* centres, const float* values, int count) {
    BandValues bands{centres, values, count};
    return static_cast<int>(SendMessage(kMsgBandValues, reinterpret_cast<WPARAM>(&bands), 0));
}

LRESULT CSndView::OnBandValuesMessage(WPARAM wParam, LPARAM) {
    const BandValues* bands = reinterpret_cast<const BandValues*>(wParam);
    CSoundIn* engine = GetSoundIn();
    if (!bands || !engine)
        return 0;
    const int count = std::clamp(bands->count, 0, static_cast<int>(CSoundIn::kBandCentres));
    for (int i = 0; i < count; ++i) {
        engine->m_dBandCentre[i] = bands->centres ? bands->centres[i] : 0.0;
        engine->m_fBandReverbTime[i] = bands->values ? bands->values[i] : 0.0f;
    }
    engine->m_nBandCount = count;
    Invalidate(FALSE);
    return count;
}

int CSndView::RC_setYAxisTitle(const CString& title) {
    return static_cast<int>(SendMessage(kMsgYAxisTitle, reinterpret_cast<WPARAM>(&title), 0));
}

LRESULT CSndView::OnYAxisTitleMessage(WPARAM wParam, LPARAM) {
    const CString* title = reinterpret_cast<const CString*>(wParam);
    if (!title || !m_pPlot || !m_pSettings)
        return 0;
    CurrentAxis().labels[1] = *title; // where the modes without a fixed title take theirs from
    m_pPlot->m_yTitle = GetYAxisLabel(GetViewMode());
    Invalidate(FALSE);
    return 1;
}
