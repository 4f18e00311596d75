// The automatic measurement report: the two menu commands and the remote start, and the report's
// worker, which drives the view through its remote-control operations (a full-scale sine, the
// oscilloscope, a high-resolution spectrum, silence, white noise, an MLS response, a frequency and a
// level sweep), takes a screenshot after each measurement and writes the page and the log.
//
// The worker looks at the view's stop word between its steps and while it waits for a sweep: a set
// word (the abort question answered Yes, or the view closing) ends the run as its normal end does,
// without opening the page, and the word reads 2 once the worker is done.
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>

#include "common/controls/progress_dlg.h"
#include "common/html_writer.h"
#include "common/path_helpers.h"
#include "common/random_numbers.h"
#include "common/shell_functions.h"
#include "common/text_format.h"
#include "dsp/iir_filter_settings.h"
#include "dsp/thd_meter_history.h"
#include "dsp/thd_meter_result.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "generator/sig_gen_settings.h"
#include "platform/framework/time.h"
#include "platform/framework/win_thread.h"
#include "platform/system/clock.h"
#include "platform/system/config_home.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "plot/plot_engine.h"
#include "settings/view_settings.h"
#include "texts/lang_string.h"
#include "view/assistant_progress.h"
#include "view/engine_display_lock.h"
#include "view/snd_view.h"
#include "view/view_windows_neighbour.h"

namespace {

// Runs a fixed series of measurements on a worker thread and writes them down as it goes.
// startAutoSweepReport prepares the progress display and the thread, the thread function builds
// one run object, and Run calls the steps in order. The steps depend on each other: the full-scale
// level is needed for the dynamic figure after muting, and the level sweep's minimum sets the
// level of the last spectrum. Generator, axis and averaging settings also carry over from step to
// step, so a step can't be moved without checking what it inherits. The worker and the view share
// the stop word, the thread pointer and the progress object.
constexpr int kTextAssistantRunning = 3;
constexpr int kTextOscilloscope = 1000299;
// The modes are bits and are combined: opening the page with the settings kept is 1 | 2 = 3.
constexpr int kModeOpenPage = 1;
constexpr int kModeKeepSettings = 2;
// Together with kMeterPolls this limits the wait for a meter result to about 50 * 20 ms = 1
// second.
constexpr DWORD kPollMs = 20;
// A meter that publishes nothing (a stopped engine) is read as it stands after this many polls.
constexpr int kMeterPolls = 50;
constexpr int32_t kFlagRefreshPanel = 0x400;
const char kTableStart[] =
    "<TABLE border=\"1\" cellpadding=\"4\" bordercolordark=\"#666666\" bordercolorlight=\"#999999\">\n";

void DefaultAutoReportWait(DWORD ms) {
    ::Sleep(ms);
}

// For amplitude ratios: 0.001 gives -60 dB. Mean squares are already powers and are converted with
// a factor of 10 where they are read.
double Db20(double ratio) {
    return 20.0 * std::log10(ratio);
}

// One sweep page: the result kind shown and whether it is shown in percent.
struct SweepKind {
    int kind;
    bool percent;
};
// The order is also the column order of the results table. SweepTable takes its headings from here
// but writes its cells in a loop of its own, so a change here needs the same change there.
constexpr SweepKind kSweepKinds[] = {{THD_ITEM_RMS, false},  {THD_ITEM_RMS_TRACK, false},
                                     {THD_ITEM_THDN, false}, {THD_ITEM_THDN, true},
                                     {THD_ITEM_THD, false},  {THD_ITEM_THD, true}};

// The smallest ratio of a level sweep's column and the level of its step.
struct Minimum {
    double ratio = 0.0;
    double level = 0.0;
    bool found = false;
    // The first value is taken whatever it is, and after that only a strictly smaller one, so
    // equal values keep the earlier step. With 0.003 at -10 dB, 0.001 at -5 dB and 0.001 at 0 dB
    // the result is 0.001 at -5 dB.
    void Note(double value, double stepLevel) {
        if (!found || value < ratio) {
            ratio = value;
            level = stepLevel;
            found = true;
        }
    }
};

// One report from start to end, living on the worker's stack. The engine is looked up once on
// construction; without one, the values read directly from it fall back to zero.
class AutoSweepReportRun {
public:
    explicit AutoSweepReportRun(CSndView& view) : m_view(view), m_engine(GetSoundIn()) {}

