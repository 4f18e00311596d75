#pragma once
// The modeless progress window of a job: one progress bar that a 100 ms timer moves from the job's
// progress (the owner link of a worker job, or a fraction that the owner updates) or by a fixed step, and
// a caption taken again on every tick.
#include <atomic>

#include "platform/framework/dialog.h"
#include "platform/framework/progress_ctrl.h"

// What the window shows of the job that owns it; the job's thread may change both at any time.
class CProgressOwner {
public:
    virtual CString getCaption() const = 0;
    // 0 .. 1, or outside that range while unknown.
    virtual double getProgress() const = 0;
    // A job that keeps the bar itself: called on each tick of the window's timer (where a job with an
    // auto-step advances it), it gives the bar's range and position; false: the bar is 0 .. 100 at
    // getProgress.
    virtual bool tickBar(int& lower, int& upper, int& position) {
        (void)lower;
        (void)upper;
        (void)position;
        return false;
    }

protected:
    ~CProgressOwner() = default;
};

constexpr UINT IDD_PROGRESS_DLG = 53;
constexpr int IDC_PROGRESS_BAR = 428;

class CProgressDlg : public CDialog {
public:
    explicit CProgressDlg(CWnd* pParent = nullptr);
    ~CProgressDlg() override;

    // Modeless creation from dialog 53; the update timer starts here.
    BOOL Create(CWnd* pParent = nullptr);
    // Sets the caption from pCaption when given and keeps the pointer, puts the bar at 0 of 0 .. 100 and
    // shows the window. Show does the same and answers 0.
    void Start(CString* pCaption);
    int Show(CString* pCaption);
    // Clears the fraction and caption links and the step, before the window is used again.
    void Reset();

    // Links that the owning job sets and clears; they may be cleared from the job's thread.
    void SetOwner(CProgressOwner* pOwner) { m_pOwner = pOwner; }
    void SetCaptionLink(CString* pCaption) { m_pCaption = pCaption; }
    // A fraction 0 .. 1 that the owner updates on the window's thread; values outside leave the bar.
    void SetFractionLink(const double* pFraction) { m_pFraction = pFraction; }
    CProgressOwner* GetOwner() const { return m_pOwner; }
    void SetStep(int nStep) { m_nStep = nStep; }
    int GetBarPos();
    // Puts the bar at a position of its range (when the window has been created).
    void SetBarPos(int nPos);
    // The bar's range (when the window has been created); Start puts it back to 0 .. 100.
    void SetBarRange(int nLower, int nUpper);
    void GetBarRange(int& nLower, int& nUpper);
    BOOL HasTimer() const { return m_bTimer; }

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    std::atomic<CProgressOwner*> m_pOwner{nullptr};
    std::atomic<CString*> m_pCaption{nullptr};
    std::atomic<const double*> m_pFraction{nullptr};
    int m_nStep = 0;
    BOOL m_bTimer = FALSE;
    CProgressCtrl m_bar;
};

// Registers the dialog's template (its constructor does too), for those that show every template.
void RegisterProgressDlgTemplate();
