/*
 * Measures a room's reverberation from a single impulse and writes the report while it goes. The
 * thread function opens the assistant run and hands it to ImpulseRun, whose Steps goes through
 * preparation, background noise, trigger set-up, capture, analysis and summary in that order. The
 * base class supplies the shared steps, and the three block overrides add the report parts
 * specific to this method. Each step can end the run early when a stop is asked for, so the
 * closing calls sit in the thread function and not in the steps.
 */
#include "room_projects/runs/impulse_report_run.h"

#include <algorithm>
#include <cmath>

#include "common/html_writer.h"
#include "engine/sound_in.h"
#include "platform/system/message_box.h"
#include "plot/plot_engine.h"
#include "room/reverb_results.h"
#include "room/sti_analyzer.h"
#include "room/sti_result.h"
#include "room/windows/assistant_run.h"
#include "room/windows/room_reverb_settings.h"
#include "room_projects/runs/background_level_logging.h"
#include "room_projects/runs/room_report_run.h"
#include "settings/axis_prop.h"
#include "settings/view_settings.h"
#include "view/snd_view.h"

namespace {

constexpr char kNoSignal[] = "Es konnte kein Signal erkannt werden.\nMöchten Sie es erneut probieren mit "
                             "reduziertem Schwellwert (-10dB)?";

CString L(int id) {
    return RoomReportText(id);
}

// kFailed means the capture was given up and a failure note was written; kStopped means a step
// ended early, and no note is added.
enum class Outcome { kDone, kFailed, kStopped };

// 10 dB lower for the next try, one shot again.
void LowerTrigger(CRoomReportRun& run) {
    // The factor acts on the current level, so repeated calls add up: 0.1 becomes 0.0316, then
    // 0.01. The level reference is updated last, after the new level is in place.
    run.m_engine.m_dTriggerLevel *= std::pow(10.0, -0.5);
    run.m_engine.m_nTriggerRepeat = 0;
    run.m_engine.UpdateLevelReference();
}

class ImpulseRun : public CRoomReportRun {
public:
    ImpulseRun(CAssistantRun& run, CSndView& view, CSoundIn& engine, CWizardReverb_settings& live)
        : CRoomReportRun(run, view, engine, live, Kind::kImpulse) {}

    Outcome Steps();