    // Tests the stop word before each measurement, so a stop skips all the remaining ones, while
    // Prepare and End run in any case.
    void Run() {
        Prepare();
        if (!Stopped())
            FullScaleSine();
        if (!Stopped())
            Oscilloscope();
        if (!Stopped())
            HighResolutionSpectrum();
        if (!Stopped())
            Silence();
        if (!Stopped())
            WhiteNoise();
        if (!Stopped())
            MlsResponse();
        if (!Stopped())
            FrequencySweep();
        if (!Stopped())
            LevelSweep();
        if (!Stopped())
            SpectrumAtBestLevel();
        // The stop state is taken before End, so a stop that arrives while the files are being
        // closed no longer keeps the page from opening.
        const bool stopped = Stopped();
        End();
        if (!stopped && (m_view.m_reportMode & kModeOpenPage))
            ShellOpen(m_page.m_path);
        // The message is posted rather than sent, so the worker doesn't wait for the view's
        // thread, which may itself be waiting to join the worker.
        m_view.PostMessage(CSndView::kMsgAssistantFinished, 0, 0);
    }

private:
    bool Stopped() const { return m_view.m_reportStop.load() != 0; }
    // A wait is skipped once the stop word is set, but one that has begun runs to its end. A stop
    // during the 7000 ms of the white noise step can thus take up to 7 seconds to be noticed.
    void Wait(DWORD ms) {
        if (!Stopped())
            CSndView::s_pfnAutoReportWait(ms);
    }
    void Title(const CString& title) {
        if (m_view.m_pAutoReportProgress)
            m_view.m_pAutoReportProgress->SetTitle(title);
    }
    void Position(int position) {
        if (m_view.m_pAutoReportProgress)
            m_view.m_pAutoReportProgress->SetPosition(position);
    }
    // The log is optional: if the file couldn't be opened, the report goes on with the page alone.
    void Log(const CString& text) {
        if (m_log)
            std::fputs(text.GetString(), m_log);
    }
    // Callers pass finished HTML, such as whole tables or text with its own <BR> tags, so the text
    // goes out through WriteBytes with its length.
    void PageText(const CString& text) {
        m_page.WriteBytes(text.GetString(), static_cast<size_t>(text.GetLength()));
    }
    // The picture is saved with its full path, but the page refers to it by its bare name. Page
    // and pictures share the report folder, so the folder can be moved as a whole.
    void Picture(const CString& name) {
        m_view.RC_screenshot(JoinPath(m_view.m_reportFolder, name));
        m_page.Image(name);
    }
    // Two random numbers run together make a repeated name unlikely, both within a run and against
    // pictures left from earlier reports.
    static CString RandomPictureName(const char* stem) {
        return FormatText("%s%i%i.png", stem, Rand15(), Rand15());
    }
    void SetGeneratorMark(double frequency) {
        CEngineDisplayLock display(m_engine); // the paint reads the mark under it
        if (m_view.m_pPlot)
            m_view.m_pPlot->m_fundamental = frequency;
    }
    // Has to be called before the result is shown, as the two entries of a THD kind ask for the
    // same result and differ only in this setting.
    void SetPlotPercent(bool on) {
        if (m_view.m_pSettings)
            m_view.m_pSettings->thdPlotPercent = on ? 1 : 0;
    }
    // Both entries of a THD kind get the same label from the view, so the unit is exchanged here
    // to tell them apart.
    CString KindLabel(const SweepKind& k) {
        CString label = m_view.GetSweepKindLabel(k.kind);
        if (k.percent)
            label.Replace("[dB]", "[%]");
        return label;
    }
    // The first filter record of input channel 1, switched on with the report's values or off.
    void ChannelFilter(bool on) {
        if (!m_engine)
            return;
        CIIRfilter& filter = m_engine->m_FreeFilter[0][0];
        // The capture thread runs the filter chain under the input lock.
        EnterCriticalSection(&m_engine->m_csInput);
        if (on) {
            CIIRfilterSettings s;
            // The current parameters are read first, so the fields not set below keep their values
            // when the whole record is written back.
            filter.getParams(s);
            s.m_enable = 1;
            s.m_frequencyHigh = 50000.0;
            s.m_frequencyLow = 10.0;
            s.m_order = 2;
            s.m_stopband = 0;
            s.m_prototype = 1;
            filter.setParams(s);
        } else {
            // Only the enable state changes; the corner frequencies and the order set for the
            // report remain in the filter.
            filter.setEnable(0);
        }
        LeaveCriticalSection(&m_engine->m_csInput);
    }
    // A meter result taken on the view's thread when the view has published a new one (or after the
    // polls a silent meter gets).
    std::unique_ptr<CTHDmeterResult> NextMeterResult() {
        // The index is noted first and a change of it means a new record. If a stop or the last
        // poll ends the loop instead, the record is copied as it stands, so callers get a result
        // object in every case.
        const int seen = m_view.GetValueIndex();
        for (int i = 0; i < kMeterPolls && m_view.GetValueIndex() == seen && !Stopped(); ++i)
            CSndView::s_pfnAutoReportWait(kPollMs);
        auto r = std::make_unique<CTHDmeterResult>();
        m_view.CopyMeterRecord(*r);
        return r;
    }
    void WaitForSweep() {
        // The first 100 ms give the sweep time to raise its busy word, as a 0 read too early would
        // pass for a finished sweep. After that there is no time limit: only the word falling to 0
        // or a stop ends the loop.
        Wait(100);
        while (__atomic_load_n(&m_view.m_bSweepBusy, __ATOMIC_ACQUIRE) != 0 && !Stopped())
            CSndView::s_pfnAutoReportWait(kPollMs);
    }

