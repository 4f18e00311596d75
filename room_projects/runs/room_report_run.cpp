#include "room_projects/runs/room_report_run.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/wavwrite.h"
#include "common/file_helpers.h"
#include "common/html_writer.h"
#include "common/shell_functions.h"
#include "common/text_format.h"
#include "common/zip_helpers.h"
#include "dsp/float_array_stats.h"
#include "engine/sound_in.h"
#include "platform/system/handle.h"
#include "platform/system/message_box.h"
#include "platform/system/threads.h"
#include "plot/plot_engine.h"
#include "room/report_location_lines.h"
#include "room/report_version_lines.h"
#include "room/reverb_results.h"
#include "room/windows/assistant_run.h"
#include "room/windows/reverb_report.h"
#include "room_projects/din3382_report.h"
#include "room_projects/runs/background_level_logging.h"
#include "texts/lang_string.h"
#include "view/snd_view.h"
#include "view/view_app_neighbour.h"

namespace {

CString L(int id) {
    return GetLangString(id);
}

bool PauseOf(void* context, int ms) {
    return static_cast<CAssistantRun*>(context)->Wait(ms);
}

// The top of a bar counting to `top` (10 x a duration in s): cut to an integer; a duration that is no
// number or not positive gives 0.
int ProgressTop(double top) {
    return std::isfinite(top) && top > 0 ? static_cast<int>(std::min(top, 1e9)) : 0;
}

bool AutomaticRun() {
    const CViewAppNeighbour* app = GetViewAppNeighbour();
    return app && app->GetAutomaticRun() != 0;
}

} // namespace

CString RoomReportText(int id) {
    return L(id);
}

CRoomReportRun::CRoomReportRun(CAssistantRun& run, CSndView& view, CSoundIn& engine,
                               CWizardReverb_settings& live, Kind kind)
    : m_run(run), m_view(view), m_engine(engine), m_live(live), m_copy(live), m_kind(kind),
      m_bAutomatic(AutomaticRun()),
      m_v(live, view.RC_getSampleRate(), engine.m_bCalibrated != 0, engine.m_fCalibrationOffset_dB) {}

CRoomReportRun::~CRoomReportRun() {
    if (m_hReport)
        CloseHandle(m_hReport);
}

bool CRoomReportRun::Wait(double ms) {
    // A wait of a time that is no number (a sample rate of 0) is no wait.
    const double limit = std::isfinite(ms) ? std::clamp(ms, 0.0, 3.6e6) : 0.0;
    return m_run.Wait(static_cast<int>(limit));
}

void CRoomReportRun::Line(const CString& text) {
    m_run.StepLine(text, true);
}

void CRoomReportRun::Picture(CHtmlWriter& page, const CString& file) {
    m_view.RC_screenshot(m_run.Path(file));
    page.Image(file);
}

bool CRoomReportRun::Prepare() {
    const bool impulse = m_kind == Kind::kImpulse;
    m_engine.m_dEvalUpper_dB = -5.0; // 2: left so after the run
    m_engine.m_dEvalLower_dB = -25.0;
    m_live.m_dTimeWindow = 0.0; // the evaluation's time window: automatic
    m_nSavedBandTruncation = m_live.m_nBandTruncation;
    if (impulse)
        m_live.m_nBandTruncation = 1;
    m_copy = m_live;             // 3
    m_run.ProgressRange(0, 100); // 4
    m_run.ProgressPosition(0);
    m_run.ProgressStep(0);
    m_view.m_strReportName = "Room_Report"; // 5
    CreateDirectoryLong(m_run.Folder());
    m_view.RC_stop(); // 6
    m_view.RC_setWeighting(0);
    m_engine.m_bDCBlock = 0;
    m_view.RC_setFFTsize(4096);
    m_run.ProgressTitle(impulse ? "Reverb" : "Reverb noise");
    m_run.ShowProgress(true);
    m_run.OpenLog(); // 7: a log that cannot be opened is skipped
    m_run.OpenDetails(L(1000047));
    SettingsBlock();
    m_nSavedColorMode = m_engine.m_nBackgroundColorMode; // 8
    SavePlotReadouts();
    m_engine.m_bDCBlock = 0; // 9
    SetAssistantChannelFilter(m_engine, 0, true, 4, 1, m_v.m_dMinFrequency / 2.0,
                              (impulse ? 1.5 : 2.0) * m_v.m_dMaxFrequency);
    m_view.RC_setChannelMode(1); // 10
    m_view.RC_default();
    m_view.RC_setXLog(1);
    m_view.RC_start();
    if (!Wait(impulse ? 200 : 500))
        return false;
    m_engine.m_nBackgroundColorMode = 1; // 11
    m_view.RC_setFFTsize(m_v.m_nBlockSize);
    return !m_run.StopAsked();
}

