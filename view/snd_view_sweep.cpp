// The view's side of the sweeps and the data logger: the command and message routes to the sweep
// neighbour, the result store's accessors, the plot arrays, the meter copies the workers take and the
// stop of the runs when the view goes.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "dsp/thd_meter_result.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/cmd_ui.h"
#include "platform/system/handle.h"
#include "platform/system/messages.h"
#include "platform/system/window_api.h"
#include "platform/system/sync.h"
#include "platform/system/clock.h"
#include "plot/plot_engine.h"
#include "settings/view_settings.h"
#include "view/answer_sent_messages.h"
#include "view/snd_view.h"
#include "view/view_sweep_neighbour.h"

// --- commands and completions

void CSndView::OnFrequencySweep() {
    // The sweep logic sits behind the neighbour, and the view passes itself along so that the
    // neighbour knows whom it works for. With no neighbour the command has no effect, and the
    // pointer is fetched anew on each call.
    if (CViewSweepNeighbour* sweeps = GetViewSweepNeighbour())
        sweeps->OnFrequencySweep(this);
}

void CSndView::OnLevelSweep() {
    if (CViewSweepNeighbour* sweeps = GetViewSweepNeighbour())
        sweeps->OnLevelSweep(this);
}

void CSndView::OnSweep2D() {
    if (CViewSweepNeighbour* sweeps = GetViewSweepNeighbour())
        sweeps->OnSweep2D(this);
}

void CSndView::OnDatalogger() {
    if (CViewSweepNeighbour* sweeps = GetViewSweepNeighbour())
        sweeps->OnDatalogger(this);
}

void CSndView::OnPlotSweepResults() {
    if (CViewSweepNeighbour* sweeps = GetViewSweepNeighbour())
        sweeps->OnPlotSweepResults(this);
}

void CSndView::OnPlotHarmonics() {
    if (CViewSweepNeighbour* sweeps = GetViewSweepNeighbour())
        sweeps->OnPlotHarmonics(this);
}

void CSndView::OnCopySweepResults() {
    if (CViewSweepNeighbour* sweeps = GetViewSweepNeighbour())
        sweeps->OnCopySweepResults(this);
}

void CSndView::OnSaveSweepResults() {
    if (CViewSweepNeighbour* sweeps = GetViewSweepNeighbour())
        sweeps->OnSaveSweepResults(this);
}

void CSndView::OnLoadSweepResults() {
    if (CViewSweepNeighbour* sweeps = GetViewSweepNeighbour())
        sweeps->OnLoadSweepResults(this);
}

// Enabled exactly when a neighbour is registered, which matches the null tests in the command
// handlers.
void CSndView::OnUpdateSweepCommand(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetViewSweepNeighbour() != nullptr);
}

// Completion message of the frequency sweep. Neither parameter is used; the neighbour gets only
// the view, and the result is 0 whether or not there is one.
LRESULT CSndView::OnFrequencySweepDone(WPARAM, LPARAM) {
    if (CViewSweepNeighbour* sweeps = GetViewSweepNeighbour())
        sweeps->OnFrequencySweepDone(this);
    return 0;
}

LRESULT CSndView::OnLevelSweepDone(WPARAM, LPARAM) {
    if (CViewSweepNeighbour* sweeps = GetViewSweepNeighbour())
        sweeps->OnLevelSweepDone(this);
    return 0;
}

LRESULT CSndView::OnSweep2DDone(WPARAM, LPARAM) {
    if (CViewSweepNeighbour* sweeps = GetViewSweepNeighbour())
        sweeps->OnSweep2DDone(this);
    return 0;
}

LRESULT CSndView::OnDataloggerDone(WPARAM, LPARAM) {
    if (CViewSweepNeighbour* sweeps = GetViewSweepNeighbour())
        sweeps->OnDataloggerDone(this);
    return 0;
}

