// CSndView: the time range of the level-time view (the measure rectangle over the time axis), its
// commands, the range check of every range evaluation and the play line.
#include <algorithm>
#include <cmath>

#include "dialogs/entry/calibration_ref_level_dlg.h"
#include "dsp/percentile.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/cmd_ui.h"
#include "platform/graphics/pen.h"
#include "platform/system/message_box.h"
#include "plot/measure_rect.h"
#include "plot/plot_engine.h"
#include "plot/styles/named_colors.h"
#include "plot/styles/plot_line_element.h"
#include "settings/view_settings.h"
#include "texts/lang_string.h"
#include "view/snd_view.h"
#include "view/view_file_evaluation_neighbour.h"

namespace {

constexpr int kLevelTimeMode = 271;
constexpr int kNoRectangleText = 1000738;
constexpr int kPlayLineWidth = 5;
constexpr int kPlayLineColor = 10;
constexpr int kPlayLineBottom = 50000;

// The one-line range commands and their range evaluation codes.
constexpr struct {
    // The codes follow no rule that could be computed from the IDs, so a new one-line command
    // needs its own entry here.
    UINT id;
    int code;
} kRangeCommands[] = {{33124, 0}, {33157, 1}, {33158, 2}, {33170, 3},  {33174, 4},  {33207, 5},
                      {33206, 6}, {33208, 7}, {33209, 8}, {33276, 11}, {33299, 12}, {33336, 100}};

// Returns null also when the neighbour exists but offers no range evaluation. The commands below
// then do nothing, and OnUpdateRangeCommand disables their menu items by the same test.
CViewFileEvaluationNeighbour* RangeNeighbour() {
    CViewFileEvaluationNeighbour* files = GetViewFileEvaluationNeighbour();
    return files && files->HasRangeEvaluation() ? files : nullptr;
}

} // namespace

// Command 33276 gives 11. An unknown ID gives -1, which OnRangeEvaluationCommand drops.
int CSndView::RangeEvaluationCode(UINT id) {
    for (const auto& c : kRangeCommands)
        if (c.id == id)
            return c.code;
    return -1;
}

// The view owns the rectangle and creates it at first use. The plot only borrows the pointer, and
// it is handed over at each call so that a plot created later gets it too.
CMeasureRect& CSndView::GetRangeRect() {
    if (!m_pMeasureRect)
        m_pMeasureRect.reset(new CMeasureRect);
    if (m_pPlot)
        m_pPlot->m_measureRect = m_pMeasureRect.get();
    return *m_pMeasureRect;
}

double CSndView::GetRangeUnitFactor() const {
    // A factor of 0 would make every time infinite; such a plot counts in seconds.
    const double f = m_pPlot ? m_pPlot->m_data.m_xFactor : 1.0;
    // The factor gives axis units per second: times are multiplied by it to reach the axis and
    // axis values divided by it to get seconds. On an axis in minutes the factor is 1/60, so an x
    // of 2 is 120 seconds. A NaN passes the comparison with 0, so the finite test is needed as
    // well.
    return f != 0.0 && std::isfinite(f) ? f : 1.0;
}

int CSndView::GetChannelCountAtLeastOne() const {
    const CSoundIn* engine = GetSoundIn();
    return engine ? std::max(engine->m_nChannels, 1) : 1;
}

int CSndView::GetRangeChannel() const {
    const CSoundIn* engine = GetSoundIn();
    if (!engine)
        return 0;
    const int channels = std::clamp(engine->m_nChannels, 0, CSoundIn::kChannels);
    int n = m_pPlot ? m_pPlot->m_cursorCurve : 0;
    // A cursor on no curve, or beyond the channels, falls back to the first active channel.
    if (n < 0 || n >= channels)
        n = 0;
    // The plot numbers only the active channels, so the curve number has to be translated. With
    // channels 0 and 2 active out of three, curve 1 skips the inactive channel 1 and gives channel
    // 2. If too few channels are active the result is 0.
    for (int c = 0, active = 0; c < channels; ++c) {
        if (!engine->m_ChannelSettings.get(c).active)
            continue;
        if (active == n)
            return c;
        ++active;
    }
    return 0;
}

double CSndView::GetRangeStart() const {
    // m_active2 stands for the whole time axis: the start is then 0 and GetRangeEnd gives the axis
    // maximum, whatever the rectangle's own edges hold.
    if (!m_pMeasureRect || m_pMeasureRect->m_active2)
        return 0.0;
    return m_pMeasureRect->m_x1 / GetRangeUnitFactor();
}

