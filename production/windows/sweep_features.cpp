/*
 * Starts a view's frequency, level and 2-D sweeps and its data logger. Each command shows its
 * settings dialog, asks for a log path, stores the values and leads to a worker thread; the
 * frequency and level commands also warn about a coarse FFT or a short settling time and go
 * through the view's start calls. A sweep is stopped by making the engine's m_sweep_start
 * negative, the logger by a negative m_sweep_interval, so the starts restore these values first.
 * The result store is prepared before a sweep worker is created, and the view's thread markers
 * keep a second run from starting.
 */
#include "production/windows/sweep_features.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "dialogs/datalogger_dlg.h"
#include "dialogs/frequency_sweep_settings_dlg.h"
#include "dialogs/level_sweep_settings_dlg.h"
#include "dialogs/sweep_2d_settings_dlg.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/file_dialog.h"
#include "platform/system/clock.h"
#include "platform/system/handle.h"
#include "platform/system/message_box.h"
#include "platform/system/special_folders.h"
#include "platform/system/sync.h"
#include "platform/system/threads.h"
#include "production/windows/sweep_text.h"
#include "settings/view_settings.h"
#include "texts/lang_string.h"
#include "view/snd_doc.h"
#include "view/snd_view.h"
#include "view/view_windows_neighbour.h"

namespace {

// Not owned and not locked: the constructor sets it and the destructor clears it, so the object
// has to exist before a worker asks for it and outlive that use.
CSweepFeatures* g_installed = nullptr;

// Waits in short slices so that a stop request or a closing view does not wait out a long step.
void WaitUnlessStopped(DWORD ms, const std::atomic<double>& stopValue) {
    constexpr DWORD kSlice = 10;
    // A wait of 25 ms sleeps 10, 10 and 5 ms, so a stop is noticed after about one slice. Zero
    // does not count as a stop, only a negative value does.
    for (DWORD waited = 0; waited < ms && stopValue.load() >= 0.0; waited += kSlice)
        Sleep(std::min(kSlice, ms - waited));
}

const char* const kLogFilter = "Log files (*.log) | *.log||";

// Gives the smallest power of two that is not below the value, kept between 1 and the largest FFT
// size: 3 gives 4, and 4 stays 4.
int NextPowerOfTwo(double value) {
    // Written as a negated comparison so that NaN also ends here with 1.
    if (!(value > 1.0))
        return 1;
    // The cap comes before the loop, so the shift below cannot run past the range of int.
    if (value >= static_cast<double>(CSoundIn::kMaxFFTSize))
        return CSoundIn::kMaxFFTSize;
    int n = 1;
    while (n < value)
        n <<= 1;
    return n;
}

// The FFT-size recommendation for a lowest frequency; the largest size for none above 0 Hz.
int RecommendedFFTSize(double sampleRate, double fMin) {
    if (!(fMin > 0.0))
        return CSoundIn::kMaxFFTSize;
    // ConfirmResolution wants at least 3 bins up to fMin; the factor 3.1 leaves a small margin
    // above that. At 48000 Hz and 20 Hz this is 7440, which rounds up to 8192, if the maximum
    // allows it.
    const double want = sampleRate / fMin * 3.1;
    // Limited before the cast, because converting a double beyond the int range is undefined. A
    // very low fMin therefore ends at the largest size.
    return NextPowerOfTwo(want >= static_cast<double>(INT_MAX) ? static_cast<double>(INT_MAX)
                                                               : static_cast<double>(static_cast<int>(want)));
}

// The resolution and settling warnings; false when the user cancels either.
bool ConfirmResolution(CSndView* view, const CSoundIn& engine, double fMin, const CString& resolutionText,
                       const CString& settlingText, int durationMs) {
    const double fs = static_cast<double>(engine.m_nSampleRate);
    const int N = engine.fft_size;
    // Without a size or a sample rate neither check can be computed, so the command goes on
    // without a warning.
    if (N <= 0 || fs <= 0.0)
        return true;
    const double df = fs / N;
    // Warns when the bin width exceeds a third of the lowest frequency. With 4096 points at 48000
    // Hz a bin is 11.7 Hz wide, more than 20 / 3 = 6.7 Hz; with 8192 points it is 5.9 Hz and
    // passes. An fMin of 0 always warns.
    if (fMin / 3.0 < df) {
        const CString text =
            SweepFmt(resolutionText.GetString(), fMin, N, df, RecommendedFFTSize(fs, fMin));
        if (MessageBox(view->GetSafeHwnd(), text.GetString(), "", MB_OKCANCEL | MB_ICONWARNING) == IDCANCEL)
            return false;
    }
    // Time in ms to acquire all averages of one step: 8192 points at 48000 Hz with 4 averages take
    // about 683 ms, so a duration below about 2048 ms brings the second warning.
    const double T = N / fs * engine.m_nAverage * 1000.0;
    if (durationMs < 3.0 * T) {
        const CString text = SweepFmt(settlingText.GetString(), T, N, fs, engine.m_nAverage, 3.0 * T);
        if (MessageBox(view->GetSafeHwnd(), text.GetString(), "", MB_OKCANCEL | MB_ICONWARNING) == IDCANCEL)
            return false;
    }
    return true;
}

// Levels are relative to 1 V: 0 dB gives 1 V and 20 dB gives 10 V.
double VoltsFromDb(double dB) {
    return std::pow(10.0, dB / 20.0);
}

double WattsFromDb(double dB, double R) {
    return std::pow(10.0, dB / 10.0) / R;
}

} // namespace

