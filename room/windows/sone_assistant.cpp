/*
 * Guides the user through a loudness measurement in sone and writes a details and a summary page.
 * StartSoneAssistant asks for the folder and starts the thread, which saves some display settings,
 * lets RunSteps calibrate and measure ambient noise, source level and loudness, and then restores
 * the settings. The result of RunSteps decides the ending: a failure replaces the summary by a
 * failure page, a stop leaves view and engine untouched. FinishAssistant hides the progress
 * windows and restarts the view in its normal state.
 */
#include "room/windows/sone_assistant.h"

#include <cmath>
#include <initializer_list>
#include <memory>

#include "common/controls/measurement_folders.h"
#include "common/controls/progress_dlg.h"
#include "common/file_helpers.h"
#include "common/shell_functions.h"
#include "common/text_format.h"
#include "dialogs/entry/calibration_ref_level_dlg.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "generator/sig_gen_settings.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "room/report_version_lines.h"
#include "room/windows/assistant_meter.h"
#include "room/windows/assistant_run.h"
#include "texts/lang_string.h"
#include "view/assistant_progress.h"
#include "view/measured_param_view.h"
#include "view/snd_view.h"

namespace {

constexpr char kReportName[] = "Sone_Report";
constexpr int kFFTSize = 8192;
constexpr int kAverages = 4;
constexpr int kWindowType = 1;
constexpr int kWeightType = 1;
constexpr double kLevelMin = -10.0, kLevelMax = -3.0;
constexpr double kThdNLimit = -15.0;
constexpr double kFrequencyMin = 220.0, kFrequencyMax = 2050.0;
constexpr double kHeadroom = 3.0;
// Channel 1's input filter band the run stores (switched off): 1.1 x 10000 Hz down to 80 Hz.
constexpr double kFilterLower = 80.0, kFilterUpper = 1.1 * 10000.0;
constexpr int kHelpContext = 100;
constexpr UINT kHelpButton = 0x4000; // the box's Help button
constexpr int kTextBrowseTitle = 1000018;
constexpr UINT kQuickCalibration = 32925;
constexpr UINT kLoudnessCommand = 32833;
// A COLORREF holds red in its lowest byte, so 0x0000FF is red and not blue.
constexpr COLORREF kRed = 0x0000FF, kGreen = 0x00FF00;
constexpr int kParamRms = 8, kParamThdN = 2;

constexpr char kWelcome[] =
    "Welcome to the easy measurement wizard.\n\nThis step-by-step measurement wizard will guide through to "
    "the measurement of Sone.\n"
    "\nThis measurement requires the following steps:\n"
    "1) Selection of path to store the results\n"
    "2) Calibration\n"
    "3) Measurement of ambient noise\n"
    "\nAll other parameters are set automatically.\n";
constexpr char kConnectCalibrator[] = "Please connect the calibrator to the microphone.\nPlease adjust the "
                                      "gain, that the input level is between "
                                      "-10dB and -3dB. The RMS meter will turn to green.\n The distortion "
                                      "must be below -15dB.\nWhen both meters "
                                      "are green press OK.";
constexpr char kNoCalibrator[] =
    "I can't find a calibrator signal between 250Hz and 2000Hz\n.Please check the "
    "conection of the microphone and the soundcard settings.";
constexpr char kNotClean[] =
    "The calibrator signal is not clean. THD+N (%.2fdB %.3f%%) is too low. Please check "
    "your setup. It might be caused by distortion or other noise sources.";
constexpr char kTooHigh[] = "Error: The input level is too high, which might cause clipping. Please reduce "
                            "the input gain and repeat\n";
constexpr char kTooLow[] = "Error: The input level is too low. Please increase the input gain and repeat\n";
constexpr char kAmbient[] =
    "We will now measure the ambient noise level. Please reduce any noise sources if possible.\ne.g. close "
    "windows/doors or shutdown air conditioning and PCs systems\nThe measurement will take 5s.\nIf you are "
    "ready "
    "press 'OK'";
constexpr char kPlaceMicrophone[] =
    "Place now the microphone to your sound source.\nIf you are ready press 'OK'";
constexpr char kWarning[] =
    "Warning: signal level is very close to silence level.\nThe headroom is only %.2fdB.\n"
    "Please reduce any noise sources.\nAs a workaround you can also reduce the measurement "
    "distance.";
constexpr char kNotCorrect[] = "This measurement was not correct. Please look at the details for analyzing.";

// For texts with a single placeholder the second value is passed as well and ignored.
CString Format(const char* format, double a, double b = 0.0) {
    CString text;
    text.Format(format, a, b);
    return text;
}

// Parameter window i (0 or 1) of the view, or null.
CMeasuredParamView* ParamWindow(CSndView& view, int i) {
    return view.m_ParamViews.GetWindow(i);
}

// A failed run still gets its summary and the restoring of view and engine; a stopped one gets
// neither, because the view is closing.
enum RunResult { kRunDone, kRunFailed, kRunStopped };

// The steps 1 to 23 of the run; the endings are the caller's.
RunResult RunSteps(CAssistantRun& run, CSndView& view, CSoundIn& engine, double fs, double& Dc,
                   CString& warning) {
    CAssistantMeter& meter = GetAssistantMeter();
    CHtmlWriter& details = run.m_details;
    CHtmlWriter& summary = run.m_summary;
    // Asked again after each modal box and each command sent to the view, since the view may have
    // begun to close in the meantime.
    auto stopped = [&] { return run.Stopped(); };

    view.RC_stop(); // 2
    view.RC_setWeighting(1);
    SwitchOffAssistantDCBlock(engine);
    view.RC_setFFTsize(kFFTSize);
    run.ProgressTitle("Sone");
    run.ShowProgress(true);
    if (stopped())
        return kRunStopped;

    run.OpenFiles("Measurement of Loudness detailed report"); // 3

    run.Log("Loudness measurement detailed report\n"); // 4
    details.H1("Loudness measurement detailed report\n");
    details.H2("Settings");
    details.WriteLine(GetDateTimeTextNow() + "\n");
    details.BR();
    run.StepLine(Format("Sample rate %0.2fHz\n", fs), true);
    CString fft;
    fft.Format("FFT size %i points\n", kFFTSize);
    run.StepLine(fft, true);

    CCalibrationRefLevelDlg distance(nullptr); // 5
    distance.m_strCaption = "Distance";
    distance.m_strLabel = "Distance";
    distance.m_strUnit = "meter";
    distance.m_dMinimum = 0.0001;
    distance.m_dMaximum = 1000.0;
    distance.m_dValue = engine.m_dMeasurementDistance;
    // Cancelling the dialog keeps the distance the engine already had, and so does an OK that
    // arrives after the run was stopped.
    if (distance.DoModal() == IDOK && !stopped())
        engine.m_dMeasurementDistance = distance.m_dValue;
    if (stopped())
        return kRunStopped;
    const double metres = engine.m_dMeasurementDistance;
    details.WriteLine(Format("Measurement distance %.3f meter", metres));
    details.BR();
    // A distance of zero or less has no logarithm and gives no correction.
    Dc = metres > 0 ? 6.0 * std::log10(metres) : 0.0;
    WriteReportVersionLines(details);

    engine.m_nBackgroundColorMode = 1; // 6
    SetAssistantPlotDisplayFlag(view, 0);
    engine.m_dEvalUpper_dB = -3.0;
    engine.m_dEvalLower_dB = -15.0;
    SwitchOffAssistantDCBlock(engine);
    // Stores the band for channel 1 with the filter switched off; the thread procedure clears the
    // band again at the end.
    StoreAssistantChannelFilter(engine, 0, false, 4, 1, kFilterLower, kFilterUpper);

    view.RC_setChannelMode(1); // 7
    view.RC_modeFFT();
    view.RC_setXLog(1);
    view.RC_setAverage(1);
    view.RC_modeFFT();
    view.RC_setWindow(kWindowType);
    view.RC_start();
    if (stopped())
        return kRunStopped;

    // C stays 0 during the calibration, so the limits there are plain input levels of -10 to -3
    // dB. Later it becomes the calibration offset and shifts the plot ranges.
    double C = 0.0;
    // An engine that is already calibrated skips steps 8 to 11, with their meters and boxes.
    if (!engine.m_bCalibrated) {
        // The old offset has to go first, because the meter and the limits below refer to the
        // uncalibrated input level.
        engine.m_fCalibrationOffset_dB = 0.0f; // 8
        CMeasuredParamView* rmsWindow = ParamWindow(view, 0);
        CMeasuredParamView* thdWindow = ParamWindow(view, 1);
        // The level bar is green between -10 and -3 dB and red on both sides; the distortion bar
        // is green below -15 dB. These are the same limits as those tested in step 11.
        SetUpAssistantBar(
            view, rmsWindow, kParamRms, 0, -90.0, 0.0,
            {{-200.0 + C, -10.0 + C, kRed}, {-10.0 + C, -3.0 + C, kGreen}, {-3.0 + C, 1000.0 + C, kRed}});
        SetUpAssistantBar(view, thdWindow, kParamThdN, 0, -120.0, 0.0,
                          {{-200.0, -15.0, kGreen}, {-15.0, 10.0, kRed}});
        ShowAssistantParamWindow(rmsWindow, true);
        ShowAssistantParamWindow(thdWindow, true);

        // The box holds up the run while the user adjusts the gain by the two meters. The readings
        // are taken after it is closed.
        run.Box(kConnectCalibrator, MB_OK | MB_ICONINFORMATION); // 9
        if (stopped())
            return kRunStopped;

        const double f = meter.GetToneFrequency(view); // 10
        const double r = meter.GetThdNRatio(view);
        // The ratio in dB: 0.01 gives -40 dB, and about 0.178 is the limit of -15 dB. A ratio of
        // zero has no logarithm and is replaced by -200.
        const double thdN = r > 0 ? 20.0 * std::log10(r) : -200.0;
        const double L = meter.GetRmsLevel(view);
        view.RC_setYRange(-100.0, 5.0);
        if (!run.Pause(500))
            return kRunStopped;
        details.H2("Calibrator signal uncalibrated.");
        details.BR();
        details.BR();
        run.Picture(details, "SineFFTShort.png");
        details.HR();
        ShowAssistantParamWindow(rmsWindow, false);
        ShowAssistantParamWindow(thdWindow, false);

        // The first test that applies gives the message, so the order matters: without a tone in
        // the right range, distortion and level say nothing about the calibrator. A tone of 1000
        // Hz with -40 dB THD+N and a level of -2 dB is reported as too high. The accepted 220 to
        // 2050 Hz are a little wider than the 250 to 2000 Hz named in the message.
        CString failure; // 11
        if (f < kFrequencyMin || f > kFrequencyMax)
            failure = kNoCalibrator;
        else if (thdN > kThdNLimit)
            failure = Format(kNotClean, thdN, r * 100.0);
        else if (L > kLevelMax + C)
            failure = kTooHigh;
        else if (L < kLevelMin + C)
            failure = kTooLow;
        if (!failure.IsEmpty()) {
            view.RC_setMute(1);
            run.StepLine(failure, false);
            run.Box(failure, MB_OK | MB_ICONSTOP);
            // The view may have started to close while the box was open. That counts as stopped,
            // so nothing more is written or restored.
            return stopped() ? kRunStopped : kRunFailed;
        }
        if (!run.Pause(20))
            return kRunStopped;
        // SendMessage returns only after the view has handled the command, so the offset is
        // changed below after the handler and not before it.
        view.SendMessage(WM_COMMAND, kQuickCalibration);
        if (stopped())
            return kRunStopped;
        engine.m_fCalibrationOffset_dB = static_cast<float>(engine.m_fCalibrationOffset_dB + Dc);
    }
    details.WriteLine(Format("Calibration offset: %.2fdB Distance correction %.2fdB",
                             engine.m_fCalibrationOffset_dB,
                             Dc)); // 12
    details.BR();

    view.RC_setFFTsize(kFFTSize); // 13
    // The flag is read again, since the calibration above may have changed it. C is then the
    // offset in dB, and an offset of 120 makes the plot range below 30 to 120.
    if (engine.m_bCalibrated)
        C = engine.m_fCalibrationOffset_dB;
    view.RC_setAverage(kAverages);
    view.RC_setWindow(kWindowType);
    view.RC_start();
    view.RC_setYRange(-90.0 + C, 0.0 + C);
    if (!run.Pause(500))
        return kRunStopped;

    // One waiting time serves the ambient noise, the source level and the loudness, so all three
    // are measured equally long.
    const int wait = CAssistantRun::MeasuringWaitMs(kAverages, kFFTSize, fs);
    view.RC_bufReset(); // 14
    run.Box(kAmbient, MB_OK | MB_ICONINFORMATION);
    if (!run.Pause(500))
        return kRunStopped;
    // Emptied again after the box, so that what was heard while the user read the text and closed
    // windows does not enter the ambient level.
    view.RC_bufReset();
    run.Record("silence.wav", wait);
    if (stopped())
        return kRunStopped;

    run.ProgressTitle("mute"); // 15
    view.RC_setMute(1);
    run.ProgressPosition(1);
    details.H2("Measurement ambient noise (calibrated)");
    const double S = meter.GetRmsLevel(view) - Dc;
    run.StepLine(Format("Silence level %0.2fdB\n", S), true);
    view.RC_Y_Autoscale();
    if (!run.Pause(500))
        return kRunStopped;
    details.BR();
    details.BR();
    run.Picture(details, "silence.png");
    details.HR();

    view.RC_setAverage(kAverages); // 16
    view.RC_setWindow(kWindowType);
    view.RC_start();
    view.RC_setYRange(-90.0 + C, 0.0 + C);
    if (!run.Pause(500))
        return kRunStopped;
    run.Box(kPlaceMicrophone, MB_OK | MB_ICONINFORMATION);
    if (stopped())
        return kRunStopped;
    // Drops the sound of moving the microphone while the box was open. The source level is read
    // after a full measuring time from here.
    view.RC_bufReset();
    if (!run.Pause(wait))
        return kRunStopped;
    const double P = meter.GetRmsLevel(view);
    view.RC_Y_Autoscale();
    if (!run.Pause(500))
        return kRunStopped;

    details.H2("Sound source (calibrated)"); // 17
    details.BR();
    details.WriteLine(Format("Signal level %0.2fdB\n", P));
    details.BR();
    run.Picture(details, "source.png");
    details.HR();

    // A source of 40 dB over an ambient level of 42 dB ends the run here. The warning stays empty,
    // so the failure summary carries only its general line. Equal levels pass this test and are
    // caught in step 23.
    if (P < S) { // 18
        details.H2("Error: signal level is below silence level\n");
        run.Box("The signal level is below silence level", MB_OK);
        return stopped() ? kRunStopped : kRunFailed;
    }

    // The summary is opened only now. A run that failed earlier has none yet, and
    // WriteFailureSummary creates it.
    run.OpenSummary("Measurement of Loudness summary report"); // 19
    summary.H1("Sone measurement report\n");
    summary.WriteLine(GetDateTimeTextNow() + "\n");
    summary.BR();
    summary.WriteLine(Format("Measurement distance %.3f meter", metres));
    summary.BR();

    view.RC_stop(); // 20
    view.RC_setAverage(kAverages);
    // The command toggles the loudness display, as the thread procedure sends the same one to
    // switch it off. It must not be sent when the display is already on.
    if (!engine.m_bLoudness)
        view.SendMessage(WM_COMMAND, kLoudnessCommand);
    if (stopped())
        return kRunStopped;
    view.RC_setFFTsize(kFFTSize);
    engine.m_nWindowType = kWindowType;
    engine.m_nWeightType = kWeightType;
    // The same 0 to 100 as the plot range set a few lines below.
    engine.m_dLoudnessValues[0] = 0.0;
    engine.m_dLoudnessValues[1] = 100.0;
    view.RC_start();
    if (!run.Pause(500))
        return kRunStopped;
    // Discards what was gathered while the view changed to loudness, before the recording starts.
    view.RC_bufReset();
    view.RC_setYRange(0.0, 100.0);
    run.Record("signal.wav", wait);
    if (stopped())
        return kRunStopped;
    view.RC_Y_Autoscale();
    if (!run.Pause(500))
        return kRunStopped;

    // Both values come from the same averaged measurement, after the recording and before anything
    // is restarted.
    const double N = meter.GetLoudness(view); // 21
    const double LA = meter.GetLoudnessLevelA(view);

    const CString result = Format("Sone=%.2f sound level=%.2fdB(A)", N, LA); // 22
    details.H2("Loudness");
    details.BR();
    details.BR();
    run.Picture(details, "source_sone.png");
    details.HR();
    details.H2(result);
    details.BR();
    details.BR();
    summary.BR();
    summary.BR();
    summary.Image("source_sone.png");
    summary.BR();
    summary.H2(result);
    summary.BR();
    summary.BR();

    // An ambient level of 40 dB and a source of 42.5 dB fail, since 43 is above 42.5, and the text
    // names a headroom of 2.50 dB. Exactly 3 dB pass. The sone value stays on the details page,
    // but the result is a failure, so the summary is opened anew and the warning reaches it
    // through the output parameter.
    if (S + kHeadroom > P) { // 23
        warning = Format(kWarning, P - S);
        details.H2(warning);
        summary.H2(warning);
        return kRunFailed;
    }
    summary.HR();
    summary.BR();
    summary.BR();
    summary.Link("detailed results", run.DetailsFile());
    run.CloseSummary();
    return kRunDone;
}

// The summary opened anew; a headroom warning stays on it, after the failure line.
void WriteFailureSummary(CAssistantRun& run, const CString& warning) {
    run.OpenSummary("Measurement of Loudness summary report");
    CHtmlWriter& summary = run.m_summary;
    summary.H1("Sone measurement report\n");
    summary.WriteLine(GetDateTimeTextNow() + "\n");
    summary.BR();
    summary.HR();
    summary.BR();
    summary.BR();
    summary.H2(kNotCorrect);
    // The warning is empty after a calibrator failure and after a source below the ambient level.
    if (!warning.IsEmpty())
        summary.H2(warning);
    summary.BR();
    summary.BR();
    summary.Link("detailed results", run.DetailsFile());
    // Closed here, because the thread procedure closes only log and details before it opens the
    // summary for the user.
    run.CloseSummary();
}

} // namespace

