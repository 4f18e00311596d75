// The production test's run (33048), the front screen's command (33047) and the frequency sweep's
// completion with the QC evaluation.
#include <algorithm>
#include <cmath>
#include <vector>

#include "common/number_files.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/file_dialog.h"
#include "platform/system/clock.h"
#include "platform/system/config_home.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "platform/system/sync.h"
#include "plot/plot_engine.h"
#include "production/limit_file_check.h"
#include "production/limit_table.h"
#include "production/windows/pass_fail_dlg.h"
#include "production/windows/production_test_front_dlg.h"
#include "production/windows/qc_evaluation.h"
#include "production/windows/sweep_features.h"
#include "production/windows/sweep_text.h"
#include "settings/view_settings.h"
#include "texts/lang_string.h"
#include "view/snd_doc.h"
#include "view/snd_view.h"

namespace {

// Types of the settings' test list; each one selects a limit file and its active flag.
enum { kTypeMLSLower = 6, kTypeMLSUpper = 7, kTypeReference = 8 };
constexpr UINT kCmdFront = 33047;
constexpr UINT kCmdRun = 33048;

// The MLS frequency response the view shows: one curve of power values per input channel, copied
// out of the engine's display array that the view's plot shows, under the display lock; no curves when
// the plot shows no such array.
struct MLSCurves {
    // Channel after channel with points values each: with 512 points, channel index 1 starts at
    // 512.
    std::vector<float> power;
    int points = 0;
    int channels = 0;
    // Hertz between neighbouring points, so point i lies at i * spacing.
    double spacing = 0.0;
};

// Returns a copy, so the test can wait in message windows without holding the display lock.
MLSCurves ViewMLSCurves(CSndView* view, CSoundIn& engine) {
    MLSCurves m;
    const CPlotEngine* plot = view->m_pPlot;
    if (!plot || !plot->m_yData)
        return m;
    EnterCriticalSection(&engine.m_csDisplay);
    const int points = std::max(plot->GetPointCount(), 0);
    // Only a pointer equal to one of the engine's own buffers is read, because
    // m_nDisplayBufferSize describes those buffers and no other array.
    for (const float* display : engine.m_pDisplayBuffer)
        if (display && display == plot->m_yData && points > 0) {
            m.points = points;
            // Cut to what the buffer holds: a size of 4096 with 1024 points leaves at most 4
            // channels.
            m.channels = std::min(std::max(engine.m_nChannels, 0), engine.m_nDisplayBufferSize / points);
            m.power.assign(display,
                           display + static_cast<size_t>(m.points) * static_cast<size_t>(m.channels));
            m.spacing = plot->m_xSpacing;
            break;
        }
    LeaveCriticalSection(&engine.m_csDisplay);
    return m;
}

// The MLS test of every channel against the limits; the messages go to the trace or the window.
void RunMLSTest(CSndView* view, CSoundIn& engine, const CLimitTable& lower, const CLimitTable& upper,
                double refFrequency, double refLevel) {
    const MLSCurves m = ViewMLSCurves(view, engine);
    bool anyFailed = false;
    CPassFailDlg window;
    for (int c = 0; c < m.channels && m.points > 0; ++c) {
        const float* p = m.power.data() + static_cast<size_t>(c) * static_cast<size_t>(m.points);
        // The curve holds power, hence the factor 10. A power of zero gives minus infinity, which
        // falls below a finite lower limit.
        auto level = [&](int i) { return 10.0 * std::log10(static_cast<double>(p[i])); };
        double offset = 0.0;
        if (refFrequency > 0.0) {
            int best = 0;
            double bestDistance = 0.0;
            for (int i = 0; i < m.points; ++i) {
                // Distances are cut to whole hertz and the first of equal ones wins: at 0.5 Hz
                // spacing a reference of 1000 Hz picks the point at 999.5 Hz.
                const double d = std::trunc(std::fabs(i * m.spacing - refFrequency));
                if (i == 0 || d < bestDistance) {
                    best = i;
                    bestDistance = d;
                }
            }
            // Shifts the curve so that the reference point lands on refLevel: reading -12 dB there
            // against a level of 0 gives an offset of -12, and a point at -15 dB is judged as -3
            // dB.
            offset = level(best) - refLevel;
        }
        int failKind = 0;
        double f = 0.0, result = 0.0, limit = 0.0;
        for (int i = 0; i < m.points; ++i) {
            f = i * m.spacing;
            result = level(i) - offset;
            // The assignment inside the condition keeps the lower limit for the message even when
            // the point passes.
            if (lower.Count() > 0 && result < (limit = lower.At(static_cast<float>(f)))) {
                failKind = 1;
                break;
            }
            if (upper.Count() > 0) {
                const double high = upper.At(static_cast<float>(f));
                // The message shows one limit: the upper one if there is no lower table, otherwise
                // the lower one until the upper is exceeded.
                if (lower.Count() <= 0)
                    limit = high;
                if (result > high) {
                    limit = high;
                    failKind = 2;
                    break;
                }
            }
        }
        // Built for passing channels as well, because the trace takes the text together with a
        // result of 0 or 1.
        const CString message = SweepFmt("QC %s MLS frequency response test failed at CH#%i %5.2fHz result "
                                         "%5.2fdB offset %5.2fdB limit %5.2fdB",
                                         failKind == 2 ? "upper" : "lower", c + 1, f, result, offset, limit);
        if (failKind)
            anyFailed = true;
        if (view->m_autoTrace) {
            view->QCTrace(message, failKind ? 1 : 0);
        } else if (failKind) {
            // The curves of all channels are written before the window blocks, whichever channel
            // failed.
            for (int k = 0; k < m.channels; ++k)
                DumpFloat(SweepFmt("%s/FR_MLS_CH%i", GetUserDataFolder().GetString(), k + 1).GetString(),
                          m.power.data() + static_cast<size_t>(k) * static_cast<size_t>(m.points), m.points);
            window.m_strTitle = "MLS Frequency Response";
            window.m_bPassed = 0;
            window.m_strDetails = message;
            window.Show();
            // A later failing channel replaces both values, so the view keeps the last failure for
            // the log.
            view->m_mlsMessage = message;
            view->m_mlsResult = failKind;
        }
    }
    view->m_mlsPassed = anyFailed ? 0 : 1;
}

} // namespace

