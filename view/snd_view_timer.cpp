// CSndView: the view's window timers. The view never waits for the engine: its refresh timer polls the
// engine's counters and flags, binds the plot to the current arrays and draws. Every view also runs a
// title timer and a one-shot full-update request; view 0 runs the program-wide periodic jobs (start-up
// actions, MP3 conversion of finished recordings, device warnings, DIN 15905 block auto-save).
#include <algorithm>
#include <cmath>

#include "audio/mp3_conversion.h"
#include "common/no_timer_message.h"
#include "common/numeric_helpers.h"
#include "common/path_helpers.h"
#include "common/shell_functions.h"
#include "engine/engine_channel_analyser.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/client_dc.h"
#include "platform/framework/frame_wnd.h"
#include "platform/framework/main_window.h"
#include "platform/framework/progress_ctrl.h"
#include "platform/framework/time.h"
#include "platform/system/clock.h"
#include "platform/system/message_box.h"
#include "plot/plot_engine.h"
#include "settings/view_settings.h"
#include "view/snd_doc.h"
#include "view/snd_view.h"
#include "view/view_app_neighbour.h"
#include "view/view_impulse_neighbour.h"
#include "view/view_logger_neighbour.h"
#include "view/view_windows_neighbour.h"

namespace {

// Values only need to differ within this view, since they are its window timer ids.
// kFrontPanelTimer is the one id that StartViewTimers leaves out: OnStartupActions starts it once
// the panel has been placed.
enum : UINT {
    kRefreshTimer = 1,
    kStartupTimer = 2,
    kTitleTimer = 3,
    kFullUpdateTimer = 10,
    kFrontPanelTimer = 253,
    kMp3Timer = 256,
    kDeviceTimer = 257
};
constexpr UINT kLoadDefaultIni = 0x408;
constexpr int kProgressBar = 254;
constexpr int kUsbMicrophone = 11;

} // namespace

// One flag serves both warnings of OnDeviceTick: whichever comes first sets it, and nothing in
// this file clears it again, so the other one then stays silent.
int CSndView::s_bDeviceWarningShown = 0;

// Setting a timer id that already runs replaces that timer, so a second call restarts the periods
// instead of doubling the ticks. It also arms the two one-shot timers again.
void CSndView::StartViewTimers() {
    struct Entry {
        UINT id;
        UINT ms;
        bool firstViewOnly;
    };
    // A refresh rate of 0 or less gets the shortest period a window timer has.
    const UINT refresh = static_cast<UINT>(std::max(0, m_pSettings ? m_pSettings->refreshMs : 100));
    // The order matters on failure: the first timer that cannot be set shows the message and ends
    // the loop, so the entries after it do not start. View 1, for example, gets kRefreshTimer,
    // kTitleTimer and kFullUpdateTimer and skips the three entries marked true.
    const Entry timers[] = {{kRefreshTimer, refresh, false}, {kStartupTimer, 3000, true},
                            {kTitleTimer, 200, false},       {kMp3Timer, 500, true},
                            {kDeviceTimer, 500, true},       {kFullUpdateTimer, 300, false}};
    for (const Entry& t : timers) {
        if (t.firstViewOnly && m_nView != 0)
            continue;
        // A view without its window cannot have window timers.
        if (!GetSafeHwnd() || !SetTimer(t.id, t.ms, nullptr)) {
            ShowNoTimerMessage(GetSafeHwnd());
            return;
        }
    }
}

void CSndView::OnTimer(UINT_PTR nIDEvent) {
    switch (nIDEvent) {
    case kRefreshTimer:
        OnRefreshTick();
        break;
    case kStartupTimer:
        OnStartupActions();
        break;
    case kTitleTimer:
        OnTitleTick();
        break;
    case kFullUpdateTimer:
        // A window timer repeats until it is killed, so this makes the request a single one. The
        // flag itself does no work here; a later OnRefreshTick sees it and runs the full update.
        KillTimer(kFullUpdateTimer);
        if (CSoundIn* engine = GetSoundIn())
            engine->m_bSettingsChanged = 1;
        break;
    case kFrontPanelTimer:
        OnFrontPanelTick();
        break;
    case kMp3Timer:
        OnMp3Tick();
        break;
    case kDeviceTimer:
        OnDeviceTick();
        break;
    default:
        break;
    }
}

