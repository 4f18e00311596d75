/*
 * Measures how much weaker a sound arrives at channel 2 than at channel 1, as a broadband figure
 * and in third-octave bands, first with white noise and then with a chirp.
 * StartAttenuationAssistant asks for the folder and starts the worker, whose procedure runs
 * CAttenuationRun::Steps and then writes the summary. The steps depend on their order, as each one
 * builds on the generator, mute and FFT settings left by those before it. The band arrays belong
 * to the run but are lent to the view for plotting, so the procedure takes them back before it
 * returns. A false result from a step means the view is closing.
 */
#include "room/windows/attenuation_assistant.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/controls/measurement_folders.h"
#include "common/html_tables.h"
#include "common/shell_functions.h"
#include "common/text_format.h"
#include "dialogs/konfiguration_dlg.h"
#include "dsp/fft.h"
#include "dsp/fractional_octave.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "generator/sig_gen_settings.h"
#include "platform/system/message_box.h"
#include "room/windows/assistant_meter.h"
#include "room/windows/assistant_run.h"
#include "texts/lang_string.h"
#include "view/measured_param_view.h"
#include "view/snd_view.h"

namespace {

constexpr char kReportName[] = "Room_Report";
constexpr double kDefaultLower = 100.0, kDefaultUpper = 10000.0;
constexpr int kNoiseFFTSize = 8192;
constexpr int N = 65536; // the chirp, the impulse responses and their spectra
constexpr int kAverages = 4;
constexpr double kChirpLevel = -12.0;
constexpr int kBandCapacity = 256;
constexpr int kTextWelcome = 30, kTextAmbient = 5, kTextWhiteNoise = 31;
constexpr int kTextBrowseTitle = 1000018, kTextSilence = 1000126;
constexpr int kHelpContext = 100;
constexpr UINT kHelpButton = 0x4000; // the box's Help button
constexpr int kParamRms = 8;
constexpr COLORREF kRed = 0x0000FF, kGreen = 0x00FF00;
constexpr int kResultCurveMode = 281;
constexpr char kAttenuationLine[] = "Attanuation from %.2fHz to %.2fHz %0.2fdB\n";
constexpr char kBandTitle[] = "Attanuation in in 1/3 octave bands";
constexpr char kYAxis[] = "Attanuation [dB]";
constexpr char kXAxis[] = "Frequency [Hz]";

CString Format2(const char* format, double a, double b) {
    CString text;
    text.Format(format, a, b);
    return text;
}

CString Format3(const char* format, double a, double b, double c) {
    CString text;
    text.Format(format, a, b, c);
    return text;
}

// Lives on the worker's stack for one run. The curve buffers hold N values and the band buffers
// kBandCapacity; none is resized later, which keeps the raw pointers that ShowBands hands to the
// view valid for as long as this object exists.
class CAttenuationRun {
public:
    CAttenuationRun(CAssistantRun& run, CSndView& view, CSoundIn& engine)
        : m_run(run), m_view(view), m_engine(engine), m_meter(GetAssistantMeter()), m_details(run.m_details),
          m_curve1(N), m_curve2(N), m_centres(kBandCapacity), m_attenuation(kBandCapacity) {}

    // The steps up to the summary; false when the view went.
    bool Steps();
    double m_fL = kDefaultLower, m_fH = kDefaultUpper;

private:
    double Level(int channel) { return m_meter.GetChannelLevel(m_view, channel); }
    CMeasuredParamView* Window(int i) { return m_view.m_ParamViews.GetWindow(i); }
    void ShowWindows(bool show) {
        ShowAssistantParamWindow(Window(0), show);
        ShowAssistantParamWindow(Window(1), show);
    }
    void FrequencyRange();
    // The band table and the result curve of the band attenuations; false when the view went.
    bool ShowBands(const char* picture, int pauseAfterAutoscale);