void (*CSweepFeatures::s_pfnWait)(DWORD ms, const std::atomic<double>& stopValue) = &WaitUnlessStopped;

CSweepFeatures::CSweepFeatures() {
    g_installed = this;
}

CSweepFeatures::~CSweepFeatures() {
    // Clears the pointer only if it is still this object's, so destroying an older instance does
    // not unregister a newer one.
    if (g_installed == this)
        g_installed = nullptr;
}

CSweepFeatures* CSweepFeatures::Installed() {
    return g_installed;
}

CSweepProgress& CSweepFeatures::Progress(const CSndView* view) {
    // The lock covers only the lookup and the creation. The returned reference stays valid while
    // other views are added, since each progress object has its own allocation.
    std::lock_guard<std::mutex> lock(m_lock);
    std::unique_ptr<CSweepProgress>& p = m_progress[view];
    if (!p)
        p = std::make_unique<CSweepProgress>();
    return *p;
}

// --- helpers of the commands

bool CSweepFeatures::CheckSweepStart(CSndView* view, CSoundIn& engine) {
    if (!view->CheckSigGen(1)) {
        MessageBox(view->GetSafeHwnd(), "Failed Finding Signal Generator Application", "Error", MB_OK);
        return false;
    }
    if (view->m_sweepThread.load()) {
        const CString question = SweepFmt(GetLangString(1000379).GetString(), GetLangString(1000381).GetString());
        // Negating the magnitude signals the stop and still keeps the start frequency for the next
        // dialog; taking fabs first means a second Yes cannot turn the sign back.
        if (AfxMessageBox(question.GetString(), MB_YESNO | MB_ICONQUESTION) == IDYES)
            engine.m_sweep_start = -std::fabs(engine.m_sweep_start.load());
        // False for either answer: the command only stops the old run, and the user has to call it
        // again for a new one.
        return false;
    }
    return true;
}

bool CSweepFeatures::AskResultFile(CSndView* view, const char* extension, const char* filter, CString& path) {
    // Kept in a local because the dialog structure holds just a pointer to the text, which must
    // live until DoModal returns.
    const CString documents = GetMyDocumentsFolder();
    CFileDialog dlg(FALSE, extension, nullptr, OFN_EXPLORER | OFN_LONGNAMES | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    filter, view);
    dlg.m_ofn.lpstrInitialDir = documents.GetString();
    if (dlg.DoModal() != IDOK)
        return false;
    path = dlg.GetPathName();
    return true;
}

void CSweepFeatures::ShowProgress(CSndView* view, const CString& caption) {
    // The progress object is reset before the window is looked up, so it starts at zero even when
    // the view has no progress window.
    CSweepProgress& progress = Progress(view);
    progress.SetPosition(0);
    progress.SetCaption(caption);
    auto* dlg = dynamic_cast<CProgressDlg*>(view->GetOwnedWindow(VIEW_WND_PROGRESS));
    if (!dlg || !dlg->GetSafeHwnd())
        return;
    dlg->Reset();
    dlg->SetOwner(&progress);
    dlg->ShowWindow(SW_SHOW);
}

