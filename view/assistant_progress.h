#pragma once
// CAssistantProgress: what the view's progress window shows of the running assistant — a title and a
// position 0 .. 100 that the assistant's thread sets. It lives as long as the view, so the window may
// read it until the window itself goes.
#include <atomic>
#include <mutex>

#include "common/controls/progress_dlg.h"

class CAssistantProgress : public CProgressOwner {
public:
    CString getCaption() const override;
    double getProgress() const override;
    void SetTitle(const CString& title);
    void SetPosition(int position);
    int GetPosition() const { return m_position.load(); }

private:
    mutable std::mutex m_mutex;
    CString m_title;
    std::atomic<int> m_position{0};
};
