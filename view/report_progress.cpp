/*
 * Ties a report thread's progress record to a window: Link resets the window and makes the record
 * its owner, and the window's ticks then read the record until the thread has ended.
 */
#include "view/report_progress.h"

#include <algorithm>

CReportProgress::~CReportProgress() {
    Unlink();
}

void CReportProgress::Link(CProgressDlg* window, const std::atomic<CWinThread*>* thread) {
    Unlink();
    if (!window || !window->GetSafeHwnd() || !thread)
        return;
    shown = 0;
    state = 0;
    position = 0;
    m_window = window;
    m_thread = thread;
    window->Reset();
    window->SetBarRange(0, 100);
    window->SetBarPos(0);
    window->SetOwner(this);
}

void CReportProgress::Unlink() {
    // Another owner may have taken the window over since; that one must stay.
    if (m_window && m_window->GetOwner() == this)
        m_window->SetOwner(nullptr);
    m_window = nullptr;
    m_thread = nullptr;
}

CString CReportProgress::getCaption() const {
    std::lock_guard<std::mutex> guard(lock);
    return caption;
}

double CReportProgress::getProgress() const {
    return std::clamp(position.load(), 0, 100) / 100.0;
}

bool CReportProgress::tickBar(int& lower, int& upper, int& pos) {
    lower = 0;
    upper = 100;
    pos = std::clamp(position.load(), 0, 100);
    CProgressDlg* window = m_window;
    if (!window)
        return true;
    // The thread hides the window by its record; once it has ended nothing else will.
    const bool ended = m_thread->load() == nullptr;
    const bool show = shown.load() != 0 && !ended;
    if (show != (window->IsWindowVisible() != FALSE))
        window->ShowWindow(show ? SW_SHOW : SW_HIDE);
    // This clears m_thread too, so later ticks have to leave at the null window test above, before
    // the thread pointer is read.
    if (ended)
        Unlink();
    return true;
}
