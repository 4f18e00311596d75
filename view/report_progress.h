#pragma once
// CReportProgress: what the progress window of a report thread shows. The report thread writes the
// record; the window, once linked on the user-interface thread, reads it on each tick of its timer,
// shows itself while the record says so and hides and unlinks itself when the thread has ended.
#include <atomic>
#include <mutex>

#include "common/controls/progress_dlg.h"
#include "platform/base/cstring.h"

class CWinThread;

class CReportProgress : public CProgressOwner {
public:
    CReportProgress() = default;
    ~CReportProgress();
    CReportProgress(const CReportProgress&) = delete;
    CReportProgress& operator=(const CReportProgress&) = delete;

    // Written by the report thread: the caption (under lock), the position 0 .. 100, the state word
    // (1 while a report runs) and whether the window is to be shown.
    mutable std::mutex lock;
    CString caption;
    std::atomic<int> position{0};
    std::atomic<int> state{0};
    std::atomic<int> shown{0};

    // On the window's thread, before the report thread starts: the window drops what an earlier user
    // linked, takes this record as its owner and stays linked while the thread pointer is set.
    void Link(CProgressDlg* window, const std::atomic<CWinThread*>* thread);
    bool IsLinked() const { return m_window != nullptr; }

    CString getCaption() const override;
    double getProgress() const override;
    bool tickBar(int& lower, int& upper, int& pos) override;

private:
    void Unlink();

    CProgressDlg* m_window = nullptr;
    const std::atomic<CWinThread*>* m_thread = nullptr;
};
