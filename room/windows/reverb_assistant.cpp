/*
 * Measures how fast the level dies away after a test signal is muted, and writes a log and an HTML
 * report. StartReverbAssistant restarts the engine with a 4096-point FFT and starts the worker
 * thread. The worker takes a 1000 Hz full-scale reading and a silence reading, then drops the FFT
 * to 256 points and records eight decays, one of white noise and seven of tones. Time along a
 * decay comes from the engine's block count, not from a clock. Once the view is going, the worker
 * must leave both view and engine alone.
 */
#include "room/windows/reverb_assistant.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/file_helpers.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "generator/sig_gen_settings.h"
#include "platform/system/message_box.h"
#include "room/windows/assistant_meter.h"
#include "room/windows/assistant_run.h"
#include "texts/lang_string.h"
#include "view/snd_view.h"

namespace {

constexpr char kFolder[] = "report";
constexpr char kReportName[] = "reportReverberation";
constexpr char kPageTitle[] = "Automatic measurement report";
constexpr char kProgressTitle[] = "Reverb Assistant";
// At 48000 Hz a block of 4096 samples lasts 85.3 ms, too coarse for a decay of at most 0.5 s; the
// 256 used for the decays give 5.33 ms per row.
constexpr int kFullScaleFFTSize = 4096;
constexpr int kDecayFFTSize = 256;
constexpr double kFullScaleFrequency = 1000.0;
constexpr int kFullScaleResults = 5;
constexpr int kDecays = 8;
// Entry 0 belongs to the white-noise decay, entries 1 to 7 are the tones. Keep kDecays equal to
// the list's length: missing entries would silently become 0 Hz.
constexpr double kFrequencies[kDecays] = {1000, 1000, 200, 400, 800, 1600, 3200, 5000};
constexpr double kBandHalfWidth = 50.0;
constexpr double kLowestCutOff = 10.0;
constexpr double kFullBandUpper = 50000.0;
constexpr double kLongestDecay = 0.5;      // s
constexpr double kDecayRange = 60.0;       // dB
constexpr double kProgressStep = 0.1;      // s
constexpr double kHeadroomAccepted = 20.0; // dB, more than this is OK
// Size of the decay buffers. It also ends the loop when the sample rate is 0, because time then
// stands still.
constexpr int kDecayPoints = 16384;
constexpr DWORD kToneResultPoll = 20;
constexpr DWORD kBlockPoll = 2;

CString Format(const char* format, double v) {
    CString text;
    text.Format(format, v);
    return text;
}

CString FormatInt(const char* format, int v) {
    CString text;
    text.Format(format, v);
    return text;
}

// Channel 1's filter: a band-pass of order 2 from lower to upper.
void SetChannelFilter(CSoundIn& engine, double lower, double upper) {
    SetAssistantChannelFilter(engine, 0, true, 2, 0, lower, upper);
}

// A generator record with its defaults that sets frequency, mode and mute.
CSigGen_settings ToneRecord(double f) {
    CSigGen_settings gen;
    gen.SetDefaults();
    gen.m_flag = 1;
    gen.m_frequency = f;
    return gen;
}

// kRunGoing means that the view is going away, not that the run carries on; with kRunStopAsked the
// view stays and the report can still be closed.
enum RunResult { kRunDone, kRunStopAsked, kRunGoing };

// Holds references only, so the run, view and engine must outlive it. The constructor already
// fills m_gen with a tone, which keeps LastRecord usable when Steps ends before sending anything.
class CReverbRun {
public:
    CReverbRun(CAssistantRun& run, CSndView& view, CSoundIn& engine)
        : m_run(run), m_view(view), m_engine(engine), m_meter(GetAssistantMeter()), m_page(run.m_summary),
          m_gen(ToneRecord(kFullScaleFrequency)) {}

    RunResult Steps();
    CSigGen_settings& LastRecord() { return m_gen; }

private:
    // To the log as it is and to the page as one line, +BR when asked.
    void StepLine(const CString& text, bool br) {
        m_run.Log(text);
        m_page.WriteLine(text);
        if (br)
            m_page.BR();
    }
    // A copy to the view: the sending marks the record it is given.
    void SendRecord(const CSigGen_settings& record) {
        CSigGen_settings sent = record;
        m_view.RC_setSigGen(&sent);
    }
    // To the page exactly as it is.
    void Text(const char* text) { m_page.WriteBytes(text, std::strlen(text)); }
    double Level() { return m_meter.GetChannelLevel(m_view, 0); }
    // Waits until the count has moved on from `from` (polled every `poll` ms); false when the view asked
    // the run to stop or goes, whatever the input does.
    template <class Count> bool WaitForChange(Count count, uint64_t from, DWORD poll) {
        while (count() == from) {
            if (m_run.StopAsked())
                return false;
            CAssistantRun::s_pfnSleep(poll);
        }
        // Asked once more because the count may move just as a stop is requested; the request
        // wins.
        return !m_run.StopAsked();
    }
    // The engine blocks processed since the last wait (1 or more), 0 when the run is to end.
    uint64_t WaitForBlock() {
        // The lambda keeps the very reading that ended the wait, so no second, later reading
        // enters the difference. With m_block at 100 and a reading of 103 the result is 3.
        uint64_t seen = m_block;
        const bool moved =
            WaitForChange([&] { return seen = m_meter.GetBlockCount(m_view); }, m_block, kBlockPoll);
        const uint64_t passed = seen - m_block;
        m_block = seen;
        return moved ? passed : 0;
    }
    RunResult Ended() const { return m_run.Stopped() ? kRunGoing : kRunStopAsked; }
    void Headroom(double H, bool toPage);

