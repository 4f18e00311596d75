// The long-term level measurement commands of the view: start and stop of the channel analysers'
// logging (told to another running instance as well), the delayed start and the check marks.
#include <cmath>

#include "common/file_helpers.h"
#include "common/folder_tree.h"
#include "common/window_search.h"
#include "dialogs/entry/calibration_ref_level_dlg.h"
#include "engine/engine_channel_analyser.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/cmd_ui.h"
#include "platform/system/clock.h"
#include "platform/system/message_box.h"
#include "remote/remote_command.h"
#include "texts/lang_string.h"
#include "view/countdown_wnd.h"
#include "view/snd_view.h"
#include "view/view_app_neighbour.h"
#include "view/view_logger_neighbour.h"

namespace {

// The argument of the start commands sent to another instance: the single-precision value just above
// 0.5.
constexpr float kForeignStartArg = 0.50000006f;

// Builds a record with only the command number and argument slot 0 filled in. The callers keep it
// in a local variable and hand its address to RC_sendCMD_send.
CRemoteCommand ForeignCommand(int command, float arg) {
    CRemoteCommand record;
    record.m_nCommand = command;
    record.SetFloatArg(0, arg);
    return record;
}

// Text 1000668 when channel 0's logger runs (not asked in a slave instance): true when the user wants
// to save first.
bool AskSaveFirst() {
    CViewLoggerNeighbour* logger = GetViewLoggerNeighbour();
    // The order of the tests matters: the logger is asked only once the pointer is known to be
    // set. A slave instance, an absent logger and an idle logger all count as nothing to save, so
    // no question appears.
    if (CSndView::IsSlaveInstance() || !logger || !logger->IsLoggerRunning())
        return false;
    return AfxMessageBox(GetLangString(1000668), MB_YESNO) == IDYES;
}

// Divides by 2 to the power of 30, so 3221225472 bytes give 3.0. The memory check in
// StartSPLLongterm counts in units of 1,000,000 bytes instead, so the two figures must not be
// mixed.
double FreeGigabytes(ULONGLONG bytes) {
    return static_cast<double>(bytes) / 1073741824.0;
}

} // namespace

// Keeps the result between 1 and CSoundIn::kChannels, because callers use it as the loop bound for
// m_pAnalyser. No engine or a count below 1 gives 1, so a caller that needs the engine has to test
// it separately.
int CSndView::GetSPLChannelCount() const {
    const CSoundIn* engine = GetSoundIn();
    if (!engine || engine->m_nSPLChannels < 1)
        return 1;
    return engine->m_nSPLChannels > CSoundIn::kChannels ? CSoundIn::kChannels : engine->m_nSPLChannels;
}

// Stops logging in a fixed order: tell the other instance, mark the stop, disable and stop the
// analysers under the lock, then stop the engine and its audio output. A nonzero noForward keeps
// the stop local, which StartSPLLongterm relies on.
void CSndView::StopSPLLongterm(int noForward) {
    CSoundIn* engine = GetSoundIn();
    // A slave never passes the command on, so a stop cannot travel back and forth between two
    // instances.
    if (!IsSlaveInstance() && !noForward)
        if (HWND other = FindForeignMeasurementsWindow()) {
            const CRemoteCommand stop = ForeignCommand(17, 0.0f);
            RC_sendCMD_send(other, &stop);
        }
    // Set before the engine test, so the request is recorded even when there is no engine.
    // OnUpdateStopSPL reads it, and a completed start sets it back to 0.
    m_nSPLStopRequest = 1;
    if (!engine)
        return;
    // While this flag is set, OnUpdateSaveSPL keeps the save command disabled. It must be cleared
    // on the way out, as the last line does.
    engine->m_bLongtermBusy = 1;
    Sleep(200);
    // The work thread runs the analysers of a block under the FFT size lock: they stop between two
    // blocks (the stop closes the recording and saves the logger; nothing in it waits for the work
    // thread or the user).
    EnterCriticalSection(&engine->m_csFFTSize);
    // Disables every analyser the engine has, not just the measured channels, so one left enabled
    // by a larger channel count is switched off too.
    for (CEngineChannelAnalyser* a : engine->m_pAnalyser)
        if (a)
            a->m_bEnabled = 0;
    // Only the channels in the current count get stopLongterm. Empty slots in the array are
    // allowed and skipped.
    const int n = GetSPLChannelCount();
    for (int i = 0; i < n; ++i)
        if (CEngineChannelAnalyser* a = engine->m_pAnalyser[i])
            a->stopLongterm();
    LeaveCriticalSection(&engine->m_csFFTSize);
    // Called after the lock is released, so a work thread that needs the FFT size lock to finish
    // its block can still get it.
    engine->Stop();
    if (engine->m_AudioOutMME.m_Open.load())
        engine->m_AudioOutMME.stop();
    engine->m_bLongtermBusy = 0;
}

