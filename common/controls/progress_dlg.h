#pragma once
// The modeless progress window of a worker job: one progress bar that a 100 ms timer moves from the
// job's progress (owner link) or by a fixed step, and a caption taken again on every tick.
#include <atomic>

#include "platform/framework/dialog.h"
#include "platform/framework/progress_ctrl.h"

class CQVXthread;

constexpr UINT IDD_PROGRESS_DLG = 53;
constexpr int IDC_PROGRESS_BAR = 1000;

class CProgressDlg : public CDialog {
public:
    explicit CProgressDlg(CWnd* pParent = nullptr);
    ~CProgressDlg() override;

    // Modeless creation from dialog 53; the update timer starts here.
    BOOL Create(CWnd* pParent = nullptr);
    int Show(CString* pCaption);

    // Links that the owning job sets and clears; they may be cleared from the job's thread.
    void SetOwner(CQVXthread* pOwner) { m_pOwner = pOwner; }
    void SetCaptionLink(CString* pCaption) { m_pCaption = pCaption; }
    CQVXthread* GetOwner() const { return m_pOwner; }
    void SetStep(int nStep) { m_nStep = nStep; }
    int GetBarPos();
    BOOL HasTimer() const { return m_bTimer; }

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    std::atomic<CQVXthread*> m_pOwner{nullptr};
    std::atomic<CString*> m_pCaption{nullptr};
    int m_nStep = 0;
    BOOL m_bTimer = FALSE;
    CProgressCtrl m_bar;
};
