// CSndView: the live DIN 45681 tonality of the first curve's shown range, evaluated run after run on the
// analyser's own worker while the view's tonality switch is on, and its line and markers over the plot.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/base/cstring.h"
#include "plot/plot_engine.h"
#include "psychoacoustics/tonality_din45681.h"
#include "settings/view_settings.h"
#include "view/snd_view.h"

namespace {

// The analyser's input kind of levels in dB.
constexpr int kInputDB = 0;
// The smallest value a level is taken of.
constexpr float kSmallest = 1e-30f;

} // namespace

void CSndView::UpdateTonality(CLiveValueRecord& live) {
    if (!m_pSettings || !m_pSettings->tonality || !m_pPlot)
        return;
    if (!m_pTonality)
        m_pTonality = std::make_unique<CTonalityDIN45681>();
    CTonalityDIN45681& t = *m_pTonality;
    const int state = t.m_state.load(std::memory_order_acquire);
    if (state != 1) {
        // The worker is idle: keep its last result, then hand it the curve as it is now.
        if (state == 2) {
            m_tonalityResult.valid = true;
            m_tonalityResult.kT = t.m_kT;
            m_tonalityResult.deltaL = t.m_meanDeltaL;
            m_tonalityResult.sigma = t.m_uncertainty;
            m_tonalityResult.lowerFrequency = t.m_lowerFrequency;
            m_tonalityResult.upperFrequency = t.m_upperFrequency;
            m_tonalityResult.lineSpacing = t.m_lineSpacing;
            const int tones = std::clamp(t.m_toneCount, 0, CTonalityDIN45681::kCapacity);
            m_tonalityResult.tones.assign(t.m_toneFrequencies, t.m_toneFrequencies + tones);
            m_tonalityResult.lines.clear();
            const int lines = std::clamp(t.m_lineCount, 0, CTonalityDIN45681::kCapacity);
            for (int i = 0; i < lines; ++i)
                m_tonalityResult.lines.emplace_back(t.m_lineFrequencies[i], t.m_lineLevels[i]);
        }
        const CPlotEngine& plot = *m_pPlot;
        const float* y = plot.GetCurveData(0);
        const int n = plot.m_data.m_pointCount;
        int copied = 0;
        // A plot in dB shows its values as levels: the analyser gets the levels as shown, whatever the
        // plot's level factor; a linear plot's values are read as they are.
        const bool dB = plot.m_data.m_valueLogMode == 1;
        if (y && n > 0 && plot.m_xSpacing > 0.0) {
            int first = 0, last = -1;
            plot.GetVisibleRange(&first, &last, false);
            first = std::clamp(first, 0, n - 1);
            last = std::clamp(last, 0, n - 1);
            for (int i = first; i <= last && copied < t.m_capacity && copied < CTonalityDIN45681::kCapacity;
                 ++i, ++copied) {
                t.m_frequencies[copied] = static_cast<float>(i * plot.m_xSpacing);
                t.m_levels[copied] =
                    dB ? static_cast<float>(plot.m_data.m_logFactor * std::log10(std::max(y[i], kSmallest)) +
                                            plot.m_data.m_logOffset)
                       : y[i];
            }
        }
        if (copied >= 1) {
            t.m_inputKind = kInputDB;
            t.m_lines = copied;
            t.m_stride = 0;
            t.m_spectra = 1;
            t.m_lineSpacing = plot.m_xSpacing;
            t.m_lowerFrequency = t.m_frequencies[0];
            t.m_upperFrequency = t.m_frequencies[copied - 1];
            t.m_enabled.store(1, std::memory_order_release);
            t.StartThread();
        }
    }
    live.tonalityFlag = 1;
    live.tonality = m_tonalityResult.valid ? m_tonalityResult.kT : 0.0;
}

CString CSndView::GetTonalityText() const {
    const TonalityResult& r = m_tonalityResult;
    if (!r.valid)
        return "Tonality: no data available";
    CString text;
    text.Format("Tonzuschlag %idB (%.2fHz to %0.2fHz) dF %0.2fHz Delta_L %.2fdB sigma %.2fdB", r.kT,
                r.lowerFrequency, r.upperFrequency, r.lineSpacing, r.deltaL, r.sigma);
    return text;
}
