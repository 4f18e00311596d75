// Directivity runs: the settings command with its checks and the start of the run, the run's thread
// that turns the engine's turntable angle by angle, its end, the polar plot settings and the ".plr"
// files.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "common/text_format.h"
#include "dialogs/directivity_plot_settings_dlg.h"
#include "dialogs/polar_sweep_settings_dlg.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/file_dialog.h"
#include "platform/system/clock.h"
#include "platform/system/handle.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "platform/system/threads.h"
#include "plot/plot_engine.h"
#include "production/turntable.h"
#include "settings/view_settings.h"
#include "texts/lang_string.h"
#include "view/answer_sent_messages.h"
#include "view/assistant_progress.h"
#include "view/snd_view.h"

namespace {

constexpr int kTextAlreadyRunning = 1000379;
constexpr int kTextDirectivity = 1000380;
const char kPlrFilter[] = "Directivity measurements (*.plr) | *.plr||";
// In milliseconds. The refusal text in CheckPolarSettings spells out the 20 itself, so both have
// to change together.
constexpr double kMinimumDuration = 20.0;

void DefaultPolarWait(DWORD ms) {
    ::Sleep(ms);
}

// The messages of every check the entered values fail, in order.
std::vector<CString> CheckPolarSettings(const CPolarSweepSettingsDlg& d, const CTurntable_settings& t) {
    // Each test adds its own text, so one entry can be refused for several reasons at once. Values
    // equal to a limit pass: a start angle at exactly minAngle is accepted.
    std::vector<CString> out;
    if (d.m_dStartAngle < t.minAngle)
        out.push_back(FormatText("Start angle must be larger than minimum angle of %.0f°", t.minAngle));
    if (d.m_dStopAngle < t.minAngle)
        out.push_back(FormatText("Stop angle must be larger than minimum angle of %.0f°", t.minAngle));
    if (d.m_dStartAngle > t.maxAngle)
        out.push_back(FormatText("Start angle must be less than maximum angle of %.0f°", t.maxAngle));
    if (d.m_dStopAngle > t.maxAngle)
        out.push_back(FormatText("Stop angle must be less than maximum angle of %.0f°", t.maxAngle));
    if (d.m_dDuration < kMinimumDuration)
        out.push_back("Duration must be larger than 20ms");
    // The sign of the range does not matter, so a run may go downward. From 0 to 180 the range is
    // 180 and a step of 200 is refused; equal start and stop angles leave a range of 0, which
    // refuses a positive step.
    const double range = std::fabs(d.m_dStopAngle - d.m_dStartAngle);
    if (range < d.m_dStepSize)
        out.push_back(FormatText("Stepsize must be less than sweep range of %f°", range));
    if (d.m_dStepSize < t.stepAngle)
        out.push_back(FormatText("Stepsize must be larger than %f°", t.stepAngle));
    return out;
}

// Needed besides the range tests because an infinite duration passes its lower limit and the
// offset angle is compared with nothing.
bool AllFinite(const CPolarSweepSettingsDlg& d) {
    return std::isfinite(d.m_dDuration) && std::isfinite(d.m_dOffsetAngle) &&
           std::isfinite(d.m_dStartAngle) && std::isfinite(d.m_dStepSize) && std::isfinite(d.m_dStopAngle);
}

} // namespace

// The run waits through this pointer, so the pause at each angle can be replaced without touching
// the thread.
void (*CSndView::s_pfnPolarWait)(DWORD ms) = DefaultPolarWait;