void CSweepFeatures::HideProgress(CSndView* view) {
    auto* dlg = dynamic_cast<CProgressDlg*>(view->GetOwnedWindow(VIEW_WND_PROGRESS));
    if (dlg && dlg->GetSafeHwnd()) {
        dlg->ShowWindow(SW_HIDE);
        // Unlinks the hidden window from the progress object that ShowProgress gave it.
        dlg->SetOwner(nullptr);
    }
}

void CSweepFeatures::PrepareStore(CSndView* view, CSoundIn& engine, int runType, int points) {
    CTHDmeterHistory& store = view->m_sweepResults;
    store.free();
    store.m_nSteps = std::max(points, 0);
    store.m_nSweepKind = runType;
    store.m_nChannels = std::clamp(engine.m_nChannels, 1, CSoundIn::kChannels);
    store.m_dSampleRate = static_cast<double>(engine.m_nSampleRate);
    CViewSettings* settings = view->m_pSettings;
    // The earlier flag has to be saved before it is overwritten below; 0 is kept when the view has
    // no settings.
    view->m_savedHarmonicsFlag = settings ? settings->thdMarking : 0;
    if (settings) {
        settings->thdMarking = 1;
        // The view is updated only when the display was really switched on by this call.
        if (view->m_savedHarmonicsFlag == 0)
            view->SndViewUpdate();
    }
    const int harmonics = settings ? settings->maxHarmonics : 0;
    // The marking was just set to 1, so with settings the count is maxHarmonics limited to 0..20
    // (25 gives 20); without settings it is 0.
    store.m_nHarmonics = settings && settings->thdMarking ? std::clamp(harmonics, 0, 20) : 0;
    // Comes last, after the step, channel and harmonic counts have been set.
    store.alloc();
}

bool CSweepFeatures::StartWorker(CSndView* view, DWORD (*proc)(LPVOID), std::atomic<HANDLE>& marker, HANDLE& join) {
    // The last run has cleared its marker and is ending.
    view->JoinSweepWorker(join);
    // Created suspended so that the marker and the join handle are stored before the worker runs.
    // Otherwise a short worker could clear its marker first, and the late store would leave a
    // finished run marked as active.
    HANDLE thread = CreateThread(nullptr, 0, proc, view, CREATE_SUSPENDED, nullptr);
    // On failure the marker is left as it was, and the caller must undo whatever it set for the
    // run.
    if (!thread)
        return false;
    marker = thread;
    join = thread;
    ResumeThread(thread);
    return true;
}

// --- the sweep commands

