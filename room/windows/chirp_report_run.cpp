/*
 * Runs the chirp reverberation measurement on a worker thread and writes its HTML report. The
 * thread procedure builds the run object, opens the log and the details page, calls Steps and
 * finally End. Steps takes the view through noise, sine, headroom, impulse response, analysis and
 * summary in that order, because later steps use the noise level, noise floor, response and band
 * tables left by earlier ones. The steps pause through Wait, and a false result there ends the run
 * as stopped. End restores the engine's colour mode, and the view's settings too unless the view
 * is closing.
 */
#include "room/windows/chirp_report_run.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "audio/device_name.h"
#include "audio/wavwrite.h"
#include "common/debug_printf.h"
#include "common/file_helpers.h"
#include "common/folder_tree.h"
#include "common/shell_functions.h"
#include "common/text_format.h"
#include "common/zip_helpers.h"
#include "dsp/float_array_stats.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "generator/sig_gen_settings.h"
#include "platform/system/clock.h"
#include "platform/system/handle.h"
#include "platform/system/message_box.h"
#include "platform/system/threads.h"
#include "plot/plot_engine.h"
#include "plot/plot_row_buffer.h"
#include "room/chirp_run_values.h"
#include "room/decay_evaluation.h"
#include "room/report_location_lines.h"
#include "room/report_version_lines.h"
#include "room/reverb_results.h"
#include "room/room_pdf_report_neighbour.h"
#include "room/sti_analyzer.h"
#include "room/windows/assistant_meter.h"
#include "room/windows/assistant_run.h"
#include "room/windows/background_level_link.h"
#include "room/windows/chirp_measurement.h"
#include "room/windows/chirp_run.h"
#include "room/windows/reverb_report.h"
#include "room/windows/room_reverb_settings.h"
#include "room/wizard_reverb_settings.h"
#include "settings/report_curve_record.h"
#include "texts/lang_string.h"
#include "view/measured_param_view.h"
#include "view/snd_view.h"
#include "view/view_app_neighbour.h"

namespace {

constexpr char kReportName[] = "Room_Report";
constexpr char kTrace[] = "ThreadProc_Reverb_Report_Chirp";
constexpr UINT kChirpFinished = 0x41C;
constexpr char kAskAnyway[] = "Möchten Sie die Messung trotzdem starten?";
// COLORREF keeps red in its lowest byte, so 0x0000FF is red and 0x00FF00 is green.
constexpr COLORREF kRed = 0x0000FF, kGreen = 0x00FF00;
constexpr int kParamRms = 8, kParamThdN = 2;

CString L(int id) {
    return GetLangString(id);
}

// Adapts the run's Wait to a plain function with a context pointer, the form DrawRT60PlotDIN18041
// is given. The context must be the CAssistantRun, since the cast is unchecked.
bool PauseOf(void* context, int ms) {
    return static_cast<CAssistantRun*>(context)->Wait(ms);
}

} // namespace

// m_copy is taken from the live settings here, before Steps changes the time window; that is why
// Steps writes the window into both. The sample rate and the calibration are read once, at
// construction.
CChirpRun::CChirpRun(CAssistantRun& run, CSndView& view, CSoundIn& engine, CWizardReverb_settings& live)
    : m_run(run), m_view(view), m_engine(engine), m_live(live), m_copy(live),
      m_v(live, view.RC_getSampleRate(), engine.m_bCalibrated != 0, engine.m_fCalibrationOffset_dB) {}

// End clears the handle after waiting for the PDF program. It is still set here when End returned
// early because the view was closing.
CChirpRun::~CChirpRun() {
    if (m_hReport)
        CloseHandle(m_hReport);
}

// The cast drops fractions of a millisecond: 1365.3 waits 1365 ms. False means the caller must
// leave its step without touching the view further.
bool CChirpRun::Wait(double ms) {
    return m_run.Wait(static_cast<int>(ms));
}

// The details page gets the text in any case. Lines passed with log false, such as the time window
// and the open loop mode, do not reach the log.
void CChirpRun::Line(const CString& text, bool log) {
    if (log)
        m_run.Log(text);
    m_run.m_details.WriteLine(text);
    m_run.m_details.BR();
}

void CChirpRun::Trace(const char* what) {
    if (m_v.m_nMode == 4)
        DebugTrace("%s %s\n", kTrace, what);
}

// Does nothing when the run does not drive the generator, so the steps can call it without
// checking first.
void CChirpRun::Mute(bool mute) {
    if (m_v.m_bDrivesGenerator)
        m_view.RC_setMute(mute ? 1 : 0);
}

// Hands the engine the chirp's length and limits as one group under the FFT size lock, so a thread
// holding that lock cannot see a new length with old limits. DataAnalysis clears m_bSweep again.
void CChirpRun::SetEngineChirp(int length) {
    EnterCriticalSection(&m_engine.m_csFFTSize);
    m_engine.mls_size = length - 1;
    m_engine.m_dMLSPreGap = -0.03;
    m_engine.m_dChirpStart = m_v.m_dChirpStart;
    m_engine.m_dChirpStop = m_v.m_dChirpStop;
    m_engine.m_bSweep = 1; // "MLS mode"
    m_engine.m_bChirp = 1;
    LeaveCriticalSection(&m_engine.m_csFFTSize);
}

// The picture is saved under the run's path, but the page refers to it by its bare file name.
// Summary shows some of these pictures again by the same names, so a name changed here must change
// there too.
void CChirpRun::Screenshot(CHtmlWriter& page, const CString& file) {
    m_view.RC_screenshot(m_run.Path(file));
    page.Image(file);
}

void CChirpRun::Progress(double upper) {
    m_run.ProgressRange(0, static_cast<int>(std::clamp(upper, 1.0, 1e9)));
    m_run.ProgressPosition(0);
}

void CChirpRun::TakeResponse() {
    // The view's impulse response is filled and rebound on its own thread.
    m_view.RC_runOnViewThread([this] { GetChirpMeasurement().TakeResponse(m_view); });
}

// Returns a pointer into the view's buffer, not a copy, so fetch it again after each TakeResponse.
// The count is the smaller of m_word2 and the room per column: a capacity of 200000 with 2 columns
// allows at most 100000. Without columns the count is 0, and callers test the pointer as well.
const float* CChirpRun::Response(int& count) const {
    const CResultBuffer& b = m_view.m_IRBuffer;
    count = std::max(0, std::min(b.m_word2, b.columns > 0 ? b.capacity / b.columns : 0));
    return b.data;
}