// Runs a start in stages: offer to save, stop whatever runs, forward the start, prepare loggers
// and analysers, check memory and disk space, then open and start the channels. The memory check
// ends the start, while the disk checks only warn.
void CSndView::StartSPLLongterm(int noForward) {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    if (AskSaveFirst()) {
        // The command is posted, so it runs after this handler has returned, and the present start
        // ends here.
        PostMessage(WM_COMMAND, 33073, 0);
        return;
    }
    // Passing 1 keeps the stop local; the other instance is sent its own start commands below. The
    // call also leaves the stop request at 1 and the busy flag at 0, so both are set again further
    // down.
    StopSPLLongterm(1);
    Sleep(0);
    engine->m_strWizardRoom.Empty();
    engine->m_strWizardSection.Empty();
    if (!IsSlaveInstance() && !noForward)
        if (HWND other = FindForeignMeasurementsWindow()) {
            const CRemoteCommand parameter = ForeignCommand(20024, kForeignStartArg);
            const CRemoteCommand start = ForeignCommand(18, kForeignStartArg);
            // The parameter command goes out before the start command, so the other instance
            // receives the value first.
            RC_sendCMD_send(other, &parameter);
            RC_sendCMD_send(other, &start);
        }

    CViewLoggerNeighbour* logger = GetViewLoggerNeighbour();
    const int n = GetSPLChannelCount();
    const double averageTime = engine->m_LevelMonitor.averageTime;
    for (int i = 0; i < n; ++i) {
        CEngineChannelAnalyser* a = engine->m_pAnalyser[i];
        if (a)
            a->m_bEnabled = 1;
        // A calibrated channel gets the common offset plus its own correction: 94.0 dB and 0.5 dB
        // give 94.5 dB. Without calibration the offset is 0, whatever the stored values are.
        const double offset = engine->m_bCalibrated
                                  ? engine->m_fCalibrationOffset_dB + engine->m_fChannelCalibration_dB[i]
                                  : 0.0;
        if (logger)
            logger->PrepareLogger(i, averageTime, engine->m_LevelMonitor.samples, offset,
                                  engine->m_nSampleRate);
    }
    engine->ResetLevelMonitors();
    OnResetAllViews();
    // The sample rate is written before init, so init already finds the engine's current rate.
    for (int i = 0; i < n; ++i)
        if (CEngineChannelAnalyser* a = engine->m_pAnalyser[i]) {
            a->m_dSampleRate = engine->m_nSampleRate;
            a->init(0);
        }

    // Memory in units of 1,000,000 bytes.
    const double memory = logger ? static_cast<double>(logger->GetMemoryEstimate(0)) * n / 1e6 : 0.0;
    // The estimate for channel 0 stands for all channels. With 2 channels of 600,000,000 bytes
    // each, memory is 1200.0 and the start is refused; exactly 1000.0 still passes. Without a
    // logger the value is 0.
    if (memory > 1000.0) {
        CString text;
        text.Format(
            "Der Speicherbedarf beträgt mehr als 1GB!\nBitte vergrößern Sie das Messintervall (aktuell "
            "%fs).\nAlternativ verkleinern Sie die gesamte Messdauer.\nSie können auch Speicherung von die "
            "Spektralwerten abschalten.\n",
            averageTime);
        text += "\n\nSie verwenden aktuell die 32Bit Version von Tessavo, Mit der optionalen 64Bit Version "
                "können "
                "Sie den gesamten installierten Arbeitsspeicher nutzen.";
        AfxMessageBox(text);
        return;
    }

    if (logger && logger->IsLongtermMeasurement(0)) {
        const CString longtermFolder = GetAppFolderTree().GetPath(FOLDER_SPL_LONGTERM);
        CString text;
        text.Format("Langzeitmessungen werden automatisch in dem Ordner\n'%s'\ngespeichert",
                    longtermFolder.GetString());
        AfxMessageBox(text);
        // These defaults hold if the logger leaves a value alone. The decimation is then raised to
        // at least 1 because it is a divisor below.
        int recordingOn = 0, decimation = 1;
        double duration = 0.0;
        logger->GetRecordingSettings(&recordingOn, &decimation, &duration);
        if (decimation < 1)
            decimation = 1;
        // Samples of all channels at two bytes each. Two channels at 48000 Hz, decimation 1 and
        // 3600 s need 691,200,000 bytes. With the factor 1.2 that is 829,440,000 bytes, shown as
        // 0.8 Gbytes.
        const double recordingNeed =
            static_cast<double>(n) * engine->m_nSampleRate / decimation * duration * 2.0;
        const CString waveFolder = GetAppFolderTree().GetPath(FOLDER_WAVES);
        const ULONGLONG waveFree = GetDiskFreeSpaceLong(waveFolder);
        // The free space is compared as a double, so the large products cannot overflow an
        // integer. The message only informs; the measurement goes on after it.
        if (recordingOn && static_cast<double>(waveFree) < 1.2 * recordingNeed) {
            text.Format("Der Speicherbedarf für diese Langzeitmessung (Tonaufzeichnung) beträgt ca.  %.1f "
                        "Gbytes. Der "
                        "freie Speicher beträgt jedoch nur %.1f Gbytes!\nVerzeichnis: '%s'",
                        FreeGigabytes(static_cast<ULONGLONG>(recordingNeed * 1.2)), FreeGigabytes(waveFree),
                        waveFolder.GetString());
            AfxMessageBox(text);
        }
        // One block record per averaging interval and channel: 1000 bytes, 2 channels, 3600 s and
        // an interval of 1 s make 7,200,000 bytes. An interval of 0 gives 0 instead of a division
        // by zero.
        const double levelNeed = averageTime > 0.0 ? static_cast<double>(logger->GetBlockRecordSize(0)) * n *
                                                         duration / averageTime
                                                   : 0.0;
        double longtermFree = static_cast<double>(GetDiskFreeSpaceLong(longtermFolder));
        // Equal free space in both folders is taken as a sign that they share a volume, so the
        // recording's need is deducted first. The result can fall below 0, and the message then
        // shows 0.0.
        if (static_cast<double>(waveFree) == longtermFree && recordingOn)
            longtermFree -= recordingNeed;
        if (1.5 * levelNeed > longtermFree) {
            text.Format(
                "Der Speicherbedarf für diese Langzeitmessung (RTA ohne Tonaufzeichnung) beträgt ca.  %.1f "
                "Gbytes. Der freie Speicher beträgt jedoch nur %.1f Gbytes!\nVerzeichnis: '%s'",
                levelNeed * 1.5 / 1073741824.0, longtermFree > 0.0 ? longtermFree / 1073741824.0 : 0.0,
                longtermFolder.GetString());
            AfxMessageBox(text);
        }
    }

    // Set again because StopSPLLongterm cleared it. It stays set until the channels run, so saving
    // remains disabled during the start.
    engine->m_bLongtermBusy = 1;
    // SendMessage returns only after the command has been handled, so the pause that follows
    // begins after the engine's start command is done.
    if (!engine->IsRunning())
        SendMessage(WM_COMMAND, 33029, 0);
    Sleep(100);
    // Resetting, opening and starting are three separate passes. Every channel is open before the
    // first one starts, so the time spent opening does not spread the channels' start times.
    for (int i = 0; i < n; ++i)
        if (CEngineChannelAnalyser* a = engine->m_pAnalyser[i])
            a->resetBands();
    for (int i = 0; i < n; ++i)
        if (CEngineChannelAnalyser* a = engine->m_pAnalyser[i])
            a->openLongterm();
    for (int i = 0; i < n; ++i)
        if (CEngineChannelAnalyser* a = engine->m_pAnalyser[i])
            a->startLongterm();
    // These two values together make OnUpdateStopSPL treat the measurement as running. The stop
    // request must be cleared here because the stop at the top of this method set it.
    m_bSPLStartedHere = 1;
    m_nSPLStopRequest = 0;
    // A delay of 0 means no countdown. The cast gives null when the view has no countdown window,
    // and the step is then skipped.
    if (engine->m_dDelayedStart > 0.0)
        if (auto* countdown = dynamic_cast<CCountdownWnd*>(m_pOwned[VIEW_WND_COUNTDOWN])) {
            countdown->m_dSecondsLeft = engine->m_dDelayedStart;
            countdown->ShowWindow(SW_SHOW);
        }
    engine->m_bLongtermBusy = 0;
}