    // Steps 1 to 4.
    void Prepare() {
        Position(0);
        CreateFolderTree(std::string(GetMakerAppDataFolder().GetString()));
        m_view.m_reportFolder = JoinPath(GetMakerAppDataFolder(), "report");
        CreateFolderTree(std::string(m_view.m_reportFolder.GetString()));
        m_view.m_reportName = "Sweep Report";
        m_view.RC_stop();
        if (!(m_view.m_reportMode & kModeKeepSettings)) {
            m_view.RC_default();
            if (m_engine)
                m_engine->m_bDCBlock = 0;
        }
        // Set in both modes, so even a report that keeps the current settings starts with 4096
        // points.
        m_view.RC_setFFTsize(4096);
        m_view.RC_start();
        Title("Auto check");
        m_log = std::fopen(JoinPath(m_view.m_reportFolder, m_view.m_reportName + ".log").GetString(), "w");
        m_page.m_path = JoinPath(m_view.m_reportFolder, m_view.m_reportName + ".htm");
        m_page.m_title = "Automatic measurement report";
        m_page.Open();
        const double rate = m_view.RC_getSampleRate();
        Log("Automatic measurement report\n");
        m_page.H1("Automatic measurement report");
        m_page.H2("Settings");
        m_page.WriteText(CTime::GetCurrentTime().Format("%A, %B %d, %Y %c"));
        const int fftSize = m_engine ? m_engine->fft_size : 0;
        const CString window = m_engine ? m_engine->m_strWindowName : CString();
        // Each line ends in a newline for the log, which HTML doesn't show as a break, so the page
        // gets a BR after it.
        for (const CString& line :
             {FormatText("Sample rate %0.2fHz\n", rate), FormatText("FFT size %i points\n", fftSize),
              FormatText("FFT window function \"%s\"\n", window.GetString())}) {
            Log(line);
            PageText(line);
            m_page.BR();
        }
    }

