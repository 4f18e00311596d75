#pragma once
// CAssistantRun: the frame of one measurement assistant's run on its worker thread — the report folder
// and name taken at the start, the log, the details and the summary page, step lines, pictures, the
// pauses and the measuring wait, the progress window and the state word. Every pause and wait watches
// the state word: once the view asks the run to stop (-1) nothing of the view or the engine is touched
// any more, and Stopped() tells the run to end. End() is the run's last act (state 2).
#include <atomic>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>

#include "common/html_writer.h"
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"
#include "platform/system/threads.h"

class CMeasuredParamView;
class CSndView;
class CSoundIn;

class CAssistantRun {
public:
    CAssistantRun(CSndView& view, const CString& name);
    ~CAssistantRun();
    CAssistantRun(const CAssistantRun&) = delete;
    CAssistantRun& operator=(const CAssistantRun&) = delete;

    // The sleep of the pauses (tests shorten it); the run sleeps in steps of at most 20 ms.
    static void (*s_pfnSleep)(DWORD ms);
    // 2 x 1.5 x averages x FFT size / fs seconds, in whole milliseconds.
    static int MeasuringWaitMs(int averages, int fftSize, double fs);

    bool Stopped() const { return m_state->load() == -1; }
    // The view's stop command (1) or the view closing (below 0).
    bool StopAsked() const {
        const int s = m_state->load();
        return s == 1 || s < 0;
    }
    // False when the run was asked to stop.
    bool Pause(int ms);
    // The wait of the runs that end at the stop command as well: false once StopAsked.
    bool Wait(int ms);
    // Waits for a program the run started (the PDF program writing into the folder before the folder is
    // packed) to end: in real time, at most s_nProgramWaitMs, ending early once the view closes. True
    // when the program has ended; the handle is closed either way (null: nothing to wait for, true).
    bool WaitForProgram(HANDLE process);
    static int s_nProgramWaitMs;
    // The folder, "/" and the file name.
    CString Path(const CString& file) const;
    const CString& Folder() const { return m_folder; }
    const CString& Name() const { return m_name; }

    // Creates the folder, opens the log and the details page. A log that cannot be opened is skipped.
    void OpenFiles(const CString& detailsTitle);
    // The log alone (false when it cannot be opened) and the details page alone.
    bool OpenLog();
    void OpenDetails(const CString& detailsTitle);
    // Opens (or opens anew, discarding what it held) the summary page.
    void OpenSummary(const CString& title);
    // To the log exactly as formatted and to the details page as one line, +BR when asked.
    void StepLine(const CString& text, bool br);
    void Log(const CString& text);
    // A screenshot of the view into the folder, its reference on the page, then 200 ms.
    void Picture(CHtmlWriter& page, const CString& file);
    // Records the view's input into the folder's file during the wait.
    void Record(const CString& file, int waitMs);
    void CloseLogAndDetails();
    void CloseSummary();
    CString SummaryPath() const { return m_summary.m_path; }
    CString DetailsFile() const { return m_name + "details.htm"; }

    // The view's progress window: title, position, the bar's range (0 .. 100 when a run starts) and its
    // auto-step (0 when a run starts; above 0 the window's timer advances the bar by it); shown or hidden.
    void ProgressTitle(const CString& title);
    void ProgressPosition(int position);
    void ProgressRange(int lower, int upper);
    void ProgressStep(int step);
    void ShowProgress(bool show);
    // A message box of the run; IDCANCEL without a box when the run was asked to stop.
    int Box(const CString& text, UINT type, UINT help = 0);

    // The state word 2: the run has ended. Nothing of the run is used afterwards.
    void End();
    // The engine the run measures with. Without one, or when the view closed before the run began,
    // the run ends at once (the view's thread slot is freed unless the view is closing) and this
    // gives nullptr.
    CSoundIn* BeginWithEngine();

    CSndView& m_view;
    CHtmlWriter m_details;
    CHtmlWriter m_summary;

private:
    std::shared_ptr<std::atomic<int>> m_state;
    CString m_folder;
    CString m_name;
    FILE* m_log = nullptr;
};

// Before an assistant starts: two hidden parameter windows side by side at the view's top left, each
// the size of the first.
void PrepareAssistantParamWindows(CSndView& view);
// Starts an assistant's thread on the view, after the thread of an earlier run has ended, with the
// state word 0; `started` runs after the thread exists and before it runs. False (state word 2) when
// no thread could be made.
bool StartAssistantThread(CSndView& view, LPTHREAD_START_ROUTINE proc,
                          const std::function<void()>& started = {});
// The channel's first input filter on or off; on, a Butterworth band-pass from lower to upper of the
// order and cascade given (its other settings as they are).
void SetAssistantChannelFilter(CSoundIn& engine, int channel, bool on, int order, int cascade, double lower,
                               double upper);
// As above, but the band values are stored also when the filter is switched off.
void StoreAssistantChannelFilter(CSoundIn& engine, int channel, bool on, int order, int cascade, double lower,
                                 double upper);
// The input's DC block off, under the input lock that the capture thread's chain runs under.
void SwitchOffAssistantDCBlock(CSoundIn& engine);

// The plot display flag that a run clears while it measures and restores at its end: the cursor
// read-out of the view's plot, whose cross and values follow the mouse and would otherwise land in
// the run's pictures. 0 without a plot, which setting leaves alone.
int AssistantPlotDisplayFlag(CSndView& view);
void SetAssistantPlotDisplayFlag(CSndView& view, int flag);

// A multi-colour zone of a parameter window's bar: from, to and colour.
struct CAssistantBarZone {
    double from, to;
    COLORREF color;
};
// Parameter `kind` of the channel in the window (null: nothing), its bar from barMin to barMax with up to
// three zones; set on the thread of the view, which reads them as it refreshes the window.
void SetUpAssistantBar(CSndView& view, CMeasuredParamView* w, int kind, int channel, double barMin,
                       double barMax, std::initializer_list<CAssistantBarZone> zones);
void ShowAssistantParamWindow(CMeasuredParamView* w, bool show);