void CRoomReportRun::SavePlotReadouts() {
    CPlotEngine* plot = m_view.m_pPlot;
    if (!plot)
        return;
    CPlotReadoutSettings& r = plot->m_readout;
    m_savedReadouts = {r.m_logoOn, r.m_cursorOn, r.m_noteOn};
    m_bReadoutsSaved = true;
    r.m_logoOn = r.m_cursorOn = r.m_noteOn = 0;
}

void CRoomReportRun::RestorePlotReadouts() {
    // A closing view may be gone already.
    if (!m_bReadoutsSaved || m_run.Stopped())
        return;
    CPlotEngine* plot = m_view.m_pPlot;
    if (!plot)
        return;
    CPlotReadoutSettings& r = plot->m_readout;
    r.m_logoOn = m_savedReadouts[0];
    r.m_cursorOn = m_savedReadouts[1];
    r.m_noteOn = m_savedReadouts[2];
}

void CRoomReportRun::SettingsBlock() {
    CHtmlWriter& d = m_run.m_details;
    const bool impulse = m_kind == Kind::kImpulse;
    const double fs = m_v.m_dSampleRate;
    const int N = m_v.m_nBlockSize;
    m_run.Log(L(1000047));
    d.H1(L(1000047));
    if (impulse)
        WriteReportLocationLines(d, m_live);
    d.H2(L(1000120));
    d.WriteLine(GetDateTimeTextNow() + "\n");
    d.BR();
    CString t;
    t.Format("%s %0.2fHz\n", L(1000048).GetString(), fs);
    Line(t);
    if (impulse) {
        t.Format("%s: %.1fs (%i %s)\n", L(1000160).GetString(), N / fs, N, L(1000050).GetString());
        Line(t);
    } else {
        t.Format("Block %s %s %i %s\n", L(1000049).GetString(), L(1000051).GetString(), N,
                 L(1000050).GetString());
        Line(t);
        t.Format("%s %s %.1fdB\n", L(1000054).GetString(), L(1000053).GetString(), 40.0);
        Line(t);
        t.Format("Signal %s %.1fdB\n", L(1000026).GetString(), m_live.m_dSignalLevel);
        Line(t);
    }
    t.Format("%s %s %s %s %3.1fHz %s %3.1fHz\n", L(1000057).GetString(), L(1000030).GetString(),
             L(1000058).GetString(), L(1000055).GetString(), m_v.m_dMinFrequency, L(1000056).GetString(),
             m_v.m_dMaxFrequency);
    Line(t);
    if (!impulse) {
        t.Format("Signal %s %s %s %3.1fHz %s %3.1fHz\n", L(1000030).GetString(), L(1000058).GetString(),
                 L(1000055).GetString(), m_v.m_dMinSignalFrequency, L(1000056).GetString(),
                 m_v.m_dMaxSignalFrequency);
        Line(t);
    }
    WriteReportVersionLines(d);
}

bool CRoomReportRun::BackgroundStep(const char* title, const char* afterTitle, double afterWaitMs) {
    const double Tb = m_v.m_dBackgroundS;
    m_view.RC_bufReset();
    if (!Wait(200))
        return false;
    StartBackgroundLevelLogging();
    m_run.ProgressTitle(title);
    m_run.ProgressPosition(0);
    m_run.ProgressStep(1);
    m_run.ProgressRange(0, ProgressTop(10.0 * Tb));
    if (!Wait(Tb * 1000.0)) {
        if (!m_run.Stopped())
            StopBackgroundLevelLogging();
        return false;
    }
    if (afterTitle) {
        m_run.ProgressTitle(afterTitle);
        m_run.ProgressPosition(1);
    }
    m_dBackgroundLevel = BackgroundLevelDb(0);
    m_run.m_details.H2(L(1000126));
    CString t;
    t.Format("%s %s %0.2fdB LAEQ (%.1fs)\n", L(1000065).GetString(), L(1000026).GetString(),
             m_dBackgroundLevel, Tb);
    Line(t);
    StopBackgroundLevelLogging();
    if (CSPL_Statistics* logger = GetBackgroundLevelLogger(0))
        WriteBackgroundLevelReport(m_run.m_details, *logger);
    if (m_kind == Kind::kImpulse)
        m_view.RC_Y_Autoscale();
    if (!Wait(afterWaitMs))
        return false;
    WriteNoiseWave();
    m_run.m_details.BR();
    m_run.m_details.BR();
    Picture(m_run.m_details, "silence.png");
    if (!Wait(200))
        return false;
    m_run.m_details.HR();
    return true;
}