// Starts through the neighbour. Without one, the busy flag has to be cleared here, because no run
// will ever end and clear it.
void CSndView::StartFrequencySweep() {
    if (CViewSweepNeighbour* sweeps = GetViewSweepNeighbour())
        sweeps->StartFrequencySweep(this);
    else
        __atomic_store_n(&m_bSweepBusy, 0, __ATOMIC_RELEASE); // no sweep runs: a waiting caller goes on
}

// Follows StartFrequencySweep, including the release store, which makes earlier writes visible to
// a thread that reads the flag with acquire order.
void CSndView::StartLevelSweep() {
    if (CViewSweepNeighbour* sweeps = GetViewSweepNeighbour())
        sweeps->StartLevelSweep(this);
    else
        __atomic_store_n(&m_bSweepBusy, 0, __ATOMIC_RELEASE);
}

// --- results, files, archive and plot

void CSndView::SaveSweepResults(int type) {
    if (CViewSweepNeighbour* sweeps = GetViewSweepNeighbour())
        sweeps->SaveSweepResults(this, type);
}

void CSndView::WriteSweepTable(FILE* file) {
    if (CViewSweepNeighbour* sweeps = GetViewSweepNeighbour())
        sweeps->WriteSweepTable(this, file);
}

int CSndView::SaveMeasurementArchive(const CString& path) {
    CViewSweepNeighbour* sweeps = GetViewSweepNeighbour();
    // The result comes from the neighbour unchanged; 0 is also what a caller gets when there is no
    // neighbour.
    return sweeps ? sweeps->SaveMeasurementArchive(this, path) : 0;
}

int CSndView::LoadMeasurementArchive(const CString& path) {
    CViewSweepNeighbour* sweeps = GetViewSweepNeighbour();
    return sweeps ? sweeps->LoadMeasurementArchive(this, path) : 0;
}

void CSndView::FillSweepPlot(int kind) {
    if (CViewSweepNeighbour* sweeps = GetViewSweepNeighbour())
        sweeps->FillSweepPlot(this, kind);
}

void CSndView::PrepareSweepPlot() {
    if (CViewSweepNeighbour* sweeps = GetViewSweepNeighbour())
        sweeps->PrepareSweepPlot(this);
}

void CSndView::LoadSweepResults(const CTHDmeterHistory& other) {
    if (CViewSweepNeighbour* sweeps = GetViewSweepNeighbour())
        sweeps->LoadSweepResults(this, other);
}

CSndView* CSndView::SelectTargetWindow(const CString& title) {
    CViewSweepNeighbour* sweeps = GetViewSweepNeighbour();
    // Null is a regular result here, for instance without a neighbour, so callers must test it.
    return sweeps ? sweeps->SelectTargetWindow(this, title) : nullptr;
}

// Writes the curves as tab-separated text: a heading line, then one line per point with the x
// value followed by every curve. Two curves give the heading XVAL, CH1, CH2.
int CSndView::WriteCurveTable(const CString& path) {
    // Mode "w" empties an existing file, so an earlier table at this path is replaced.
    FILE* f = std::fopen(path.GetString(), "w");
    if (!f)
        return 0;
    const int curves = GetCurveCount();
    std::fputs("XVAL", f);
    for (int c = 0; c < curves; ++c)
        std::fprintf(f, "\tCH%i", c + 1);
    std::fputs("\n", f);
    // Curve 0 sets the number of lines and the x values for all columns, so the other curves are
    // read at the same indices. Without curves only the heading is written.
    const int n = curves > 0 ? GetCurveLength(0) : 0;
    for (int j = 0; j < n; ++j) {
        std::fprintf(f, "%f", GetCurveXValue(0, j));
        for (int c = 0; c < curves; ++c)
            std::fprintf(f, "\t%f", GetCurveValue(c, j));
        std::fputs("\n", f);
    }
    std::fclose(f);
    return 0;
}

// --- the store's accessors and the plot arrays

