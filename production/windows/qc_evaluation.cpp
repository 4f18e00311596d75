/*
 * Judges a finished frequency sweep against the limit files and reports to the log, the trace or a
 * pass/fail window. Run loads the calibration into the view and lets the view correct its results
 * before the tests read them, so that order must stay. A test that is inactive or has no usable
 * limits returns silently; the others go through Report, whose two flags decide what ReportSummary
 * says. The calibration lives in the view, not here, and is cleared at the end of Run and again on
 * destruction.
 */
#include "production/windows/qc_evaluation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "common/file_helpers.h"
#include "common/number_files.h"
#include "engine/sound_in.h"
#include "platform/system/message_box.h"
#include "production/limit_table.h"
#include "production/production_test_settings.h"
#include "production/windows/pass_fail_dlg.h"
#include "production/windows/sweep_pretests.h"
#include "production/windows/sweep_text.h"
#include "settings/view_settings.h"
#include "view/snd_view.h"

namespace {

// Types of the settings' test list. 6 and 7, the MLS limits, are absent because that test is done
// before the sweep starts.
enum {
    kTypeTHD = 1,
    kTypeTHDN = 2,
    kTypeSensitivity = 3,
    kTypeResponseLower = 4,
    kTypeResponseUpper = 5,
    kTypeReference = 8,
    kTypePolarity = 9,
    kTypeBalance = 10,
    kTypeRouting = 11,
};

const char kSummary[] = "QC all tests passed";

} // namespace

CQCEvaluation::CQCEvaluation(CSndView* view, CSoundIn& engine)
    : m_view(view), m_engine(engine), m_settings(engine.m_ProductionTest_settings) {
    const CTHDmeterHistory& store = view->m_sweepResults;
    // The smaller count wins, so loops up to m_steps stay inside the frequency array: 30 steps
    // with 20 stored frequencies are judged as 20.
    m_steps = std::max(0, std::min<int>(store.m_nSteps, static_cast<int>(store.m_trackingFrequency.size())));
    // Bounded by the view's calibration arrays, which are indexed by channel.
    m_channels = std::clamp(store.m_nChannels, 0, static_cast<int>(CSndView::kCalChannels));
}

CQCEvaluation::~CQCEvaluation() {
    FreeCalibration();
}

bool CQCEvaluation::Active(int type) const {
    return m_settings.IsActive(type) == 1;
}