    CAssistantRun& m_run;
    CSndView& m_view;
    CSoundIn& m_engine;
    CAssistantMeter& m_meter;
    CHtmlWriter& m_page;
    CSigGen_settings m_gen;
    uint64_t m_block = 0;
};

// The comparison is strict: -3 dB against a silence of -80 dB gives 77 and passes, exactly 20 does
// not. The first text has no newline, so in the log the verdict lands on the same line.
void CReverbRun::Headroom(double H, bool toPage) {
    const CString headroom = Format("Headroom %fdB", H);
    const char* verdict = H > kHeadroomAccepted ? "   OK\n" : "   not OK\n";
    if (toPage) {
        StepLine(headroom, false);
        StepLine(verdict, true);
        m_page.BR();
    } else {
        m_run.Log(headroom);
        m_run.Log(verdict);
    }
}

RunResult CReverbRun::Steps() {
    m_run.OpenLog(); // 1
    CreateDirectoryLong(m_run.Folder());
    m_run.OpenSummary(kPageTitle);
    const double fs = m_engine.m_nSampleRate;

    m_run.Log("Full bandwith test\n"); // 2
    m_page.H1("Full bandwith test\n");
    m_page.H2("Settings");
    StepLine(Format("Sample rate %fHz\n", fs), true);
    StepLine(FormatInt("FFT size %i\n", m_engine.fft_size), true);

    const double f = kFullScaleFrequency; // 3
    SwitchOffAssistantDCBlock(m_engine);
    SetChannelFilter(m_engine, kLowestCutOff, kFullBandUpper);

    m_gen = ToneRecord(f); // 4
    SendRecord(m_gen);
    if (!m_run.Pause(100))
        return kRunGoing;
    // The record just sent carries m_mute 0, which means silent there, while RC_setMute(0) lets
    // the tone sound: the two count in opposite directions.
    m_view.RC_setMute(0);
    if (!m_run.Pause(1000))
        return kRunGoing;

    CAssistantToneResult sum; // 5
    for (int i = 0; i < kFullScaleResults; ++i) {
        // Read anew in each round, so the mean is built from five separate results and not from
        // one result read five times.
        const uint64_t from = m_meter.GetToneResultCount(m_view);
        if (!WaitForChange([this] { return m_meter.GetToneResultCount(m_view); }, from, kToneResultPoll))
            return Ended();
        const CAssistantToneResult r = m_meter.GetToneResult(m_view);
        sum.rms += r.rms;
        sum.thdN += r.thdN;
        sum.peakFFT += r.peakFFT;
        sum.frequency += r.frequency;
    }
    const CAssistantToneResult mean{sum.rms / kFullScaleResults, sum.thdN / kFullScaleResults,
                                    sum.peakFFT / kFullScaleResults, sum.frequency / kFullScaleResults};

    // rms and thdN are averaged as linear values and only then turned into dB: a mean rms of 0.5
    // gives -6.02 dB. peakFFT is printed unconverted.
    const double rms = 20.0 * std::log10(mean.rms); // 6
    const double Lfs = Level();
    const double thdN = 20.0 * std::log10(mean.thdN);

    m_page.H2("Measurements Full Scale"); // 7
    const double peakTime = m_meter.GetTimePeak(m_view, 0);
    CString text;
    text.Format("Frequency: %fHz measured: %fHz \nTHDN: %fdB \nlevel: %fdB RMS: %f dB peak (FFT): %fdB peak "
                "(time):%f\n",
                f, mean.frequency, thdN, Lfs, rms, mean.peakFFT, peakTime);
    m_run.Log(text);
    text.Format(
        "Frequency: %fHz measured: %fHz \n<BR>THDN: %fdB \n<BR>level: %fdB RMS: %f dB \n<BR>peak (FFT): "
        "%fdB peak (time):%f\n",
        f, mean.frequency, thdN, Lfs, rms, mean.peakFFT, peakTime);
    m_page.WriteLine(text);
    m_page.BR();
    m_page.BR();
    // The screenshot is asked of the view, so a run whose view is going must leave before it.
    if (m_run.Stopped())
        return kRunGoing;
    m_view.RC_screenshot(m_run.Path("sine_fullscale.png"));
    m_page.Image("sine_fullscale.png");

    // The pauses after muting let the tone die away, so that the level read next is the background
    // and not the tail.
    m_view.RC_setMute(1); // 8
    m_run.ProgressPosition(1);
    if (!m_run.Pause(2000) || !m_run.Pause(2000))
        return kRunGoing;
    m_page.H2("Measurements Silence");
    const double S = Level();
    StepLine(Format("Silence level %fdB\n", S), true);
    Headroom(Lfs - S, true);
    m_run.Picture(m_page, "silence.png");
    if (!m_run.Pause(500))
        return kRunGoing;

    // The FFT size changes while the engine is stopped. The noise selected here is the source for
    // decay 0; no tone record is sent before decay 1.
    m_view.RC_stop(); // 9
    m_view.RC_setFFTsize(kDecayFFTSize);
    m_view.RC_start();
    m_view.RC_whiteNoise();
    m_view.RC_setMute(0);
    if (!m_run.Pause(500))
        return kRunGoing;
    // Read back from the engine, because dt must match the blocks it really processes; 256 samples
    // at 48000 Hz make 5.33 ms.
    const int fftSize = m_engine.fft_size > 0 ? m_engine.fft_size : kDecayFFTSize;
    const double dt = fs > 0 ? fftSize / fs : 0.0;

    m_page.HR(); // 10
    m_run.Log("\n \nBandlimited  test\n");
    m_page.H1("\n \nBandlimited  test\n");
    m_page.H2("Settings");
    StepLine(FormatInt("FFT size %i\n", m_engine.fft_size), true);
    StepLine(Format("Time resolution %fms\n", dt * 1000.0), true);

    // Makes sure that the restarted engine delivers blocks before the first decay depends on them.
    m_block = m_meter.GetBlockCount(m_view); // 11
    if (!WaitForBlock())
        return Ended();

    std::vector<float> times(kDecayPoints), levels(kDecayPoints);
    for (int i = 0; i < kDecays; ++i) { // 12
        const double fi = kFrequencies[i];
        m_run.ProgressPosition(static_cast<int>(static_cast<double>(i) / kDecays * 100.0));
        SwitchOffAssistantDCBlock(m_engine);
        const std::pair<double, double> band = ReverbAssistantBand(i, fs);
        SetChannelFilter(m_engine, band.first, band.second);

        // Switches from noise to sine once; the later tones need just a new record.
        if (i == 1)
            m_view.RC_sine(fi);
        if (i >= 1) {
            m_gen = ToneRecord(fi);
            // The record's flag applies its "Mute": a tone of the defaults (0) would stay silent after
            // the last decay's muting, and its decay would measure the silence.
            m_gen.m_mute = 1;
            SendRecord(m_gen);
        }
        if (i == 0)
            m_page.H2("White noise full bandwidths\n");
        else
            m_page.H2(Format("Frequency %fHz", fi));

        if (!m_run.Pause(500))
            return kRunGoing;
        // The level while the signal still sounds is the reference for the 60 dB limit and the
        // headroom, so it must be read before the mute.
        const double L0 = Level();
        m_view.RC_setMute(1);
        m_block = m_meter.GetBlockCount(m_view); // the decay's time counts the blocks from here

        double t = 0.0, last = L0, nextProgress = 0.0;
        int k = 0;
        // The test uses the level stored last, so with L0 at -10 dB the first row at or below -70
        // dB still enters the table. If the level never falls that far, 5.33 ms steps give at most
        // 94 rows.
        while (t < kLongestDecay && last > L0 - kDecayRange && k < kDecayPoints) {
            levels[k] = static_cast<float>(Level());
            times[k] = static_cast<float>(t);
            last = levels[k];
            t += dt;
            ++k;
            // One dt has already been added above, so only the surplus follows: 3 blocks passed
            // move the time by 16 ms in total, with no rows for the levels missed.
            const uint64_t passed = WaitForBlock();
            if (passed == 0)
                return Ended();
            // A late wake-up still counts every block that went by: the time follows the engine's blocks
            // (on a loaded machine the decays otherwise read 30 % steep).
            t += dt * static_cast<double>(passed - 1);
            // Limits progress updates to about one per 0.1 s of decay time. For i = 3 and t = 0.25
            // the position is (3 + 0.5) / 8 * 100, cut to 43.
            if (t > nextProgress) {
                m_run.ProgressPosition(static_cast<int>((i + t / kLongestDecay) / kDecays * 100.0));
                nextProgress = t + kProgressStep;
            }
        }

        m_run.Log(Format("Signal Frequency %fHz\n", fi));
        m_page.BR();
        m_run.Log(Format("Decay with %fHz\n", fi));
        m_run.Log(Format("Start level %fdB\n", L0));

        Text("<TABLE border=\"1\" cellpadding=\"4\" bordercolordark=\"#666666\" "
             "bordercolorlight=\"#999999\">\n");
        Text("<TR>\n");
        m_page.WriteLine("<TD> time [s] </TD>\n <TD> level [dB] </TD>\n");
        Text("</TR>\n");
        // Rows are written after the decay has ended, so file output cannot delay the level
        // readings.
        for (int j = 0; j < k; ++j) {
            text.Format("time %fs level %fdB\n", times[j], levels[j]);
            m_run.Log(text);
            Text("<TR>\n");
            text.Format("<TD> %f </TD>\n <TD> %f </TD>\n", times[j], levels[j]);
            m_page.WriteLine(text);
            Text("</TR>\n");
        }
        Text("</TABLE>\n");

        // The signal has been muted since the decay began, so this is the background level; the
        // verdict goes to the log only.
        const double Si = Level();
        m_run.Log(Format("Silence level %fdB\n", Si));
        Headroom(L0 - Si, false);
        m_page.HR();
    }
    return kRunDone;
}

} // namespace

