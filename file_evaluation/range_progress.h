#pragma once
// CRangeProgress: the view's progress window over the blocks of a range evaluation. It is shown with a
// title (or the one it has), its bar over 0 .. blocks and at the block being worked on; hidden again,
// the bar is back on 0 .. 100, the range the window's other users count in.
#include <cstdint>

class CProgressDlg;
class CSndView;

class CRangeProgress {
public:
    CRangeProgress(CSndView& view, const char* title, int64_t blocks);
    ~CRangeProgress();
    CRangeProgress(const CRangeProgress&) = delete;
    CRangeProgress& operator=(const CRangeProgress&) = delete;

    // The bar at the block; the window is painted each time its bar moves by a hundredth.
    void SetPos(int64_t block);
    void Hide();

private:
    CProgressDlg* m_dlg = nullptr;
    int m_upper = 0;
    int m_shownPercent = -1;
};