void CSweepFeatures::OnFrequencySweep(CSndView* view) {
    CSoundIn* engine = GetSoundIn();
    if (!engine || !CheckSweepStart(view, *engine))
        return;
    if (CViewSettings* s = view->m_pSettings) {
        s->mode96 = 0;
        s->mode128 = 0;
    }
    view->SndViewUpdate();
    const double R = engine->m_load_impedance;
    CFrequencySweepSettingsDlg dlg(view);
    // The sign may still be negative from a stop, so only the magnitude is shown.
    dlg.m_fStartFrequency = static_cast<float>(std::fabs(engine->m_sweep_start.load()));
    dlg.m_fStopFrequency = static_cast<float>(engine->m_sweep_stop);
    dlg.m_nSteps = engine->m_datalog_steps;
    // The limits keep the conversion from double within the range of int.
    dlg.m_nDuration = static_cast<int>(std::clamp(engine->m_sweep_interval.load(), -2e9, 2e9));
    // Bit 0 of the flags selects logarithmic steps; the bits above it belong to the level sweep's
    // unit.
    dlg.m_nLogSteps = engine->m_sweep_flags & 1;
    dlg.m_dLevelDb = engine->m_sweep_level;
    dlg.m_dLevelV = VoltsFromDb(engine->m_sweep_level);
    dlg.m_dLevelW = WattsFromDb(engine->m_sweep_level, R);
    dlg.m_nLevelUnit = 0;
    if (dlg.DoModal() != IDOK)
        return;
    // A sweep may run downwards, so the lower end is picked here: 20000 Hz to 20 Hz is checked at
    // 20 Hz.
    const double fMin = std::min(std::fabs(static_cast<double>(dlg.m_fStartFrequency)),
                                 std::fabs(static_cast<double>(dlg.m_fStopFrequency)));
    if (!ConfirmResolution(view, *engine, fMin, GetLangString(1000390), GetLangString(1000391), dlg.m_nDuration))
        return;
    CString path;
    if (!AskResultFile(view, ".log", kLogFilter, path))
        return;
    // Nothing from the dialog reaches the engine before this point, so a cancel in any earlier
    // step leaves its sweep values unchanged.
    view->m_strSweepLogFile = path;
    engine->m_datalog_steps = dlg.m_nSteps;
    engine->m_sweep_start = static_cast<double>(dlg.m_fStartFrequency);
    engine->m_sweep_stop = static_cast<double>(dlg.m_fStopFrequency);
    engine->m_sweep_interval = static_cast<double>(dlg.m_nDuration);
    engine->m_sweep_flags = (engine->m_sweep_flags & ~1) | (dlg.m_nLogSteps ? 1 : 0);
    // The engine keeps the level in dB whatever unit was entered. These are the inverses of
    // VoltsFromDb and WattsFromDb: 12.5 W in 8 ohms is 10 * log10(100) = 20 dB.
    if (dlg.m_nLevelUnit == 1)
        engine->m_sweep_level = 20.0 * std::log10(dlg.m_dLevelV);
    else if (dlg.m_nLevelUnit == 2)
        engine->m_sweep_level = 10.0 * std::log10(dlg.m_dLevelW * R);
    else
        engine->m_sweep_level = dlg.m_dLevelDb;
    view->StartFrequencySweep();
}

void CSweepFeatures::OnLevelSweep(CSndView* view) {
    CSoundIn* engine = GetSoundIn();
    if (!engine || !CheckSweepStart(view, *engine))
        return;
    if (CViewSettings* s = view->m_pSettings) {
        s->mode96 = 0;
        s->mode128 = 0;
    }
    view->SndViewUpdate();
    const double R = engine->m_load_impedance;
    CLevelSweepSettingsDlg dlg(view);
    dlg.m_dFrequency = engine->m_level_sweep_frequency;
    dlg.m_nSteps = engine->m_datalog_steps;
    dlg.m_nDuration = static_cast<int>(std::clamp(engine->m_sweep_interval.load(), -2e9, 2e9));
    dlg.m_dStartLevel = engine->m_level_sweep_start;
    dlg.m_dStopLevel = engine->m_level_sweep_stop;
    dlg.m_dStartVoltage = VoltsFromDb(engine->m_level_sweep_start);
    dlg.m_dStopVoltage = VoltsFromDb(engine->m_level_sweep_stop);
    dlg.m_dStartPower = WattsFromDb(engine->m_level_sweep_start, R);
    dlg.m_dStopPower = WattsFromDb(engine->m_level_sweep_stop, R);
    // The range unit sits in bits 1 to 3 of the flags: 0 dB, 1 volts, 2 watts.
    dlg.m_nRangeUnit = (engine->m_sweep_flags >> 1) & 7;
    if (dlg.DoModal() != IDOK)
        return;
    // The frequency is fixed during a level sweep, so it serves as the lowest one in the check.
    if (!ConfirmResolution(view, *engine, dlg.m_dFrequency,
                           "The frequency is %.1fHz. But the frequency resolution with a FFT size of %i is %.1fHz.\n"
                           "We recommend setting the FFT size to at least %i or use a higher sweep frequency",
                           "The aquisition time for one step is %.1fms. It is determined by the FFT size (%i), "
                           "sample rate (%.0f) and number of averages (%i).\nWe recommend setting the settling "
                           "time to at least %.1fms or decrease the FFT size.",
                           dlg.m_nDuration))
        return;
    CString path;
    if (!AskResultFile(view, ".log", kLogFilter, path))
        return;
    view->m_strSweepLogFile = path;
    engine->m_datalog_steps = dlg.m_nSteps;
    // The field could hold up to 7; anything above 2 is taken as watts, so the conversion below
    // and the stored flags agree.
    const int unit = std::clamp(dlg.m_nRangeUnit, 0, 2);
    if (unit == 1) {
        engine->m_level_sweep_start = 20.0 * std::log10(dlg.m_dStartVoltage);
        engine->m_level_sweep_stop = 20.0 * std::log10(dlg.m_dStopVoltage);
    } else if (unit == 2) {
        engine->m_level_sweep_start = 10.0 * std::log10(dlg.m_dStartPower * R);
        engine->m_level_sweep_stop = 10.0 * std::log10(dlg.m_dStopPower * R);
    } else {
        engine->m_level_sweep_start = dlg.m_dStartLevel;
        engine->m_level_sweep_stop = dlg.m_dStopLevel;
    }
    // Replaces only the unit bits and leaves the logarithmic flag in bit 0 alone: unit 2 adds the
    // value 4.
    engine->m_sweep_flags = (engine->m_sweep_flags & ~(7 << 1)) | (unit << 1);
    engine->m_sweep_interval = static_cast<double>(dlg.m_nDuration);
    engine->m_level_sweep_frequency = dlg.m_dFrequency;
    view->StartLevelSweep();
}