double CSndView::GetRangeEnd() const {
    if (!m_pMeasureRect || m_pMeasureRect->m_active2)
        return (m_pPlot ? m_pPlot->m_data.m_xMax : 0.0) / GetRangeUnitFactor();
    return m_pMeasureRect->m_x2 / GetRangeUnitFactor();
}

void CSndView::SetRangeStart(double t) {
    CMeasureRect& rect = GetRangeRect();
    // Cleared before the end is read, otherwise GetRangeEnd would give the end of the whole axis
    // instead of the rectangle's edge.
    rect.m_active2 = 0;
    const double end = GetRangeEnd();
    // Written as a negation so that NaN is caught too. A start at or after the end moves to one
    // second before it: with an end of 10, a start of 12 becomes 9. With an end of 0.5 that gives
    // -0.5, which the next test raises to 0.
    if (!(t < end))
        t = end - 1.0;
    if (t < 0.0)
        t = 0.0;
    rect.m_x1 = t * GetRangeUnitFactor();
    m_strRangeLength.Format("%0.2f", end - t);
}

void CSndView::SetRangeEnd(double t) {
    CMeasureRect& rect = GetRangeRect();
    rect.m_active2 = 0;
    const double start = GetRangeStart();
    // The counterpart to SetRangeStart: an end that is not after the start moves to one second
    // behind it, so with a start of 4 an end of 3 becomes 5. The axis maximum is not applied as an
    // upper limit.
    if (!(t > start))
        t = start + 1.0;
    rect.m_x2 = t * GetRangeUnitFactor();
    m_strRangeLength.Format("%0.2f", t - start);
}

void CSndView::OnSelectAll() {
    CMeasureRect& rect = GetRangeRect();
    // Only the flag changes; the edges stay, so the earlier range returns when the command is used
    // again.
    rect.m_active2 = rect.m_active2 ? 0 : 1;
    Invalidate(FALSE);
}

void CSndView::OnUpdateSelectAll(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_pMeasureRect && m_pMeasureRect->m_active2 ? 1 : 0);
}

void CSndView::OnSetRangeLength() {
    CCalibrationRefLevelDlg dlg(this);
    dlg.m_strCaption = "Time Length";
    dlg.m_strLabel = "Time Length";
    dlg.m_strUnit = "s";
    dlg.m_dMinimum = 0.001;
    dlg.m_dMaximum = 200000.0;
    dlg.m_dValue = 5.0;
    if (dlg.DoModal() != IDOK)
        return;
    // The whole-axis flag has to go first, or GetRangeStart would give 0 instead of the
    // rectangle's start. A start of 2 and the proposed length of 5 then end at 7.
    GetRangeRect().m_active2 = 0;
    SetRangeEnd(GetRangeStart() + dlg.m_dValue);
    Invalidate(FALSE);
}

void CSndView::OnSetRangeToPeak() {
    if (CViewFileEvaluationNeighbour* files = RangeNeighbour())
        files->OnSetRangeToPeak(*this);
}

void CSndView::OnShowTime() {
    if (CViewFileEvaluationNeighbour* files = RangeNeighbour())
        files->OnShowTime(*this);
}

// Returns 1 when an active rectangle exists and 0 after telling the user that there is none. A
// negative code makes the check only and evaluates nothing.
int CSndView::RunRangeEvaluation(int code) {
    if (!m_pMeasureRect || !m_pMeasureRect->IsActive()) {
        CString text;
        text.Format("%s", GetLangString(kNoRectangleText).GetString());
        AfxMessageBox(text);
        return 0;
    }
    const int channel = GetRangeChannel();
    const double start = GetRangeStart();
    const double end = GetRangeEnd();
    if (code >= 0)
        RenderRange(start, end, 1.0, code, channel);
    return 1;
}

void CSndView::RenderRange(double start, double end, double gain, int code, int channel) {
    if (CViewFileEvaluationNeighbour* files = RangeNeighbour())
        files->RenderRange(*this, start, end, gain, code, channel);
}

void CSndView::OnRangeEvaluationCommand(UINT id) {
    const int code = RangeEvaluationCode(id);
    if (code >= 0)
        RunRangeEvaluation(code);
}

void CSndView::OnPlayRangeNormalized() {
    if (CViewFileEvaluationNeighbour* files = RangeNeighbour())
        files->OnPlayRangeNormalized(*this);
}

void CSndView::OnPlayMarker() {
    if (CViewFileEvaluationNeighbour* files = RangeNeighbour())
        files->OnPlayMarker(*this);
}

void CSndView::OnFFTSetup() {
    if (CViewFileEvaluationNeighbour* files = RangeNeighbour())
        files->OnFFTSetup(*this);
}

