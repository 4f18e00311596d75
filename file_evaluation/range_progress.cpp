/*
 * Lends the view's progress window to one evaluation: the constructor resets and shows it, SetPos
 * moves the bar, and Hide or the destructor gives it back. Without a window m_dlg is null and
 * SetPos and Hide do nothing.
 */
#include "file_evaluation/range_progress.h"

#include <algorithm>
#include <climits>

#include "common/controls/progress_dlg.h"
#include "common/shell_functions.h"
#include "view/snd_view.h"

namespace {

int ClampToInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, 0, INT_MAX));
}

} // namespace

CRangeProgress::CRangeProgress(CSndView& view, const char* title, int64_t blocks)
    : m_dlg(view.GetProgressDlg()), m_upper(ClampToInt(blocks)) {
    if (!m_dlg || !m_dlg->GetSafeHwnd()) {
        m_dlg = nullptr;
        return;
    }
    // Links of an earlier user would move the bar on the window's timer.
    m_dlg->Reset();
    if (title)
        m_dlg->SetWindowText(title);
    m_dlg->SetBarRange(0, m_upper);
    m_dlg->SetBarPos(0);
    m_dlg->ShowWindow(SW_SHOW);
    PumpPaintMessages();
}

CRangeProgress::~CRangeProgress() {
    Hide();
}

void CRangeProgress::SetPos(int64_t block) {
    if (!m_dlg)
        return;
    const int pos = std::min(ClampToInt(block), m_upper);
    m_dlg->SetBarPos(pos);
    // Computed in 64 bits, as a large position times 100 overflows an int; block 50 of 200 gives
    // 25.
    const int percent = m_upper > 0 ? static_cast<int>(static_cast<int64_t>(pos) * 100 / m_upper) : 0;
    if (percent != m_shownPercent) {
        m_shownPercent = percent;
        PumpPaintMessages();
    }
}

void CRangeProgress::Hide() {
    if (!m_dlg)
        return;
    m_dlg->ShowWindow(SW_HIDE);
    m_dlg->SetBarRange(0, 100);
    // Makes a second Hide, such as the destructor's, do nothing.
    m_dlg = nullptr;
}