// Shows the welcome text, asks for the folder and starts the thread.
void StartSoneAssistant(CSndView& view) {
    AfxMessageBox(kWelcome, MB_OK | MB_ICONINFORMATION | kHelpButton, kHelpContext);                    // 1
    const CString folder = BrowseForFolder(GetLangString(kTextBrowseTitle), view.m_strReportFolder, 0); // 2
    view.m_strReportFolder = folder;
    // The running thread is tested after the dialogs, because they handle messages while open and
    // another assistant could have been started in that time.
    if (folder.IsEmpty() || view.m_hAssistantThread.load()) // 3
        return;
    // Done before the thread starts, because the run looks up the two parameter windows and uses
    // them as meters.
    PrepareAssistantParamWindows(view);
    StartAssistantThread(view, &ThreadFuncSone_Report);
}

// Runs the steps and cleans up after them. Finished and failed runs share the same restoring and
// both open the summary; a stop is checked again before each part that touches the closing view.
DWORD ThreadFuncSone_Report(LPVOID param) {
    CSndView& view = *static_cast<CSndView*>(param);
    CAssistantRun run(view, kReportName);
    CSoundIn* engine = run.BeginWithEngine();
    if (!engine)
        return 0;
    const double fs = view.RC_getSampleRate(); // 1
    run.ProgressPosition(0);
    CreateDirectoryLong(run.Folder());
    // Both values are saved before RunSteps overwrites them.
    const int savedColorMode = engine->m_nBackgroundColorMode;
    const int savedPlotFlag = AssistantPlotDisplayFlag(view);

    double Dc = 0.0;
    CString warning;
    const RunResult result = RunSteps(run, view, *engine, fs, Dc, warning);
    if (result == kRunFailed)
        WriteFailureSummary(run, warning);
    if (result == kRunStopped) { // the view is going: nothing of it or the engine is touched
        run.End();
        return 0;
    }

    run.CloseLogAndDetails(); // 24
    engine->m_nBackgroundColorMode = savedColorMode;
    SetAssistantPlotDisplayFlag(view, savedPlotFlag);
    run.ProgressPosition(100);
    view.RC_setAverage(1);
    view.RC_default();
    // Sends the toggle only while loudness is on, and not to a view that is closing, since
    // SendMessage would wait for it. The flag is cleared afterwards in either case.
    if (engine->m_bLoudness && !run.Stopped())
        view.SendMessage(WM_COMMAND, kLoudnessCommand);
    engine->m_bLoudness = 0;
    SetAssistantChannelFilter(*engine, 0, false, 4, 1, 0.0, 0.0);

    if (!run.Stopped() && view.CheckSigGen(0)) { // 25
        CSigGen_settings gen;
        // The defaults come first, so that they do not overwrite the flag and the mute state set
        // after them.
        gen.SetDefaults();
        gen.m_flag |= 0x400;
        gen.m_mute = 0;
        view.SetSigGen(gen);
    }
    if (run.Stopped()) {
        run.End();
        return 0;
    }
    // StartSoneAssistant refuses to start while this handle is set. It is cleared before the
    // finish message is posted, so the view no longer counts an assistant as running when it
    // handles the message.
    view.m_hAssistantThread = nullptr; // 26
    ShellOpen(run.SummaryPath());
    view.RC_setXLog(1);
    // Posted and not sent: the view does its part on its own thread, and this thread can end
    // without waiting for it.
    view.PostMessage(CSndView::kMsgAssistantFinished, 0, 0);
    run.End();
    return 0;
}