void CSweepFeatures::OnSweep2D(CSndView* view) {
    CSoundIn* engine = GetSoundIn();
    CViewSettings* s = view->m_pSettings;
    if (!engine || !s || !CheckSweepStart(view, *engine))
        return;
    s->mode96 = 0;
    s->mode128 = 0;
    view->SndViewUpdate();
    // A reference into the view's settings, so the values assigned after the dialog are kept even
    // if the point limit or the file dialog then ends the command.
    CViewSettings::LevelSweep& z = s->levelSweep;
    CSweep2DSettingsDlg dlg(view);
    dlg.m_dDuration = z.timePerStepMs;
    dlg.m_dStartFrequency = z.startFrequency;
    dlg.m_dStopFrequency = z.stopFrequency;
    dlg.m_dFrequencySteps = z.frequencySteps;
    dlg.m_dStartLevel = z.startLevel;
    dlg.m_dStopLevel = z.stopLevel;
    dlg.m_dLevelSteps = z.levelSteps;
    dlg.m_nLogSteps = z.logSteps;
    if (dlg.DoModal() != IDOK)
        return;
    z.timePerStepMs = dlg.m_dDuration;
    z.startFrequency = dlg.m_dStartFrequency;
    z.stopFrequency = dlg.m_dStopFrequency;
    z.frequencySteps = dlg.m_dFrequencySteps;
    z.startLevel = dlg.m_dStartLevel;
    z.stopLevel = dlg.m_dStopLevel;
    z.levelSteps = dlg.m_dLevelSteps;
    z.logSteps = dlg.m_nLogSteps;
    // The loops run whole rows and columns (2.5 gives 3): the store holds exactly the points they measure.
    const long long points =
        static_cast<long long>(Sweep2DCount(z.frequencySteps)) * Sweep2DCount(z.levelSteps);
    // The product is formed in long long so that two large counts cannot overflow before this
    // test. 100 by 100 points is refused, 99 by 101 (9999) is accepted.
    if (points >= 10000) {
        AfxMessageBox("Total number of steps must be less than 10000");
        return;
    }
    CString path;
    if (!AskResultFile(view, ".log", kLogFilter, path))
        return;
    view->m_strSweepLogFile = path;
    ShowProgress(view, "2D Frequency Level sweep");
    // Tested again because the dialogs have run since CheckSweepStart looked at the marker.
    if (!view->m_sweepThread.load()) {
        // Removes the sign left by an earlier stop. This has to precede the worker, whose waits
        // would otherwise end at once.
        engine->m_sweep_start = std::fabs(engine->m_sweep_start.load());
        PrepareStore(view, *engine, 2, static_cast<int>(points));
        StartWorker(view, &Sweep2DThreadProc, view->m_sweepThread, view->m_hSweepJoin);
    }
}