// Returns true when the user wants to go on in spite of a failed check. A quiet run has nobody to
// ask, so the answer is no and the check ends the run.
bool CChirpRun::Ask(const CString& message) {
    if (m_v.m_bQuiet)
        return false;
    m_run.Box(message, MB_OK | MB_ICONSTOP);
    return m_run.Box(kAskAnyway, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool CChirpRun::Header() {
    CHtmlWriter& d = m_run.m_details;
    CString t;
    m_run.Log(L(1000047) + "\n");
    d.H1(L(1000047));
    WriteReportLocation(d, m_live);
    d.H2(L(1000120));
    d.WriteLine(GetDateTimeTextNow());
    d.BR();
    t.Format("%s %0.2fHz\n", L(1000048).GetString(), m_v.m_dSampleRate);
    Line(t, true);
    t.Format("Chirp %s %s %i %s\n", L(1000049).GetString(), L(1000051).GetString(), m_v.m_nChirpLength,
             L(1000050).GetString());
    Line(t, true);
    Trace("chirp length");
    if (m_v.m_nMode != 2) { // the automatic room report has no tone checks
        t.Format("%s (THD+N) %s %.1fdB\n", L(1000052).GetString(), L(1000053).GetString(), m_v.m_dTHDNLimit);
        Line(t, true);
        t.Format("%s %s %.1fdB\n", L(1000054).GetString(), L(1000053).GetString(), m_v.m_dHeadroomLimit);
        Line(t, true);
    }
    t.Format("Chirp %s %.1fdB\n", L(1000026).GetString(), m_v.m_dChirpLevel);
    Line(t, true);
    t.Format("%s %s %s %s %3.1fHz %s %3.1fHz\n", L(1000057).GetString(), L(1000030).GetString(),
             L(1000058).GetString(), L(1000055).GetString(), m_v.m_dLowFrequency, L(1000056).GetString(),
             m_v.m_dHighFrequency);
    Line(t, true);
    t.Format("Chirp %s %s %s %3.1fHz %s %3.1fHz\n", L(1000030).GetString(), L(1000058).GetString(),
             L(1000055).GetString(), m_v.m_dChirpStart, L(1000056).GetString(), m_v.m_dChirpStop);
    Line(t, true);
    // A window of zero or less stands for the whole response and gets no line. The window is held
    // in milliseconds, so 750 prints as 0.750s.
    if (TimeWindowMs() > 0) {
        t.Format("%s %.3fs\n", L(1000301).GetString(), TimeWindowMs() / 1000.0);
        Line(t, false);
    }
    if (m_v.m_nMode == 5)
        Line("Mode: Open Loop\n", false);
    WriteReportVersionLines(d);
    return !m_run.StopAsked();
}

void CChirpRun::Prepare() {
    // The plot's logo, cursor read-out and note would land in the pictures.
    if (CPlotEngine* plot = m_view.m_pPlot) {
        // The view's thread reads the plot's settings while it draws, under the plot's draw lock.
        EnterCriticalSection(&plot->m_drawLock);
        CPlotReadoutSettings& r = plot->m_readout;
        // End puts these three values back, in this same order. The flag tells it that they were
        // really read, which needs a plot.
        m_savedSwitches = {r.m_logoOn, r.m_cursorOn, r.m_noteOn};
        m_bSwitchesSaved = true;
        r.m_logoOn = r.m_cursorOn = r.m_noteOn = 0;
        LeaveCriticalSection(&plot->m_drawLock);
    }
    // Must be read before Steps sets the mode to 1, or End would restore the run's own value.
    m_nSavedColorMode = m_engine.m_nBackgroundColorMode;
    SwitchOffAssistantDCBlock(m_engine);
    // The lower filter limit lies an octave below the evaluated band: a low frequency of 100 Hz
    // gives 50 Hz. End switches this filter off again.
    SetAssistantChannelFilter(m_engine, 0, true, 4, 1, m_v.m_dLowFrequency / 2.0, 18700.0);
    if (m_engine.m_InputDevice.deviceType == device_type::kNerix4S)
        if (CViewAppNeighbour* app = GetViewAppNeighbour()) {
            // A negative stored range leaves the device's range as it is.
            const int range = app->GetStoredRange(m_v.m_nMode == 4);
            if (range >= 0)
                app->SetSPL_range(range);
        }
}

// Saves the measured noise as noise.wav and keeps its spectrum for HeadroomStep. The samples are
// copied under the FFT size lock, and the scaling and file writing follow after it is released, so
// the engine is not held up by the disk.
void CChirpRun::KeepNoise() {
    const int N = m_v.m_nChirpLength;
    std::vector<float> x;
    EnterCriticalSection(&m_engine.m_csFFTSize);
    const int n = std::min(m_engine.fft_size, N);
    // The copy is made only when a buffer exists and its allocation covers n samples; otherwise x
    // stays empty and no wave file is written.
    if (m_engine.m_pFFTBuffer[0] && n > 0 && n <= m_engine.m_nFFTAllocated)
        x.assign(m_engine.m_pFFTBuffer[0], m_engine.m_pFFTBuffer[0] + n);
    LeaveCriticalSection(&m_engine.m_csFFTSize);
    if (!x.empty()) {
        // The peak gain is applied to the copy alone, so the engine's buffer keeps its values. The
        // noise level itself is reported from m_dNoiseLevel, not from this file.
        ScaleFloatArray(x.data(), static_cast<int>(x.size()),
                        NormalizeGainForPeak(x.data(), static_cast<int>(x.size())));
        Cwavwrite w;
        w.setMono();
        w.m_inputRate = m_v.m_dSampleRate;
        // 1 to 31 bits are written as PCM with the engine's own width; 0 or 32 and above go out as
        // 32-bit float.
        if (m_engine.m_nBitsPerSample > 0 && m_engine.m_nBitsPerSample < 32) {
            w.setFormatPCM();
            w.m_bits = m_engine.m_nBitsPerSample;
        } else {
            w.setFormatFloat32();
        }
        if (w.open(m_run.Path("noise.wav")) == 1) {
            w.write(x.data(), static_cast<int>(x.size()));
            w.close();
        }
    }
    // The kept noise floor: the view's spectrum of channel 1.
    const int half = N / 2;
    // Filled with zeros first, so a shorter view curve leaves the top bins at 0. With N = 65536
    // and a curve of 30000 points, bins 30000 to 32767 stay zero.
    m_noiseFloor.assign(static_cast<size_t>(std::max(0, half)), 0.0f);
    const int shown = std::min(half, m_view.GetCurveLength(0));
    if (const float* curve = m_view.GetCurveData(0))
        std::copy(curve, curve + std::max(0, shown), m_noiseFloor.begin());
}

// Measures the ambient noise with the generator muted. kDone alone does not mean that noise was
// measured: noiseStep stays false when the step was not wanted or the user cancelled it, and Steps
// then leaves out the sine and headroom steps.
CChirpRun::Outcome CChirpRun::MeasureNoise(double tNoise, bool wanted, bool& noiseStep,
                                           CBackgroundLevelLink* background,
                                           const std::function<void(const CString&)>& report) {
    m_view.RC_setAverage(m_v.m_nAverages);
    m_view.RC_setWindow(0);
    m_view.RC_start();
    m_view.RC_setYRange(m_v.m_dFullScale - 90.0, m_v.m_dFullScale);
    if (!Wait(500))
        return Outcome::kStopped;
    m_view.RC_bufReset();
    noiseStep = false;
    // There are three ways on: wanted and not quiet asks first, wanted and quiet measures at once,
    // and not wanted returns with noiseStep still false.
    if (!m_v.m_bQuiet && wanted) {
        // Anything but OK skips the noise step and lets the chirp run go on, unless a stop was
        // asked for, which ends the run.
        if (m_run.Box(L(5), MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
            return m_run.StopAsked() ? Outcome::kStopped : Outcome::kDone;
    } else if (!m_v.m_bQuiet || !wanted) {
        return Outcome::kDone;
    }
    noiseStep = true;
    Mute(true);
    // The background logging runs while the noise is measured; its sections follow the level line.
    if (background)
        background->StartBackgroundLevelLogging();
    m_run.ProgressTitle("Noise measurement");
    // Ten steps per second of measuring: 6.5 s sets a range of 65.
    Progress(10.0 * tNoise);
    // The reset follows the mute, so the averages start with the output already muted.
    m_view.RC_bufReset();
    if (!Wait(200) || !Wait(tNoise * 1000.0)) {
        // The same Stopped() result is what End receives as closing, when the view may be gone;
        // the logging is then left alone.
        if (background && !m_run.Stopped())
            background->StopBackgroundLevelLogging();
        return Outcome::kStopped;
    }
    m_run.m_details.H2(L(1000126));
    // Read before the logging is stopped, at the end of the full measuring time. SineStep builds
    // its level zones and its headroom check on this value.
    m_dNoiseLevel = GetChirpMeasurement().NoiseLevelLAeq(m_view);
    CString t;
    t.Format("%s %s %0.2fdB LAEQ (%.1fs)\n", L(1000065).GetString(), L(1000026).GetString(), m_dNoiseLevel,
             tNoise);
    Line(t, true);
    if (background)
        background->StopBackgroundLevelLogging();
    report(t);
    m_view.RC_Y_Autoscale();
    if (!Wait(m_v.m_dSettleS * 1000.0))
        return Outcome::kStopped;
    KeepNoise();
    Screenshot(m_run.m_details, "silence.png");
    if (!Wait(200))
        return Outcome::kStopped;
    m_run.m_details.HR();
    return Outcome::kDone;
}

// The background link is looked up only while logging is on. A null link is allowed: MeasureNoise
// then measures without logging and the callback writes nothing.
CChirpRun::Outcome CChirpRun::NoiseStep(bool& noiseStep) {
    const double tNoise = CChirpRunValues::NoiseTimeS(m_v.m_nAverages, m_v.m_nChirpLength, m_v.m_dSampleRate);
    CBackgroundLevelLink* background = m_bBackgroundLogging ? GetBackgroundLevelLink() : nullptr;
    return MeasureNoise(tNoise, m_v.m_bNoiseStep, noiseStep, background, [&](const CString&) {
        if (background)
            background->WriteBackgroundLevelReport(m_run.m_details, 0);
    });
}

// Plays the reference tone and makes five checks. Frequency, THD+N and clipping are judged from a
// first, short measurement; a narrower frequency limit and the headroom follow after a second,
// averaged one. A failed check ends the run with kFailed unless the user chooses to go on.
CChirpRun::Outcome CChirpRun::SineStep() {
    CAssistantMeter& meter = GetAssistantMeter();
    const double fs = m_v.m_dSampleRate;
    const double Lcal = m_v.m_dFullScale;
    CMeasuredParamView* rmsWindow = m_view.m_ParamViews.GetWindow(0);
    CMeasuredParamView* thdWindow = m_view.m_ParamViews.GetWindow(1);
    // The level zones use the same limits as checks 3 and 5. With noise at 40 dB, a headroom limit
    // of 30, full scale at 110 and a margin of -3, green runs from 70 to 107 dB and red lies on
    // both sides.
    SetUpAssistantBar(m_view, rmsWindow, kParamRms, 0, Lcal - 90.0, Lcal,
                      {{Lcal - 200.0, m_dNoiseLevel + m_v.m_dHeadroomLimit, kRed},
                       {m_dNoiseLevel + m_v.m_dHeadroomLimit, Lcal + m_v.m_dClippingMargin, kGreen},
                       {Lcal + m_v.m_dClippingMargin, Lcal + 1000.0, kRed}});
    // Here lower is better, so green lies below the limit and red above it.
    SetUpAssistantBar(m_view, thdWindow, kParamThdN, 0, -120.0, 0.0,
                      {{-200.0, m_v.m_dTHDNLimit, kGreen}, {m_v.m_dTHDNLimit, 10.0, kRed}});
    ShowAssistantParamWindow(rmsWindow, true);
    ShowAssistantParamWindow(thdWindow, true);
    const auto hide = [&] {
        ShowAssistantParamWindow(rmsWindow, false);
        ShowAssistantParamWindow(thdWindow, false);
    };
    m_view.RC_setYRange(Lcal - 90.0, Lcal);
    m_run.ProgressTitle("Sine");
    Progress(100.0);
    m_view.RC_sine(m_v.m_dReferenceTone);
    m_view.RC_setFFTsize(m_v.m_nLevelFFTSize);
    m_view.RC_setAverage(3);
    m_view.RC_setWindow(5);
    m_view.RC_start();
    if (!Wait(500))
        return Outcome::kStopped;
    // Cancel skips the sine checks but not the measurement: kDone lets Steps go on to the chirp.
    // The parameter windows belong to the view, so they are left alone once the run is stopped.
    if (!m_v.m_bQuiet && m_run.Box(L(6), MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) {
        if (!m_run.Stopped())
            hide();
        m_run.m_details.HR();
        return Outcome::kDone;
    }
    CString t;
    t.Format(L(1000121).GetString(), m_v.m_dReferenceTone);
    m_run.m_details.H2(t);
    t.Format("%s %s \n", L(1000066).GetString(), L(1000052).GetString());
    m_run.m_details.H3(t);
    Mute(false);
    if (!Wait(500))
        return Outcome::kStopped;
    if (!m_v.m_bQuiet)
        m_run.Box(L(7), MB_OK | MB_ICONINFORMATION);
    if (!Wait(700))
        return Outcome::kStopped;
    m_view.RC_Y_Autoscale();
    if (!Wait(m_v.m_dSettleS * 1000.0 + 200.0))
        return Outcome::kStopped;
    const double fPeak = meter.GetToneFrequency(m_view);
    const double ratio = meter.GetThdNRatio(m_view);
    // A ratio of 0.01, which is 1 %, gives -40 dB. Zero or less has no logarithm and becomes -200,
    // which passes any limit above that.
    const double thdN = ratio > 0 ? 20.0 * std::log10(ratio) : -200.0;
    double level = meter.GetRmsLevel(m_view);
    Screenshot(m_run.m_details, "SineFFTShort.png");
    if (!Wait(200))
        return Outcome::kStopped;
    m_run.m_details.HR();
    // Mutes the tone before the message box opens, so it does not sound while the user decides.
    // The result is true when the run may go on, so callers return kFailed on false.
    auto fail = [&](const CString& line, const CString& message) {
        Mute(true);
        Line(line, true);
        return Ask(message);
    };
    // The wide tolerance of the short measurement: with a 1000 Hz tone, 1040 Hz still passes and
    // 1041 Hz does not.
    if (std::fabs(fPeak - m_v.m_dReferenceTone) > 40.0) { // check 1
        t.Format(L(1000067).GetString(), m_v.m_dReferenceTone, fPeak);
        CString m;
        m.Format(L(8).GetString(), m_v.m_dReferenceTone, fPeak);
        if (!fail(t, m))
            return Outcome::kFailed;
    }
    // The limit is in dB while the message also gives percent. With a limit of -40, a ratio of
    // 0.02 is about -34 dB, fails, and is shown as 2 %.
    if (thdN > m_v.m_dTHDNLimit) { // check 2
        t.Format(L(1000122).GetString(), thdN, ratio * 100.0);
        CString m;
        m.Format(L(9).GetString(), thdN, ratio * 100.0);
        if (!fail(t + "\n", m))
            return Outcome::kFailed;
    }
    if (level > Lcal + m_v.m_dClippingMargin) { // check 3
        if (!fail(L(10), L(10)))
            return Outcome::kFailed;
    }
    m_run.m_details.H3(L(1000068));
    hide();
    m_view.RC_setWindow(0);
    m_view.RC_setFFTsize(m_v.m_nSineFFTSize);
    m_view.RC_setAverage(m_v.m_nAverages);
    m_view.RC_start();
    // A failed check that the user passed over has muted the generator, so it is opened again for
    // the second measurement.
    Mute(false);
    if (!Wait(500))
        return Outcome::kStopped;
    m_view.RC_bufReset();
    // The averages were just reset, so this waits the time computed for all of them at the new FFT
    // size before the level is read again.
    if (!Wait(CChirpRunValues::NoiseTimeS(m_v.m_nAverages, m_v.m_nSineFFTSize, fs) * 1000.0))
        return Outcome::kStopped;
    m_view.RC_Y_Autoscale();
    if (!Wait(m_v.m_dSettleS * 1000.0))
        return Outcome::kStopped;
    level = meter.GetRmsLevel(m_view);
    t.Format("%s %s %s 1kHz %.2fdB\n", L(1000060).GetString(), L(1000026).GetString(), L(1000069).GetString(),
             level);
    Line(t, true);
    // Uses the level of the second measurement: 85 dB over 40 dB of noise gives 45 dB.
    const double headroom = level - m_dNoiseLevel;
    Screenshot(m_run.m_details, "SineFFT.png");
    if (!Wait(200))
        return Outcome::kStopped;
    Mute(true);
    // The limit is now 20 Hz, applied to the frequency read before check 1. A deviation of 30 Hz
    // passes check 1 and is reported here.
    if (std::fabs(fPeak - m_v.m_dReferenceTone) > 20.0) { // check 4
        t.Format(L(1000067).GetString(), m_v.m_dReferenceTone, fPeak);
        CString m;
        m.Format(L(8).GetString(), m_v.m_dReferenceTone, fPeak);
        if (!fail(t, m))
            return Outcome::kFailed;
    }
    if (headroom < m_v.m_dHeadroomLimit) { // check 5
        t.Format(
            "Error: The sine signal level is too low. We need at least %.1fdB headroom against the noise "
            "floor\n",
            m_v.m_dHeadroomLimit);
        CString m;
        m.Format(L(11).GetString(), m_v.m_dHeadroomLimit, headroom);
        if (!fail(t, m))
            return Outcome::kFailed;
    }
    Mute(true);
    // Keeps the output muted for one chirp length before the next step: 65536 samples at 48000 Hz
    // are 1365 ms.
    if (!Wait(m_v.m_nChirpLength / fs * 1000.0))
        return Outcome::kStopped;
    hide();
    m_run.m_details.HR();
    return Outcome::kDone;
}

// Measures the chirp's spectrum and pictures it with the noise floor laid over it. Steps calls it
// only while background logging is still on, which requires a completed noise step and therefore a
// filled m_noiseFloor.
bool CChirpRun::HeadroomStep() {
    const int N = m_v.m_nChirpLength;
    if (!Wait(200))
        return false;
    m_run.m_details.H2(L(1000123));
    m_view.RC_setYRange(-90.0, 0.0);
    m_view.RC_stop();
    m_view.RC_setFFTsize(N);
    m_run.ProgressTitle("Chirp PSD");
    Progress(100.0);
    m_view.RC_chirp(N, m_v.m_dChirpStart, m_v.m_dChirpStop);
    m_view.RC_setAverage(m_v.m_nAverages);
    Mute(true);
    if (!Wait(200))
        return false;
    m_view.RC_start();
    if (!Wait(200))
        return false;
    m_view.RC_setLevel(m_v.m_dChirpLevel);
    if (!Wait(1000))
        return false;
    m_view.RC_bufReset();
    if (!Wait(CChirpRunValues::NoiseTimeS(m_v.m_nAverages, N, m_v.m_dSampleRate) * 1000.0))
        return false;
    const double chirp = GetAssistantMeter().GetRmsLevel(m_view);
    CString t;
    t.Format("Chirp Signal %.2fdB\n", chirp);
    Line(t, true);
    if (!m_noiseFloor.empty()) {
        CReportCurveRecord floor;
        // The record borrows the memory of m_noiseFloor; the vector frees it, so the record must
        // not claim ownership.
        floor.points.ownsData = 0;
        floor.points.yValues = m_noiseFloor.data();
        floor.points.count = static_cast<int32_t>(m_noiseFloor.size());
        // The spacing of the bins in Hz: 48000 / 65536 is about 0.73, so bin 1000 lies near 732
        // Hz.
        floor.points.step = m_v.m_dSampleRate / N;
        floor.name = L(1000128);
        floor.dbFactor = 10.0;
        m_view.RC_overlayMsg(&floor);
    }
    m_view.RC_Y_Autoscale();
    if (!Wait(m_v.m_dSettleS * 1000.0))
        return false;
    Screenshot(m_run.m_details, "ChirpFFT.png");
    if (!Wait(200))
        return false;
    m_run.m_details.HR();
    if (!Wait(1))
        return false;
    // Removed after the picture is taken, so that the noise floor does not show up in the later
    // ones.
    m_view.RC_deleteAllOverlays();
    return Wait(1);
}

// Plays the chirp, waits for the engine to finish, takes the response into the view and saves it
// as a wave file. BroadbandEstimate and Summary read the response from the view's buffer
// afterwards, so both depend on this step.
bool CChirpRun::ImpulseResponse() {
    const int N = m_v.m_nChirpLength;
    const double fs = m_v.m_dSampleRate;
    CHtmlWriter& d = m_run.m_details;
    m_run.ProgressTitle("Preparing Chirp analysis");
    Progress(100.0);
    d.H2(L(1000070));
    m_view.RC_stop();
    // With background logging still on, HeadroomStep has just set the FFT size, the chirp and its
    // level. The other paths skip that step and need the set-up here.
    if (!m_bBackgroundLogging) {
        Mute(true);
        m_view.RC_setFFTsize(N);
        if (m_v.m_bDrivesGenerator) {
            m_view.RC_chirp(N, m_v.m_dChirpStart, m_v.m_dChirpStop);
            m_view.RC_setLevel(m_v.m_dChirpLevel);
        }
        m_view.RC_bufReset();
    }
    m_run.ProgressTitle("Chirp starting");
    m_view.RC_setAverage(1);
    m_view.RC_ModeMLS_impulse();
    m_view.RC_setXLog(0);
    SetEngineChirp(N);
    // The time axis covers one chirp length: 65536 / 48000 is 1.365 s.
    m_view.RC_setXRange(0.0, N / fs);
    if (m_bBackgroundLogging)
        Mute(false);
    m_view.RC_start();
    const double tm = CChirpRunValues::MeasuringTimeS(m_v.m_nAverages, N, fs);
    m_run.ProgressTitle("Chirp measurement");
    Progress(10.0 * tm);
    Trace("chirp started");
    if (!Wait(tm * 1000.0))
        return false;
    // Gives a late engine at most five more pauses of 500 ms, 2.5 s in all. After that the run
    // goes on with whatever the buffer holds.
    for (int tries = 0; tries < 5 && GetChirpMeasurement().ChirpBufferEmpty(m_view); tries++)
        if (!Wait(500))
            return false;
    TakeResponse();
    int count = 0;
    const float* ir = Response(count);
    // A first sample of exactly zero is taken as a sign that the response had not arrived. It is
    // taken once more after 500 ms, without a further test.
    if (!ir || count < 1 || ir[0] == 0.0f) {
        if (!Wait(500))
            return false;
        TakeResponse();
    }
    Trace("response taken");
    m_view.RC_Y_Autoscale();
    if (!Wait(500))
        return false;
    Screenshot(d, "ChirpImpulse.png");
    if (!Wait(200))
        return false;
    if (TimeWindowMs() > 0) {
        // Shows somewhat more than the evaluated window: 500 ms gives an axis of 0.85 s.
        m_view.RC_setXRange(0.0, 1.7 * TimeWindowMs() / 1000.0);
        Screenshot(d, "ChirpImpulseZoom.png");
        if (!Wait(200))
            return false;
    }
    Mute(true);
    if (!Wait(200))
        return false;
    m_view.SaveImpulseRespWav(m_run.Path(m_live.m_strImpulseFile));
    if (m_v.m_nMode == 4) {
        // Fetched again because the response may have been taken a second time, which can change
        // both pointer and count.
        ir = Response(count);
        double energy = 0.0;
        for (int i = 0; ir && i < count; i++)
            energy += static_cast<double>(ir[i]) * ir[i];
        const double rms = count > 0 ? std::sqrt(energy / count) : 0.0;
        DebugTrace("Wave RMS %.3f %f dBFS\n", rms, rms > 0 ? 20.0 * std::log10(rms) : -200.0);
        Trace("wave file saved");
    }
    CString link;
    link.Format("%s (.wav file)", L(1000070).GetString());
    d.Link(link, m_live.m_strImpulseFile);
    d.HR();
    return true;
}

// Estimates one reverberation time over the whole band, to judge whether the time window and the
// sequence length suit the room. It writes hints and sets flags but does not stop the run.
void CChirpRun::BroadbandEstimate() {
    int count = 0;
    const float* ir = Response(count);
    if (!ir || count < 1)
        return;
    const double fs = m_v.m_dSampleRate;
    auto decay = [&](double windowMs, double start, double stop, double& error) {
        int n = count;
        // Turns the window into samples: 500 ms at 48000 Hz are 24000. The clamp keeps at least
        // one sample and never reads past the response; without a window the whole response is
        // used.
        if (windowMs > 0)
            n = std::clamp(static_cast<int>(windowMs / 1000.0 * fs), 1, count);
        double xi = 0.0, intercept = 0.0;
        const double t = AnalyzeFilteredCopy(ir, n, fs, start, stop, 40, &xi, &intercept, m_v.m_dLowFrequency,
                                             m_v.m_dHighFrequency);
        error = xi;
        return t;
    };
    m_dRT = decay(TimeWindowMs(), -3.0, -15.0, m_dRTError);
    m_estimate.Format(
        "Die geschätzte breitbandige Nachhallzeit (-3 bis -15dB) beträgt %.2fs (Fehlerindex: %.1f)\n", m_dRT,
        m_dRTError);
    CHtmlWriter& d = m_run.m_details;
    const double window = TimeWindowMs();
    // The hint appears when the window exceeds 80 % of the estimate, while the advice is 75 %. An
    // estimate of 0.5 s triggers it above 400 ms and recommends 375 ms. Estimates up to 0.02 s are
    // ignored.
    if (m_dRT > 0.02 && window > 0.8 * m_dRT * 1000.0) {
        d.HR();
        d.H1("Hinweise:");
        d.WriteLineBR(m_estimate);
        CString t;
        t.Format(
            "Das aktuelle Zeitfenster beträgt %.0fms. Es sollte aber ca. 75%% der Nachhallzeit betragen, "
            "also ca. %.0fms",
            window, 0.75 * m_dRT * 1000.0);
        d.WriteLineBR(t);
        const double better = 0.75 * m_dRT * 1000.0;
        double error = 0.0;
        // The three evaluations with the recommended window replace m_dRT in turn, T20, EDT and
        // then T30. Their error index goes into a local, so m_dRTError keeps the value of the
        // first estimate.
        m_dRT = decay(better, -5.0, -25.0, error);
        t.Format("Mit diesem Zeitfenster beträgt die breitbandige Nachhallzeit RT60(T20) %.2fs (Fehlerindex: "
                 "%.1f)\n",
                 m_dRT, error);
        d.WriteLineBR(t);
        m_dRT = decay(better, -1.0, -11.0, error);
        t.Format("Entsprechend RT60(EDT) %.2fs (Fehlerindex: %.1f)\n", m_dRT, error);
        d.WriteLineBR(t);
        m_dRT = decay(better, -5.0, -35.0, error);
        t.Format("Entsprechend RT60(T30) %.2fs (Fehlerindex: %.1f)\n", m_dRT, error);
        d.WriteLineBR(t);
        d.HR();
    }
    // m_dRT is the T30 value if the hints above were written, otherwise the first estimate. Above
    // the limit, m_bTooLong repeats the notice in Summary and m_bSuspect is passed on to the band
    // tables.
    if (m_dRT > m_live.m_dMaxReverbTimeForBlock) {
        m_bTooLong = true;
        d.HR();
        d.H1("Wichtiger Hinweis!!:");
        d.WriteLineBR(m_estimate);
        d.WriteLineBR("Die Messung ist vermutlich fehlerhaft, da die Nachhallzeit zu groß ist.");
        d.WriteLineBR(
            "Die Sequenzlänge ist zu klein. Bitte führen Sie die Messung erneut durch und wählen Sie "
            "eine längere Sequenz.");
        d.WriteLineBR("Bei jeder Sequenzlänge haben wir die empfohlene Nachhallzeit angegeben.");
        m_bSuspect = true;
    }
}

// Leaves the chirp mode and makes the details page's decay, frequency response and band pictures,
// then the band tables. The view still holds the response taken by ImpulseResponse.
bool CChirpRun::DataAnalysis() {
    CHtmlWriter& d = m_run.m_details;
    m_run.ProgressTitle("Data Analysis");
    Progress(1000.0);
    m_engine.m_bSweep = 0; // "MLS mode"
    m_view.RC_setFFTsize(1024);
    // A run that writes no reports needs neither pictures nor tables, so it is finished here once
    // the engine has left the chirp mode.
    if (!m_v.m_bWritesReports)
        return !m_run.StopAsked();
    const double W = m_v.m_dSettleS * 1000.0;
    d.H2(L(1000072));
    m_view.RC_setViewMode(260);
    if (!Wait(200))
        return false;
    m_view.RC_setYRange(-70.0, 5.0);
    if (TimeWindowMs() > 0)
        m_view.RC_setXRange(0.0, 1.2 * TimeWindowMs() / 1000.0);
    if (!Wait(W))
        return false;
    Screenshot(d, "Schroeder.png");
    if (!Wait(200))
        return false;
    d.HR();
    d.H2(L(1000036));
    m_view.RC_setViewMode(257);
    if (!Wait(200))
        return false;
    m_view.RC_Y_Autoscale();
    // Leaves a margin of 10 % around the band: 100 to 5000 Hz is shown as 90 to 5500 Hz.
    m_view.RC_setXRange(0.9 * m_v.m_dLowFrequency, 1.1 * m_v.m_dHighFrequency);
    if (!Wait(W))
        return false;
    Screenshot(d, "FreqResponse.png");
    if (!Wait(200))
        return false;
    d.HR();
    d.H2(L(1000035) + " vs. " + L(1000030));
    // The drawing pauses through PauseOf and so can be cut short by a stop; hence the check right
    // after it.
    DrawRT60PlotDIN18041(m_view, d, 0, m_copy, &PauseOf, &m_run);
    if (m_run.StopAsked())
        return false;
    Trace("band plot");
    // Must come before Summary, which prints the m_thirdOctaves and m_octaves texts passed here.
    CReverbReport::WriteBandTables(m_view, d, 0, m_copy, m_thirdOctaves, m_bandTable, m_octaves, m_bSuspect);
    if (m_v.m_nMode == 1 && !ModalPictures())
        return false;
    return !m_run.StopAsked();
}

// Waits until the plot's workers have reached the wanted state: done when finished is true,
// otherwise idle or done. Reaching the time limit is not an error; false comes back only for a
// stop.
bool CChirpRun::WaitForWorkers(bool finished) {
    CPlotEngine* plot = m_view.m_pPlot;
    if (!plot)
        return !m_run.StopAsked();
    CPlotRowBuffer& rows = plot->m_rowBuffer;
    // Keeps the index inside the worker array whatever the count says. With a count of 0 the loop
    // below ends at once.
    const int n = std::clamp(rows.m_workerCount, 0, static_cast<int>(CPlotRowBuffer::MAX_WORKERS));
    // A 3-D view that draws nothing would keep its workers busy for ever: the wait is bounded and ends at
    // the stop word. The view and its workers draw in real time, so the wait is in real time.
    const DWORD start = GetTickCount();
    for (;;) {
        bool all = true;
        for (int i = 0; i < n && all; i++) {
            const int state = rows.m_workers[i].m_state.load();
            all = finished ? state == CThreadParam::STATE_DONE
                           : state == CThreadParam::STATE_IDLE || state == CThreadParam::STATE_DONE;
        }
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to
        // 0x00000100 is 512 ms.
        if (all || GetTickCount() - start >= 5000)
            break;
        if (!RealTimeWait(10))
            return false;
    }
    // Resets the workers before a new drawing starts, so the later wait for the done state is not
    // met by states left from an earlier one.
    if (!finished)
        rows.ResetWorkers();
    return !m_run.StopAsked();
}

// The result tells whether the run may go on, not whether the file exists: after 5 s without a
// file it still returns true if no stop was asked for.
bool CChirpRun::WaitForScreenshot(const CString& shot) {
    // The view renders and saves the picture on its own thread in real time, so this wait is in real
    // time too (the run's pauses may be shortened); it still ends at the stop word.
    const DWORD start = GetTickCount();
    while (!FileExistsLong(shot) && GetTickCount() - start < 5000)
        if (!RealTimeWait(10))
            return false;
    return RealTimeWait(200); // the rest of the file
}

// Sleeps in slices of at most 10 ms and asks for a stop between them, so 25 ms becomes 10, 10 and
// 5. Unlike Wait it calls Sleep directly and is not shortened along with the run's pauses.
bool CChirpRun::RealTimeWait(int ms) {
    for (int left = ms; left > 0 && !m_run.StopAsked(); left -= 10)
        Sleep(static_cast<DWORD>(std::min(left, 10)));
    return !m_run.StopAsked();
}

// Adds the spectrogram and the 3-D waterfall, for mode 1 only. Summary shows both files, so they
// have to be in the run's folder before it starts.
bool CChirpRun::ModalPictures() {
    CHtmlWriter& d = m_run.m_details;
    const double W = m_v.m_dSettleS * 1000.0;
    m_view.RC_setViewMode(6); // the spectrogram
    m_view.RC_setFFTsize(65536);
    if (!Wait(200))
        return false;
    m_view.RC_setYRange(-80.0, 0.0);
    m_view.RC_setXRange(0.9 * m_v.m_dLowFrequency, 1.1 * m_v.m_dHighFrequency);
    if (CPlotEngine* plot = m_view.m_pPlot) {
        // The view's thread draws under this lock, so it sees both ends of the new time axis
        // together.
        EnterCriticalSection(&plot->m_drawLock);
        plot->m_spectrogram.m_timeMapping.m_min = 0.0;
        plot->m_spectrogram.m_timeMapping.m_max = 1.5;
        LeaveCriticalSection(&plot->m_drawLock);
    }
    if (!Wait(W))
        return false;
    Screenshot(d, "Spectrogram.png");

    m_view.RC_setFFTsize(65536); // the 3-D waterfall
    m_view.RC_setViewMode(257);
    if (!Wait(200) || !Wait(200))
        return false;
    m_view.RC_Y_Autoscale();
    CAssistantRun::s_pfnSleep(50);
    if (!WaitForWorkers(false))
        return false;
    // PostMessage returns before the view has handled the command, so the real-time wait below
    // gives it time to start drawing before the workers are asked.
    m_view.PostMessage(WM_COMMAND, 33236, 0);
    m_view.RC_start();
    RealTimeWait(1000); // the view opens the 3-D window and starts drawing into it
    if (!WaitForWorkers(true))
        return false;
    const CString shot = GetAppFolderTree().GetPath(FILE_SCREENSHOT);
    // An old picture has to go before the command is posted, or WaitForScreenshot would find it at
    // once and an earlier waterfall would land in the report.
    DeleteFileLong(shot);
    m_view.PostMessage(WM_COMMAND, 33238, 0);
    CAssistantRun::s_pfnSleep(100);
    if (!WaitForScreenshot(shot))
        return false;
    m_view.PostMessage(WM_COMMAND, 33237, 0);
    CopyFileLong(shot, m_run.Path("Waterfall.png"));
    // Stops the drawing and returns to the FFT size and view mode that DataAnalysis had set before
    // these pictures.
    m_view.RC_stop();
    m_view.RC_setFFTsize(1024);
    m_view.RC_setViewMode(257);
    if (!Wait(200))
        return false;
    m_view.RC_Y_Autoscale();
    return !m_run.StopAsked();
}

// Writes the result page, saves the results and starts the PDF report. Mode 1 gets pictures
// instead of the clarity, band and speech intelligibility sections.
bool CChirpRun::Summary() {
    CHtmlWriter& s = m_run.m_summary;
    if (m_v.m_bWritesReports)
        m_run.OpenSummary(L(1000046));
    s.H1(L(1000046) + "\n");
    WriteReportLocation(s, m_live);
    s.H2(L(1000046));
    s.WriteLineBR(GetDateTimeTextNow());
    if (m_v.m_nMode == 1) {
        // These files were saved earlier by DataAnalysis and ModalPictures; the names must match
        // theirs.
        const struct {
            CString title, picture;
        } pictures[] = {{L(1000036), "FreqResponse.png"},
                        {"Spectrogram-" + L(1000031) + "/" + L(1000030), "Spectrogram.png"},
                        {"3D Waterfall\n", "Waterfall.png"}};
        for (const auto& p : pictures) {
            s.H2(p.title);
            s.Image(p.picture);
            if (!Wait(200))
                return false;
        }
    }
    s.Image("reverb.png");
    if (!Wait(200))
        return false;
    s.HR();
    CReverb_results fallback;
    // A reference, not a copy: the STI values stored below also reach the view's own results.
    // Without results in the view, the empty fallback lets the page be written all the same.
    CReverb_results& r = m_view.m_pReverbResults ? m_view.m_pReverbResults[0] : fallback;
    CString t;
    t.Format("%s (%3.1fHz %s %3.1fHz) RT60(T20)=%.2fs  %s=%.0f\n", L(1000035).GetString(),
             m_v.m_dLowFrequency, L(1000056).GetString(), m_v.m_dHighFrequency, r.T20, L(1000074).GetString(),
             r.nonlinearity);
    s.H3(t);
    t.Format("RT60(EDT)=%.2fs RT60(T20)=%.2fs RT60(T30)=%.2fs\n", r.EDT, r.T20, r.T30);
    s.H3(t);
    const double V = m_live.m_dRoomVolume;
    if (V > 0) {
        // The Schroeder frequency, 2000 times the root of T / V: 0.5 s in 50 m³ gives 200 Hz. The
        // test above avoids dividing by zero, and a negative time counts as 0.
        t.Format("%s (V=%.1fm³)=%.1fHz", L(1000785).GetString(), V,
                 2000.0 * std::sqrt(std::max(0.0, r.EDT) / V));
        s.H3(t);
        s.WriteLineBR(L(1000786));
    }
    if (m_v.m_nMode != 1) {
        if (m_bTooLong) {
            s.HR();
            s.H1("Wichtiger Hinweis!!:");
            s.WriteLineBR(m_estimate);
            s.WriteLineBR(
                "Die Messung ist vermutlich fehlerhaft, da die Nachhallzeit für die von Ihnen gewählte "
                "Sequenzlänge zu groß ist.");
            s.WriteLineBR(
                "Die Sequenzlänge ist zu klein. Bitte führen Sie die Messung erneut durch und wählen Sie "
                "eine längere Sequenz.");
            s.WriteLineBR("Bei jeder Sequenzlänge haben wir die empfohlene Nachhallzeit angegeben.");
        }
        s.H3(L(1000114));
        // The value is a fraction, so 0.65 prints as 65.00%.
        t.Format("D50=%.2f%%", r.D50 * 100.0);
        s.WriteLineBR(t);
        t.Format("D80=%.2f%%", r.D80 * 100.0);
        s.WriteLineBR(t);
        s.H3(L(1000113));
        // The value is an energy ratio: 2 gives 3.0 dB, and 0 gives -200 instead of a logarithm of
        // zero.
        t.Format("C50=%.1fdB", r.C50 > 0 ? 10.0 * std::log10(r.C50) : -200.0);
        s.WriteLineBR(t);
        t.Format("C80=%.1fdB", r.C80 > 0 ? 10.0 * std::log10(r.C80) : -200.0);
        s.WriteLineBR(t);
        t.Format("%s in 1/3 %s", L(1000073).GetString(), L(1000035).GetString());
        s.H3(t);
        s.WriteLine(m_thirdOctaves);
        t.Format("%s in 1/1 %s", L(1000073).GetString(), L(1000035).GetString());
        s.H3(t);
        s.WriteLine(m_octaves);

        s.H2(L(1000236) + " STI/RASTI \n");
        CSTIAnalyzer& sti = m_view.GetSTIAnalyzer();
        // The table must be in place before the response is analysed just below.
        sti.snr = CSndView::GetSTISnrTable();
        int count = 0;
        const float* ir = Response(count);
        if (ir && count > 0)
            sti.AnalyzeImpulseResponse(ir, count, static_cast<int>(m_v.m_dSampleRate));
        if (m_v.m_nMode == 4)
            sti.WriteText(m_run.Path(m_run.Name() + ".log_STI"));
        sti.WriteHtmlTable(s.m_file);
        // Copied before r.Save and the PDF start below, so the saved results and the PDF get the
        // speech intelligibility values too.
        r.STI = sti.result.STI;
        r.RASTI = sti.result.RASTI;
        sti.result.Save(m_run.Path(CSTIResult::GetFileName()), "STI");
        Trace("speech intelligibility");
    }
    s.Link(L(1000075), m_run.DetailsFile());
    r.Save(m_run.Path(CReverb_results::GetFileName(0)), "");
    if (m_v.m_bWritesReports) {
        // The PDF is written by a program of its own. Its handle is kept so that End can wait for
        // it before zipping the folder.
        if (CRoomPdfReportNeighbour* pdf = GetRoomPdfReportNeighbour())
            m_hReport = pdf->StartReport_DIN3382(m_run.Folder(), m_copy, r, "");
        CReverbReport::WritePdfLink(s);
    }
    Trace("summary");
    m_run.CloseSummary();
    return !m_run.StopAsked();
}

// Replaces Summary when a sine check ended the run: no results, just the notice and a link to the
// details. End closes the page.
void CChirpRun::FailedSummary() {
    CHtmlWriter& s = m_run.m_summary;
    if (m_v.m_bWritesReports)
        m_run.OpenSummary(L(1000046));
    s.H1(L(1000046) + "\n");
    s.WriteLineBR(GetDateTimeTextNow());
    s.HR();
    s.H2(L(1000076));
    s.Link(L(1000075), m_run.DetailsFile());
}

// Sets the evaluation range and the time window, then runs the steps in order. The first step that
// does not end with kDone decides the outcome, and cleaning up is left to End.
CChirpRun::Outcome CChirpRun::Steps() {
    // The T20 range, from -5 down to -25 dB, goes to the engine and, below, to the settings copy,
    // so both evaluate the same stretch of the decay.
    m_engine.m_dEvalUpper_dB = -5.0; // 1.1
    m_engine.m_dEvalLower_dB = -25.0;
    m_live.m_dTimeWindow = m_live.m_dEffectiveTimeWindow;
    m_copy.m_dTimeWindow = m_live.m_dTimeWindow;
    m_copy.m_dDecayStart = -5.0;
    m_copy.m_dDecayStop = -25.0;
    m_bBackgroundLogging = m_v.m_bBackgroundLogging;
    Trace("start");

    if (!Header()) // 2
        return Outcome::kStopped;

    Prepare(); // 3
    m_view.RC_default();
    m_view.RC_setXLog(1);
    m_view.RC_start();
    if (!Wait(200))
        return Outcome::kStopped;
    m_engine.m_nBackgroundColorMode = 1;
    m_view.RC_setFFTsize(m_v.m_nChirpLength);
    if (m_bBackgroundLogging)
        if (CBackgroundLevelLink* background = GetBackgroundLevelLink())
            background->PrepareBackgroundLevelLogging(
                0.9 * CChirpRunValues::NoiseTimeS(m_v.m_nAverages, m_v.m_nChirpLength, m_v.m_dSampleRate));

    if (m_v.m_bSkipChecks) { // 4
        // This flag also decides whether HeadroomStep runs and how much ImpulseResponse sets up
        // itself, so it is cleared on each path without measured noise.
        m_bBackgroundLogging = false;
    } else {
        bool noiseStep = false; // 5
        Outcome o = NoiseStep(noiseStep);
        if (o != Outcome::kDone)
            return o;
        if (!noiseStep)
            m_bBackgroundLogging = false;
        // The sine checks compare against m_dNoiseLevel, so they need a noise step that really
        // ran.
        if (noiseStep && m_v.m_bSineStep) { // 6
            o = SineStep();
            if (o != Outcome::kDone)
                return o;
        }
    }
    if (m_bBackgroundLogging && !HeadroomStep()) // 7
        return Outcome::kStopped;
    if (!ImpulseResponse()) // 8
        return Outcome::kStopped;
    if (m_v.m_nMode != 1) // 9
        BroadbandEstimate();
    if (!DataAnalysis()) // 10
        return Outcome::kStopped;
    if (!Summary()) // 11
        return Outcome::kStopped;
    return Outcome::kDone;
}

// Closes the pages, undoes the view and engine changes, packs the folder and tells the view that
// the run is over. It is called for every outcome of Steps. With closing set it leaves after the
// steps that do not need the view.
void CChirpRun::End(bool closing, unsigned endWParam) {
    m_run.CloseLogAndDetails(); // 13.1
    m_run.CloseSummary();
    m_engine.m_nBackgroundColorMode = m_nSavedColorMode;
    if (closing) // the view may be gone; the engine is the program's
        return;
    if (m_bSwitchesSaved && m_view.m_pPlot) {
        EnterCriticalSection(&m_view.m_pPlot->m_drawLock);
        CPlotReadoutSettings& r = m_view.m_pPlot->m_readout;
        r.m_logoOn = m_savedSwitches[0];
        r.m_cursorOn = m_savedSwitches[1];
        r.m_noteOn = m_savedSwitches[2];
        LeaveCriticalSection(&m_view.m_pPlot->m_drawLock);
    }
    m_run.ProgressPosition(100); // 13.2
    m_view.RC_setAverage(1);
    m_view.RC_default();
    CSigGen_settings gen;
    gen.SetDefaults();
    gen.m_flag |= 0x400;
    gen.m_mute = 0;
    // A generator that the run did not drive keeps its settings.
    if (m_v.m_bDrivesGenerator)
        m_view.SetSigGen(gen);
    m_view.m_hAssistantThread = nullptr;
    SetAssistantChannelFilter(m_engine, 0, false, 4, 1, 0.0, 0.0);
    ShowAssistantParamWindow(m_view.m_ParamViews.GetWindow(0), false);
    ShowAssistantParamWindow(m_view.m_ParamViews.GetWindow(1), false);
    m_run.ProgressTitle("Ready");
    m_run.ProgressPosition(0);
    // The zip program adds to an archive that is there: a run into the same folder would keep the
    // earlier run's files.
    DeleteFileLong(m_run.Path("report.zip"));
    // The PDF belongs into the archive: the program writing it ends first.
    m_run.WaitForProgram(m_hReport);
    // The destructor closes a handle that is still set, so it is cleared once the wait is over.
    m_hReport = nullptr;
    // The log, the details and the summary were closed at the top, so the archive gets them
    // complete.
    ZipFolder(m_run.Folder(), m_run.Path("report.zip"), "");
    // A run that ended before its summary (the room report's signal check) has no page to open.
    const CString summary =
        m_run.SummaryPath().IsEmpty() ? m_run.Path(m_run.Name() + ".htm") : m_run.SummaryPath();
    if (m_v.m_bWritesReports && FileExistsLong(summary))
        ShellOpen(summary);
    m_view.RC_setXLog(1);
    CAssistantRun::s_pfnSleep(100);
    // Posted last, when the archive is written and the view has its settings back.
    m_view.PostMessage(CSndView::kMsgAssistantFinished, endWParam, 0);
}

// Thread entry; param is the CSndView to measure with. The run object is built first and the chirp
// object after it, so the chirp object, which uses the run, is destroyed first.
DWORD ThreadProc_Reverb_Report_Chirp(LPVOID param) {
    CSndView& view = *static_cast<CSndView*>(param);
    CAssistantRun run(view, kReportName);
    CSoundIn* engine = run.BeginWithEngine();
    if (!engine)
        return 0;
    CChirpRun chirp(run, view, *engine, GetRoomReverbSettings());
    run.ProgressTitle("Reverb Chirp"); // 1.2
    run.ProgressPosition(0);
    run.ShowProgress(true);
    // The folder must exist before OpenLog creates its file in it.
    CreateDirectoryLong(run.Folder());
    view.RC_stop(); // 1.3
    view.RC_setWeighting(0);
    view.RC_setFFTsize(chirp.LevelFFTSize());
    // Without a log Steps and chirp.End do not run, so the finished message and the thread handle
    // are dealt with here.
    if (!run.OpenLog()) { // 1.4
        AfxMessageBox("Can't open RT60 Chirp logfile");
        view.PostMessage(CSndView::kMsgAssistantFinished, kChirpFinished, 0);
        view.m_hAssistantThread = nullptr;
        run.End();
        return 0;
    }
    if (chirp.WritesReports()) // 1.5
        run.OpenDetails(GetLangString(1000047));
    const CChirpRun::Outcome outcome = chirp.Steps();
    // kFailed comes from a sine check that was not passed over. A stopped run gets no summary page
    // here.
    if (outcome == CChirpRun::Outcome::kFailed)
        chirp.FailedSummary();
    // Comes before run.End because it still uses the run for its pages, progress display and
    // paths.
    chirp.End(run.Stopped(), kChirpFinished);
    run.End();
    return 0;
}