// Brings the view back to normal operation after an assistant. Windows and engine may be missing,
// and each part is then skipped. wParam can name a message to post afterwards, with lParam as that
// message's wParam.
LRESULT FinishAssistant(CSndView& view, WPARAM wParam, LPARAM lParam) {
    // The cast gives null for a missing window as well as for one of another type. The dialog is
    // hidden and loses its owner, but is not destroyed here.
    if (auto* progress = dynamic_cast<CProgressDlg*>(view.GetOwnedWindow(VIEW_WND_PROGRESS)))
        if (progress->GetSafeHwnd()) {
            progress->ShowWindow(SW_HIDE);
            progress->SetOwner(nullptr);
        }
    if (CWnd* cancel = view.GetOwnedWindow(VIEW_WND_CANCEL))
        if (cancel->GetSafeHwnd())
            cancel->ShowWindow(SW_HIDE);
    CSoundIn* engine = GetSoundIn();
    view.OnStop();
    if (engine)
        engine->Close();
    view.ResetViewMode();
    view.SndViewUpdate();
    view.ResetViewMode();
    view.OnStop();
    if (engine) {
        engine->Close();
        // Set while the engine is closed, so the restart below begins with the new size and
        // without the input filter.
        engine->fft_size = 1024;
        SetAssistantChannelFilter(*engine, 0, false, 4, 1, 0.0, 0.0); // channel 1's input filter off
    }
    view.OnStart();
    // Zero means that nothing follows. The message is posted, so it is handled after this function
    // has returned and the view has been restarted.
    if (wParam > 0)
        view.PostMessage(static_cast<UINT>(wParam), static_cast<WPARAM>(lParam), 0);
    return 0;
}
