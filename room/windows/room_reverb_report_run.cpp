/*
 * Measures a room's reverberation on a worker thread and writes the findings into a report folder.
 * The thread procedure creates the folders, opens log and details page and hands over to
 * RoomReportSteps, which calls the noise, signal level, first chirp and time window steps in that
 * order. Each step hands on its result through members: the two levels, the noise floor and above
 * all the time window, which is refined several times before the final analysis uses it. A step
 * that returns false or an outcome other than done ends the sequence, and the thread procedure
 * still closes the run.
 */
#include "room/windows/room_reverb_report_run.h"

#include <algorithm>
#include <vector>

#include "common/file_helpers.h"
#include "common/html_writer.h"
#include "common/path_helpers.h"
#include "engine/sound_in.h"
#include "platform/system/message_box.h"
#include "platform/system/threads.h"
#include "plot/plot_image.h"
#include "room/decay_evaluation.h"
#include "room/room_report_steps.h"
#include "room/windows/assistant_run.h"
#include "room/windows/background_level_link.h"
#include "room/windows/chirp_measurement.h"
#include "room/windows/chirp_run.h"
#include "room/windows/room_reverb_settings.h"
#include "settings/report_curve_record.h"
#include "texts/lang_string.h"
#include "view/snd_view.h"

namespace {

constexpr char kReportName[] = "Room_Report";
// Both level folders lie inside the run's folder. The thread procedure creates them before any
// level page is written into them.
constexpr char kNoiseFolder[] = "LEQ_noise";
constexpr char kSignalFolder[] = "LEQ_chirp";
constexpr char kSignalTitle[] = "Pegelmessungen mit Chirpsignal";
// The second chirp is 16 times as long as the first: at 48000 Hz they last about 1.4 s and 21.8 s.
// The short one gives a rough decay length, the long one the data for the final window.
constexpr int kFirstChirp = 65536;
constexpr int kSecondChirp = 1048576;

CString L(int id) {
    return GetLangString(id);
}

} // namespace

// The page goes into the subfolder, while the link on the details page is relative (folder/file),
// so it holds when the whole report folder is moved. A page that does not open is skipped and the
// run goes on.
void CChirpRun::WriteLevelPage(const CString& folder, const CString& file, const CString& title,
                               const CString& line, const CString& linkText) {
    CHtmlWriter page;
    page.m_path = JoinPath(m_run.Path(folder), file);
    page.m_title = title;
    if (page.Open() == 1) {
        page.H1(title);
        page.WriteLineBR(line);
        // The logger's sections are added only while the run's own flag is set and a logger is
        // installed, so both are checked here.
        if (m_bBackgroundLogging)
            if (CBackgroundLevelLink* background = GetBackgroundLevelLink())
                background->WriteBackgroundLevelReport(page, 0);
        page.Close();
    }
    m_run.m_details.Link(linkText, folder + "/" + file);
    m_run.m_details.BR();
}

// noiseStep is an output: it tells the caller whether the noise was really measured, which decides
// if the signal step follows. The background pointer stays null when logging is off, and
// MeasureNoise gets it either way.
CChirpRun::Outcome CChirpRun::RoomNoiseStep(bool& noiseStep) {
    const double tNoise = CChirpRunValues::RoomReportNoiseTimeS(m_v.m_dSampleRate);
    CBackgroundLevelLink* background = m_bBackgroundLogging ? GetBackgroundLevelLink() : nullptr;
    // The logger is prepared for nine tenths of the measuring time, for 10 s thus for 9, so its
    // stretch is shorter than the noise measurement around it.
    if (background)
        background->PrepareBackgroundLevelLogging(0.9 * tNoise);
    // The level and the logger's sections go to the noise page.
    const Outcome o = MeasureNoise(tNoise, m_live.m_bMeasureBackgroundNoise != 0, noiseStep, background,
                                   [&](const CString& line) {
                                       WriteLevelPage(kNoiseFolder, m_run.Name() + "noise.htm", L(1000126),
                                                      line, "Details " + L(1000126));
                                   });
    // The plot range covers the 90 dB below full scale, so a full scale of 120 gives 30 to 120. An
    // outcome of done with noiseStep false leaves plot and page as they are.
    if (o == Outcome::kDone && noiseStep) {
        m_view.RC_setYRange(m_v.m_dFullScale - 90.0, m_v.m_dFullScale);
        m_run.m_details.HR();
    }
    return o;
}

