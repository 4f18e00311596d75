/*
 * Measures reverberation by switching off a steady noise and capturing how the room falls silent.
 * NoiseRun first logs the background level, then plays pink noise until the room is far enough
 * above it, and uses the level reached to set a trigger that fires when the signal drops. The
 * background level and the excitation level are thus handed from step to step, and the order can't
 * be changed. After the capture the decay is analysed and summarised by methods shared with the
 * other report run.
 */
#include "room_projects/runs/noise_report_run.h"

#include <algorithm>
#include <cmath>

#include "common/html_writer.h"
#include "engine/sound_in.h"
#include "platform/system/message_box.h"
#include "room/windows/assistant_run.h"
#include "room/windows/room_reverb_settings.h"
#include "room_projects/runs/background_level_logging.h"
#include "room_projects/runs/room_report_run.h"
#include "view/snd_view.h"

namespace {

constexpr double kDynamic = 40.0; // D
constexpr int kLevelParameter = 8;
// COLORREF keeps red in the lowest byte, so 0x0000FF is red and not blue.
constexpr COLORREF kRed = 0x0000FF, kGreen = 0x00FF00;
constexpr char kNoSignal[] = "Es konnte kein Signal erkannt werden.\nMöchten Sie es erneut probieren?";
constexpr char kNoEdge[] =
    "Es konnte keine fallende Flanke erkannt werden.\nMöchten Sie es erneut probieren?";
constexpr char kDetected[] =
    "Das Signal wurde erkannt (%.1fdB).\nNach dieser Dialogbox ist das Programm aktiv und "
    "schaltet die Rauschquelle ab.\nEine externe Rauschquelle schalten Sie jetzt aus.";

CString L(int id) {
    return RoomReportText(id);
}

// A failure comes from giving up on the signal or on the falling edge and leaves a note in the
// report; a stop leaves none.
enum class Outcome { kDone, kFailed, kStopped };

class NoiseRun : public CRoomReportRun {
public:
    NoiseRun(CAssistantRun& run, CSndView& view, CSoundIn& engine, CWizardReverb_settings& live)
        : CRoomReportRun(run, view, engine, live, Kind::kNoise) {}