    // Steps 5 to 7.
    void FullScaleSine() {
        // The filter stays on for all the steps that follow and is switched off in End.
        ChannelFilter(true);
        SetGeneratorMark(1000.0);
        m_view.RC_setTHD(1);
        // The tone is chosen while the generator's mute state is still untouched, and the pause
        // after unmuting lets the level settle before it is read.
        m_view.RC_sine(1000.0);
        Wait(100);
        m_view.RC_setMute(0);
        Wait(500);
        double rms = 0.0, thdN = 0.0, thd = 0.0, peak = 0.0, peakFrequency = 0.0;
        constexpr int kReadings = 5;
        // The readings are averaged as ratios and only then converted: 0.001 and 0.003 give 0.002,
        // or -53.98 dB, whereas the mean of their dB values would be -55.23. The FFT peak goes
        // into the text without conversion.
        for (int i = 0; i < kReadings; ++i) {
            const std::unique_ptr<CTHDmeterResult> r = NextMeterResult();
            rms += r->m_RMS[0];
            thdN += r->m_THDN[0];
            thd += r->m_THD[0];
            peak += r->m_peakLevel[0];
            peakFrequency += r->m_peakPosition[0];
        }
        rms /= kReadings;
        thdN /= kReadings;
        thd /= kReadings;
        peak /= kReadings;
        peakFrequency /= kReadings;
        double timePeak = 0.0;
        if (m_engine) {
            // The block peak is read under the statistics lock, while the mean square below is
            // loaded on its own without it.
            std::lock_guard<std::mutex> statistics(m_engine->m_StatisticsLock);
            timePeak = m_engine->m_dBlockPeak[0];
        }
        // A mean square of 0.5 gives -3.01 dB. The value is kept because Silence subtracts its own
        // level from it.
        m_fullScaleLevel = 10.0 * std::log10(m_engine ? m_engine->m_dBlockMeanSquare[0].load() : 0.0);
        const CString text =
            FormatText("Frequency: %0.2fHz measured: %0.2fHz \n<BR>THD+N: %.2fdB \n<BR>THD: %.2fdB "
                       "\n<BR>RMS: %0.2fdB \n<BR>peak (FFT): %0.2fdB peak (time):%0.3f\n<BR>",
                       1000.0, peakFrequency, Db20(thdN), Db20(thd), Db20(rms), peak, timePeak);
        Log(text);
        m_page.H2("Measurements Full Scale");
        m_view.RC_setXLog(1);
        m_view.RC_setXRange(50.0, 21000.0);
        m_view.RC_Y_Autoscale();
        Wait(300);
        PageText(text);
        m_page.H3("logarithmic display");
        m_page.BR();
        m_page.BR();
        Picture("sine_fullscale.png");
        m_view.RC_setXLog(0);
        Wait(200);
        m_page.H3("linear display");
        m_page.BR();
        m_page.BR();
        Picture("sine_fullscale_lin.png");
        // The logarithmic axis is put back for the steps that follow.
        m_view.RC_setXLog(1);
    }

    // Step 8.
    void Oscilloscope() {
        if (m_engine)
            m_engine->m_dTriggerLevel = 1e-12;
        m_view.RC_setTHD(0);
        const CString title = GetLangString(kTextOscilloscope);
        Title(title);
        m_page.H3(title);
        m_page.BR();
        m_page.BR();
        // The 1000 Hz sine from the full-scale step is still playing, so the generator isn't set
        // here.
        m_view.RC_scope();
        m_view.RC_start();
        Wait(1000);
        m_view.RC_Y_Autoscale();
        m_view.RC_setXRange(0.0, 22.0);
        Wait(500);
        Picture("sine_scope.png");
        Wait(300);
    }

    // Step 9.
    void HighResolutionSpectrum() {
        m_view.RC_modeFFT();
        m_view.RC_start();
        Wait(500);
        Title("Hi res FFT");
        // The analysis is stopped while its size and window are changed, and started again with
        // both in place.
        m_view.RC_stop();
        m_page.H3("High resolution FFT");
        m_page.BR();
        m_page.BR();
        m_view.RC_setFFTsize(65536);
        m_view.RC_setWindow(2);
        m_view.RC_setTHD(1);
        m_view.RC_start();
        // At 48000 Hz a block of 65536 points lasts 1.37 s, so the pause covers about three full
        // blocks; the lines lie 0.73 Hz apart instead of 11.72 Hz with 4096 points.
        Wait(5000);
        m_view.RC_setXLog(1);
        m_view.RC_setXRange(10.0, 22000.0);
        m_view.RC_Y_Autoscale();
        Wait(500);
        Picture("sine_FFT_hi_res.png");
        Wait(300);
        m_view.RC_setFFTsize(4096);
        Wait(500);
    }