// Measures the chirp's level with a short 4096 point chirp, writes its page, takes a picture with
// the noise floor laid over the spectrum and, in an interactive run, ends the report when the
// chirp is too close to the noise. It needs m_dNoiseLevel and m_noiseFloor from the noise step, so
// it runs after it.
CChirpRun::Outcome CChirpRun::RoomSignalStep() {
    const double tNoise = CChirpRunValues::RoomReportNoiseTimeS(m_v.m_dSampleRate);
    if (!Wait(200))
        return Outcome::kStopped;
    m_run.m_details.H2(L(1000123) + "\n");
    m_view.RC_setYRange(-90.0, 0.0);
    m_view.RC_stop();
    m_view.RC_chirp(4096, m_v.m_dChirpStart, m_v.m_dChirpStop);
    m_view.RC_setAverage(m_v.m_nAverages);
    Mute(true);
    if (!Wait(200))
        return Outcome::kStopped;
    m_view.RC_start();
    m_view.RC_setLevel(m_v.m_dChirpLevel);
    if (!Wait(500))
        return Outcome::kStopped;
    // Empties the average once the chirp has run for half a second, so that its start does not
    // enter the level read below.
    m_view.RC_bufReset();
    CBackgroundLevelLink* background = m_bBackgroundLogging ? GetBackgroundLevelLink() : nullptr;
    if (background)
        background->StartBackgroundLevelLogging();
    // An early return skips the regular end of the logging below, so the logger is stopped here,
    // unless the run already counts as stopped.
    if (!Wait(2000)) {
        if (background && !m_run.Stopped())
            background->StopBackgroundLevelLogging();
        return Outcome::kStopped;
    }
    // The level is read after the two seconds of averaging and while the logger still runs. It is
    // kept in a member, since the check at the end of this step compares it with the noise level.
    m_dSignalLevel = GetChirpMeasurement().NoiseLevelLAeq(m_view);
    if (background)
        background->StopBackgroundLevelLogging();
    m_run.m_details.H2(kSignalTitle);
    CString t;
    t.Format("%s %s %0.2fdB LAEQ (%.1fs)\n", L(1000060).GetString(), L(1000026).GetString(), m_dSignalLevel,
             tNoise);
    Line(t, false);
    WriteLevelPage(kSignalFolder, m_run.Name() + "signal.htm", kSignalTitle, t,
                   CString("Details ") + kSignalTitle);
    // An empty noise floor gives no overlay.
    if (!m_noiseFloor.empty()) {
        CReportCurveRecord floor;
        // The record only borrows the memory of m_noiseFloor. With ownsData at 0 it must not free
        // the vector's buffer, and the vector has to stay unchanged while the record is in use.
        floor.points.ownsData = 0;
        floor.points.yValues = m_noiseFloor.data();
        floor.points.count = static_cast<int32_t>(m_noiseFloor.size());
        // The distance of two spectrum points in Hz: 48000 Hz and a chirp length of 65536 give
        // about 0.73 Hz.
        floor.points.step = m_v.m_dSampleRate / m_v.m_nChirpLength;
        floor.name = L(1000128);
        floor.dbFactor = 10.0;
        m_view.RC_overlayMsg(&floor);
    }
    m_view.RC_Y_Autoscale();
    if (!Wait(m_v.m_dSettleS * 1000.0))
        return Outcome::kStopped;
    Screenshot(m_run.m_details, "ChirpFFT.png");
    if (!Wait(200))
        return Outcome::kStopped;
    m_run.m_details.HR();
    if (!Wait(1))
        return Outcome::kStopped;
    // Deleted after the picture, so the floor is seen on ChirpFFT.png but does not stay on the
    // impulse response plots that follow.
    m_view.RC_deleteAllOverlays();
    if (!Wait(1))
        return Outcome::kStopped;
    // Only an interactive run checks the distance of the chirp above the ambient noise.
    if (!m_v.m_bQuiet && m_dSignalLevel - m_dNoiseLevel < 15.0) {
        // With a noise level of 40 dB a signal of 54 dB ends here, as 14 is below 15, while 55 dB
        // passes. A quiet run skips the check and goes on with any distance.
        CString m;
        m.Format("Der Signalpegel ist zu gering. Bitte überprüfen Sie Ihren Aufbau und erhöhen Sie die "
                 "Lautstärke.\nRuhepegel %.1fdB(A) Signalpegel %.1fdB(A)",
                 m_dNoiseLevel, m_dSignalLevel);
        m_run.Box(m, MB_OK | MB_ICONSTOP);
        return Outcome::kFailed;
    }
    return Outcome::kDone;
}