void CSndView::OnRefreshTick() {
    CSoundIn* engine = GetSoundIn();
    // Leaving here consumes nothing: a pending m_bSettingsChanged and the block count stay as they
    // are for a later tick.
    if (m_bPrinting == 1 || !engine || !m_pPlot) // 1
        return;
    // The GetMenu test makes the removal happen once; without it each tick under the lock would
    // set the menu again and redraw the frame. SetMenu(nullptr) detaches the menu but does not
    // destroy it.
    if (engine->m_bDisplayLock == 1) // 2
        if (CFrameWnd* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
            if (main->GetMenu())
                main->SetMenu(nullptr);
    CViewAppNeighbour* app = GetViewAppNeighbour();
    if (app && !app->m_bViewsReady) // 3
        return;
    HandOverStationChannels();
    if (CViewImpulseNeighbour* room = GetViewImpulseNeighbour()) // "Auto update" of the impulse response
        room->OnViewTimerTick(*this);
    // The flag is cleared last, so a request raised by the update itself does not start another
    // full update on the next tick.
    if (engine->m_bSettingsChanged == 1) { // 4
        if (CSndDoc* doc = GetDocument())
            doc->UpdateAllViews(nullptr, 0, nullptr);
        SndViewUpdate();
        engine->m_bSettingsChanged = 0;
    }
    // Binding follows the settings update, so the plot gets the arrays as they are after it. It
    // also runs on ticks that go on to draw nothing.
    BindPlotData(); // 5

    // An unchanged block count still draws; only a count below the last one seen ends the tick,
    // unless peaks are falling. With a last count of 40, counts of 40 and 41 draw and 0 does not.
    // The peak test is a bitwise and, so both fields need a common set bit: 1 and 2 would give
    // false.
    CPlotEngine& plot = *m_pPlot; // 6
    const int counter = engine->m_nPublished;
    const bool fallingPeaks = (plot.m_bandBarMode & plot.m_peakHold) != 0;
    if (engine->m_bDisplayUpdate != 1 || !(counter >= m_nLastBlockCount || fallingPeaks))
        return;
    plot.m_streamState = engine->m_nStreamState;
    // Several blocks published between two ticks, say a step from 10 to 13, lead to one draw.
    // Setting the tick count to 0 also restarts the progress bar that OnTitleTick derives from it.
    if (counter > m_nLastBlockCount) {
        m_nTicksSinceBlock = 0;
        plot.m_bNewData = 1;
        // The curves' pixel columns hold the last block's values: a new block is reduced again.
        plot.m_reductionsInvalid = 1;
    }
    m_nLastBlockCount = counter;
    if (!GetSafeHwnd())
        return;
    CClientDC dc(this);
    CRect client;
    GetClientRect(&client);
    UpdateLevelReadouts();
    // The flag is read again because the engine may have switched the display off since the first
    // test. The plot is then left alone, while the value texts are still updated.
    if (engine->m_bDisplayUpdate == 1) {
        // Assistant threads read it (atomically) to wait for a new tone result.
        __atomic_add_fetch(&m_nDrawRequests, 1, __ATOMIC_RELEASE);
        PrepareDraw();
        DrawPlotScreen(&dc, client, true); // the view's own DC
        ++m_nDraws;
    }
    // The band comes after the plot, which would otherwise paint over it. R2_NOTXORPEN with the
    // DC's black pen inverts the pixels under the outline, and the null brush keeps the inside
    // visible. The member holds screen coordinates, so a copy is converted and the member stays
    // unchanged.
    if (m_bRubberBand == 1) {
        dc.SetROP2(R2_NOTXORPEN);
        CRect band(m_rcRubberBand);
        ScreenToClient(&band);
        dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(&band);
        dc.SetROP2(R2_COPYPEN);
    }
    UpdateValueTexts();
}

void CSndView::OnStartupActions() {
    // Killed first, so that these actions run once per StartViewTimers call and not every 3
    // seconds.
    KillTimer(kStartupTimer); // 1
    CSoundIn* engine = GetSoundIn();
    CViewAppNeighbour* app = GetViewAppNeighbour();
    CViewWindowsNeighbour* windows = GetViewWindowsNeighbour();
    if (CWnd* splash = m_pOwned[VIEW_WND_SPLASH]; splash && splash->GetSafeHwnd()) { // 2
        splash->ShowWindow(SW_HIDE);
        if (engine)
            engine->m_bSettingsChanged = 1;
    }
    CWnd* panel = app ? app->GetFrontPanel() : nullptr;
    if (panel && !panel->GetSafeHwnd())
        panel = nullptr;
    // A length of 0 means that no placement has been stored yet, and the panel is simply shown.
    // SetWindowPlacement can itself show the window, so the stored visibility is applied after it.
    if (panel) { // 3
        if (app->m_frontPanelPlacement.length != 0) {
            panel->SetWindowPlacement(&app->m_frontPanelPlacement);
            if (!app->m_bFrontPanelVisible) {
                panel->ShowWindow(SW_HIDE);
            } else {
                panel->ShowWindow(SW_SHOWNORMAL);
                panel->SetForegroundWindow();
            }
        } else {
            panel->ShowWindow(SW_SHOWNORMAL);
        }
        // This flag lives in the application object, so a later view 0 places the panel again but
        // does not repeat these commands. They are posted, not sent: the panel handles them after
        // this function has returned.
        if (!app->m_bStartupActionsDone) {
            app->m_bStartupActionsDone = 1;
            if (engine && engine->m_App.m_nInterfaceType == kUsbMicrophone) {
                if (windows)
                    windows->ShowBigMessageGreen("'Microtech Gefell USB Microphone' detected");
                panel->PostMessage(WM_COMMAND, 1519, 0);
            }
            if (IsSlaveInstance())
                panel->PostMessage(WM_COMMAND, 1519, 0);
            if (app->m_bAutostart) {
                panel->PostMessage(WM_COMMAND, 1762, 0);
                if (CWnd* main = AfxGetMainWnd())
                    PostMessageDelayed(main->GetSafeHwnd(), WM_COMMAND, 33075, 0, 5000);
            }
        }
        // This must follow the restore above. An earlier tick of OnFrontPanelTick would overwrite
        // the stored placement with the panel's current one before it had been used.
        SetTimer(kFrontPanelTimer, 500, nullptr);
    }
    // Hiding comes after the steps that show the panel, or they would undo it. A hidden window
    // still receives the commands posted to it.
    if (panel && IsSlaveInstance()) // 4
        panel->ShowWindow(SW_HIDE);
    // The flag is used up here: it holds back the default only for this run, and a later run posts
    // the message again unless a document has been opened by then.
    if (!app || !app->m_bDocumentOpened) // 5
        PostMessage(kLoadDefaultIni, 0, 0);
    if (app)
        app->m_bDocumentOpened = 0;
}

void CSndView::OnFrontPanelTick() {
    CViewAppNeighbour* app = GetViewAppNeighbour();
    CWnd* panel = app ? app->GetFrontPanel() : nullptr;
    if (!panel || !panel->GetSafeHwnd())
        return;
    // The API requires the length to be filled in before the call. The non-zero value also tells
    // OnStartupActions that a placement has been stored.
    app->m_frontPanelPlacement.length = sizeof(WINDOWPLACEMENT);
    panel->GetWindowPlacement(&app->m_frontPanelPlacement);
    app->m_bFrontPanelVisible = panel->IsWindowVisible() ? 1 : 0;
}

void CSndView::OnTitleTick() {
    CSoundIn* engine = GetSoundIn();
    CViewAppNeighbour* app = GetViewAppNeighbour();
    // The later test wins: a slave instance shows "EMPFANGSRAUM " even when its m_nRoomRole is 1.
    CString prefix; // 1
    if (engine && engine->m_nRoomRole == 1)
        prefix = "SENDERAUM ";
    if (engine && engine->m_nRoomRole == 2)
        prefix = "EMPFANGSRAUM ";
    if (IsSlaveInstance())
        prefix = "EMPFANGSRAUM ";
    if (CWnd* main = AfxGetMainWnd())
        main->SetWindowText(CString("Tessavo: ") + prefix);
    // Room "A", section "B" and window title "X" give ".Tessavo: A/B X". Without the application
    // object, room and section stay empty but the slash remains.
    CString room, section; // 2
    if (app)
        app->GetMeasurementPlace(&room, &section);
    if (CFrameWnd* frame = GetParentFrame())
        frame->SetWindowText(CString(".Tessavo:") + " " + room + "/" + section + " " +
                             (m_pSettings ? m_pSettings->windowTitle : CString()));
    CViewWindowsNeighbour* windows = GetViewWindowsNeighbour();
    // Limited to view 0 so that the frequencies are synchronised once per title period, not once
    // per open view.
    if (m_nView == 0 && windows) // 3
        windows->SyncCoupledFrequencies();
    // The bar shows elapsed time as a percentage of one block. A line spacing of 0.1 Hz means a 10
    // s block: 5 ticks give 5 * 0.0001 * 200 * 100 = 10. In the mls modes the sequence length
    // counts instead: 48000 Hz and mls_size 96000 give 10 per tick. The factor 200.0 is the period
    // of kTitleTimer in ms, so the two must change together.
    CWnd* meas = m_pOwned[VIEW_WND_MEASUREMENTS1]; // 4
    CWnd* bar = meas && meas->GetSafeHwnd() ? meas->GetDlgItem(kProgressBar) : nullptr;
    if (bar && engine && m_pPlot) {
        const int mode = engine->GetMeasureMode();
        double r = m_pPlot->m_xSpacing / 1000.0;
        if ((mode == 1 || mode == 4) && r != 0.0)
            r = 1.0 / r;
        const bool mls = mode == 2 || mode == 3 || mode == 4 || mode == 36;
        double p = m_nTicksSinceBlock * r * 200.0 * 100.0;
        if (mls) {
            double fs = engine->m_nSampleRate;
            if (engine->m_bSRC)
                fs *= engine->m_dSRCFactor;
            p = engine->mls_size > 0 ? fs / engine->mls_size / 1000.0 * m_nTicksSinceBlock * 200.0 * 100.0
                                     : 0.0;
        }
        if (p > 100.0)
            m_nTicksSinceBlock = 0;
        static_cast<CProgressCtrl*>(bar)->SetPos(static_cast<int>(p));
    }
    // Counting after the bar has been set makes the first tick after a reset show 0. Ticks count
    // only in generator run state 2, so the bar stands still otherwise.
    if (windows && windows->GetGeneratorRunState() == 2)
        ++m_nTicksSinceBlock;
}

void CSndView::OnMp3Tick() {
    CSoundIn* engine = GetSoundIn();
    if (!engine || !engine->m_bConvertToMp3)
        return;
    const int count = static_cast<int>(engine->m_RecorderFiles.GetSize());
    // The newest file (index count - 1) is still being written and is never converted; one conversion
    // is started per tick.
    const int next = engine->m_nLastConvertedFile + 1;
    if (count <= 0 || next < 0 || next >= count - 1)
        return;
    // The index moves on before the conversion starts and its outcome is not looked at, so no file
    // is tried twice. With 3 files and an index of -1, two ticks convert files 0 and 1; file 2
    // waits until a fourth is listed.
    ++engine->m_nLastConvertedFile;
    const CString wave = engine->m_RecorderFiles[engine->m_nLastConvertedFile];
    StartMp3Conversion(wave, ChangeExtension(wave, "mp3"));
}

void CSndView::OnDeviceTick() {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    // Clamping at 0 keeps a negative mean square from turning into NaN, which would make the
    // comparisons below false.
    const double rms0 = std::sqrt(std::max(0.0, engine->m_dBlockMeanSquare[0].load()));
    const double rms1 = std::sqrt(std::max(0.0, engine->m_dBlockMeanSquare[1].load()));
    // Nearly equal levels on both channels are taken as the sign that 2-channel mode is off. The
    // test for rms0 above 0 keeps silence, where both are equal, from raising the warning.
    if (engine->m_App.m_nInterfaceType == 2 && !s_bDeviceWarningShown && engine->m_App.m_nSPLRange == 2 &&
        rms0 > 0.0 && RelativeDifference(rms0, rms1) < 0.1) { // 1
        // Set before the box opens: a message box runs its own message loop, so this timer keeps
        // ticking and would open one box after another.
        s_bDeviceWarningShown = 1;
        AfxMessageBox("Im empfindlichsten Messbereich muss bei Windows der 2-Kanal Modus aktiviert werden. "
                      "Bitte beachten Sie die Hinweise in der Bedienungsanleitung.");
    }
    const CSoundIn::InterfaceReinit& re = engine->m_InterfaceReinit;
    if (re.count > 0 && !s_bDeviceWarningShown) { // 2
        s_bDeviceWarningShown = 1;
        CString text;
        text.Format("Das Messinterface wurde neu initialisiert und kalibriert.\nZum Abschluss des Vorgangs "
                    "schliessen Sie bitte das USB Gerät erneut an und starten Sie die Software neu.\n"
                    "Elapsed=%fs\nBlocksize=%i\nFs=%.0fHz\nAVG_cnt=%i\nMean_deviation=%f\n",
                    re.endTime - re.startTime, re.blockSize, re.sampleRate, re.averagedBlocks,
                    re.meanDeviation);
        AfxMessageBox(text);
    }
    // The logger is stopped before saving and restarted only after the bands have been reset, so
    // the new block does not begin with the old block's band values. The time is taken before the
    // stop and thus covers the whole gap; the unsigned difference stays right when timeGetTime
    // wraps.
    CViewLoggerNeighbour* logger = GetViewLoggerNeighbour(); // 3
    if (logger && logger->IsBlockSaveDue(CTime::GetCurrentTime())) {
        const DWORD t0 = timeGetTime();
        logger->StopBlockLogger();
        logger->SaveBlock();
        if (engine->m_pAnalyser[0])
            engine->m_pAnalyser[0]->resetBands();
        logger->StartBlockLogger();
        logger->NoteRestartDuration(timeGetTime() - t0);
    }
}