    CAssistantRun& m_run;
    CSndView& m_view;
    CSoundIn& m_engine;
    CAssistantMeter& m_meter;
    CHtmlWriter& m_details;
    std::vector<float> m_curve1, m_curve2, m_centres, m_attenuation;
    // The number of valid entries in m_centres and m_attenuation, set anew after each of the two
    // measurements.
    int m_bands = 0;
};

// Asks again until the lower limit is below the upper one. Entering 5000 to 200 brings the dialog
// back with 100 and 10000, as each pass starts from the defaults. Cancelling is no error: m_fL and
// m_fH keep their defaults and the run goes on.
void CAttenuationRun::FrequencyRange() {
    for (;;) {
        CKonfigurationDlg dlg(nullptr);
        dlg.m_dFrom = kDefaultLower;
        dlg.m_dTo = kDefaultUpper;
        if (m_run.Stopped() || dlg.DoModal() != IDOK)
            return;
        if (dlg.m_dFrom < dlg.m_dTo) {
            m_fL = dlg.m_dFrom;
            m_fH = dlg.m_dTo;
            return;
        }
    }
}

// Used for the noise and for the chirp result, after m_bands and both band arrays have been
// filled. The view is put into the result curve mode for the picture and back to mode 0
// afterwards.
bool CAttenuationRun::ShowBands(const char* picture, int pauseAfterAutoscale) {
    m_view.ResetManualXY();
    // The view gets pointers, not copies. The arrays must outlive this use, and
    // ThreadFuncAttenuation_Report clears the pointers before the run object goes.
    m_view.m_pManualX = m_centres.data();
    m_view.m_pManualY = m_attenuation.data();
    m_view.m_nManualPoints = m_bands;
    m_view.m_bManualXIsFrequency = 1;
    m_view.m_nManualCurves = 1;
    m_view.m_manualLabels[0] = kXAxis;
    m_view.m_manualLabels[1] = kYAxis;
    // The axis reaches a tenth beyond the range on both sides, so 100 to 10000 Hz is drawn from 90
    // to 11000 Hz and the outer bands do not sit on the frame.
    m_view.m_manualMapping.m_xMin = 0.9 * m_fL;
    m_view.m_manualMapping.m_xMax = 1.1 * m_fH;
    m_view.m_manualMapping.m_xLog = 1;
    m_view.m_manualMapping.m_pointCount = m_bands;
    m_view.RC_setViewMode(kResultCurveMode);
    if (!m_run.Pause(500))
        return false;
    m_view.RC_Y_Autoscale();
    if (!m_run.Pause(pauseAfterAutoscale))
        return false;
    m_details.BR();
    m_run.Picture(m_details, picture);
    m_details.BR();
    CString table = HtmlTable2Values(m_centres.data(), m_attenuation.data(), m_bands, kXAxis, kYAxis);
    // The decimal sign is adapted in the finished table, so this has to come before the table is
    // written to the page.
    m_engine.ApplyDecimalComma(table);
    m_details.WriteLine(table);
    if (!m_run.Pause(200))
        return false;
    m_view.RC_setViewMode(0);
    return true;
}

bool CAttenuationRun::Steps() {
    const double fs = m_view.RC_getSampleRate(); // 1
    FrequencyRange();
    // Tested here because FrequencyRange() returns in the same way for a cancelled dialog, which
    // continues with the defaults, and for a closing view, which must end the run.
    if (m_run.Stopped())
        return false;
    const double fL = m_fL, fH = m_fH;

    m_view.RC_stop(); // 2
    m_view.RC_setWeighting(0);
    SwitchOffAssistantDCBlock(m_engine);
    m_view.RC_setFFTsize(kNoiseFFTSize);
    m_run.ProgressPosition(0);
    m_run.ProgressTitle("Reverb");
    m_run.ShowProgress(true);

    m_run.OpenFiles("Measurement of attanuation time detailed report"); // 3

    m_run.Log("Automatic attanuation measurement report\n"); // 4
    m_details.H1("Automatic attanuation measurement report\n");
    m_details.H2("Settings");
    m_details.WriteLine(GetDateTimeTextNow() + "\n");
    m_details.BR();
    CString text;
    text.Format("Sample rate %0.2fHz\n", fs);
    m_run.StepLine(text, true);
    text.Format("FFT size %i points\n", N);
    m_run.StepLine(text, true);
    m_run.StepLine(Format2("Frequency Range from %3.1fHz to %3.1fHz\n", fL, fH), true);
    text.Format("Calibration offset: %.2fdB\n", m_engine.m_fCalibrationOffset_dB);
    m_details.WriteLine(text);
    m_details.BR();

    SetAssistantPlotDisplayFlag(m_view, 0); // 5
    m_engine.m_dEvalUpper_dB = -3.0;
    m_engine.m_dEvalLower_dB = -15.0;
    SwitchOffAssistantDCBlock(m_engine);
    // Both channels get the same band-pass, so its effect is alike on the two sides of the
    // comparison. Its upper edge lies a tenth above the range: 11000 Hz for a limit of 10000 Hz.
    for (int channel = 0; channel < 2; ++channel)
        SetAssistantChannelFilter(m_engine, channel, true, 4, 1, 80.0, 1.1 * fH);

    m_view.RC_setChannelMode(3); // 6
    m_view.RC_default();
    m_view.RC_setXLog(1);
    m_view.RC_start();
    if (!m_run.Pause(200))
        return false;
    m_engine.m_nBackgroundColorMode = 1;
    m_view.RC_setFFTsize(N);
    // Shifts the dB scale to calibrated values. With an offset of 94 dB the plot range -90 to 0
    // becomes 4 to 94; without calibration it stays as it is.
    const double C = m_engine.m_bCalibrated ? m_engine.m_fCalibrationOffset_dB : 0.0;
    m_view.RC_setAverage(kAverages);
    m_view.RC_setWindow(0);
    m_view.RC_start();
    m_view.RC_setYRange(-90.0 + C, 0.0 + C);
    if (!m_run.Pause(500))
        return false;

    m_view.RC_bufReset(); // 7
    m_run.Box(GetLangString(kTextAmbient), MB_OK | MB_ICONINFORMATION);
    // Reset again after the box, since sound taken in while it was open, such as the user's own
    // movements, would otherwise count as ambient noise.
    m_view.RC_bufReset();
    // At 48000 Hz the second pause is 4 x 1.5 x 65536 / 48000 / 2 s, which is 4096 ms, to let the
    // buffers fill anew before the silence levels are read.
    if (!m_run.Pause(200) || !m_run.Pause(static_cast<int>(kAverages * 1.5 * N / fs / 2.0 * 1000.0)))
        return false;

    m_run.ProgressTitle("mute"); // 8
    m_view.RC_setMute(1);
    m_run.ProgressPosition(1);
    m_details.H2(GetLangString(kTextSilence));
    const double S1 = Level(0), S2 = Level(1);
    m_run.StepLine(Format2("Silence level #1 %0.2fdB  #2 %0.2fdB\n", S1, S2), true);
    m_view.RC_Y_Autoscale();
    if (!m_run.Pause(500))
        return false;
    m_details.BR();
    m_details.BR();
    m_run.Picture(m_details, "silence.png");
    m_details.HR();

    const double silence[2] = {S1, S2}; // 9
    // The bar shows whether the signal stands clear of the noise. With a silence level of -70 dB
    // and C = 0, it is red from -200 to -40, green from -40 to -2.9 and red above that: too quiet,
    // usable, and close to full scale.
    for (int i = 0; i < 2; ++i) {
        const double Sk = silence[i];
        SetUpAssistantBar(m_view, Window(i), kParamRms, i, -90.0 + C, 0.0 + C,
                          {{-200.0 + C, Sk + 30.0 + C, kRed},
                           {Sk + 30.0 + C, -2.9 + C, kGreen},
                           {-2.9 + C, 1000.0 + C, kRed}});
    }
    ShowWindows(true);

    m_run.Box(GetLangString(kTextWhiteNoise), MB_OK | MB_ICONINFORMATION); // 10
    // The box's answer is not needed, but the view may have closed while it was open.
    if (m_run.Stopped())
        return false;
    m_details.H3("Measurement with white noise\n");
    m_view.RC_setYRange(-90.0 + C, 0.0 + C);
    m_run.ProgressTitle("White noise");
    m_view.RC_whiteNoise();
    m_view.RC_setFFTsize(kNoiseFFTSize);
    m_view.RC_setAverage(kAverages);
    m_view.RC_setWindow(5);
    m_view.RC_start();
    // The output has been muted since the silence measurement. It is opened last, when signal, FFT
    // size, averaging and window are already set.
    m_view.RC_setMute(0);
    if (!m_run.Pause(500))
        return false;
    m_view.RC_Y_Autoscale();
    if (!m_run.Pause(500))
        return false;
    m_details.BR();
    m_details.BR();
    m_run.Picture(m_details, "SineFFTShort.png");
    m_details.HR();

    // Read while the noise is still playing; the difference of the two is the broadband
    // attenuation reported below.
    const double W1 = Level(0), W2 = Level(1); // 11
    m_run.StepLine(Format2("Signal level with stimulus white noise #1 %0.2fdB  #2 %0.2fdB\n", W1, W2), false);

    const int n = m_meter.GetCurve(m_view, 0, m_curve1.data(), N); // 12
    // The second copy is limited to the n values of the first. If it yields fewer, the rest up to
    // n is zeroed, so that both curves cover the same bins and nothing stale is compared.
    const int n2 = m_meter.GetCurve(m_view, 1, m_curve2.data(), n);
    std::fill(m_curve2.begin() + n2, m_curve2.begin() + std::max(n, n2), 0.0f);
    m_bands = ThirdOctaveAttenuation(m_curve1.data(), m_curve2.data(), n, fs, fL, fH, m_centres.data(),
                                     m_attenuation.data(), kBandCapacity);

    ShowWindows(false); // 13
    m_details.BR();
    // Channel 1 minus channel 2: levels of -20 and -50 dB give 30 dB, so a positive figure means
    // that channel 2 is quieter.
    const CString broadband = Format3(kAttenuationLine, fL, fH, W1 - W2);
    m_run.Log(broadband);
    m_details.H3(broadband);

    m_details.H3(kBandTitle); // 14
    if (!ShowBands("Attanuation_wnoise.png", 500))
        return false;
    m_details.HR();

    if (!m_run.Pause(200)) // 15
        return false;
    m_details.H2("Power spectrum with chirp signal for headroom analysis \n");
    m_view.RC_setYRange(-90.0, 0.0);
    m_view.RC_setMute(1);
    m_view.RC_stop();
    m_view.RC_setFFTsize(N);
    m_run.ProgressTitle("Chirp PSD");
    // The sweep starts at the lower limit and runs to half the sample rate, for example from 100
    // to 24000 Hz at 48000 Hz, over one block of N samples.
    m_view.RC_chirp(N, fL, fs / 2.0);
    m_view.RC_setAverage(kAverages);
    m_view.RC_setMute(1);
    if (!m_run.Pause(200))
        return false;
    m_view.RC_start();
    if (!m_run.Pause(200))
        return false;
    m_view.RC_setLevel(kChirpLevel);
    if (!m_run.Pause(1000))
        return false;
    // Drops what was collected before the new level had settled. The pause that follows spans
    // kAverages whole blocks, about 5461 ms at 48000 Hz.
    m_view.RC_bufReset();
    if (!m_run.Pause(static_cast<int>(kAverages * static_cast<double>(N) / fs * 1000.0)))
        return false;

    const double C1 = Level(0), C2 = Level(1); // 16
    m_run.StepLine(Format2("Signal level via Chirp #1 %0.2fdB  #2 %0.2fdB\n", C1, C2), true);
    const CString chirpLine = Format3(kAttenuationLine, fL, fH, C1 - C2);
    m_run.Log(chirpLine);
    m_details.H3(chirpLine);
    m_details.BR();
    m_view.RC_Y_Autoscale();
    if (!m_run.Pause(500))
        return false;
    m_details.BR();
    m_details.BR();
    m_run.Picture(m_details, "ChirpFFT.png");
    m_details.HR();

    m_details.H2("Impulse response \n"); // 17
    m_view.RC_stop();
    m_run.ProgressTitle("Chirp impulse");
    m_view.RC_setAverage(1);
    m_view.RC_setLevel(kChirpLevel);
    m_view.RC_ModeMLS_impulse();
    m_view.RC_setXLog(0);
    // The sweep's settings belong together and are written under one lock, so that code holding
    // the same lock does not meet a mixture of old and new ones.
    EnterCriticalSection(&m_engine.m_csFFTSize);
    m_engine.mls_size = N - 1;
    m_engine.m_dMLSPreGap = -0.03;
    m_engine.m_dChirpStart = fL;
    m_engine.m_dChirpStop = fs / 2.0;
    m_engine.m_bSweep = 1;
    m_engine.m_bChirp = 1;
    LeaveCriticalSection(&m_engine.m_csFFTSize);
    // The impulse response needs the sweep to be audible, so the mute is lifted just before the
    // start and set again once the picture is taken.
    m_view.RC_setMute(0);
    m_view.RC_start();
    if (!m_run.Pause(3000))
        return false;
    m_view.RC_Y_Autoscale();
    if (!m_run.Pause(500))
        return false;

    // This handler belongs to the view and is therefore run on the view's thread instead of being
    // called from the worker.
    m_view.RC_runOnViewThread([this] { m_view.OnIRUseCurrentMeasurement(); }); // 18
    m_details.BR();
    m_details.BR();
    m_run.Picture(m_details, "ChirpImpulse.png");
    m_view.RC_setMute(1);
    if (!m_run.Pause(200))
        return false;
    m_view.SaveImpulseRespWav(m_run.Path("impulse.wav"));
    m_details.BR();
    m_details.Link("Measured impulse response (.wav file)", "impulse.wav");
    m_details.BR();
    m_details.HR();

    // In the impulse mode the curves are time samples, not spectra. Both are padded with zeros up
    // to N, because the transform below takes exactly N values and the buffers still hold the
    // noise spectra.
    const int m1 = m_meter.GetCurve(m_view, 0, m_curve1.data(), N); // 19
    const int m2 = m_meter.GetCurve(m_view, 1, m_curve2.data(), N);
    std::fill(m_curve1.begin() + m1, m_curve1.end(), 0.0f);
    std::fill(m_curve2.begin() + m2, m_curve2.end(), 0.0f);
    // For N = 65536 the factor is 2^30. Both curves are multiplied by it, so it cancels in the dB
    // difference and does not change the attenuation.
    const double scale = static_cast<double>(N) * N / 4.0;
    for (std::vector<float>* curve : {&m_curve1, &m_curve2}) {
        FFTPowerPhaseSpectrum(curve->data(), N); // rectangular window: the samples as they are
        // The transform works in place; from here on the first N / 2 entries are read as power per
        // bin, which is the bin count passed on below.
        for (int i = 0; i < N / 2; ++i)
            (*curve)[i] = static_cast<float>((*curve)[i] * scale);
    }
    m_bands = ThirdOctaveAttenuation(m_curve1.data(), m_curve2.data(), N / 2, fs, fL, fH, m_centres.data(),
                                     m_attenuation.data(), kBandCapacity);

    ShowWindows(false); // 20
    m_details.BR();
    m_details.H3(kBandTitle);
    // The last step's result is that of Steps(): false here also keeps the caller from writing the
    // summary.
    return ShowBands("Attanuation_chirp.png", 800);
}

} // namespace

