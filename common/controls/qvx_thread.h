#pragma once
// Record of a worker job: the owner starts it (optionally with a progress window and a completion
// message to a window) and both sides talk through the state words below, each written by one side.
//
// Owner writes m_stopRequest and the states 10 (starting) and 12 when nothing can run; the worker
// writes m_progress, m_result, m_errorCode and the states 1 (running), 11 (finishing), 2 (finished)
// and 12 (failed). The worker changes the caption through setCaption so that the progress window
// never reads it half-written.
//
// The record is never freed under its worker: the destructor asks the job to stop and then waits
// until the worker thread has returned. A derived record whose own members the worker uses calls
// waitForWorkerEnd in its own destructor.
#include <atomic>
#include <mutex>

#include "common/controls/progress_dlg.h"
#include "platform/base/cstring.h"
#include "platform/framework/win_thread.h"
#include "platform/framework/wnd.h"

class CQVXthread : public CProgressOwner {
public:
    enum {
        STATE_IDLE = 0,
        STATE_RUNNING = 1,
        STATE_FINISHED = 2,
        STATE_STARTING = 10,
        STATE_FINISHING = 11,
        STATE_FAILED = 12
    };

    CQVXthread();
    virtual ~CQVXthread();
    CQVXthread(const CQVXthread&) = delete;
    CQVXthread& operator=(const CQVXthread&) = delete;

    // m_result when the job is finished by the time the start returns, else 0. A thread that cannot be
    // created leaves the record in state 12 with m_errorCode -1.
    int startthread();
    int runAndWait();
    // Asks the job to stop and waits at most 5 s (250 polls of 20 ms) while it is running.
    int closeThread();
    int isRunning();

    // For the worker.
    int setRunning();
    int finish();
    int setFailed(int code);
    int requestStop();
    void setCaption(const CString& caption);
    CString getCaption() const override;
    double getProgress() const override { return m_progress.load(); }

    // Waits without a time limit until the worker thread of the last start has returned.
    void waitForWorkerEnd();

    std::atomic<double> m_progress{-1.0};
    CString m_text1;
    CString m_text2;
    CString m_caption;
    CWnd* m_pNotifyWnd = nullptr;
    CProgressDlg* m_pProgressDlg = nullptr;
    UINT m_notifyMessage = 0;
    LPARAM m_notifyLParam = 0;
    CWinThread* m_pThread = nullptr;
    AFX_THREADPROC m_threadProc = nullptr;
    LPVOID m_threadParam = nullptr;
    int m_showProgress = 1;
    std::atomic<int> m_stopRequest{0};
    std::atomic<int> m_state{STATE_IDLE};
    std::atomic<int> m_result{0};
    std::atomic<int> m_errorCode{0};

private:
    void destroyProgressDlg();
    HANDLE m_hWorker = nullptr; // our own handle on the worker of the last start
    mutable std::mutex m_captionLock;
};
