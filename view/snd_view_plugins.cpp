// CSndView: the plug-in, input driver and analyser commands (tonality, result tables).
#include "dialogs/entry/results_list_dlg.h"
#include "dialogs/vectorscope_settings_dlg.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/cmd_ui.h"
#include "platform/system/message_box.h"
#include "settings/view_settings.h"
#include "texts/lang_string.h"
#include "view/snd_view.h"
#include "view/view_app_neighbour.h"

namespace {

// Travels as the dialog's untyped pointer and comes back in each callback. CurveValue reads only
// the view, so the engine may be null there; MarkerValue dereferences the engine and needs a real
// one.
struct TableContext {
    const CSndView* view;
    const CSoundIn* engine;
};

double CurveValue(void* context, int column, int row) {
    const CSndView& view = *static_cast<TableContext*>(context)->view;
    // A negative column asks for the X value. It comes from curve 0 for every row, so all curves
    // are listed against the axis of curve 0.
    if (column < 0)
        return view.GetCurveXValue(0, row);
    return view.GetCurveValue(column, row);
}

// A row here is a marker number, not a curve point. The marker's position is looked up first and
// each curve is then evaluated at that position.
double MarkerValue(void* context, int column, int row) {
    const TableContext& c = *static_cast<TableContext*>(context);
    const double f = c.engine->m_dMarker[row];
    if (column < 0)
        return f;
    return c.view->GetCurveValueAt(column, f);
}

} // namespace

// Works as a toggle: asking for the mode already in use falls back to CAPTURE_WAVE_IN, so choosing
// ASIO twice ends in wave input.
void CSndView::SwitchCaptureMode(int mode, bool reopen) {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    if (reopen)
        engine->m_bDisplayUpdate = 1;
    OnStop();
    // The engine is closed before the mode changes, so Close still sees the mode the device was
    // opened with.
    engine->Close();
    engine->m_nCaptureMode = engine->m_nCaptureMode == mode ? CAPTURE_WAVE_IN : mode;
    if (reopen) {
        engine->Open();
        SndViewUpdate();
        // SendMessage returns only when the command has been handled, so the zoom is reset before
        // the measurement starts again.
        SendMessage(WM_COMMAND, 33032); // reset the zoom
    }
    OnStart();
}

void CSndView::OnExternalInputDriver() {
    SwitchCaptureMode(CAPTURE_INPUT_DLL, true);
}

void CSndView::OnSelectASIO() {
    SwitchCaptureMode(CAPTURE_ASIO_DLL, false);
}

void CSndView::OnUpdateCaptureMode(CCmdUI* pCmdUI) {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    // One handler serves both menu items; an ID other than 32804 counts as the ASIO item.
    const int mode = pCmdUI->m_nID == 32804 ? CAPTURE_INPUT_DLL : CAPTURE_ASIO_DLL;
    pCmdUI->SetCheck(engine->m_nCaptureMode == mode ? 1 : 0);
    // In simple operation the external driver is a service item.
    if (pCmdUI->m_nID == 32804 && IsSimpleOperation())
        pCmdUI->Enable(GetViewAppNeighbour()->GetServiceMenuFlag() ? TRUE : FALSE);
}

// A true result also proves that the neighbour exists, which is why OnUpdateCaptureMode uses the
// pointer without testing it again.
bool CSndView::IsSimpleOperation() {
    const CViewAppNeighbour* app = GetViewAppNeighbour();
    return app && app->m_nGuiMode == 1;
}

void CSndView::OnConfigureASIO() {
    if (CSoundIn* engine = GetSoundIn())
        engine->ConfigureASIOInput(GetSafeHwnd());
}

void CSndView::OnASIOGenerator(UINT id) {
    // The window index is the distance from the first command ID: 33017 gives 0 and 33019 gives 2.
    if (CSoundIn* engine = GetSoundIn())
        engine->ShowASIOGeneratorWindow(static_cast<int>(id) - 33017);
}