void CSweepFeatures::OnDatalogger(CSndView* view) {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    if (view->m_dataloggerThread.load()) {
        const CString question = SweepFmt(GetLangString(1000379).GetString(), GetLangString(1000220).GetString());
        // The logger's stop signal is a negative interval, not the sign of the start frequency,
        // and here too the command ends whatever the answer.
        if (AfxMessageBox(question.GetString(), MB_YESNO | MB_ICONQUESTION) == IDYES)
            engine->m_sweep_interval = -1.0;
        return;
    }
    CDataloggerDlg dlg(view);
    dlg.m_fMeasuresPerMinute = static_cast<float>(engine->m_datalog_rate);
    dlg.m_fDurationMinutes = static_cast<float>(engine->m_datalog_minutes);
    if (dlg.DoModal() != IDOK)
        return;
    CString path;
    if (!AskResultFile(view, ".log", kLogFilter, path))
        return;
    view->m_strSweepLogFile = path;
    engine->m_datalog_rate = dlg.m_fMeasuresPerMinute;
    engine->m_datalog_minutes = dlg.m_fDurationMinutes;
    const double samples = engine->m_datalog_rate * engine->m_datalog_minutes;
    // Fractions are dropped and the count is limited to the int range: 10 per minute for 2.5
    // minutes gives 25 samples, while a negative or NaN product gives 0.
    view->m_dataloggerSteps = samples >= static_cast<double>(INT_MAX) ? INT_MAX
                              : samples > 0.0                          ? static_cast<int>(samples)
                                                                       : 0;
    // Milliseconds between samples: 10 per minute gives 6000. This also overwrites the -1 of an
    // earlier stop, so it must come before the worker starts; a rate of 0 or less gives 0 and
    // avoids the division.
    engine->m_sweep_interval = engine->m_datalog_rate > 0.0 ? 60.0 / engine->m_datalog_rate * 1000.0 : 0.0;
    ShowProgress(view, "Data logger");
    if (!view->m_dataloggerThread.load()) {
        // The samples are kept as the logger takes them.
        view->m_dataloggerSnapshots.clear();
        StartWorker(view, &DataloggerThreadProc, view->m_dataloggerThread, view->m_hDataloggerJoin);
    }
}

// --- the starts

void CSweepFeatures::StartFrequencySweep(CSndView* view) {
    CSoundIn* engine = GetSoundIn();
    ShowProgress(view, GetLangString(1000157));
    if (!engine || view->m_sweepThread.load())
        return;
    // Makes the start value positive again after a stop, before the new worker can read it.
    engine->m_sweep_start = std::fabs(engine->m_sweep_start.load());
    PrepareStore(view, *engine, 0, engine->m_datalog_steps);
    // Without a worker nothing would end this run, so the busy flag is cleared here. The atomic
    // release store suits a flag that other threads read.
    if (!StartWorker(view, &FrequencySweepThreadProc, view->m_sweepThread, view->m_hSweepJoin))
        __atomic_store_n(&view->m_bSweepBusy, 0, __ATOMIC_RELEASE);
}

void CSweepFeatures::StartLevelSweep(CSndView* view) {
    CSoundIn* engine = GetSoundIn();
    ShowProgress(view, GetLangString(1000158));
    if (!engine)
        return;
    // The start relies on the flags, levels and step count already in the engine, so OnLevelSweep
    // stores them before it calls the view.
    const int unit = (engine->m_sweep_flags >> 1) & 7;
    // The step is in the selected unit, not always in dB, and has to be set before the worker
    // starts.
    view->m_sweepLevelStep = LevelSweepStep(unit, engine->m_datalog_steps, engine->m_level_sweep_start,
                                            engine->m_level_sweep_stop, engine->m_load_impedance);
    if (view->m_sweepThread.load())
        return;
    engine->m_sweep_start = std::fabs(engine->m_sweep_start.load());
    PrepareStore(view, *engine, 1, engine->m_datalog_steps);
    // As in the frequency sweep, a failed thread start must release the busy flag itself.
    if (!StartWorker(view, &LevelSweepThreadProc, view->m_sweepThread, view->m_hSweepJoin))
        __atomic_store_n(&view->m_bSweepBusy, 0, __ATOMIC_RELEASE);
}