    // Step 10.
    void Silence() {
        Title("mute");
        m_view.RC_setMute(1);
        m_view.RC_setTHD(0);
        Position(1);
        Wait(2000);
        m_page.H2("Measurement Silence with generator muted");
        const double silence = 10.0 * std::log10(m_engine ? m_engine->m_dBlockMeanSquare[0].load() : 0.0);
        const CString level = FormatText("Silence level %0.2fdB\n", silence);
        // The difference of two dB levels: -3.01 dB at full scale and -93.01 dB muted give a
        // dynamic of 90.00 dB.
        const CString dynamic = FormatText("Dynamic %0.2fdB", m_fullScaleLevel - silence);
        Log(level);
        PageText(level);
        m_page.BR();
        Log(dynamic);
        PageText(dynamic);
        Log("\n");
        PageText("\n");
        m_page.BR();
        m_page.BR();
        Picture("silence.png");
        Wait(200);
        m_page.HR();
        Position(10);
    }

    // Step 11.
    void WhiteNoise() {
        Title("White noise");
        m_page.BR();
        m_page.H1("White noise with averaging (10) -20dB");
        // Level and signal are set while the generator is still muted from the silence step, so
        // the noise starts at -20 dB and not at the earlier level.
        m_view.RC_setLevel(-20.0);
        m_view.RC_whiteNoise();
        m_view.RC_setMute(0);
        m_view.RC_setAverage(10);
        m_view.RC_start();
        Wait(7000);
        Picture("white_noise.png");
        Wait(300);
        // Averaging goes back to 1 so that it doesn't slow the response of the next measurement.
        m_view.RC_setAverage(1);
        Position(20);
    }

    // Steps 12 to 15.
    void MlsResponse() {
        Title("MLS");
        m_page.H1("MLS Frequency response");
        m_view.RC_setTHD(0);
        m_view.RC_stop();
        // The same length goes to the analysis here and to the generator below, and the two have
        // to agree. 16383 is 2^14 - 1, the period of a maximum length sequence of order 14.
        m_view.RC_setMLSsize(16383);
        m_view.RC_setFFTsize(4096);
        m_view.RC_modeMLS();
        m_view.RC_setLevel(-10.0);
        m_view.RC_mls(16383);
        m_view.RC_setMute(0);
        m_view.RC_start();
        Wait(1000);
        Picture("MLS1.png");
        // Tested between the pictures as well, so that a stop doesn't add the later headings and
        // screenshots.
        if (Stopped())
            return;
        m_page.H2("Set to 0dB at 1000Hz and autoscale");
        // The curve is normalised before the autoscale, which then fits the axis to the shifted
        // curve.
        m_view.RC_normalizeAt(1000.0);
        Wait(1000);
        m_view.RC_Y_Autoscale();
        Wait(1000);
        Picture("MLS2.png");
        Wait(500);
        if (Stopped())
            return;
        m_page.H2("Averaging 3");
        m_view.RC_setAverage(3);
        m_view.RC_start();
        Wait(3000);
        Picture("MLS2a.png");
        Wait(500);
        m_view.RC_setAverage(1);
        m_view.RC_start();
        m_view.RC_bufReset();
        if (Stopped())
            return;
        // A calibration offset of 0 dB switches the scaling off.
        m_page.H2("Scaling and calibration off");
        m_view.RC_setCalibrationOffset(0.0);
        // A fixed range takes the place of the autoscale here, so the curve is shown at its
        // unscaled height.
        m_view.RC_setYRange(-120.0, 30.0);
        Wait(1000);
        Picture("MLS3.png");
        Wait(500);
    }