void CSweepFeatures::OnProductionTestFront(CSndView* view) {
    // The set-up of the production test is prepared while the front screen is open.
    view->PostMessage(0x407, 0, 0);
    CProductionTestFrontDlg front(nullptr);
    front.DoModal();
}

// One production measurement: names the log, judges the MLS curve on display, then starts the
// frequency sweep on a worker thread. OnFrequencySweepDone takes over when the sweep has ended.
void CSweepFeatures::OnProductionTestRun(CSndView* view) {
    CSoundIn* engine = GetSoundIn();
    if (!engine || !CheckSweepStart(view, *engine))
        return;
    const CProductionTest_settings& settings = engine->m_ProductionTest_settings;
    if (view->m_autoTrace) {
        // m_autoTrace is the mode flag and the measurement number in one: starting from 1, this
        // run is traced as #1 and the next as #2.
        view->QCTrace(SweepFmt("new Measurement #%i *******", view->m_autoTrace), 0);
        view->m_strSweepLogFile = "test.log";
        ++view->m_autoTrace;
        s_pfnWait(100, engine->m_sweep_start);
    } else {
        // The operator has to name the run's log file: cancelling asks again.
        CString path;
        while (!AskRunLogFile(view, path)) {
        }
        view->m_strSweepLogFile = path;
    }
    // -1 stands for no MLS failure recorded; RunMLSTest sets 1 for the lower and 2 for the upper
    // limit. The evaluation after the sweep reads these fields, so values of the previous run must
    // not remain.
    view->m_mlsResult = -1;
    view->m_mlsPassed = 0;
    view->m_productionMode = 1;
    view->m_mlsMessage = "";
    if (!CheckProductionLimitFiles(settings))
        return;

    // A frequency of -1 means no reference, and the levels are then judged without an offset.
    double refFrequency = -1.0, refLevel = 0.0;
    CLimitTable reference;
    const int refPoints = reference.Read(settings.GetLimitFilePath(kTypeReference));
    // The reference is a single point. More than one is reported, even with the reference
    // inactive, and the run goes on without an offset.
    if (refPoints > 1)
        AfxMessageBox("OC invalid reference point file", MB_OK | MB_ICONSTOP);
    else if (refPoints == 1 && settings.IsActive(kTypeReference) == 1) {
        refFrequency = reference.m_x[0];
        refLevel = reference.m_y[0];
    }
    // A side that is not active keeps an empty table, which RunMLSTest takes as no limit on that
    // side.
    CLimitTable lower, upper;
    if (settings.IsActive(kTypeMLSLower) == 1)
        lower.Read(settings.GetLimitFilePath(kTypeMLSLower));
    if (settings.IsActive(kTypeMLSUpper) == 1)
        upper.Read(settings.GetLimitFilePath(kTypeMLSUpper));
    // Has to come before the modes are cleared and the measurement is started, because it judges
    // the curve the plot shows at this moment.
    if (lower.Count() > 0 || upper.Count() > 0)
        RunMLSTest(view, *engine, lower, upper, refFrequency, refLevel);

    if (CViewSettings* s = view->m_pSettings) {
        s->mode96 = 0;
        s->mode128 = 0;
    }
    engine->m_bSweep = 0;
    engine->m_bChirp = 0;
    engine->m_bSmoothing = 0;
    engine->m_bPeakInterpolate = 0;
    view->SndViewUpdate();
    view->OnStart();
    ShowProgress(view, "Production Test Run");
    // A sweep of one step measures only its start: its step is 0, as the worker takes it.
    const int steps = engine->m_datalog_steps;
    // The steps include both ends: 1000 to 2000 Hz in 11 steps gives 100 Hz.
    engine->m_sweep_linear_step =
        steps > 1 ? (engine->m_sweep_stop - std::fabs(engine->m_sweep_start.load())) / (steps - 1) : 0.0;
    if (!view->m_sweepThread.load()) {
        // The start may carry a negative sign; its magnitude is stored before the worker is
        // started.
        engine->m_sweep_start = std::fabs(engine->m_sweep_start.load());
        PrepareStore(view, *engine, 0, engine->m_datalog_steps);
        // Without a worker no completion will follow to clear the busy flag, so it is cleared
        // here.
        if (!StartWorker(view, &FrequencySweepThreadProc, view->m_sweepThread, view->m_hSweepJoin))
            __atomic_store_n(&view->m_bSweepBusy, 0, __ATOMIC_RELEASE);
    }
}

