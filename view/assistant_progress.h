#pragma once
// CAssistantProgress: what the view's progress window shows of the running assistant — a title, a
// position within the bar's range (0 .. 100 unless the assistant sets another) and an auto-step: while
// the step is above 0 each tick of the window's timer advances the position by the step, back to the
// bottom once it passes the top. The assistant's thread sets them. It lives as long as the view, so the
// window may read it until the window itself goes.
#include <mutex>

#include "common/controls/progress_dlg.h"

class CAssistantProgress : public CProgressOwner {
public:
    CString getCaption() const override;
    double getProgress() const override;
    bool tickBar(int& lower, int& upper, int& position) override;
    void SetTitle(const CString& title);
    // Kept within the range.
    void SetPosition(int position);
    // An upper end below the lower is the lower; the position is kept within the new range.
    void SetRange(int lower, int upper);
    void SetStep(int step);
    int GetPosition() const;
    void GetRange(int& lower, int& upper) const;
    int GetStep() const;

private:
    mutable std::mutex m_mutex;
    CString m_title;
    int m_position = 0;
    int m_lower = 0;
    int m_upper = 100;
    int m_step = 0;
};