    // The results table of a sweep (run type 0 frequency, 1 level); with minima, the smallest THD+N and
    // THD ratios of channel 1 and their steps' levels are noted.
    void SweepTable(const char* firstColumn, int runType, Minimum* thdNMin, Minimum* thdMin) {
        // The table is put together in memory and written in one piece at the end. A sweep without
        // steps leaves the heading row alone.
        CString t = kTableStart;
        t += "<TR>\n";
        t += FormatText("<TD> %s </TD>\n", firstColumn);
        for (const SweepKind& k : kSweepKinds)
            t += FormatText("<TD> %s</TD>\n", KindLabel(k).GetString());
        t += "</TR>\n";
        const int steps = m_view.m_sweepResults.m_nSteps;
        for (int i = 0; i < steps; ++i) {
            const double x = m_view.GetSweepX(runType, i);
            t += "<TR>\n";
            t += FormatText("<TD> %.2f </TD>\n", x);
            for (int kind : {THD_ITEM_RMS, THD_ITEM_RMS_TRACK, THD_ITEM_THDN, THD_ITEM_THD}) {
                const double v = m_view.GetSweepValue(kind, i, 0);
                t += FormatText("<TD> %.2f </TD>\n", Db20(v));
                // The percent cell follows its dB cell directly, as in kSweepKinds: a ratio of
                // 0.001 is written as -60.00 and then as 0.10000.
                if (kind == THD_ITEM_THDN || kind == THD_ITEM_THD)
                    t += FormatText("<TD> %.5f</TD>\n", v * 100.0);
                // The minimum is taken from the plain ratio of channel index 0, together with the
                // x value of its step.
                if (kind == THD_ITEM_THDN && thdNMin)
                    thdNMin->Note(v, x);
                if (kind == THD_ITEM_THD && thdMin)
                    thdMin->Note(v, x);
            }
            t += "</TR>\n";
        }
        t += "</TABLE>\n";
        PageText(t);
    }

    // Steps 16 to 20.
    void FrequencySweep() {
        m_view.RC_stop();
        m_view.RC_setFFTsize(2048);
        m_view.RC_modeFFT();
        m_view.RC_start();
        m_view.RC_setYRange(-120.0, 10.0);
        m_page.H1("Frequency Sweep");
        m_view.RC_setTHD(1);
        m_view.RC_frequencySweep(0);
        m_view.RC_setMute(0);
        WaitForSweep();
        for (const SweepKind& k : kSweepKinds) {
            if (Stopped())
                break;
            // The unit is set before the result is shown, and the pauses after it let the view
            // draw and rescale before the screenshot.
            SetPlotPercent(k.percent);
            m_view.RC_showSweepResult(k.kind);
            Wait(400);
            m_view.RC_Y_Autoscale();
            Wait(200);
            m_page.BR();
            m_page.H3(KindLabel(k));
            m_page.BR();
            Picture(RandomPictureName("Sweep"));
        }
        // Stands after the loop and before the stop test, so the display returns to dB even if a
        // stop broke the loop off.
        SetPlotPercent(false);
        if (Stopped())
            return;
        m_page.BR();
        m_page.H3("Harmonics vs. frequency");
        m_view.RC_plotHarmonics();
        m_view.RC_Y_Autoscale();
        Wait(500);
        Picture(RandomPictureName("THD"));
        Wait(1);
        // The harmonics curves are removed once they are in the picture, so they don't show up in
        // later ones.
        m_view.RC_deleteAllOverlays();
        Wait(1);
        m_page.BR();
        m_page.H3("Results");
        m_page.BR();
        // No minima are noted here, since x is a frequency in this sweep and couldn't serve as the
        // level of the last step.
        SweepTable("Frequency", 0, nullptr, nullptr);
        m_view.RC_showSweepResult(THD_ITEM_OFF);
        Wait(100);
        m_page.HR();
    }