bool CSweepFeatures::AskRunLogFile(CSndView* view, CString& path) {
    CFileDialog dlg(FALSE, ".log", nullptr, OFN_EXPLORER | OFN_NONETWORKBUTTON, "Log files (*.log) | *.log||",
                    view);
    if (dlg.DoModal() != IDOK)
        return false;
    path = dlg.GetPathName();
    return true;
}

// Ends a sweep in a fixed order: save, evaluate, pass the results on, then ask for the next step.
void CSweepFeatures::OnFrequencySweepDone(CSndView* view) {
    HideProgress(view);
    SaveSweepResults(view, 0);
    if (CSoundIn* engine = GetSoundIn()) {
        CQCEvaluation qc(view, *engine);
        qc.Run();
    }
    if (CSndDoc* doc = view->GetDocument()) {
        for (POSITION pos = doc->GetFirstViewPosition(); pos;) {
            auto* other = dynamic_cast<CSndView*>(doc->GetNextView(pos));
            if (other && other != view) {
                // Only the first other view of the document receives the results.
                other->LoadSweepResults(view->m_sweepResults);
                break;
            }
        }
    }
    // Posted, so the command is handled after this function has cleared the busy flag. Trace mode
    // goes straight into the next run, otherwise the front screen waits for the operator.
    if (view->m_productionMode)
        view->PostMessage(WM_COMMAND, view->m_autoTrace ? kCmdRun : kCmdFront, 0);
    // Released after the results were saved, evaluated and copied, so a new sweep does not
    // overwrite them in between.
    __atomic_store_n(&view->m_bSweepBusy, 0, __ATOMIC_RELEASE);
    // Restored only now because the THD test of the evaluation still reads this flag.
    if (view->m_pSettings)
        view->m_pSettings->thdMarking = view->m_savedHarmonicsFlag;
}