void CRoomReportRun::WriteNoiseWave() {
    std::vector<float> x;
    EnterCriticalSection(&m_engine.m_csFFTSize);
    const int n = std::min(m_engine.fft_size, m_v.m_nBlockSize);
    if (m_engine.m_pFFTBuffer[0] && n > 0 && n <= m_engine.m_nFFTAllocated)
        x.assign(m_engine.m_pFFTBuffer[0], m_engine.m_pFFTBuffer[0] + n);
    LeaveCriticalSection(&m_engine.m_csFFTSize);
    if (x.empty())
        return;
    ScaleFloatArray(x.data(), static_cast<int>(x.size()),
                    NormalizeGainForPeak(x.data(), static_cast<int>(x.size())));
    Cwavwrite w;
    w.setMono();
    w.m_inputRate = m_v.m_dSampleRate;
    if (m_engine.m_nBitsPerSample < 32) {
        w.setFormatPCM();
        w.m_bits = m_engine.m_nBitsPerSample;
    } else {
        w.setFormatFloat32();
    }
    if (w.open(m_run.Path("noise.wav")) != 1)
        return;
    w.write(x.data(), static_cast<int>(x.size()));
    w.close();
}

CRoomReportRun::Capture CRoomReportRun::CaptureLoop(const CString& question,
                                                    void (*retry)(CRoomReportRun& run)) {
    const double fs = m_v.m_dSampleRate;
    const int N = m_v.m_nBlockSize;
    // The position of the progress bar after i steps of 100 ms within the limit.
    auto position = [&](int i) {
        const double p = m_dTriggerWaitS > 0 ? 10.0 * i / m_dTriggerWaitS : 0.0;
        return std::isfinite(p) ? static_cast<int>(std::clamp(p, 0.0, 100.0)) : 0;
    };
    enum class Try { kComplete, kIncomplete, kNoTrigger, kStopped };
    auto once = [&]() {
        // The impulse run starts the measurement for every try; the noise run's keeps running.
        if (m_kind == Kind::kImpulse)
            m_view.RC_start();
        int i = 0;
        while (m_engine.m_nTriggerState.load() == 0 && i < 10.0 * m_dTriggerWaitS) {
            if (!Wait(100))
                return Try::kStopped;
            m_run.ProgressPosition(position(i));
            i++;
        }
        if (m_engine.m_nTriggerState.load() == 0)
            return Try::kNoTrigger;
        m_dTriggerWaitS = 2.0 * N / fs;
        m_run.ProgressTitle("Triggered/processing");
        i = 0;
        while (m_engine.m_nTriggerState.load() != 4 && i < 10.0 * m_dTriggerWaitS) {
            if (!Wait(100))
                return Try::kStopped;
            m_run.ProgressPosition(position(i));
            i++;
        }
        return m_engine.m_nTriggerState.load() == 4 ? Try::kComplete : Try::kIncomplete;
    };
    for (;;) {
        // A capture that stalls after its trigger would restart the measurement for ever: after
        // kMaxIncompleteCaptures such tries in a row the operator is asked as when nothing triggered.
        for (int incomplete = 0; incomplete < kMaxIncompleteCaptures; ++incomplete) {
            const Try t = once();
            if (t == Try::kStopped)
                return Capture::kStopped;
            if (t == Try::kComplete)
                return Capture::kComplete;
            if (t == Try::kNoTrigger)
                break;
        }
        const bool again = m_run.Box(question, MB_YESNO | MB_ICONQUESTION) == IDYES;
        if (m_run.StopAsked())
            return Capture::kStopped;
        if (retry)
            retry(*this);
        if (!again)
            return Capture::kGaveUp;
    }
}

bool CRoomReportRun::DecaySections(double schroederWaitMs) {
    CHtmlWriter& d = m_run.m_details;
    const bool impulse = m_kind == Kind::kImpulse;
    const double W = (m_v.m_nBlockSize / 65536.0 - 1.0) * 200.0 + 500.0;
    d.H2(L(1000072) + "\n");
    d.BR();
    d.BR();
    m_view.RC_setViewMode(260);
    if (!Wait(impulse ? 500 : 200))
        return false;
    m_view.RC_setYRange(-62.0, 5.0);
    if (!Wait(schroederWaitMs))
        return false;
    Picture(d, "Schroeder.png");
    if (!Wait(200))
        return false;
    d.HR();
    if (impulse) {
        d.H2(L(1000036) + "\n");
        d.BR();
        d.BR();
        m_view.RC_setViewMode(257);
        if (!Wait(200))
            return false;
        m_view.RC_Y_Autoscale();
        m_view.RC_setXRange(0.9 * m_v.m_dMinFrequency, 1.1 * m_v.m_dMaxFrequency);
        if (!Wait(W))
            return false;
        Picture(d, "FreqResponse.png");
        if (!Wait(200))
            return false;
        d.HR();
    }
    d.H2(L(1000035) + " vs. " + L(1000030) + "\n");
    DrawRT60PlotDIN18041(m_view, d, 0, m_copy, &PauseOf, &m_run);
    if (m_run.StopAsked())
        return false;
    CReverbReport::WriteBandTables(m_view, d, 0, m_copy, m_thirdOctaves, m_bandTable, m_octaves, false);
    return !m_run.StopAsked();
}