void CSndView::OnSpectrogramSetup() {
    if (CViewFileEvaluationNeighbour* files = RangeNeighbour())
        files->OnSpectrogramSetup(*this);
}

void CSndView::OnRangeZoom() {
    if (CViewFileEvaluationNeighbour* files = RangeNeighbour())
        files->OnRangeZoom(*this);
}

void CSndView::OnImpulsivenessRange() {
    // The check without an evaluation comes first, so that a missing rectangle gives its own
    // message and not the one about the length.
    if (!RunRangeEvaluation(-1))
        return;
    // The limit is read from a freshly built CPercentile, so it follows that class's default block
    // length instead of repeating a number here.
    const double minimum = CPercentile().m_fShortBlockLength;
    if (GetRangeEnd() - GetRangeStart() < minimum) {
        CString text;
        text.Format("For Impulsiveness analysis the selected audio must be longer than %.fs", minimum);
        AfxMessageBox(text);
        return;
    }
    RunRangeEvaluation(15);
}

void CSndView::OnStationaryLoudness() {
    if (CViewFileEvaluationNeighbour* files = RangeNeighbour())
        files->OnStationaryLoudness(*this);
}

void CSndView::OnUpdateRangeCommand(CCmdUI* pCmdUI) {
    pCmdUI->Enable(RangeNeighbour() != nullptr);
}

LRESULT CSndView::OnNotifyAudioOut_close(WPARAM wParam, LPARAM lParam) {
    CViewFileEvaluationNeighbour* files = RangeNeighbour();
    // The message is answered with 0 when no neighbour or no analyser exists, since the handler
    // needs both.
    if (!files || !m_pWaveAnalyzer)
        return 0;
    return files->OnNotifyAudioOut_close(*this, *m_pWaveAnalyzer, wParam, lParam);
}

void CSndView::UpdatePlayPositionLine() {
    if (!m_pSettings)
        return;
    CPlotElementList& elements = m_pSettings->annotations;
    const CSoundIn* engine = GetSoundIn();
    // Stays negative while no position can be worked out, for example at a sample rate of 0; the
    // test further down then hides the line.
    double position = -1.0;
    bool playing = false;
    if (engine && m_pPlot && GetViewMode() == kLevelTimeMode && engine->m_AudioOutMME.m_Running) {
        const CAudioOut_MME& out = engine->m_AudioOutMME;
        playing = true;
        if (out.m_SampleRate > 0) {
            const double rate = out.m_SampleRate;
            // Source 1 counts from where playback began, so the start offset is added: at a rate
            // of 48000, a position of 48000 with an offset of 96000 gives 1 + 2 = 3 seconds. The
            // other source's position is used without an offset.
            if (out.m_SourceSelect == 1)
                position =
                    static_cast<double>(out.m_multiReader.m_position) / rate + out.m_StartOffset / rate;
            else
                position = static_cast<double>(out.m_wavReader.position()) / rate;
        }
    }
    // The line is only disabled, not removed, so the next playback finds it again by its tag. The
    // negated test also catches NaN.
    if (!playing || !(position >= 0.0)) {
        elements.EnableByTag(kTagPlayPositionLine, 0);
        return;
    }
    auto* line = dynamic_cast<CPlotLineElement*>(elements.FindByTag(kTagPlayPositionLine));
    if (!line) {
        line = new CPlotLineElement();
        line->m_tag = kTagPlayPositionLine;
        // The element may already hold a pen, and a pen object has to be empty before CreatePen
        // can attach a new one.
        line->m_pen.DeleteObject();
        line->m_pen.CreatePen(PS_SOLID, kPlayLineWidth, GetNamedColor(kPlayLineColor));
        elements.AddTail(line);
    }
    POINT p{0, 0};
    // Seconds are first turned into axis units and then into a pixel. Only the x is used, as the
    // line covers the full height.
    m_pPlot->ValueToPixel(&p, position * GetRangeUnitFactor(), 0.0);
    line->m_enable = 1;
    line->m_parent = nullptr;
    line->m_key = 0;
    line->m_mapMode = 0;
    line->m_host = GetSafeHwnd();
    line->m_x = p.x;
    line->m_y = 0;
    // The second point takes over the line's context first and is then made its child; the other
    // order could let the copied context replace the parent.
    line->m_point2.TakeContext(*line);
    line->m_point2.m_parent = line;
    // Both ends share the same x, which makes the line vertical. It runs from 0 down to
    // kPlayLineBottom, far beyond the window's lower edge, so it need not follow the window's
    // height.
    line->m_point2.m_x = p.x;
    line->m_point2.m_y = kPlayLineBottom;
}