float CSndView::GetSweepX(int runType, int point) const {
    // A negative point would turn into a huge index here. It is rejected before n is used.
    const auto n = static_cast<size_t>(point);
    if (point < 0)
        return 0.0f;
    // Run type 0 reads the frequency list as it is. Run type 1 turns the stored amplitude into dB,
    // so 0.1 gives -20. Points past the end and other run types give 0.
    if (runType == 0)
        return n < m_sweepResults.m_trackingFrequency.size()
                   ? static_cast<float>(m_sweepResults.m_trackingFrequency[n])
                   : 0.0f;
    if (runType == 1)
        return n < m_sweepResults.m_trackingLevel.size()
                   ? static_cast<float>(20.0 * std::log10(m_sweepResults.m_trackingLevel[n]))
                   : 0.0f;
    return 0.0f;
}

// The store works with doubles, and the value is narrowed to float for the plot.
float CSndView::GetSweepValue(int kind, int point, int channel) const {
    return static_cast<float>(m_sweepResults.getValue(kind, point, channel));
}

void CSndView::SetSweepValue(double value, int kind, int point, int channel) {
    m_sweepResults.setValue(value, kind, point, channel);
}

// Not a pure query: the kind stays set as the store's current type afterwards, because getLabel
// takes it from there.
CString CSndView::GetSweepKindLabel(int kind) {
    m_sweepResults.m_nType = kind;
    return m_sweepResults.getLabel();
}

// Makes room for points times channels values and refreshes the raw pointers. Existing contents
// survive when the capacity is sufficient and are zeroed when it is not, so fill the buffers after
// this call.
void CSndView::EnsureSweepPlotBuffers(int points, int channels) {
    points = std::max(points, 0);
    channels = std::max(channels, 0);
    // One dimension that is too small replaces both. With room for 100 points and 2 channels, a
    // request for 50 and 4 sets the capacity to 50 and 4, and a later request for 100 and 2
    // allocates again.
    if (m_nSweepPlotCapacityPoints < points || m_nSweepPlotCapacityChannels < channels) {
        m_sweepPlotXBuffer.assign(static_cast<size_t>(points), 0.0f);
        m_sweepPlotYBuffer.assign(static_cast<size_t>(points) * static_cast<size_t>(channels), 0.0f);
        m_nSweepPlotCapacityPoints = points;
        m_nSweepPlotCapacityChannels = channels;
    }
    // Taken after every call, because assign may have moved the storage. An empty buffer gives
    // null, which also covers 0 points or 0 channels.
    m_pSweepX = m_sweepPlotXBuffer.empty() ? nullptr : m_sweepPlotXBuffer.data();
    m_pSweepY = m_sweepPlotYBuffer.empty() ? nullptr : m_sweepPlotYBuffer.data();
}

namespace {

// The preset of a result kind: 0 the levels, 1 THD+N, 2 THD, -1 none.
int SweepAxisGroup(int kind) {
    // The four level kinds share one preset, so changing between them keeps the axis range. The
    // result is used as an index into m_sweepAxisPresets, and -1 has to be caught first.
    switch (kind) {
    case THD_ITEM_RMS:
    case THD_ITEM_RMS_TRACK:
    case THD_ITEM_PEAK_LEVEL:
    case THD_ITEM_INBAND_LEVEL:
        return 0;
    case THD_ITEM_THDN:
        return 1;
    case THD_ITEM_THD:
        return 2;
    default:
        return -1;
    }
}

} // namespace