    // Steps 21 to 23.
    void LevelSweep() {
        m_page.H1("Level Sweep");
        // Returns to 4096 points after the 2048 used for the frequency sweep.
        m_view.RC_setFFTsize(4096);
        m_view.RC_start();
        m_view.RC_setTHD(1);
        m_view.RC_setMute(0);
        Wait(500);
        m_view.RC_levelSweep(0);
        WaitForSweep();
        for (const SweepKind& k : kSweepKinds) {
            if (Stopped())
                break;
            SetPlotPercent(k.percent);
            m_view.RC_showSweepResult(k.kind);
            Wait(400);
            m_view.RC_Y_Autoscale();
            m_view.RC_waitDone(2000);
            Wait(200);
            Wait(100);
            m_page.BR();
            m_page.H3(KindLabel(k));
            m_page.BR();
            const CString name = RandomPictureName("Sweep");
            // Does the work of Picture in separate calls, so that the wait for completion can
            // stand between the screenshot and its entry in the page.
            m_view.RC_screenshot(JoinPath(m_view.m_reportFolder, name));
            m_view.RC_waitDone(2000);
            m_page.Image(name);
            Wait(100);
        }
        SetPlotPercent(false);
        if (Stopped())
            return;
        m_view.RC_showSweepResult(THD_ITEM_OFF);
        Wait(100);
        m_page.BR();
        m_page.H3("Results");
        m_page.BR();
        // Fills the two minima; SpectrumAtBestLevel takes its generator level from the THD one, so
        // this table has to come before that step.
        SweepTable("Level [dB]", 1, &m_thdNMinimum, &m_thdMinimum);
        m_page.HR();
    }

    // Steps 24 to 26: the spectrum at the level of the THD minimum and its harmonics.
    void SpectrumAtBestLevel() {
        // The minimum holds the level of the step with the smallest THD ratio. If the sweep had no
        // steps, ratio and level keep their initial 0.
        const Minimum& best = m_thdMinimum;
        m_view.RC_setLevel(best.level);
        m_view.RC_showSweepResult(THD_ITEM_OFF);
        m_view.RC_setXLog(0);
        m_view.RC_setAverage(5);
        m_view.RC_setMute(0);
        m_view.RC_start();
        Wait(200);
        SetGeneratorMark(1000.0);
        m_view.RC_bufReset();
        Wait(2000);
        m_view.RC_Y_Autoscale();
        Wait(500);
        m_page.H3(FormatText("Spectral analysis at minimum %s %0.2fdB : level %0.2fdB\n", "THD",
                             Db20(best.ratio), best.level));
        m_page.BR();
        Picture(RandomPictureName("THD"));
        if (Stopped())
            return;

        m_page.BR();
        m_page.H3("Harmonics");
        m_page.BR();
        const std::unique_ptr<CTHDmeterResult> r = NextMeterResult();
        const double frequency = m_engine ? m_engine->m_level_sweep_frequency : 0.0;
        const int harmonics = m_view.m_pSettings ? m_view.m_pSettings->maxHarmonics : 0;
        CString t = kTableStart;
        t += "<TR>\n";
        // The text passes through a format function, so the doubled percent sign comes out as a
        // single one.
        t += FormatText(
            "<TD> Harmonic </TD> <TD> Frequency </TD><TD> Level [dB] </TD><TD> Level rel. [dB] </TD><TD> "
            "Level rel. [%%] </TD>\n");
        t += "</TR>\n";
        // Row 1 is the second harmonic: with 1000 Hz it shows (1 + 1) * 1000 = 2000 Hz and reads
        // array element 0. The second limit keeps the index inside the array if the setting asks
        // for more.
        for (int i = 1; i <= harmonics && i <= CTHDmeterResult::kMaxHarmonics; ++i) {
            const double amplitude = r->m_harmonics[i - 1];
            // Relative to the RMS value of the same record: an amplitude of 0.001 with an RMS of
            // 0.5 gives 0.002, written as -53.98 dB and 0.20000 %.
            const double ratio = amplitude / r->m_RMS[0];
            t += "<TR>\n";
            t += FormatText("<TD> %i </TD>\n", i);
            t += FormatText("<TD> %0.2f </TD>\n", (i + 1) * frequency);
            t += FormatText("<TD> %.2f </TD>\n", Db20(amplitude));
            t += FormatText("<TD> %.2f </TD>\n", Db20(ratio));
            t += FormatText("<TD> %.5f </TD>\n", ratio * 100.0);
            t += "</TR>\n";
        }
        t += "</TABLE>\n";
        PageText(t);

        m_page.BR();
        m_page.H3("Harmonics vs. Level");
        m_view.RC_plotHarmonics();
        m_view.RC_Y_Autoscale();
        Wait(500);
        Picture(RandomPictureName("THD"));
        m_view.RC_deleteAllOverlays();
        // Undoes the linear axis and the averaging of 5 set at the start of this step.
        m_view.RC_setXLog(1);
        m_view.RC_setAverage(1);
    }

