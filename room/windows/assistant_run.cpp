/*
 * Carries a measurement run on its worker thread and lets the view start one. StartAssistantThread
 * resets the state word, makes the thread suspended, stores its handle and then lets it go; a
 * thread procedure builds a CAssistantRun, which shares that state word and writes its log and
 * pages into one folder. The word links the two threads: the run polls it between short sleeps and
 * before using the view, and End() stores 2 once the files are closed. Engine filter settings are
 * changed under the engine's input lock, and bar settings on the view's thread.
 */
#include "room/windows/assistant_run.h"

#include <algorithm>

#include "common/controls/progress_dlg.h"
#include "common/file_helpers.h"
#include "dsp/iir_filter_settings.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/system/clock.h"
#include "platform/system/handle.h"
#include "platform/system/message_box.h"
#include "platform/system/sync.h"
#include "platform/system/threads.h"
#include "plot/plot_engine.h"
#include "view/assistant_progress.h"
#include "view/measured_param_view.h"
#include "view/snd_view.h"

namespace {
constexpr int kSleepStep = 20;
constexpr int kPicturePause = 200;
} // namespace

void (*CAssistantRun::s_pfnSleep)(DWORD ms) = &Sleep;
// The PDF program takes a few seconds; one that hangs must not hold a run for good.
int CAssistantRun::s_nProgramWaitMs = 60000;

// The run keeps its own share of the state word, so Stopped() can be asked without reaching into
// the view.
CAssistantRun::CAssistantRun(CSndView& view, const CString& name)
    : m_view(view), m_state(view.m_pAssistantState), m_folder(view.m_strReportFolder), m_name(name) {
    // The run's own copy of the folder: a later start command may store a new one in the view.
    view.m_strReportName = name;
}

// Closes what an early return left open. It does not store the state word, so a thread procedure
// must still call End() on each of its ways out.
CAssistantRun::~CAssistantRun() {
    CloseLogAndDetails();
    if (m_summary.m_file)
        m_summary.Close();
}

int CAssistantRun::MeasuringWaitMs(int averages, int fftSize, double fs) {
    // Written as a negation so that a NaN rate is caught along with zero and negative ones. For 4
    // averages of 65536 points at 48000 Hz the formula below gives 3 x 4 x 65536 / 48000 s, about
    // 16384 ms.
    if (!(fs > 0))
        return 0;
    return static_cast<int>(2.0 * 1.5 * averages * fftSize / fs * 1000.0);
}

// Sleeps in slices so that a closing view is noticed after one slice at the latest: 50 ms becomes
// 20, 20 and 10. The slices asked for are counted, not the time that really passed. Zero or less
// sleeps not at all and just reports the state. The stop command (1) does not end this pause;
// Wait() is the one that heeds it.
bool CAssistantRun::Pause(int ms) {
    for (int left = ms; left > 0 && !Stopped(); left -= kSleepStep)
        s_pfnSleep(static_cast<DWORD>(std::min(left, kSleepStep)));
    return !Stopped();
}

bool CAssistantRun::Wait(int ms) {
    for (int left = ms; left > 0 && !StopAsked(); left -= kSleepStep)
        s_pfnSleep(static_cast<DWORD>(std::min(left, kSleepStep)));
    return !StopAsked();
}

bool CAssistantRun::WaitForProgram(HANDLE process) {
    if (!process)
        return true;
    bool ended = false;
    const DWORD start = GetTickCount();
    // Real time, not the run's pauses: tests shorten those, a program takes its time all the same.
    while (!Stopped()) {
        // The wait doubles as the loop's sleep, so the state word is looked at again about every
        // 20 ms.
        if (WaitForSingleObject(process, kSleepStep) == WAIT_OBJECT_0) {
            ended = true;
            break;
        }
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // it gives 32 ms.
        if (static_cast<int>(GetTickCount() - start) >= s_nProgramWaitMs)
            break;
    }
    // Closing the handle does not end the program; after a timeout or a stop it goes on by itself.
    // The caller must not use the handle again.
    CloseHandle(process);
    return ended;
}

CString CAssistantRun::Path(const CString& file) const {
    return m_folder + "/" + file;
}

// The folder comes first, since the log and the page are created inside it.
void CAssistantRun::OpenFiles(const CString& detailsTitle) {
    CreateDirectoryLong(m_folder);
    OpenLog();
    OpenDetails(detailsTitle);
}

// A log still open is closed first, so a second call starts the file anew without losing a handle.
// On failure m_log is null, and Log() then drops its text.
bool CAssistantRun::OpenLog() {
    if (m_log)
        std::fclose(m_log);
    m_log = std::fopen(Path(m_name + ".log").GetString(), "w");
    return m_log != nullptr;
}

void CAssistantRun::OpenDetails(const CString& detailsTitle) {
    m_details.m_path = Path(DetailsFile());
    m_details.m_title = detailsTitle;
    m_details.Open();
}

void CAssistantRun::OpenSummary(const CString& title) {
    m_summary.m_path = Path(m_name + ".htm");
    m_summary.m_title = title;
    m_summary.Open();
}