// Saves the visible y range under the group being left, then brings back the range of the new
// group. This way levels and distortion values each keep their own scaling.
void CSndView::SetSweepAxisPresets(int kind) {
    if (!m_pSettings)
        return;
    CAxisProp& current = CurrentAxis();
    // A negative group means that no preset was in use, so there is no place to save the range.
    if (m_nSweepAxisGroup >= 0) {
        CAxisRangePreset& before = m_sweepAxisPresets[m_nSweepAxisGroup];
        CAxisRangePreset shown;
        shown.m_min = current.yMin;
        shown.m_max = current.yMax;
        // The range is checked in a temporary preset first, so an invalid axis does not overwrite
        // a good one saved earlier.
        if (shown.isValid()) {
            before.m_min = shown.m_min;
            before.m_max = shown.m_max;
            before.m_valid = 1;
        }
    }
    m_nSweepAxisGroup = SweepAxisGroup(kind);
    // The group is stored even when it is -1, so the next call knows that nothing has to be saved.
    if (m_nSweepAxisGroup < 0)
        return;
    const CAxisRangePreset& preset = m_sweepAxisPresets[m_nSweepAxisGroup];
    // A group that has not been saved yet leaves the axis as it is. Both the flag and the range
    // itself must be valid.
    if (!preset.m_valid || !preset.isValid())
        return;
    current.yMin = preset.m_min;
    current.yMax = preset.m_max;
    // The stored sweep axis gets the same limits as the current one, so the two do not drift
    // apart.
    CAxisProp& stored = m_pSettings->axes[MODE_FREQ_SWEEP];
    stored.yMin = preset.m_min;
    stored.yMax = preset.m_max;
}

// --- the meter copies

namespace {
// Tells OnCopyMeterRecordMessage what lParam points to. Sender and receiver must agree on it,
// since the cast there cannot check the type.
constexpr WPARAM kCopyResult = 1;
constexpr WPARAM kCopySnapshot = 2;
} // namespace

// Lets a worker read the meters on the window's own thread. SendMessage blocks until the copy is
// done, so the reference to the caller's record stays valid; a posted message would not guarantee
// that. On the same thread, or without a window, the copy is made directly.
void CSndView::CopyMeterRecord(CTHDmeterResult& result) {
    HWND hwnd = GetSafeHwnd();
    if (hwnd && GetWindowThreadProcessId(hwnd, nullptr) != GetCurrentThreadId())
        SendMessage(kMsgCopyMeterRecord, kCopyResult, reinterpret_cast<LPARAM>(&result));
    else
        CopyMeterRecordHere(result);
}

// Takes the same route as CopyMeterRecord, with the other code and record type. The calling worker
// waits for the window thread, so that thread must keep answering sent messages.
void CSndView::CopyMeterSnapshot(CDataloggerSnapshot& snapshot) {
    HWND hwnd = GetSafeHwnd();
    if (hwnd && GetWindowThreadProcessId(hwnd, nullptr) != GetCurrentThreadId())
        SendMessage(kMsgCopyMeterRecord, kCopySnapshot, reinterpret_cast<LPARAM>(&snapshot));
    else
        CopyMeterSnapshotHere(snapshot);
}

LRESULT CSndView::OnCopyMeterRecordMessage(WPARAM wParam, LPARAM lParam) {
    if (!lParam)
        return 0;
    // Each code belongs to one record type. An unknown code copies nothing, though the message
    // still returns 1.
    if (wParam == kCopyResult)
        CopyMeterRecordHere(*reinterpret_cast<CTHDmeterResult*>(lParam));
    else if (wParam == kCopySnapshot)
        CopyMeterSnapshotHere(*reinterpret_cast<CDataloggerSnapshot*>(lParam));
    return 1;
}

void CSndView::CopyMeterRecordHere(CTHDmeterResult& r) {
    // The caller's record is fresh (zeroed): only the fields a reading carries are written.
    const CLiveValueRecord* live = GetLiveValues();
    CSoundIn* engine = GetSoundIn();
    // The level the view last gave the generator; before any, the engine's generator record.
    if (m_dLastGeneratorVolume >= 0.0)
        r.m_trackingLevel = m_dLastGeneratorVolume;
    else if (engine)
        r.m_trackingLevel = engine->m_SigGenSettings.m_volume;
    // Without live values the record keeps its tracking level alone, and the other fields stay as
    // the caller set them.
    if (!live)
        return;
    r.m_phaseDifference = live->phaseDiff;
    // Entry 0 of the live spectrum is skipped: harmonics[0] comes from spectrum[1], harmonics[1]
    // from spectrum[2], and so on.
    for (int k = 0; k < CTHDmeterResult::kMaxHarmonics; ++k)
        r.m_harmonics[k] = live->spectrum[k + 1];
    // The smaller of the two array sizes limits the loop, so neither the live record nor the
    // result is overrun.
    const int channels = std::min<int>(CValueRecord::kChannels, CTHDmeterResult::kMaxChannels);
    for (int c = 0; c < channels; ++c) {
        const CChannelValues& v = live->ch[c];
        r.m_THD[c] = v.thd;
        r.m_THDN[c] = v.thdN;
        r.m_peakLevel[c] = v.peakLevel;
        r.m_peakPosition[c] = v.peakPosition;
        r.m_inbandLevel[c] = v.inband;
        r.m_RMS[c] = v.rms;
        r.m_RMStrack[c] = v.amplitude;
        r.m_meterValue1[c] = v.peak;
    }
}

