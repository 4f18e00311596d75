// The one-line level read-out of the band view: time-weighted Z level and weighted level of one
// channel, with the overload and low-signal warnings in front.
#include <cmath>

#include "dsp/time_weighting_labels.h"
#include "dsp/weighting_power.h"
#include "plot/plot_engine.h"
#include "texts/lang_string.h"

namespace {

CString NumberText(double v, bool dB) {
    CString t;
    if (!(v > 0.0))
        return "--";
    if (dB)
        t.Format("%3.1f", 20.0 * std::log10(v));
    else
        t.Format("%3.3f", v);
    return t;
}

} // namespace

CString CPlotEngine::LevelLine(const CString& label) const {
    const int channel = GetChannelOfCurve(m_levelCurve);
    const bool dB = m_data.m_valueLogMode == 1;
    const bool ok = channel >= 0 && channel < PLOT_MAX_CHANNELS;
    const CString z = NumberText(ok ? m_levelZ[channel] : 0.0, dB);
    const CString w = NumberText(ok ? m_levelWeighted[channel] : 0.0, dB);
    const CString name = GetWeightingName(m_frequencyWeighting);
    CString line;
    if (dB && m_frequencyWeighting)
        line.Format("%s %sdB(Z) %sdB(%s)", label.GetString(), z.GetString(), w.GetString(), name.GetString());
    else if (dB)
        line.Format("%s %sdB(Z)", label.GetString(), z.GetString());
    else if (m_frequencyWeighting)
        line.Format("%s %s(Z) %s(%s)", label.GetString(), z.GetString(), w.GetString(), name.GetString());
    else
        line.Format("%s %s(Z)", label.GetString(), z.GetString());
    return line;
}

CString CPlotEngine::BuildCustomLevelText() const {
    const CString weighting = GetTimeWeightingLetter(m_timeWeighting);
    CString label = m_customLevelLabel;
    if (!weighting.IsEmpty())
        label += "[" + weighting + "]";
    if (m_timeWeighting == 5)
        label = "AVG-" + m_customLevelLabel;
    label += m_customLevelSuffix;
    return LevelLine(label);
}

CString CPlotEngine::LevelReadoutText() const {
    CString line;
    if (GetChannelOfCurve(m_levelCurve) >= 0) { // without a channel there are no levels to show
        if (!m_customLevelLabel.IsEmpty()) {
            line = BuildCustomLevelText();
        } else {
            CString label = m_data.m_valueLogMode == 1 ? "SPL" : "RMS";
            const CString weighting = GetTimeWeightingLetter(m_timeWeighting);
            if (!weighting.IsEmpty())
                label += "[" + weighting + "]";
            if (m_timeWeighting == 5)
                label = "LEQ";
            line = LevelLine(label);
        }
    }
    if (!m_levelLineOn)
        line = "";
    if (m_overload)
        line = "*** " + GetLangString(1000673) + " ***" + line;
    if (m_signalState == 1)
        line = "*** " + GetLangString(1000674) + " ***" + line;
    else if (m_signalState == 2)
        line = "Low! " + line;
    else if (m_signalState == 3)
        line = "Low " + line;
    return line;
}

void CPlotEngine::DrawLevelText(CDC* dc) {
    if (m_levelCurve < 0 || m_levelCurve >= GetCurveCount())
        return;
    CFont* oldFont = dc->SelectObject(&m_fontLarge);
    dc->TextOut(m_plot.left + 50, m_plot.top + 10, LevelReadoutText());
    dc->SelectObject(oldFont);
}