void CAssistantRun::Log(const CString& text) {
    if (m_log)
        std::fputs(text.GetString(), m_log);
}

void CAssistantRun::StepLine(const CString& text, bool br) {
    Log(text);
    m_details.WriteLine(text);
    if (br)
        m_details.BR();
}

// A stopped run adds no image reference either, so the page does not point at a picture that was
// not taken.
void CAssistantRun::Picture(CHtmlWriter& page, const CString& file) {
    if (Stopped())
        return;
    m_view.RC_screenshot(Path(file));
    page.Image(file);
    Pause(kPicturePause);
}

void CAssistantRun::Record(const CString& file, int waitMs) {
    if (Stopped())
        return;
    m_view.StartWaveRecording(Path(file));
    // When the pause is cut short the view is closing, so the recording is not stopped from here.
    const bool going = Pause(waitMs);
    if (going)
        m_view.StopWaveRecording();
}

// Clearing m_log makes a repeated call harmless: End() calls this, and the destructor does so
// again.
void CAssistantRun::CloseLogAndDetails() {
    if (m_log) {
        std::fclose(m_log);
        m_log = nullptr;
    }
    if (m_details.m_file)
        m_details.Close();
}

void CAssistantRun::CloseSummary() {
    if (m_summary.m_file)
        m_summary.Close();
}

void CAssistantRun::ProgressTitle(const CString& title) {
    // The state is tested before m_view is dereferenced; the order matters, because a closing view
    // must not be read at all. The other progress methods keep the same order.
    if (!Stopped())
        if (m_view.m_pAssistantProgress)
            m_view.m_pAssistantProgress->SetTitle(title);
}

void CAssistantRun::ProgressPosition(int position) {
    if (!Stopped())
        if (m_view.m_pAssistantProgress)
            m_view.m_pAssistantProgress->SetPosition(position);
}

void CAssistantRun::ProgressRange(int lower, int upper) {
    if (!Stopped())
        if (m_view.m_pAssistantProgress)
            m_view.m_pAssistantProgress->SetRange(lower, upper);
}

void CAssistantRun::ProgressStep(int step) {
    if (!Stopped())
        if (m_view.m_pAssistantProgress)
            m_view.m_pAssistantProgress->SetStep(step);
}