bool CRoomReportRun::Summary() {
    CHtmlWriter& s = m_run.m_summary;
    m_run.OpenSummary(L(1000046)); // 1
    s.H1(L(1000046) + "\n");
    WriteReportLocationLines(s, m_copy);      // 2
    s.WriteLine(GetDateTimeTextNow() + "\n"); // 3
    s.BR();
    s.HR();
    s.BR();
    s.BR();
    s.Image("reverb.png"); // 4
    if (!Wait(200))
        return false;
    s.HR();
    CReverb_results fallback;
    CReverb_results& r = m_view.m_pReverbResults ? m_view.m_pReverbResults[0] : fallback;
    CString t;
    t.Format("%s (%3.1fHz %s %3.1fHz) RT60(T20)=%.2fs  %s=%.0f\n", L(1000035).GetString(),
             m_v.m_dMinFrequency, L(1000056).GetString(), m_v.m_dMaxFrequency, r.RT60, L(1000074).GetString(),
             r.nonlinearity); // 5
    s.H3(t);
    s.BR();
    LowCutBlock(s, r);                                                                  // 6
    t.Format("RT60(EDT)=%.2fs RT60(T20)=%.2fs RT60(T30)=%.2fs\n", r.EDT, r.T20, r.T30); // 7
    s.H3(t);
    s.BR();
    ClarityBlock(s, r);                                                       // 8
    t.Format("%s in 1/3 %s", L(1000035).GetString(), L(1000073).GetString()); // 9
    s.H3(t);
    s.BR();
    s.WriteLine(m_thirdOctaves);
    s.BR();
    t.Format("%s in 1/1 %s", L(1000035).GetString(), L(1000073).GetString()); // 10
    s.H3(t);
    s.BR();
    s.WriteLine(m_octaves);
    s.BR();
    if (!SpeechBlock(s, r)) // 11
        return false;
    s.BR(); // 12
    s.Link(L(1000075), m_run.DetailsFile());
    r.Save(m_run.Path(CReverb_results::GetFileName(0)), "");        // 13
    m_hReport = StartReport_DIN3382(m_run.Folder(), m_copy, r, ""); // 14
    CReverbReport::WritePdfLink(s);
    m_run.CloseSummary(); // 15
    return !m_run.StopAsked();
}

void CRoomReportRun::FailureNote() {
    CHtmlWriter& s = m_run.m_summary;
    m_run.OpenSummary(L(1000046));
    s.H1(L(1000046) + "\n");
    if (m_kind == Kind::kNoise)
        WriteReportLocationLines(s, m_copy);
    s.WriteLine(GetDateTimeTextNow() + "\n");
    s.BR();
    s.HR();
    s.BR();
    s.BR();
    s.H2(L(1000076));
    s.BR();
    s.BR();
    s.Link(L(1000075), m_run.DetailsFile());
}

void CRoomReportRun::End() {
    const bool impulse = m_kind == Kind::kImpulse;
    m_run.CloseSummary(); // 1
    m_run.CloseLogAndDetails();
    if (impulse) // 2
        m_live.m_nBandTruncation = m_nSavedBandTruncation;
    m_engine.m_nBackgroundColorMode = m_nSavedColorMode;
    RestorePlotReadouts();
    if (m_run.Stopped()) // 3: the view is closing
        return;
    // 4: the full bar; the analysis had left its range at 0 .. 1000, where 100 is a tenth.
    m_run.ProgressStep(0);
    m_run.ProgressRange(0, 100);
    m_run.ProgressPosition(100);
    m_view.RC_setAverage(1);
    if (!impulse)
        ShowAssistantParamWindow(m_view.m_ParamViews.GetWindow(0), false);
    m_view.RC_default();
    m_view.m_hAssistantThread = nullptr;
    SetAssistantChannelFilter(m_engine, 0, false, 4, 1, 0.0, 0.0);
    // The PDF belongs into the archive: the program writing it ends first.
    m_run.WaitForProgram(m_hReport);
    m_hReport = nullptr;
    // The zip program adds to an archive that is there: the archive of an earlier run into the same
    // folder would keep that run's files.
    DeleteFileLong(m_run.Path("report.zip"));
    ZipFolder(m_run.Folder(), m_run.Path("report.zip"), "");
    ShellOpen(m_run.SummaryPath().IsEmpty() ? m_run.Path(m_run.Name() + ".htm") : m_run.SummaryPath());
    m_view.RC_setXLog(1);
    CAssistantRun::s_pfnSleep(100);
    if (impulse)
        m_view.RC_Y_Autoscale();
    m_view.PostMessage(CSndView::kMsgAssistantFinished, 0, 0);
}