    void LowCutBlock(CHtmlWriter& s, const CReverb_results& r) override {
        // Without a positive volume the block is left out, since the formula below divides by it.
        const double V = m_copy.m_dRoomVolume;
        if (!(V > 0))
            return;
        CString t;
        // This is the Schroeder frequency with the early decay time as reverberation time: 0.5 s
        // in 200 m³ gives 2000 * sqrt(0.0025) = 100 Hz. A negative decay time is raised to 0,
        // which keeps the root defined.
        t.Format("%s (V=%.1fm³)=%.1fHz", L(1000785).GetString(), V,
                 2000.0 * std::sqrt(std::max(0.0, r.EDT) / V));
        s.H3(t);
        s.WriteLine(L(1000786));
        s.BR();
    }
    void ClarityBlock(CHtmlWriter& s, const CReverb_results& r) override {
        // C50 and C80 are held as plain energy ratios and only become dB here, so a ratio of 2
        // prints as 3.0dB. D50 and D80 are fractions printed as percent.
        auto db = [](double ratio) { return 10.0 * std::log10(ratio); };
        CString t;
        s.H3(L(1000114) + "\n");
        s.BR();
        t.Format("D50=%.2f%%", 100.0 * r.D50);
        s.WriteLine(t + "\n");
        s.BR();
        t.Format("D80=%.2f%%", 100.0 * r.D80);
        s.WriteLine(t + "\n");
        s.BR();
        s.H3(L(1000113) + "\n");
        s.BR();
        t.Format("C50=%.1fdB", db(r.C50));
        s.WriteLine(t + "\n");
        s.BR();
        t.Format("C80=%.1fdB", db(r.C80));
        s.WriteLine(t + "\n");
        s.BR();
        s.BR();
    }
    bool SpeechBlock(CHtmlWriter& s, CReverb_results& r) override {
        s.H2(L(1000236) + " STI/RASTI \n");
        s.BR();
        CSTIAnalyzer& sti = m_view.GetSTIAnalyzer();
        sti.snr = CSndView::GetSTISnrTable();
        const CResultBuffer& b = m_view.m_IRBuffer;
        // The stored count is limited to the rows the buffer has room for, so the analysis can't
        // read past its end: a capacity of 131072 with 2 columns allows 65536. Zero columns or a
        // negative count give 0, and the analysis is skipped.
        const int count = std::max(0, std::min(b.m_word2, b.columns > 0 ? b.capacity / b.columns : 0));
        if (b.data && count > 0)
            sti.AnalyzeImpulseResponse(b.data, count, static_cast<int>(m_v.m_dSampleRate));
        sti.WriteHtmlTable(s.m_file);
        // The results are passed in by non-const reference so that these two values reach the
        // caller's record as well as the separate STI file.
        r.STI = sti.result.STI;
        r.RASTI = sti.result.RASTI;
        sti.result.Save(m_run.Path(CSTIResult::GetFileName()), "");
        return !m_run.StopAsked();
    }

private:
    bool Background();
    bool Analysis();
};

// A false return ends the whole run as stopped. Declining the noise measurement is no stop: it
// only clears the wanted flag, and the run goes on with the other text.
bool ImpulseRun::Background() {
    const double c = m_v.m_dCalibration;
    const double Tb = m_v.m_dBackgroundS;
    // The skip-levelling flag drops this step too; the settings dialogs set it for room size ids
    // from 3 upwards.
    bool wanted = m_live.m_bMeasureBackgroundNoise && !m_live.m_bSkipLevelling;
    // The logger is sized for nine tenths of the background time: 30 s gives 27 s, or 216 blocks.
    if (wanted) // 1
        PrepareBackgroundLevelLogging(0.9 * Tb);
    m_view.RC_setAverage(m_v.m_nAverages); // 2
    m_view.RC_setWindow(0);
    m_view.RC_start();
    m_view.RC_setYRange(c - 90.0, c + 0.0);
    if (!Wait(500))
        return false;
    m_view.RC_bufReset();
    if (!Automatic() && wanted && m_run.Box(L(5), MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) // 3
        wanted = false;
    if (m_run.StopAsked())
        return false;
    CString text;
    if (wanted) { // 4
        // Grows with the block size: 65536 gives 500, 131072 gives 700.
        const double W = (m_v.m_nBlockSize / 65536.0 - 1.0) * 200.0 + 500.0;
        if (!BackgroundStep("Noise measurement", nullptr, W))
            return false;
        m_run.ProgressPosition(0);
        m_run.ProgressStep(0);
        m_run.ProgressTitle("Noise ready");
        text.Format(L(1000803).GetString(), m_dBackgroundLevel);
    } else {
        text = L(1000802); // 5
    }
    if (!Automatic()) // 6
        m_run.Box(text, MB_OK | MB_ICONINFORMATION);
    return !m_run.StopAsked();
}

bool ImpulseRun::Analysis() {
    CHtmlWriter& d = m_run.m_details;
    const int N = m_v.m_nBlockSize;
    m_run.ProgressTitle("Data Analysis"); // 1
    m_run.ProgressPosition(0);
    m_run.ProgressStep(1);
    m_run.ProgressRange(0, 1000);
    // The pause is proportional to the block size, 500 for 65536 and 1000 for 131072.
    if (!Wait(N * 500.0 / 65536.0))
        return false;
    m_view.RC_Y_Autoscale(); // 2
    m_engine.SetDefaultLevelUnit();
    // Replaces the one-shot trigger settings made in Steps, now that the impulse has been
    // captured.
    m_engine.m_bTriggerScopeOnly = 1;
    m_engine.m_nTriggerRepeat = -1;
    // This code runs on the assistant thread, so the evaluation is handed over to the view's own
    // thread.
    m_view.RC_runOnViewThread([this] { m_view.OnIRUseCurrentMeasurement(); });
    d.BR(); // 3
    d.BR();
    Picture(d, "Impulse.png");
    if (!Wait(200) || !Wait(200))
        return false;
    // The wave goes into the run's folder under the same bare file name that the link below uses,
    // so the link holds no absolute path.
    m_view.SaveImpulseRespWav(m_run.Path(m_copy.m_strImpulseFile));
    d.BR();
    CString link;
    link.Format("%s (.wav file)", L(1000070).GetString());
    d.Link(link, m_copy.m_strImpulseFile);
    d.BR();
    d.HR();
    m_engine.m_bSweep = 0; // 4
    m_view.RC_setFFTsize(1024);
    return DecaySections((N / 65536.0 - 1.0) * 200.0 + 500.0); // 5-7
}

Outcome ImpulseRun::Steps() {
    if (!Prepare())
        return Outcome::kStopped;
    if (!Background())
        return Outcome::kStopped;
    const double fs = m_v.m_dSampleRate;
    // Starts 20 dB below the calibration level, as an amplitude: a calibration of 0 dB gives 0.1,
    // one of 20 dB gives 1.
    m_engine.m_dTriggerLevel = 0.1 * std::pow(10.0, m_v.m_dCalibration / 20.0); // capture 1
    m_engine.m_nTriggerRepeat = 0;
    m_engine.m_nTriggerSlope = 0;
    m_engine.m_bTriggerScopeOnly = 0;
    m_engine.m_nTriggerChannel = 0;
    m_engine.m_nTriggerMode = 3;
    m_engine.m_nTriggerBelow = 0;
    const double delay = 0.04 * fs;
    // 0.04 s in samples, 1920 at 48000 Hz. A sample rate that is zero, not finite or absurdly
    // large gives 0 instead of an undefined conversion.
    m_engine.m_nTriggerOffset =
        std::isfinite(delay) && delay > 0 && delay < 1e9 ? static_cast<int>(delay) : 0;
    m_engine.UpdateLevelReference();
    m_view.RC_setAverage(1); // 2
    m_view.RC_setTHD(0);
    m_run.ProgressTitle("Waiting...");
    m_run.ProgressPosition(0);
    m_run.ProgressStep(0);
    m_run.ProgressRange(0, 100);
    m_run.m_details.H3(L(1000299)); // 3
    m_run.m_details.BR();
    m_run.m_details.BR();
    m_view.RC_scope(); // 4
    // The x range in seconds: the view's unit factor (settings and plot) 1.
    if (m_view.m_pSettings)
        m_view.CurrentAxis().scale = 1.0;
    if (m_view.m_pPlot)
        m_view.m_pPlot->m_view.m_xFactor = 1.0;
    m_view.SetXRangeScaled(0.0, 1.5);
    m_dTriggerWaitS = 20.0;
    switch (CaptureLoop(kNoSignal, &LowerTrigger)) { // 5
    case Capture::kStopped:
        return Outcome::kStopped;
    case Capture::kGaveUp:
        FailureNote(); // 6
        return Outcome::kFailed;
    case Capture::kComplete:
        break;
    }
    if (!Analysis())
        return Outcome::kStopped;
    if (!Summary()) // 8
        return Outcome::kStopped;
    return Outcome::kDone;
}

} // namespace

// Both End calls are made whatever Steps returned, the report run's before the assistant run's
// that it works on. Without an engine the function leaves before either is due.
DWORD ThreadProc_Reverb_Report_Impulse(LPVOID param) {
    CSndView& view = *static_cast<CSndView*>(param);
    CAssistantRun run(view, "Room_Report");
    CSoundIn* engine = run.BeginWithEngine();
    if (!engine)
        return 0;
    ImpulseRun impulse(run, view, *engine, GetRoomReverbSettings());
    impulse.Steps();
    impulse.End();
    run.End();
    return 0;
}
