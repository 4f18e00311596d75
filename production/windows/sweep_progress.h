#pragma once
// CSweepProgress: what a view's progress window shows of its running sweep or data logger. The worker
// sets the position and the caption; the window's timer reads them.
#include <atomic>
#include <mutex>

#include "common/controls/progress_dlg.h"

class CSweepProgress : public CProgressOwner {
public:
    CString getCaption() const override;
    double getProgress() const override { return m_position.load() / 100.0; }
    void SetCaption(const CString& caption);
    // 0 .. 100.
    void SetPosition(int position) { m_position = position; }
    int GetPosition() const { return m_position.load(); }

private:
    mutable std::mutex m_lock;
    CString m_caption;
    std::atomic<int> m_position{0};
};