// Indexes outside the list are pulled to its ends: -1 gives 1000 Hz, 12 gives 5000 Hz.
double ReverbAssistantFrequency(int i) {
    return kFrequencies[std::clamp(i, 0, kDecays - 1)];
}

// Index 2 at 48000 Hz gives 150 to 250 Hz. Index 7 at 10000 Hz gives 4950 to 5000 Hz, the upper
// edge being held at half the sample rate.
std::pair<double, double> ReverbAssistantBand(int i, double fs) {
    if (i <= 0)
        return {kLowestCutOff, kFullBandUpper};
    const double f = ReverbAssistantFrequency(i);
    return {std::max(f - kBandHalfWidth, kLowestCutOff), std::min(f + kBandHalfWidth, fs / 2.0)};
}

void StartReverbAssistant(CSndView& view) {
    if (!view.CheckSigGen(1)) { // 1
        MessageBox(view.GetSafeHwnd(), "Failed Finding Signal Generator Application", "Error", MB_OK);
        return;
    }
    // Either answer returns without starting a new run; yes only sets the state and does not wait
    // for the thread to end.
    if (view.IsAssistantRunning()) { // 2
        if (AfxMessageBox(GetLangString(3), MB_YESNO | MB_ICONQUESTION) == IDYES)
            view.m_pAssistantState->store(1);
        return;
    }
    view.m_strReportFolder = kFolder; // 3
    view.m_strReportName = kReportName;
    CreateDirectoryLong(kFolder);

    CSoundIn* engine = GetSoundIn(); // 4
    // The FFT size is set between closing and OnStart, so the engine starts with it. Without an
    // engine these settings are skipped, but the view is still stopped and started.
    view.OnStop();
    if (engine)
        engine->Close();
    view.ResetViewMode();
    if (engine) {
        SwitchOffAssistantDCBlock(*engine);
        engine->fft_size = kFullScaleFFTSize;
    }
    view.OnStart();

    if (!view.IsAssistantRunning()) // 5, 6
        StartAssistantThread(view, &ThreadFuncReverbAssistant);
}