int CSndView::TonalityFFTSize(int size) {
    // Sizes from 16384 to 65535 are kept and others become 16384, with no rounding to the nearest
    // limit: 8192 and 65536 both give 16384, while 32768 stays.
    return size < 16384 || size > 65535 ? 16384 : size;
}

void CSndView::OnTonality() {
    CSoundIn* engine = GetSoundIn();
    if (!engine || !m_pSettings)
        return;
    // The flag is flipped first and the branch below acts on the new value. The engine is stopped
    // before its settings change and restarted after them.
    m_pSettings->tonality = m_pSettings->tonality ? 0 : 1;
    OnStop();
    if (m_pSettings->tonality) {
        engine->m_bFFTSwitch = 1;
        engine->fft_size = TonalityFFTSize(engine->fft_size);
        // Only an average of 1 is raised to 4; another count the user has chosen stays.
        if (engine->m_nAverage == 1)
            engine->m_nAverage = 4;
        engine->m_nWindowType = 3;
        engine->m_nWeightType = 1;
    } else {
        engine->m_nAverage = 1;
    }
    OnStart();
    SndViewUpdate();
}

void CSndView::OnUpdateTonality(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_pSettings && m_pSettings->tonality ? 1 : 0);
}

void CSndView::OnShowResults() {
    const int curves = GetCurveCount();
    if (curves <= 0)
        return;
    CResultsListDlg dlg(this);
    // The dialog has room for MAX_NAMES names, so further curves are left out of the table.
    dlg.m_nColumnCount = curves < CResultsListDlg::MAX_NAMES ? curves : CResultsListDlg::MAX_NAMES;
    for (int c = 0; c < dlg.m_nColumnCount; ++c)
        dlg.m_strNames[c] = GetCurveName(c);
    dlg.m_nRowCount = GetCurveLength(0);
    // The context can live on the stack because DoModal returns only after the dialog has closed,
    // when no callback can come any more.
    TableContext context{this, GetSoundIn()};
    dlg.m_pfnValue = CurveValue;
    dlg.m_pContext = &context;
    dlg.DoModal();
}

void CSndView::OnShowMarker() {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    if (engine->m_nMarkerCount <= 0) {
        AfxMessageBox(GetLangString(1000116));
        return;
    }
    const int curves = GetCurveCount();
    CResultsListDlg dlg(this);
    dlg.m_nColumnCount = curves < CResultsListDlg::MAX_NAMES ? curves : CResultsListDlg::MAX_NAMES;
    for (int c = 0; c < dlg.m_nColumnCount; ++c)
        dlg.m_strNames[c] = GetCurveName(c);
    // Each row indexes the marker array in MarkerValue, so the row count is capped at kMarkers.
    dlg.m_nRowCount =
        engine->m_nMarkerCount < CSoundIn::kMarkers ? engine->m_nMarkerCount : CSoundIn::kMarkers;
    TableContext context{this, engine};
    dlg.m_pfnValue = MarkerValue;
    dlg.m_pContext = &context;
    dlg.DoModal();
}

void CSndView::OnVectorscopeSettings() {
    if (!m_pSettings)
        return;
    CVectorscope_settings& s = m_pSettings->vectorscope;
    CVectorscopeSettingsDlg dlg(this);
    dlg.m_dFreeAngle = s.rotationAngle;
    dlg.m_dDecay = s.decay;
    dlg.m_nHistoryDepth = s.historyDepth;
    dlg.m_nRotation = s.rotation;
    dlg.m_nStyle = s.style;
    dlg.m_nActive = s.active;
    // The dialog works on copies, so leaving it without OK keeps the stored settings and skips the
    // redraw.
    if (dlg.DoModal() != IDOK)
        return;
    s.rotationAngle = dlg.m_dFreeAngle;
    s.decay = dlg.m_dDecay;
    s.historyDepth = dlg.m_nHistoryDepth;
    s.rotation = dlg.m_nRotation;
    s.style = dlg.m_nStyle;
    s.active = dlg.m_nActive;
    SndViewUpdate();
}

void CSndView::OnUpdateVectorscopeSettings(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_pSettings && m_pSettings->vectorscope.active ? 1 : 0);
}