// Starts the engine chirp of the given length and waits for as long as the measurement needs. The
// result is that of the wait, so false means the run has to end. FFT size and averaging of the
// view must be set by the caller beforehand.
bool CChirpRun::RoomChirp(int length, bool unmute) {
    const double fs = m_v.m_dSampleRate;
    SetEngineChirp(length);
    if (unmute)
        Mute(false);
    m_view.RC_start();
    // Lengths other than kFirstChirp take the time of the second chirp.
    const double t = length == kFirstChirp ? CRoomReportSteps::FirstChirpTimeS(length, fs)
                                           : CRoomReportSteps::SecondChirpTimeS(length, fs);
    m_run.ProgressTitle("Chirp measurement");
    // The progress gets ten steps per second of waiting: for t = 3 it is given 30 while the wait
    // lasts 3000 ms.
    Progress(10.0 * t);
    return Wait(t * 1000.0);
}

// Finds the time window in four stages: the decay length of the first chirp, the block analysis of
// the second, the T15 inside that window, and the limit by the signal to noise ratio. Each stage
// reads the window left by the one before, so their order is fixed. False means the run was
// cancelled.
bool CChirpRun::RoomTimeWindow() {
    const double fs = m_v.m_dSampleRate;
    CHtmlWriter& d = m_run.m_details;
    CString t;
    // The lambda reads the window at the moment of the call, so m_dTimeWindow has to be set before
    // it. A window of zero leaves out the second line.
    const auto windowLines = [&](int length) {
        t.Format("Chirp %s %s %i %s\n", L(1000049).GetString(), L(1000051).GetString(), length,
                 L(1000050).GetString());
        Line(t, true);
        if (TimeWindowMs() > 0) {
            t.Format("%s %.3fs\n", L(1000301).GetString(), TimeWindowMs() / 1000.0);
            Line(t, false);
        }
    };
    // 6: the decay length of the first chirp.
    std::vector<float> first;
    // The first response is copied before the second chirp changes the view's FFT size and signal.
    // The blocks are 0.1 s long, 4800 samples at 48000 Hz.
    GetChirpMeasurement().CopyChirpResponse(m_view, first, kFirstChirp);
    const int D = CRoomReportSteps::DecayLength(
        CRoomReportSteps::BlockRms(first.data(), static_cast<int>(first.size()), static_cast<int>(0.1 * fs)),
        fs, kFirstChirp);

    // 7: the second chirp, whatever the first one's decay.
    m_view.RC_stop();
    m_view.RC_setFFTsize(kSecondChirp);
    m_view.RC_chirp(kSecondChirp, m_v.m_dChirpStart, m_v.m_dChirpStop);
    m_view.RC_setAverage(1);
    if (!RoomChirp(kSecondChirp, true))
        return false;
    // Samples into milliseconds: a D of 24000 at 48000 Hz gives 500 ms. fs is a double, so nothing
    // is cut off by integer division.
    m_live.m_dTimeWindow = D / fs * 1000.0;
    windowLines(kSecondChirp);
    m_view.RC_Y_Autoscale();
    if (!Wait(500))
        return false;

    // 8.1: the second chirp's blocks.
    std::vector<float> second;
    // Half of the second chirp's length is asked for, 524288 samples or about 10.9 s at 48000 Hz.
    GetChirpMeasurement().CopyChirpResponse(m_view, second, kSecondChirp / 2);
    // The block length follows from the first chirp's window, which therefore has to be stored
    // above.
    const int blockLength = static_cast<int>(CRoomReportSteps::BlockSeconds(TimeWindowMs()) * fs);
    const std::vector<double> blocks =
        CRoomReportSteps::BlockRms(second.data(), static_cast<int>(second.size()), blockLength);
    double bMin = 0.0, bMax = 0.0, snr = 0.0;
    // The call also fills the smallest and largest block value and the signal to noise ratio. The
    // ratio is used again below to limit the final window.
    const int D2 = CRoomReportSteps::WindowLength(blocks, blockLength, kSecondChirp, &snr, &bMin, &bMax);
    {
        // The chart takes floats, so the blocks are narrowed for drawing only; the window was
        // computed from the doubles.
        std::vector<float> y(blocks.begin(), blocks.end());
        CPlotImage chart;
        chart.SetXLabel("Blocks");
        chart.SetYLabel("RMS");
        if (!y.empty())
            chart.SetCurveAndScale(static_cast<int>(y.size()), y.data());
        chart.SavePictureAs(m_run.Path("DecayBlock.png"));
        d.Image("DecayBlock.png");
    }
    t.Format("Block RMS min %e max %e SNR %.1fdB\n", bMin, bMax, snr);
    Line(t, true);

    // 8.2, 8.3: the window of the decay, the response taken.
    m_live.m_dTimeWindow = D2 / fs * 1000.0;
    windowLines(kSecondChirp);
    TakeResponse();
    Mute(true);
    Screenshot(d, "ChirpImpulse.png");
    if (!Wait(200))
        return false;

    // 8.4, 8.5: T15 over the window gives the new window, limited by the response's distance to noise.
    int count = 0;
    const float* ir = Response(count);
    double t15 = 0.0;
    if (ir && count > 0) {
        // The window in samples, cut to the response: 1500 ms at 48000 Hz are 72000 samples, or
        // count if that is less. The test for count > 0 above keeps the lower bound of the clamp
        // from exceeding the upper one.
        const int n = std::clamp(static_cast<int>(TimeWindowMs() / 1000.0 * fs), 1, count);
        double xi = 0.0, intercept = 0.0;
        // The decay is evaluated between -3 and -15 dB in the configured frequency band. Without a
        // response t15 stays 0 and the steps below still run with it.
        t15 = AnalyzeFilteredCopy(ir, n, fs, -3.0, -15.0, 40, &xi, &intercept, m_v.m_dLowFrequency,
                                  m_v.m_dHighFrequency);
    }
    double window = CRoomReportSteps::WindowFromT15(t15);
    t.Format("After T15(%.2fs) Estimation %s %.3fs\n", t15, L(1000301).GetString(), window / 1000.0);
    Line(t, true);
    // The limit works on the window from T15 and takes the ratio of the block analysis, so both
    // must be known by now. The values before and after it are logged separately.
    window = CRoomReportSteps::LimitBySnr(window, t15, snr);
    t.Format("%s After SNR limit %.3fs\n", L(1000301).GetString(), window / 1000.0);
    Line(t, true);
    t.Format("%s %s %.3fs\n", L(1000400).GetString(), L(1000301).GetString(), window / 1000.0);
    d.H2(t);
    // The live settings and the run's copy get the same window, so they agree in the analysis that
    // follows.
    m_live.m_dTimeWindow = window;
    m_copy.m_dTimeWindow = window;

    // 8.6: the found window into the folder's settings file.
    CWizardReverb_settings stored;
    const CString file = m_run.Path(m_live.m_strCalibrationFile);
    // Loaded before saving, so the file's other settings are kept and only the two windows change.
    stored.Load(file, "");
    stored.m_dTimeWindow = window;
    stored.m_dChirpTimeWindow = window;
    stored.Save(file, "");
    // The last part has no wait that could notice a cancel request, so it is asked for here.
    return !m_run.StopAsked();
}