    // Step 27.
    void End() {
        if (m_log) {
            std::fclose(m_log);
            m_log = nullptr;
        }
        // The page is closed here, before Run hands its path to the shell.
        m_page.Close();
        Position(100);
        CSigGen_settings gen;
        gen.m_flag |= kFlagRefreshPanel;
        m_view.RC_setSigGen(&gen);
        // From here on a new start no longer finds a running report. It still joins this thread
        // before creating its own, so the two calls below are finished before another worker
        // touches the filter or the mark.
        m_view.m_reportThread = nullptr;
        ChannelFilter(false);
        SetGeneratorMark(-1.0);
    }

    CSndView& m_view;
    CSoundIn* m_engine;
    FILE* m_log = nullptr;
    CHtmlWriter m_page;
    // In dB; written by FullScaleSine and read by Silence.
    double m_fullScaleLevel = 0.0;
    Minimum m_thdNMinimum;
    Minimum m_thdMinimum;
};

} // namespace

// The pauses and polls of the run class all go through this pointer, so replacing it changes the
// pace of the whole report.
void (*CSndView::s_pfnAutoReportWait)(DWORD ms) = DefaultAutoReportWait;

// The inner block destroys the run object before the stop word is set to 2, so whoever sees the 2
// knows that the worker has finished with the page and the log.
UINT AutoSweepReportThreadProc(LPVOID param) {
    auto* view = static_cast<CSndView*>(param);
    {
        AutoSweepReportRun run(*view);
        run.Run();
    }
    view->m_reportStop = 2;
    return 0;
}

void CSndView::OnAutoSweepReportDefault() {
    startAutoSweepReport(kModeOpenPage);
}

void CSndView::OnAutoSweepReportCurrent() {
    startAutoSweepReport(kModeOpenPage | kModeKeepSettings);
}

// Called by both menu commands with their mode bits. It does nothing more than show a message if
// the signal generator isn't found, and it never starts a second report beside a running one.
void CSndView::startAutoSweepReport(int mode) {
    if (!CheckSigGen(1)) {
        ::MessageBox(GetSafeHwnd(), "Failed Finding Signal Generator Application", "Error", MB_OK);
        return;
    }
    if (m_reportThread.load()) {
        // Yes asks the running report to end; it closes its files and posts its end message.
        if (AfxMessageBox(GetLangString(kTextAssistantRunning), MB_YESNO | MB_ICONQUESTION) == IDYES)
            m_reportStop = 1;
        return;
    }
    m_reportMode = mode;
    StopReportThread(); // joins the thread of an earlier report
    // Has to follow the join. An earlier worker writes 2 as its last act, and if that came after
    // this 0, the new run would take it for a stop and skip its measurements.
    m_reportStop = 0;
    // The progress object is made once and used again by later reports, which is why position and
    // title are set back below.
    if (!m_pAutoReportProgress)
        m_pAutoReportProgress = std::make_shared<CAssistantProgress>();
    m_pAutoReportProgress->SetPosition(0);
    m_pAutoReportProgress->SetTitle("Auto check");
    // The window is optional: without it the worker still writes its position and title to the
    // progress object.
    if (auto* progress = dynamic_cast<CProgressDlg*>(GetOwnedWindow(VIEW_WND_PROGRESS))) {
        if (progress->GetSafeHwnd()) {
            progress->Reset();
            progress->SetOwner(m_pAutoReportProgress.get());
            progress->ShowWindow(SW_SHOW);
        }
    }
    // Created suspended so that the fields below are set before the worker runs. Otherwise a short
    // run could clear m_reportThread in End first, and the assignment here would then make a
    // finished report look as if it were still running.
    CWinThread* thread =
        AfxBeginThread(&AutoSweepReportThreadProc, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (!thread)
        return;
    // Without this the thread object would delete itself at its end, and the pointer kept for the
    // join would no longer be valid.
    thread->m_bAutoDelete = FALSE;
    m_pReportJoin = thread;
    m_reportThread = thread;
    thread->ResumeThread();
}