void CSndView::CopyMeterSnapshotHere(CDataloggerSnapshot& s) {
    // Starts from an empty snapshot, so a reused record shows no values from an earlier reading
    // when live values are missing.
    s = CDataloggerSnapshot();
    if (const CLiveValueRecord* live = GetLiveValues()) {
        s.thd = live->thddB;
        s.thdN = live->thdNdB;
        s.peakLevel = live->peakLevel;
        s.inband = live->inband;
        s.peakFrequency = live->peakPosition;
        for (int k = 0; k < CDataloggerSnapshot::kHarmonics; ++k)
            s.harmonics[k] = live->spectrum[k + 1];
        s.tonalFlag = live->tonalityFlag;
        s.tonal = live->tonality;
    }
    // The bands are asked for only when a bar graph is on. If filling fails, an empty record
    // replaces whatever may have been written by then.
    if (m_pSettings && m_pSettings->barGraph > 0 && !FillBandExportRecord(s.bands))
        s.bands = CBandMeterRecord();
}

// --- status text and the end of the runs

void CSndView::SetStatusText(const CString& text) {
    // The lock keeps a reader in another thread from seeing the text while it is being replaced.
    std::lock_guard<std::mutex> lock(m_statusLock);
    m_strStatusText = text;
}

CString CSndView::GetStatusText() const {
    // The returned copy is made before the lock is released, so the caller holds its own text and
    // needs no lock.
    std::lock_guard<std::mutex> lock(m_statusLock);
    return m_strStatusText;
}

// Ends the sweep and the data logger in three steps: signal through the engine, wait until both
// thread markers are empty, then join the threads. The wait must answer sent messages, because a
// worker blocked in SendMessage to this thread would otherwise never finish.
void CSndView::StopSweepRuns() {
    CSoundIn* engine = GetSoundIn();
    const bool sweep = m_sweepThread.load() != nullptr, logger = m_dataloggerThread.load() != nullptr;
    // The negative sign is the stop signal. Taking the absolute value first makes repeated stops
    // harmless: 100 becomes -100, and -100 stays -100.
    if (engine && sweep)
        engine->m_sweep_start = -std::fabs(engine->m_sweep_start.load());
    // The logger has its own signal, a negative interval, so each run is stopped only if it was
    // active.
    if (engine && logger)
        engine->m_sweep_interval = -1.0;
    // Answers what the workers send to this thread (generator records, meter copies).
    WaitAnsweringSentMessages([this] { return !m_sweepThread.load() && !m_dataloggerThread.load(); });
    // Both handles are visited even if no run was active, since a finished worker's handle may
    // still be open. JoinSweepWorker skips null handles.
    for (HANDLE* h : {&m_hSweepJoin, &m_hDataloggerJoin})
        JoinSweepWorker(*h);
}

// Takes the handle by reference so that it can clear the caller's member. A second call then finds
// null and returns at once.
void CSndView::JoinSweepWorker(HANDLE& thread) {
    if (!thread)
        return;
    // A worker past its marker may still send its last generator record to this thread.
    WaitAnsweringSentMessages([thread] { return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; });
    // Closed only after the thread has ended, and set to null right away so that the handle is not
    // closed twice.
    CloseHandle(thread);
    thread = nullptr;
}