DWORD ThreadFuncReverbAssistant(LPVOID param) {
    CSndView& view = *static_cast<CSndView*>(param);
    CAssistantRun run(view, kReportName);
    CSoundIn* engine = run.BeginWithEngine();
    if (!engine)
        return 0;
    run.ProgressPosition(0);
    run.ProgressTitle(kProgressTitle);
    run.ShowProgress(true);

    CReverbRun steps(run, view, *engine);
    // The result is dropped because Stopped() alone decides what follows. A run ended by a stop
    // request still closes its report, which then holds what was measured so far.
    steps.Steps();
    if (run.Stopped()) { // the view is going: nothing of it or the engine is touched
        run.End();
        return 0;
    }
    run.CloseLogAndDetails(); // 13
    run.CloseSummary();
    run.ProgressPosition(100);

    // This refers into steps and is sent without a copy, as nothing reads the record afterwards.
    // m_mute 0 leaves the generator silent.
    CSigGen_settings& gen = steps.LastRecord(); // 14
    gen.m_flag |= 0x400;
    // Cleared before the finish message is posted, so its handler cannot meet this run's old
    // handle.
    view.m_hAssistantThread = nullptr;
    gen.m_mute = 0;
    view.RC_setSigGen(&gen);
    view.PostMessage(CSndView::kMsgAssistantFinished, 0, 0);
    run.End();
    return 0;
}