void CSndView::OnPolarSweepSettings() {
    CSoundIn* engine = GetSoundIn();
    if (!engine || !m_pSettings)
        return;
    CTurntable& table = engine->m_Turntable;
    // A set marker means that a run is going on, and the command then only offers to stop it.
    // Clearing enabled before Stop makes the worker leave its loop once MoveTo returns. The
    // handler does not wait: the worker ends by itself and posts its finished message.
    if (m_polarThread.load()) {
        const CString question =
            FormatText(GetLangString(kTextAlreadyRunning).GetString(), GetLangString(kTextDirectivity).GetString());
        if (AfxMessageBox(question.GetString(), MB_YESNO | MB_ICONQUESTION) == IDYES) {
            table.m_settings.enabled = 0;
            table.Stop();
        }
        return;
    }
    CPolar_sweep_settings& s = m_pSettings->polarSweep;
    CPolarSweepSettingsDlg dlg(this);
    dlg.m_dDuration = s.stepDuration;
    dlg.m_dOffsetAngle = s.offsetAngle;
    dlg.m_dStartAngle = s.startAngle;
    dlg.m_dStepSize = s.stepSize;
    dlg.m_dStopAngle = s.stopAngle;
    dlg.m_nDevice = s.device;
    // The same dialog object is shown again after a refusal. The loop ends with accepted values or
    // with a cancel, which stores nothing.
    for (;;) {
        if (dlg.DoModal() != IDOK)
            return;
        std::vector<CString> refused = CheckPolarSettings(dlg, table.m_settings);
        // A value that is not a number passes no comparison: it is refused as an empty range.
        if (refused.empty() && !AllFinite(dlg))
            refused.push_back(FormatText("Stepsize must be less than sweep range of %f°", 0.0));
        for (const CString& text : refused)
            AfxMessageBox(text.GetString(), MB_OK);
        if (refused.empty())
            break;
    }
    const double stepAngle = table.m_settings.stepAngle;
    // Rounds to the nearest multiple of the turntable's own step. With a stepAngle of 2.5 an entry
    // of 6 gives floor(2.4 + 0.5) = 2 steps, so 5.0, and the user is told about the change.
    const double snapped = std::floor(dlg.m_dStepSize / stepAngle + 0.5) * stepAngle;
    if (std::fabs(snapped - dlg.m_dStepSize) > 0.001)
        AfxMessageBox(FormatText("Stepsize has been set to %.1f°", snapped).GetString(), MB_OK);
    s.stepDuration = dlg.m_dDuration;
    s.offsetAngle = dlg.m_dOffsetAngle;
    s.startAngle = dlg.m_dStartAngle;
    s.stepSize = snapped;
    s.stopAngle = dlg.m_dStopAngle;
    s.device = dlg.m_nDevice;
    // The marker is tested again because messages are handled while the dialog is open, so a run
    // may have started meanwhile. The values are stored, but no second run begins.
    if (m_polarThread.load())
        return;

    // The last run has cleared its marker and is ending.
    JoinSweepWorker(m_hPolarJoin);
    CPolar_sweep_results& r = m_polarResults;
    r.release();
    // The worker takes its angles and times from this copy, not from the view's settings, and the
    // copy goes with the results into OnPolarLoad and FillPolarPlot.
    r.settings = s;
    // The start angle counts too: 0 to 180 in steps of 5 gives 36 + 1 = 37 angles. A range that is
    // no multiple of the step ends short of the stop angle: 0 to 100 in steps of 30 gives 3 + 1 =
    // 4, the last at 90.
    r.angles = static_cast<int32_t>(std::fabs((s.startAngle - s.stopAngle) / s.stepSize)) + 1;
    r.bins = GetCurveLength(0);
    r.fftSize = engine->fft_size;
    r.sampleRate = static_cast<double>(engine->m_nSampleRate);
    r.channels = engine->m_nChannels;
    // The values start cleared: the angles an aborted run does not reach hold 0.
    if (!r.allocate())
        return;
    table.m_nMode = s.device;
    // Has to be set before the thread runs, because the worker's loop tests it before the first
    // angle and an aborted run has left it at 0.
    table.m_settings.enabled = 1;
    if (!m_pPolarProgress)
        m_pPolarProgress = std::make_shared<CAssistantProgress>();
    m_pPolarProgress->SetPosition(0);
    m_pPolarProgress->SetTitle("Directivity measurement");
    // The progress window is optional; without it the run goes on and reports through the status
    // text.
    if (auto* progress = dynamic_cast<CProgressDlg*>(GetOwnedWindow(VIEW_WND_PROGRESS))) {
        if (progress->GetSafeHwnd()) {
            progress->Reset();
            progress->SetOwner(m_pPolarProgress.get());
            progress->ShowWindow(SW_SHOW);
        }
    }
    // Created suspended so that both members hold the handle before the worker runs. Otherwise a
    // very short run could clear m_polarThread first, and the assignment here would then mark a
    // finished run as still going.
    HANDLE thread = CreateThread(nullptr, 0, &PolarThreadProc, this, CREATE_SUSPENDED, nullptr);
    if (!thread)
        return;
    m_polarThread = thread;
    m_hPolarJoin = thread;
    ResumeThread(thread);
}