// Sums both power spectra into the same third-octave bands and subtracts their levels. Powers of
// 0.01 and 0.0001 are -20 and -40 dB and give 20 dB. A band without power in the second spectrum
// alone comes out as +inf, and one without power in both as NaN.
int ThirdOctaveAttenuation(const float* power1, const float* power2, int bins, double fs, double fL,
                           double fH, float* centres, float* attenuation, int capacity) {
    // The call without buffers just counts the bands. A count above the capacity is refused as a
    // whole with 0, not cut short, and the output arrays are then left untouched.
    const int count = ThirdOctaveBandPowers(nullptr, nullptr, nullptr, 0, fs, fL, fH);
    if (count <= 0 || count > capacity || bins <= 0)
        return 0;
    std::vector<float> p1(static_cast<size_t>(count)), p2(static_cast<size_t>(count));
    ThirdOctaveBandPowers(centres, p1.data(), power1, bins, fs, fL, fH);
    // Writes the same centres a second time, as they follow from the rate and the limits, which
    // are equal in both calls.
    ThirdOctaveBandPowers(centres, p2.data(), power2, bins, fs, fL, fH);
    for (int k = 0; k < count; ++k)
        attenuation[k] = static_cast<float>(10.0 * std::log10(p1[k]) - 10.0 * std::log10(p2[k]));
    return count;
}

