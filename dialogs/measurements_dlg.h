#pragma once
// CMeasurementsDlg (dialog 19, "Measurements " with a trailing blank, which keeps it out of the exact
// title search of remote senders): the small modeless read-out window of one curve of a measurement
// view. The view's value overlays store (control id, text) pairs and apply them at once. A remote
// command it receives goes on to the view with the sender's window as wParam, so the view does not mark
// it done. It holds the view only as a window that it sends messages to.
#include <vector>

#include "platform/framework/dialog.h"

class CMeasurementsDlg : public CDialog {
public:
    static constexpr UINT WM_MEAS_REMOTE_CMD = 0x404; // to the view: a remote command

    explicit CMeasurementsDlg(CWnd* pParent = nullptr);
    ~CMeasurementsDlg() override;

    // Replaces the pending text of the control, or adds the pair.
    void setItemText(UINT id, const CString& text);
    // Sets every pending text into its control, in list order; returns the number of pairs. The list
    // stays.
    int applyItemTexts();

    CWnd* m_pView = nullptr;
    int m_nCurve = 0; // 0 the first curve, 1 the second

protected:
    BOOL OnInitDialog() override;
    afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
    // A window that shows shows the texts kept for it (the view applies them only while it is shown).
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    DECLARE_MESSAGE_MAP()

private:
    std::vector<UINT> m_itemIds;
    std::vector<CString> m_itemTexts;
};
