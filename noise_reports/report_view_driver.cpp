#include "noise_reports/report_view_driver.h"

#include "common/html_writer.h"
#include "common/path_helpers.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/system/sync.h"
#include "plot/plot_engine.h"
#include "settings/view_settings.h"
#include "view/snd_view.h"

namespace {

// The view's plot and its first two further plots.
CPlotEngine* Plot(CSndView& view, int i) {
    return i == 0 ? view.m_pPlot : view.m_pAuxPlot[i - 1];
}

} // namespace

CReportViewDriver::CReportViewDriver(CSndView& view) : m_view(view) {
    if (CSoundIn* engine = GetSoundIn()) {
        m_oldDisplayWord = engine->m_nDisplayOption;
        engine->m_nDisplayOption = 1;
    }
    for (int i = 0; i < 3; ++i)
        if (CPlotEngine* plot = Plot(view, i)) {
            // The view's thread reads the switches while it draws the plot, under its draw lock.
            EnterCriticalSection(&plot->m_drawLock);
            CPlotReadoutSettings& r = plot->m_readout;
            m_oldSwitches[i][0] = r.m_logoOn;
            m_oldSwitches[i][1] = r.m_cursorOn;
            m_oldSwitches[i][2] = r.m_noteOn;
            // The further plots keep theirs until the equivalent-level picture turns them off.
            if (i == 0)
                r.m_logoOn = r.m_cursorOn = r.m_noteOn = 0;
            LeaveCriticalSection(&plot->m_drawLock);
        }
}

CReportViewDriver::~CReportViewDriver() {
    if (CSoundIn* engine = GetSoundIn())
        engine->m_nDisplayOption = m_oldDisplayWord;
    for (int i = 0; i < 3; ++i)
        if (CPlotEngine* plot = Plot(m_view, i)) {
            EnterCriticalSection(&plot->m_drawLock);
            CPlotReadoutSettings& r = plot->m_readout;
            r.m_logoOn = m_oldSwitches[i][0];
            r.m_cursorOn = m_oldSwitches[i][1];
            r.m_noteOn = m_oldSwitches[i][2];
            LeaveCriticalSection(&plot->m_drawLock);
        }
}

bool CReportViewDriver::stopped() const {
    return m_view.m_reportStop.load() != 0;
}

void CReportViewDriver::setLoggerCurve(int quantity, int wideband) {
    if (!m_view.m_pSettings)
        return;
    m_view.m_pSettings->longTermSelect1 = quantity;
    m_view.m_pSettings->m_longTermValue = -1.0;
    m_view.m_pSettings->longTermSelect2 = wideband;
}

void CReportViewDriver::setMode(int mode) {
    if (!stopped())
        m_view.RC_setViewMode(mode);
    m_modeSet = true;
}

void CReportViewDriver::forceMode(int mode) {
    if (!stopped())
        m_view.RC_forceViewMode(mode);
}

void CReportViewDriver::waitNewData() {
    if (!stopped())
        m_view.RC_waitNewData(kWaitMs);
}

void CReportViewDriver::autoscaleY() {
    if (!stopped())
        m_view.RC_Y_Autoscale();
}

void CReportViewDriver::invalidate() {
    if (m_view.GetSafeHwnd())
        m_view.Invalidate(TRUE);
}

void CReportViewDriver::screenshot(CHtmlWriter& page, const CString& file) {
    if (!stopped())
        m_view.RC_screenshot(JoinPath(m_view.m_reportFolder, file));
    page.Image(file);
    invalidate();
}

void CReportViewDriver::levelTimePicture(CHtmlWriter& page, const CString& heading, const CString& file) {
    page.H1(heading);
    if (m_modeSet)
        forceMode(MODE_SPL_VIEWER);
    else
        setMode(MODE_SPL_VIEWER);
    waitNewData();
    autoscaleY();
    screenshot(page, file);
}

void CReportViewDriver::progress(int position, int state) {
    m_view.m_reportProgress.position = position;
    if (state >= 0)
        m_view.m_reportProgress.state = state;
}