// The numbers in the comments are the steps of the report. The noise and signal steps measure
// levels on the spectrum; then the view changes to the impulse response for the two chirps. The
// result is that of the first step that did not finish, or done.
CChirpRun::Outcome CChirpRun::RoomReportSteps() {
    const double fs = m_v.m_dSampleRate;
    CHtmlWriter& d = m_run.m_details;
    // Engine and copy get the same evaluation range of -5 to -25 dB, a span of 20 dB.
    m_engine.m_dEvalUpper_dB = -5.0; // 1
    m_engine.m_dEvalLower_dB = -25.0;
    m_live.m_dTimeWindow = m_live.m_dEffectiveTimeWindow;
    m_copy.m_dTimeWindow = m_live.m_dTimeWindow;
    m_copy.m_dDecayStart = -5.0;
    m_copy.m_dDecayStop = -25.0;
    m_bBackgroundLogging = m_v.m_bBackgroundLogging;
    if (!Header())
        return Outcome::kStopped;
    Prepare();
    m_view.RC_default();
    Mute(true);
    m_view.RC_setXLog(1);
    m_engine.m_nBackgroundColorMode = 1;
    m_view.RC_setFFTsize(m_v.m_nLevelFFTSize);

    bool noiseStep = false; // 2
    Outcome o = RoomNoiseStep(noiseStep);
    if (o != Outcome::kDone)
        return o;
    // Without a noise step there are no logged sections to report, so the run's flag is cleared
    // for what follows. The signal step is skipped too, since it compares against the noise level.
    if (!noiseStep)
        m_bBackgroundLogging = false;
    m_bNoiseStepRan = noiseStep;
    if (noiseStep) { // 3, 4
        o = RoomSignalStep();
        if (o != Outcome::kDone)
            return o;
    }

    m_run.ProgressTitle("Preparing Chirp analysis"); // 5
    Progress(100.0);
    d.H2(L(1000070));
    m_view.RC_stop();
    Mute(true);
    m_view.RC_setFFTsize(kFirstChirp);
    m_view.RC_chirp(kFirstChirp, m_v.m_dChirpStart, m_v.m_dChirpStop);
    m_view.RC_setLevel(m_v.m_dChirpLevel);
    m_view.RC_bufReset();
    m_run.ProgressTitle("Chirp starting");
    m_view.RC_setAverage(1);
    m_view.RC_ModeMLS_impulse();
    m_view.RC_setXLog(0);
    // The axis shows the whole first chirp, 65536 / 48000 = about 1.37 s at 48000 Hz.
    m_view.RC_setXRange(0.0, kFirstChirp / fs);
    if (!RoomChirp(kFirstChirp, noiseStep))
        return Outcome::kStopped;
    if (!RoomTimeWindow()) // 6 .. 8
        return Outcome::kStopped;

    // A window of zero would give an axis without width, so the zoomed picture is left out.
    // Otherwise the axis ends at 1.7 times the window: 800 ms show 1.36 s.
    if (TimeWindowMs() > 0) { // 9
        m_view.RC_setXRange(0.0, 1.7 * TimeWindowMs() / 1000.0);
        Screenshot(d, "ChirpImpulseZoom.png");
        if (!Wait(200))
            return Outcome::kStopped;
    }
    Mute(true);
    if (!Wait(200))
        return Outcome::kStopped;
    m_view.SaveImpulseRespWav(m_run.Path(m_live.m_strImpulseFile));
    CString link;
    link.Format("%s (.wav file)", L(1000070).GetString());
    d.Link(link, m_live.m_strImpulseFile);
    d.HR();

    m_bSuspect = false; // 10
    // The summary is not started when the analysis was stopped.
    if (!DataAnalysis() || !Summary())
        return Outcome::kStopped;
    return Outcome::kDone;
}

// The outcome of the steps is not looked at: End and run.End follow on each path once the engine
// was found, and the chirp run learns of a stop from run.Stopped(). Without an engine the thread
// leaves before anything is created.
DWORD ThreadProc_Reverb_Report_Room(LPVOID param) {
    CSndView& view = *static_cast<CSndView*>(param);
    CAssistantRun run(view, kReportName);
    CSoundIn* engine = run.BeginWithEngine();
    if (!engine)
        return 0;
    CChirpRun chirp(run, view, *engine, GetRoomReverbSettings());
    run.ProgressTitle("Reverb Chirp");
    run.ProgressPosition(0);
    run.ShowProgress(true);
    // The folders come first, because log, details page and level pages are all written into them.
    CreateDirectoryLong(run.Folder());
    CreateDirectoryLong(run.Path(kNoiseFolder));
    CreateDirectoryLong(run.Path(kSignalFolder));
    view.RC_stop();
    view.RC_setWeighting(0);
    view.RC_setFFTsize(chirp.LevelFFTSize());
    run.OpenLog(); // a log that cannot be opened is left out
    run.OpenDetails(GetLangString(1000047));
    chirp.RoomReportSteps();
    chirp.End(run.Stopped(), 0);
    run.End();
    return 0;
}