DWORD PolarThreadProc(LPVOID p) {
    auto* view = static_cast<CSndView*>(p);
    CSoundIn* engine = GetSoundIn();
    CPolar_sweep_results& r = view->m_polarResults;
    const CPolar_sweep_settings& s = r.settings;
    const int count = r.angles;
    const bool upward = s.stopAngle > s.startAngle;
    double angle = s.startAngle;
    CTurntable* table = engine ? &engine->m_Turntable : nullptr;
    // The flag is tested before every angle, which is how a stop request ends the run. With no
    // engine or an early stop the closing steps below still run, so the log is written and the
    // view is told.
    for (int i = 0; table && i < count && table->m_settings.enabled.load() != 0; ++i) {
        view->SetStatusText(FormatText("Directivity ...%.1f  %i/%i ", angle, i + 1, count));
        // The share counts finished angles, so it stays below 100 during the run: the last of 37
        // angles shows 36 * 100 / 37 = 97.
        if (view->m_pPolarProgress)
            view->m_pPolarProgress->SetPosition(i * 100 / count);
        table->MoveTo(angle);
        // Tested again after the move, so a stop during a long turn does not also have to sit
        // through the wait. Durations outside 0 to 4.0e9 become 0, which keeps the conversion to
        // DWORD in range.
        if (table->m_settings.enabled.load() != 0)
            CSndView::s_pfnPolarWait(
                s.stepDuration > 0.0 && s.stepDuration < 4.0e9 ? static_cast<DWORD>(s.stepDuration) : 0);
        // One row per angle, holding the channels one after the other. With 1000 bins, bin 10 of
        // channel 1 lies at 1 * 1000 + 10 = 1010.
        std::vector<float>& row = r.rows[static_cast<size_t>(i)];
        for (int c = 0; c < r.channels; ++c)
            for (int k = 0; k < r.bins; ++k)
                row[static_cast<size_t>(c) * static_cast<size_t>(r.bins) + static_cast<size_t>(k)] =
                    static_cast<float>(view->GetCurveValue(c, k));
        // The step size is a positive amount; the direction comes from the order of the start and
        // stop angles.
        angle = upward ? angle + s.stepSize : angle - s.stepSize;
    }
    r.writeText("polar_data.log");
    // The marker is cleared after the last use of the results, since other code takes a null
    // marker as leave to replace them. The thread still has work to do after this, so the starter
    // and StopPolarRun also join it.
    view->m_polarThread = nullptr;
    view->PostMessage(CSndView::kMsgPolarFinished, 0, 0);
    view->SetStatusText("");
    return 0;
}

void CSndView::FillPolarPlot(int channels) {
    const CPolar_sweep_results& r = m_polarResults;
    const int angles = r.hasRows() ? r.angles : 0;
    // Without stored rows both counts become 0 and the plot is emptied. Otherwise the wanted
    // channel count is held between 0 and what the run recorded.
    channels = angles > 0 ? std::max(0, std::min(channels, static_cast<int>(r.channels))) : 0;
    EnsureSweepPlotBuffers(angles, angles > 0 ? r.channels : 0);
    for (int j = 0; j < angles; ++j) {
        // The values of one curve lie together, with the number of angles as the stride: with 37
        // angles, angle 5 of curve 1 is at 1 * 37 + 5 = 42.
        m_pSweepX[j] = static_cast<float>(r.settings.getAngle(j));
        for (int c = 0; c < channels; ++c)
            m_pSweepY[static_cast<size_t>(c) * static_cast<size_t>(angles) + static_cast<size_t>(j)] =
                r.getValue(j, c);
    }
    m_nPolarPoints = angles;
    m_nPolarAngles = angles;
    m_nPolarCurves = channels;
    // Points into the sweep's X buffer and owns nothing, so it is valid only as long as that
    // buffer is.
    m_pPolarAngles = angles > 0 ? m_pSweepX : nullptr;
}