void StartAttenuationAssistant(CSndView& view) {
    if (!view.CheckSigGen(1)) { // 1
        MessageBox(view.GetSafeHwnd(), "Failed Finding Signal Generator Application", "Error", MB_OK);
        return;
    }
    if (view.IsAssistantRunning()) { // 2
        if (AfxMessageBox(GetLangString(3), MB_YESNO | MB_ICONQUESTION) == IDYES)
            view.m_pAssistantState->store(1);
        return;
    }
    AfxMessageBox(GetLangString(kTextWelcome), MB_OK | MB_ICONINFORMATION | kHelpButton, kHelpContext); // 3
    const CString folder = BrowseForFolder(GetLangString(kTextBrowseTitle), "", 0);                     // 4
    view.m_strReportFolder = folder;
    // An empty folder name means there is nowhere to write, so nothing is started. The running
    // test is repeated because another run may have begun while the boxes were open. That run is
    // not disturbed by the folder stored above, since it holds its own copy.
    if (folder.IsEmpty() || view.IsAssistantRunning())
        return;
    PrepareAssistantParamWindows(view); // 5
    StartAssistantThread(view, &ThreadFuncAttenuation_Report);
}

DWORD ThreadFuncAttenuation_Report(LPVOID param) {
    CSndView& view = *static_cast<CSndView*>(param);
    CAssistantRun run(view, kReportName);
    CSoundIn* engine = run.BeginWithEngine();
    if (!engine)
        return 0;
    // Both values are saved before Steps() changes them and are put back after the summary is
    // written.
    const int savedColorMode = engine->m_nBackgroundColorMode;
    const int savedPlotFlag = AssistantPlotDisplayFlag(view);
    CAttenuationRun steps(run, view, *engine);
    // steps is declared after run and so is destroyed first; its references to the run stay valid
    // throughout.
    if (!steps.Steps()) { // the view is going: nothing of it or the engine is touched
        run.End();
        return 0;
    }

    run.OpenSummary("Measurement of attanuation summary report"); // 21
    CHtmlWriter& summary = run.m_summary;
    summary.H1("Automatic dual channel attanuation  measurement report\n");
    summary.WriteLine(GetDateTimeTextNow() + "\n");
    summary.BR();
    summary.HR();
    summary.BR();
    summary.BR();
    summary.Image("Attanuation_chirp.png");
    if (!run.Pause(200)) {
        run.End();
        return 0;
    }
    summary.HR();
    summary.BR();
    summary.Link("detailed results", run.DetailsFile());
    run.CloseSummary();

    run.CloseLogAndDetails(); // 22
    view.ResetManualXY();     // the band arrays go with the run
    // Until this point the view still points into the vectors of steps, which are freed when this
    // function returns.
    view.m_pManualX = view.m_pManualY = nullptr;
    view.m_nManualPoints = 0;
    engine->m_nBackgroundColorMode = savedColorMode;
    SetAssistantPlotDisplayFlag(view, savedPlotFlag);
    run.ProgressPosition(100);
    view.RC_setAverage(1);
    view.RC_default();

    CSigGen_settings gen; // 23
    gen.SetDefaults();
    gen.m_flag |= 0x400;
    gen.m_mute = 0;
    // Frees the view's thread slot. The handle is not lost: m_hAssistantJoin still holds it, and
    // the next start waits on it and closes it.
    view.m_hAssistantThread = nullptr;
    // Switching off keeps the stored band, so the zeros and the order passed here have no effect.
    for (int channel = 0; channel < 2; ++channel)
        SetAssistantChannelFilter(*engine, channel, false, 4, 1, 0.0, 0.0);
    view.SetSigGen(gen);
    ShellOpen(run.SummaryPath());
    view.RC_setXLog(1);
    run.Pause(100);
    // Posted, not sent, so the worker does not wait for the view. It has to come before End(),
    // because the view must not be used once the state word reads 2.
    view.PostMessage(CSndView::kMsgAssistantFinished, 0, 0);
    run.End();
    return 0;
}