// Edits the delay in a borrowed level dialog with a range of 0 to 3600 s. Cancel leaves the
// engine's value alone, and 0 switches the countdown in StartSPLLongterm off.
void CSndView::OnDelayedStart() {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    CCalibrationRefLevelDlg dlg(this);
    dlg.m_strCaption = GetLangString(1000038);
    dlg.m_strLabel = GetLangString(1000038);
    dlg.m_strUnit = "s";
    dlg.m_dMinimum = 0.0;
    dlg.m_dMaximum = 3600.0;
    dlg.m_dValue = engine->m_dDelayedStart;
    if (dlg.DoModal() == IDOK)
        engine->m_dDelayedStart = dlg.m_dValue;
}

// The check mark follows channel 0's logging alone; without a logger it is off.
void CSndView::OnUpdateStartSPL(CCmdUI* pCmdUI) {
    CViewLoggerNeighbour* logger = GetViewLoggerNeighbour();
    pCmdUI->SetCheck(logger && logger->IsAnalyserLogging(0) ? 1 : 0);
}

void CSndView::OnUpdateStopSPL(CCmdUI* pCmdUI) {
    CViewLoggerNeighbour* logger = GetViewLoggerNeighbour();
    const CSoundIn* engine = GetSoundIn();
    // Any one of three signs counts as running: channel 0 logs, this view started a measurement
    // and no stop was requested since, or the audio output is open. The stop command is checked
    // only when none of them holds.
    const bool running = (logger && logger->IsAnalyserLogging(0)) ||
                         (m_bSPLStartedHere && m_nSPLStopRequest <= 0) ||
                         (engine && engine->m_AudioOutMME.m_Open.load());
    pCmdUI->SetCheck(running ? 0 : 1);
}