LRESULT CSndView::OnPolarFinished(WPARAM, LPARAM) {
    if (auto* progress = dynamic_cast<CProgressDlg*>(GetOwnedWindow(VIEW_WND_PROGRESS))) {
        // The window is hidden only while this run still owns it, so another task's progress
        // display is not closed.
        if (progress->GetSafeHwnd() && progress->GetOwner() == m_pPolarProgress.get()) {
            progress->ShowWindow(SW_HIDE);
            progress->SetOwner(nullptr);
        }
    }
    // Only the first channel is drawn after a run; confirming the plot settings dialog with the
    // polar plot enabled fills in all channels.
    FillPolarPlot(1);
    SetViewMode(MODE_PLOT_POLAR);
    SndViewUpdate();
    OnZoomReset();
    AfxMessageBox("Directivity measurement finished\nData saved.", MB_ICONINFORMATION);
    return 0;
}

void CSndView::OnPolarPlotSettings() {
    CDirectivityPlotSettingsDlg dlg(this);
    dlg.m_dFrequency = m_polarResults.plotFrequency;
    dlg.m_nEnablePolar = GetViewMode() == MODE_PLOT_POLAR ? 1 : 0;
    if (dlg.DoModal() != IDOK)
        return;
    m_polarResults.plotFrequency = dlg.m_dFrequency;
    // The frequency is kept even when the polar plot is switched off, and serves the next time it
    // is shown.
    if (!dlg.m_nEnablePolar) {
        SetViewMode(0);
        return;
    }
    FillPolarPlot(m_polarResults.channels);
    SetViewMode(MODE_PLOT_POLAR);
    SndViewUpdate();
    if (m_pPlot) {
        m_pPlot->m_bNewData = 1;
        m_pPlot->m_bModeChanged = 1;
    }
    OnZoomReset();
}

void CSndView::OnPolarSave() {
    CFileDialog dlg(FALSE, ".plr", nullptr,
                    OFN_EXPLORER | OFN_LONGNAMES | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kPlrFilter, this);
    if (dlg.DoModal() == IDOK)
        m_polarResults.writeFile(dlg.GetPathName());
}

void CSndView::OnPolarLoad() {
    CFileDialog dlg(TRUE, ".plr", nullptr, OFN_EXPLORER | OFN_LONGNAMES | OFN_HIDEREADONLY, kPlrFilter, this);
    // The marker is read after the dialog has closed, because a run may have started while it was
    // open and loading would replace the results its worker is filling.
    if (dlg.DoModal() != IDOK || m_polarThread.load())
        return;
    // A return of 0 means that the file was read. Its settings are then taken over, so the next
    // settings dialog opens with the values of the loaded run.
    if (m_polarResults.readFile(dlg.GetPathName()) == 0 && m_pSettings)
        m_pSettings->polarSweep = m_polarResults.settings;
}

void CSndView::StopPolarRun() {
    if (m_polarThread.load()) {
        if (CSoundIn* engine = GetSoundIn()) {
            engine->m_Turntable.m_settings.enabled = 0;
            engine->m_Turntable.Stop();
        }
    }
    // Sent messages are answered during the wait, so a worker blocked in a SendMessage to this
    // thread can finish instead of both waiting for each other. The join follows even if no run
    // was active, because a run that ended by itself leaves its handle in m_hPolarJoin.
    WaitAnsweringSentMessages([this] { return !m_polarThread.load(); });
    JoinSweepWorker(m_hPolarJoin);
}