void CAssistantRun::ShowProgress(bool show) {
    if (Stopped())
        return;
    // The cast gives null both when there is no such window and when it is of another type.
    auto* progress = dynamic_cast<CProgressDlg*>(m_view.GetOwnedWindow(VIEW_WND_PROGRESS));
    if (!progress || !progress->GetSafeHwnd())
        return;
    // The window gets its progress object before it becomes visible; hiding leaves the owner as it
    // is.
    if (show)
        progress->SetOwner(m_view.m_pAssistantProgress.get());
    progress->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

int CAssistantRun::Box(const CString& text, UINT type, UINT help) {
    if (Stopped())
        return IDCANCEL;
    return AfxMessageBox(text, type, help);
}

// Files are closed before the state changes, so a thread that sees 2 finds them complete. The
// store also replaces a -1, after which Stopped() is false again; a caller must therefore return
// at once and not test it any more.
void CAssistantRun::End() {
    CloseLogAndDetails();
    CloseSummary();
    m_state->store(2);
}

CSoundIn* CAssistantRun::BeginWithEngine() {
    CSoundIn* engine = GetSoundIn();
    if (!Stopped() && engine)
        return engine;
    // The view is written to only while it is not closing. The caller has nothing left to do on
    // nullptr but return, as End() has already run.
    if (!Stopped())
        m_view.m_hAssistantThread = nullptr;
    End();
    return nullptr;
}

void PrepareAssistantParamWindows(CSndView& view) {
    view.m_ParamViews.RemoveAll();
    view.m_ParamViews.Add();
    view.m_ParamViews.Add();
    CMeasuredParamView* first = view.m_ParamViews.GetWindow(0);
    if (!first || !first->GetSafeHwnd())
        return;
    WINDOWPLACEMENT placement{};
    first->GetWindowPlacement(&placement);
    const int w = placement.rcNormalPosition.right - placement.rcNormalPosition.left;
    const int h = placement.rcNormalPosition.bottom - placement.rcNormalPosition.top;
    // The second window starts one width to the right: with a width of 300 the client origins are
    // x = 0 and x = 300, then turned into screen coordinates if the view has a window.
    for (int i = 0; i < 2; ++i) {
        CMeasuredParamView* window = view.m_ParamViews.GetWindow(i);
        if (!window || !window->GetSafeHwnd())
            continue;
        CPoint origin(i * w, 0);
        if (view.GetSafeHwnd())
            view.ClientToScreen(&origin);
        placement.rcNormalPosition = {origin.x, origin.y, origin.x + w, origin.y + h};
        placement.showCmd = SW_HIDE;
        window->SetWindowPlacement(&placement);
        window->ShowWindow(SW_HIDE);
    }
}

bool StartAssistantThread(CSndView& view, LPTHREAD_START_ROUTINE proc, const std::function<void()>& started) {
    // State 2 is stored shortly before the thread procedure returns, so the old thread may still
    // be finishing. The caller blocks here until it has gone.
    if (view.m_hAssistantJoin) { // the handle of a run that has ended
        WaitForSingleObject(view.m_hAssistantJoin, INFINITE);
        CloseHandle(view.m_hAssistantJoin);
        view.m_hAssistantJoin = nullptr;
    }
    if (!view.m_pAssistantProgress)
        view.m_pAssistantProgress = std::make_shared<CAssistantProgress>();
    // The bar of an earlier run's range and step is the plain bar again.
    view.m_pAssistantProgress->SetStep(0);
    view.m_pAssistantProgress->SetRange(0, 100);
    // Set before the thread exists, so a stop asked for later is not overwritten by this reset.
    view.m_pAssistantState->store(0);
    // Suspended, because the run clears m_hAssistantThread itself when it finishes. Were it
    // running already, the stores below could come after that and leave the slot filled with an
    // ended run.
    HANDLE thread = CreateThread(nullptr, 0, proc, &view, CREATE_SUSPENDED, nullptr);
    if (!thread) {
        view.m_pAssistantState->store(2);
        return false;
    }
    view.m_hAssistantThread = thread;
    // The same handle under a second name: the run clears the other one, while this one stays for
    // the next start to wait on and close.
    view.m_hAssistantJoin = thread;
    if (started)
        started();
    ResumeThread(thread);
    return true;
}

namespace {

void SetUpBar(CMeasuredParamView* w, int kind, int channel, double barMin, double barMax,
              std::initializer_list<CAssistantBarZone> zones) {
    w->m_kind = kind;
    w->m_channel = channel;
    w->m_barEnable = 1;
    w->m_barMultiColor = 1;
    w->m_barMin = barMin;
    w->m_barMax = barMax;
    int k = 0;
    // The number of zones is not checked here; callers must stay within the four slots.
    for (const CAssistantBarZone& z : zones) {
        w->m_barThrMin[k] = z.from;
        w->m_barThrMax[k] = z.to;
        w->m_color[k] = z.color;
        ++k;
    }
    // Slots left over get a range from 0 to -1, whose end lies below its start, so it holds no
    // value.
    for (; k < 4; ++k) {
        w->m_barThrMin[k] = 0.0;
        w->m_barThrMax[k] = -1.0;
    }
}

} // namespace

void SetUpAssistantBar(CSndView& view, CMeasuredParamView* w, int kind, int channel, double barMin,
                       double barMax, std::initializer_list<CAssistantBarZone> zones) {
    if (!w)
        return;
    // The lambda refers to this call's arguments, so it has to have run before the function
    // returns.
    view.RC_runOnViewThread([&] { SetUpBar(w, kind, channel, barMin, barMax, zones); });
}

void ShowAssistantParamWindow(CMeasuredParamView* w, bool show) {
    if (w && w->GetSafeHwnd())
        w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

int AssistantPlotDisplayFlag(CSndView& view) {
    return view.m_pPlot ? view.m_pPlot->m_readout.m_cursorOn : 0;
}

void SetAssistantPlotDisplayFlag(CSndView& view, int flag) {
    if (!view.m_pPlot)
        return;
    // The view's thread reads it while it draws the plot, under the plot's draw lock.
    EnterCriticalSection(&view.m_pPlot->m_drawLock);
    view.m_pPlot->m_readout.m_cursorOn = flag;
    LeaveCriticalSection(&view.m_pPlot->m_drawLock);
}

void SetAssistantChannelFilter(CSoundIn& engine, int channel, bool on, int order, int cascade, double lower,
                               double upper) {
    if (on) {
        StoreAssistantChannelFilter(engine, channel, true, order, cascade, lower, upper);
        return;
    }
    // The capture thread runs the filter chain under the input lock.
    EnterCriticalSection(&engine.m_csInput);
    CIIRfilterSettings s;
    engine.m_FreeFilter[channel][0].getParams(s);
    s.m_enable = 0;
    engine.m_FreeFilter[channel][0].setParams(s);
    LeaveCriticalSection(&engine.m_csInput);
}

void StoreAssistantChannelFilter(CSoundIn& engine, int channel, bool on, int order, int cascade, double lower,
                                 double upper) {
    EnterCriticalSection(&engine.m_csInput);
    CIIRfilterSettings s;
    // The current settings are read first so that fields not set below survive. Reading and
    // writing back under one lock keeps another holder of it from changing them in between.
    engine.m_FreeFilter[channel][0].getParams(s);
    s.m_enable = on ? 1 : 0;
    s.m_frequencyHigh = upper;
    s.m_frequencyLow = lower;
    s.m_order = order;
    s.m_stopband = 0;
    s.m_prototype = 1;
    s.m_cascade = cascade;
    s.m_stopbandAttenuation = -1.0;
    engine.m_FreeFilter[channel][0].setParams(s);
    LeaveCriticalSection(&engine.m_csInput);
}

void SwitchOffAssistantDCBlock(CSoundIn& engine) {
    EnterCriticalSection(&engine.m_csInput);
    engine.m_bDCBlock = 0;
    LeaveCriticalSection(&engine.m_csInput);
}