    Outcome Steps();

private:
    // 10 lg of channel 0's last block mean square.
    double Level() const { return 10.0 * std::log10(m_engine.m_dBlockMeanSquare[0]); }
    bool Background();
    Outcome Excitation(double& level);
    bool Analysis();
};

// Unlike in the impulse run this step isn't optional, because Excitation builds its threshold on
// the background level measured here.
bool NoiseRun::Background() {
    const double c = m_v.m_dCalibration;
    PrepareBackgroundLevelLogging(0.9 * m_v.m_dBackgroundS); // 1
    m_view.RC_setAverage(m_v.m_nAverages);                   // 2
    m_view.RC_setWindow(0);
    m_view.RC_start();
    m_view.RC_setYRange(c - 90.0, c);
    if (!Wait(500))
        return false;
    m_view.RC_bufReset();
    if (!Automatic()) // 3
        m_run.Box(L(5), MB_OK | MB_ICONINFORMATION);
    if (m_run.StopAsked())
        return false;
    if (!BackgroundStep("Background Noise Measurement", "mute", 500)) // 4, 5
        return false;
    CString text; // 6
    text.Format(L(1000804).GetString(), m_dBackgroundLevel, kDynamic);
    if (!Automatic())
        m_run.Box(text, MB_OK | MB_ICONINFORMATION);
    return !m_run.StopAsked();
}

// Plays the noise and waits for it to stand clear of the background. The level last read goes back
// through the reference and is meaningful to the caller only with kDone.
Outcome NoiseRun::Excitation(double& level) {
    const double c = m_v.m_dCalibration;
    const double Lb = m_dBackgroundLevel;
    m_view.RC_stop(); // 1
    m_view.RC_setAverage(5);
    m_view.RC_setFFTsize(4096);
    m_view.RC_modeFFT();
    m_view.RC_setWindow(0);
    if (!Wait(80))
        return Outcome::kStopped;
    m_view.RC_pinkNoise(); // 2
    m_view.RC_setMute(0);
    m_view.RC_start();
    CMeasuredParamView* display = m_view.m_ParamViews.GetWindow(0); // 3
    // The first limit is the same one that ends the wait below. With a background of 40 and a
    // calibration of 94 the bar is red up to 80, green from 80 to 91.1 and red above that.
    SetUpAssistantBar(
        m_view, display, kLevelParameter, 0, c - 90.0, c,
        {{c - 200.0, Lb + kDynamic, kRed}, {Lb + kDynamic, c - 2.9, kGreen}, {c - 2.9, c + 1000.0, kRed}});
    ShowAssistantParamWindow(display, true);
    for (;;) { // 4
        bool reached = false;
        // Polls up to 200 times with a pause before each reading; answering yes to the question
        // afterwards starts a new round of 200 while the noise keeps playing.
        for (int counter = 0; counter < 200 && !reached;) {
            if (!Wait(300))
                return Outcome::kStopped;
            level = Level();
            counter++;
            // A silent block has a level of minus infinity, which simply counts as not reached
            // when the background level is finite.
            reached = NoiseRunLevelReached(level, Lb);
        }
        if (reached)
            break;
        const bool again = m_run.Box(kNoSignal, MB_YESNO | MB_ICONQUESTION) == IDYES;
        // Asked before the answer is looked at, so that a stop during the box ends the run as
        // stopped and not as failed.
        if (m_run.StopAsked())
            return Outcome::kStopped;
        if (!again)
            return Outcome::kFailed;
    }
    if (!Wait(500)) // 5
        return Outcome::kStopped;
    // Read again after the pause: this later level is the one shown to the operator and used by
    // Steps for the trigger.
    level = Level();
    if (!Automatic()) {
        CString t;
        t.Format(kDetected, level);
        m_run.Box(t, MB_OK | MB_ICONINFORMATION);
    }
    return m_run.StopAsked() ? Outcome::kStopped : Outcome::kDone;
}

bool NoiseRun::Analysis() {
    CHtmlWriter& d = m_run.m_details;
    const int N = m_v.m_nBlockSize;
    m_run.ProgressTitle("Data Analysis"); // 1
    m_run.ProgressPosition(0);
    m_run.ProgressStep(1);
    m_run.ProgressRange(0, 1000);
    // 700 for a block of 65536, 1400 for 131072.
    if (!Wait(N * 700.0 / 65536.0))
        return false;
    m_view.RC_Y_Autoscale(); // 2
    // The visible range follows the block size: 1.5 for 65536, 3.0 for 131072.
    m_view.RC_setXRange(0.0, 1.5 * N / 65536.0);
    m_engine.SetDefaultLevelUnit();
    m_engine.m_bTriggerScopeOnly = 1;
    m_engine.m_nTriggerRepeat = -1;
    m_view.RC_runOnViewThread(
        [this] { m_view.TakeCurrentImpulseResponse(1); }); // 3: the interrupted-noise kind
    if (!Wait(500))                                        // 4
        return false;
    Picture(d, "NoiseDecay.png");
    if (!Wait(200) || !Wait(200))
        return false;
    m_view.SaveImpulseRespWav(m_run.Path("NoiseDecay.wav"));
    d.Link("Pink Noise (.wav file)", "NoiseDecay.wav");
    d.HR();
    m_engine.m_bSweep = 0; // 5
    m_view.RC_setFFTsize(1024);
    return DecaySections(500); // 6, 7
}

Outcome NoiseRun::Steps() {
    // Muted from the start, so that the generator isn't heard while the background noise is being
    // logged; Excitation lifts the mute.
    m_view.RC_setMute(1);
    if (!Prepare())
        return Outcome::kStopped;
    if (!Background())
        return Outcome::kStopped;
    double level = -200.0;
    const Outcome excitation = Excitation(level);
    if (excitation == Outcome::kFailed) {
        FailureNote();
        return Outcome::kFailed;
    }
    if (excitation == Outcome::kStopped)
        return Outcome::kStopped;
    const double fs = m_v.m_dSampleRate;
    m_view.RC_stop(); // decay capture 1
    m_view.RC_setAverage(1);
    m_view.RC_setFFTsize(m_v.m_nBlockSize);
    // The trigger sits 20 dB below the excitation level, converted to an amplitude: 80 dB gives
    // 10^3 = 1000. When the noise is 40 dB above the background, this lies halfway, 20 dB from
    // either, so the decay crosses it before it sinks into the background.
    m_engine.m_dTriggerLevel = std::pow(10.0, (level - 20.0) / 20.0); // 2
    m_engine.m_nTriggerRepeat = 0;
    m_engine.m_nTriggerSlope = 0;
    m_engine.m_bTriggerScopeOnly = 0;
    m_engine.m_nTriggerChannel = 0;
    m_engine.m_nTriggerMode = 3;
    // Makes the trigger react to the level falling below the threshold, where the impulse run sets
    // 0 to catch a rise.
    m_engine.m_nTriggerBelow = 1;
    const double delay = 0.5 * fs;
    // Half a second in samples, 24000 at 48000 Hz, with the same fallback to 0 for an unusable
    // sample rate as in the impulse run.
    m_engine.m_nTriggerOffset =
        std::isfinite(delay) && delay > 0 && delay < 1e9 ? static_cast<int>(delay) : 0;
    m_engine.UpdateLevelReference();
    m_view.RC_setTHD(0);
    m_run.ProgressTitle("Waiting..."); // 3
    m_run.ProgressPosition(0);
    m_run.ProgressStep(0);
    m_run.ProgressRange(0, 100);
    m_run.m_details.H3(L(1000299));
    m_view.RC_scope(); // 4
    // The capture is started while the noise still plays and is left running for a moment, so that
    // the switch-off happens within a running capture.
    m_view.RC_start();
    if (!Wait(500))
        return Outcome::kStopped;
    m_view.RC_setMute(1);
    // Armed anew as the noise is switched off: the averaged square follows the signal within a few
    // samples, so the silent first samples of the restarted capture had fired the "below" trigger
    // already, and the captured block held no decay.
    EnterCriticalSection(&m_engine.m_csInput);
    // The capture is already running at this point, so the call is made while holding the engine's
    // input lock; the earlier one came between RC_stop and RC_start.
    m_engine.UpdateLevelReference();
    LeaveCriticalSection(&m_engine.m_csInput);
    m_dTriggerWaitS = 20.0;
    switch (CaptureLoop(kNoEdge, nullptr)) { // 5: a retry keeps the trigger and only waits again
    case Capture::kStopped:
        return Outcome::kStopped;
    case Capture::kGaveUp:
        FailureNote();
        return Outcome::kFailed;
    case Capture::kComplete:
        break;
    }
    if (!Analysis())
        return Outcome::kStopped;
    if (!Summary())
        return Outcome::kStopped;
    return Outcome::kDone;
}

} // namespace

// The limit itself counts as reached: with a background of 40 dB, 80 dB passes and 79.9 dB does
// not.
bool NoiseRunLevelReached(double level, double backgroundLevel) {
    return level >= backgroundLevel + kDynamic;
}

// The outcome of Steps is not needed here, as any failure note has been written by then and both
// End calls follow in every case.
DWORD ThreadProc_Reverb_Report_Noise(LPVOID param) {
    CSndView& view = *static_cast<CSndView*>(param);
    CAssistantRun run(view, "Room_Report");
    CSoundIn* engine = run.BeginWithEngine();
    if (!engine)
        return 0;
    NoiseRun noise(run, view, *engine, GetRoomReverbSettings());
    noise.Steps();
    noise.End();
    run.End();
    return 0;
}
