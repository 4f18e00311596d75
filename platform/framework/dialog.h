#pragma once
// CDialog: modal (DoModal) and modeless (Create) dialogs built from a registered DialogTemplate.
// A modal dialog runs through the UI backend (headless: the test's dialog script, else its default
// button); data goes between members and controls with UpdateData/DoDataExchange.
#include "platform/framework/dialog_template.h"
#include "platform/framework/wnd.h"
#include "platform/system/key_state.h"

class CDataExchange;

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    virtual INT_PTR DoModal();
    // Modeless: creates the dialog window (visible when the template says WS_VISIBLE).
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    BOOL CreateIndirect(const DialogTemplate& dialogTemplate, CWnd* pParentWnd = nullptr);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int nResult);
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* pDX);

    void MapDialogRect(LPRECT lpRect) const;
    DWORD GetDefID() const;
    void SetDefID(UINT nID);
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    UINT GetTemplateID() const { return m_nIDHelp; }
    // While DoModal runs and EndDialog has not been called.
    BOOL ContinueModal() const { return m_bModalRunning && !m_bEnded; }
    BOOL IsModal() const { return m_bModalRunning; }
    INT_PTR GetModalResult() const { return m_nModalResult; }

protected:
    // Creates the dialog as a child window of the parent (a property page inside its sheet).
    BOOL CreateChildIndirect(const DialogTemplate& dialogTemplate, CWnd* pParentWnd);

    UINT m_nIDHelp = 0; // the template id
    CWnd* m_pParentWnd = nullptr;
    const DialogTemplate* m_pIndirect = nullptr;

    afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()

private:
    BOOL CreateFromTemplate(const DialogTemplate& t, HWND owner, bool modal, bool child = false);
    BOOL m_bModalRunning = FALSE;
    BOOL m_bEnded = FALSE;
    INT_PTR m_nModalResult = -1;
};

// Keyboard handling of a dialog: Enter presses the default button, Escape cancels.
BOOL IsDialogMessage(HWND hDlg, LPMSG lpMsg);