// Returns the step closest to a frequency, the first one on a tie, or -1 for an empty store, so
// callers check the step count beforehand. With whole set, distances are cut to full hertz: among
// 990, 999.2 and 1000 a target of 1000 gives 999.2, without it 1000.
int CQCEvaluation::NearestStep(const CSndView* view, double frequency, bool whole) {
    const CTHDmeterHistory& store = view->m_sweepResults;
    const int n = std::min<int>(store.m_nSteps, static_cast<int>(store.m_trackingFrequency.size()));
    int best = -1;
    double bestDistance = 0.0;
    for (int i = 0; i < n; ++i) {
        double d = std::fabs(store.m_trackingFrequency[static_cast<size_t>(i)] - frequency);
        if (whole)
            d = std::trunc(d);
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// Decibels of an rms value: 0.1 gives -20 dB, and 0 gives minus infinity.
double CQCEvaluation::Level(int step, int channel) const {
    return 20.0 * std::log10(static_cast<double>(m_view->GetSweepValue(THD_ITEM_RMS, step, channel)));
}

// Meant for one call per object, since the evaluated and failed flags are not reset here.
void CQCEvaluation::Run() {
    if (m_view->m_productionMode)
        WriteTestList();
    LoadCalibration();
    if (m_engine.m_bSmoothSweep)
        m_view->AppendToSweepLog(SweepFmt("Smoothing with 1/%i octaves\n", static_cast<int>(m_engine.m_dSmoothingOctaves)));
    else
        m_view->AppendToSweepLog("Smoothing off\n");
    // Changes the view's results themselves, so it comes after the calibration is loaded and
    // before the table is written and the tests run.
    m_view->CorrectSweepResults();
    m_view->PrepareSweepPlot();
    m_view->AppendToSweepLog("\nResults after calibration and smoothing: \n\n");
    // If the log cannot be opened, the table is left out and the evaluation goes on.
    if (FILE* f = std::fopen(m_view->m_strSweepLogFile.GetString(), "a")) {
        m_view->WriteSweepTable(f);
        std::fclose(f);
    }
    // The MLS test ran before the sweep, but its outcome is logged here. The check for a result
    // above 0 leaves out the -1 that a run starts with.
    if (m_view->m_mlsPassed == 0 && m_view->m_mlsResult > 0)
        m_view->AppendToSweepLog(m_view->m_mlsMessage + "\n");
    if (m_view->m_mlsPassed == 1 && m_view->m_productionMode)
        m_view->AppendToSweepLog("MLS Frequency response passed\n");
    // An error of 9 leaves out these tests. Polarity is still judged, as it uses the view's own
    // polarity values instead of the sweep's.
    if (m_view->m_qcError != 9) {
        TestTHD(kTypeTHDN, "THD+N", THD_ITEM_THDN);
        TestTHD(kTypeTHD, "THD", THD_ITEM_THD);
        TestFrequencyResponse();
        TestSensitivity();
        TestBalance();
        TestRouting();
    }
    TestPolarity();
    ReportSummary();
    FreeCalibration();
}

void CQCEvaluation::WriteTestList() {
    m_view->AppendToSweepLog("\n");
    for (int i = 0; i < m_settings.m_nCount && i < CProductionTest_settings::kMaxTests; ++i) {
        const int type = m_settings.m_nTestTypes[i];
        const CString path = m_settings.GetLimitFilePath(type);
        // The active flag is looked at first, so an inactive test reads as disabled even when its
        // file is missing.
        const char* state = m_settings.IsActive(type) == 0 ? "disabled"
                            : !FileExistsLong(path)         ? "not found"
                                                            : "enabled";
        m_view->AppendToSweepLog(SweepFmt("Test: %s %s file:%s\n", CProductionTest_settings::GetLabel(type).GetString(),
                                          state, path.GetString()));
    }
    m_view->AppendToSweepLog("\n");
}

void CQCEvaluation::LoadCalibration() {
    // Starts from zero offsets and empty curves, so a missing file does not leave an earlier
    // calibration in force.
    FreeCalibration();
    const CString folder = m_settings.m_strLimitFolder;
    float offsets[CSndView::kCalChannels] = {};
    const int read = ReadFloatColumn(folder + "/offset.cal", offsets, CSndView::kCalChannels);
    // A value that is no finite number ends the offsets as a text would.
    int n = 0;
    while (n < read && std::isfinite(offsets[n]))
        ++n;
    // If the column reads 1.5, nan, 2.0, n is 1: the first channel gets 1.5 and the others keep
    // the 0 set by FreeCalibration.
    std::copy(offsets, offsets + n, m_view->m_calOffset);
    if (n >= 1) {
        m_view->AppendToSweepLog("\nGlobal offset: \n");
        for (int c = 0; c < m_channels; ++c)
            m_view->AppendToSweepLog(SweepFmt("Channel #%i %fdB\n", c + 1, static_cast<double>(m_view->m_calOffset[c])));
    }
    for (int c = 0; c < m_channels; ++c) {
        const CString path = SweepFmt("%s/Freq_resp_CH%i.cal", folder.GetString(), c + 1);
        CLimitTable table;
        const int points = table.Read(path);
        m_view->AppendToSweepLog("Trying to load calibration file\n");
        m_view->AppendToSweepLog(path + "\n");
        m_view->AppendToSweepLog(SweepFmt("load returns %i\n", points));
        if (points > 0) {
            m_view->m_calCount[c] = points;
            // Copied into the view, because the table ends with this pass of the loop.
            m_view->m_calFrequency[c] = table.m_x;
            m_view->m_calLevel[c] = table.m_y;
            m_view->AppendToSweepLog(SweepFmt("Calibration Channel #%i loaded with %i points\n", c + 1, points));
        }
    }
}

void CQCEvaluation::FreeCalibration() {
    for (int c = 0; c < CSndView::kCalChannels; ++c) {
        m_view->m_calOffset[c] = 0.0f;
        m_view->m_calCount[c] = 0;
        // Swapping with an empty temporary gives the memory back, which clear alone would not do.
        std::vector<float>().swap(m_view->m_calFrequency[c]);
        std::vector<float>().swap(m_view->m_calLevel[c]);
    }
}

// Takes the outcome of each test. A pass writes passedLine to the log in both modes. In trace mode
// the message goes out either way and the number beside it tells the result; otherwise a failure
// is logged and shown in a window.
void CQCEvaluation::Report(const CString& name, const CString& message, bool failed, const CString& passedLine) {
    m_evaluated = true;
    if (!failed)
        m_view->AppendToSweepLog(passedLine);
    if (m_view->m_autoTrace) {
        m_view->QCTrace(message, failed ? 1 : 0);
    } else if (failed) {
        m_view->AppendToSweepLog(message + "\n");
        // Created at the first failure and used again for later ones.
        if (!m_window)
            m_window = std::make_unique<CPassFailDlg>();
        m_window->m_strTitle = name;
        m_window->m_bPassed = 0;
        m_window->m_strDetails = message;
        // Blocks until the operator closes it, so the next channel or test is judged only
        // afterwards.
        m_window->Show();
    }
    if (failed)
        m_failed = true;
}

// Compares each channel with a limit curve and stops at its first step above the limit, so the
// message carries the values of that step. Every channel is reported on its own.
void CQCEvaluation::TestTHD(int type, const char* name, int kind) {
    if (!Active(type) || m_steps <= 0)
        return;
    // THD is judged only while the view's marking flag is set; OnFrequencySweepDone restores that
    // flag after the evaluation.
    if (type == kTypeTHD && !(m_view->m_pSettings && m_view->m_pSettings->thdMarking))
        return;
    CLimitTable limits;
    if (limits.Read(m_settings.GetLimitFilePath(type)) <= 0)
        return;
    for (int c = 0; c < m_channels; ++c) {
        bool failed = false;
        double f = 0.0, result = 0.0, limit = 0.0;
        for (int i = 0; i < m_steps; ++i) {
            f = m_view->GetSweepX(0, i);
            result = m_view->GetSweepValue(kind, i, c);
            limit = limits.At(static_cast<float>(f));
            // Limits are in percent and results are ratios: a limit of 0.5 is compared as 0.005,
            // and the message multiplies the result by 100 to match.
            if (result > limit / 100.0) {
                failed = true;
                break;
            }
        }
        const CString message =
            kind == THD_ITEM_THD
                ? SweepFmt("QC THD failed at CH#%i %5.2fHz result %3.5f%% limit %3.5f%%", c + 1, f, result * 100.0, limit)
                : SweepFmt("QC THD+N failed at CH#%i %5.2fHz result %3.5f%% limit %3.5f%%", c + 1, f, result * 100.0, limit);
        Report(name, message, failed, SweepFmt("%s CH%i: passed\n", name, c + 1));
    }
}

// Judges each channel's level against a lower curve, an upper curve or both, after shifting it to
// the reference point. An inactive side leaves its table empty and is not checked.
void CQCEvaluation::TestFrequencyResponse() {
    CLimitTable lower, upper;
    if (Active(kTypeResponseLower))
        lower.Read(m_settings.GetLimitFilePath(kTypeResponseLower));
    if (Active(kTypeResponseUpper))
        upper.Read(m_settings.GetLimitFilePath(kTypeResponseUpper));
    if ((lower.Count() <= 0 && upper.Count() <= 0) || m_steps <= 0)
        return;
    double refFrequency = -1.0, refLevel = 0.0;
    CLimitTable reference;
    const int refPoints = reference.Read(m_settings.GetLimitFilePath(kTypeReference));
    // More than one reference point is reported and ignored; the frequency stays at -1 and the
    // levels are judged without an offset.
    if (refPoints > 1)
        AfxMessageBox("OC invalid reference point file", MB_OK | MB_ICONSTOP);
    else if (refPoints == 1 && Active(kTypeReference)) {
        refFrequency = reference.m_x[0];
        refLevel = reference.m_y[0];
    }
    const char* name = "Frequency Response";
    for (int c = 0; c < m_channels; ++c) {
        double offset = 0.0;
        if (refFrequency > 0.0) {
            // m_steps is above 0 here, so a step is found.
            const int step = NearestStep(m_view, refFrequency, true);
            // A channel at -8 dB with a reference level of 2 gets an offset of -10, so its
            // reference step is judged as exactly 2 dB.
            offset = Level(step, c) - refLevel;
        }
        const char* which = "lower";
        bool failed = false;
        double f = 0.0, result = 0.0, limit = 0.0;
        for (int i = 0; i < m_steps; ++i) {
            f = m_view->GetSweepX(0, i);
            result = Level(i, c) - offset;
            // The lower side comes first, so a point outside both limits is reported as lower.
            if (lower.Count() > 0) {
                limit = lower.At(static_cast<float>(f));
                if (result < limit) {
                    failed = true;
                    break;
                }
            }
            if (upper.Count() > 0) {
                const double high = upper.At(static_cast<float>(f));
                // With both tables the message keeps the lower limit unless the upper one is
                // exceeded.
                if (lower.Count() <= 0)
                    limit = high;
                if (result > high) {
                    which = "upper";
                    limit = high;
                    failed = true;
                    break;
                }
            }
        }
        // Names each side that had limits, so the log shows which ones were judged.
        CString passed;
        if (upper.Count() > 0)
            passed += SweepFmt("%s upper CH#%i: passed\n", name, c + 1);
        if (lower.Count() > 0)
            passed += SweepFmt("%s lower CH#%i: passed\n", name, c + 1);
        Report(name,
               SweepFmt("QC %s frequency response test failed at CH#%i %5.2fHz result %5.2fdB limit %5.2fdB", which,
                        c + 1, f, result, limit),
               failed, passed);
    }
}

void CQCEvaluation::TestSensitivity() {
    if (!Active(kTypeSensitivity) || m_steps <= 0 || m_channels <= 0)
        return;
    // Only the first line is used; an upper limit that the line does not give means no upper limit.
    float x = NAN, lowerLimit = NAN, upperLimit = NAN;
    // The NAN start values tell a field the line does not give apart from a limit of 0. Without
    // the frequency or the lower limit there is no test.
    if (ReadFloatXYZ(m_settings.GetLimitFilePath(kTypeSensitivity), &x, &lowerLimit, &upperLimit, 1) < 1 ||
        !std::isfinite(x) || !std::isfinite(lowerLimit))
        return;
    const bool hasUpper = std::isfinite(upperLimit);
    const int step = NearestStep(m_view, x, false);
    bool failed = false;
    int c = 0;
    double level = 0.0;
    for (; c < m_channels; ++c) {
        level = Level(step, c);
        // The first channel outside the range ends the search, so one report covers all channels.
        if (level < lowerLimit || (hasUpper && level > upperLimit)) {
            failed = true;
            break;
        }
    }
    // After a full pass c is one past the end; it goes back to the last channel, whose level is
    // still held.
    if (c >= m_channels)
        c = m_channels - 1;
    Report("Sensitivity",
           SweepFmt("QC sensitivity test failed CH#%i val:%fdB Limit from %fdB to %fdB", c + 1, level,
                    static_cast<double>(lowerLimit), hasUpper ? static_cast<double>(upperLimit) : INFINITY),
           failed, "Sensitivity: passed\n");
}

// Compares the first two channels at one frequency, the first point of the limit file; further
// points and channels play no part.
void CQCEvaluation::TestBalance() {
    if (!Active(kTypeBalance) || m_channels < 2 || m_steps <= 0)
        return;
    CLimitTable limits;
    if (limits.Read(m_settings.GetLimitFilePath(kTypeBalance)) <= 0)
        return;
    const int step = NearestStep(m_view, limits.m_x[0], false);
    const double d = std::fabs(Level(step, 0) - Level(step, 1));
    // The sign of the limit does not matter: levels of -20 and -22.5 dB differ by 2.5 and pass
    // with a limit of 3 or -3.
    const double limit = std::fabs(static_cast<double>(limits.m_y[0]));
    Report("Balance", SweepFmt("QC balance test failed %3.2fdB Limit %3.2fdB", d, limit), d > limit, "Balance: passed\n");
}

// Reports a routing result that the view already holds. The limit file only has to exist, as its
// content is not read here.
void CQCEvaluation::TestRouting() {
    if (!Active(kTypeRouting) || m_channels < 2 || !FileExistsLong(m_settings.GetLimitFilePath(kTypeRouting)))
        return;
    Report("Routing",
           SweepFmt("QC LR routing test failed CH#1: %3.2fdB CH#2: %3.2fdB", 20.0 * std::log10(m_view->m_routingRms[0]),
                    20.0 * std::log10(m_view->m_routingRms[1])),
           m_view->m_routingFailed == 1, "Routing: passed\n");
}

void CQCEvaluation::TestPolarity() {
    if (!Active(kTypePolarity) || m_channels <= 0)
        return;
    const int p = ReadExpectedPolarity(m_settings.GetLimitFilePath(kTypePolarity));
    // 0 means that the file gives no expected polarity, so nothing is judged.
    if (p == 0)
        return;
    bool failed = false;
    int c = 0;
    // A negative product means opposite signs: with -1 expected, a mean of 0.2 fails, while a mean
    // of exactly 0 passes.
    for (; c < m_channels; ++c)
        if (p * m_view->m_polarity[c] < 0.0) {
            failed = true;
            break;
        }
    if (c >= m_channels)
        c = m_channels - 1;
    Report("Polarity", SweepFmt("QC polarity test failed CH#%i mean: %e pol: %i", c + 1, m_view->m_polarity[c], p),
           failed, "Polarity: passed\n");
}

// Says nothing when no test was judged, so a sweep without active limits opens no window.
void CQCEvaluation::ReportSummary() {
    if (!m_evaluated)
        return;
    if (m_view->m_autoTrace) {
        // The text is the same for both outcomes; the number beside it tells them apart.
        m_view->QCTrace(kSummary, m_failed ? 1 : 0);
        return;
    }
    // Each failure already had its own window, so only a log line is added.
    if (m_failed) {
        m_view->AppendToSweepLog("QC Test failed\n");
        return;
    }
    m_view->AppendToSweepLog(CString(kSummary) + "\n");
    if (!m_window)
        m_window = std::make_unique<CPassFailDlg>();
    m_window->m_strTitle = "passed";
    m_window->m_bPassed = 1;
    m_window->m_strDetails = kSummary;
    m_window->Show();
}
