#pragma once
// CDirectoryDlg (dialog 1510, "Directory"): the wave folder (where recordings go) and the root of the
// folder tree. Set and Reset of the root store it at once (it takes effect at the next start); OK
// stores the wave folder under "Paths"/"Waves" of the user's default.cal.
#include "platform/framework/dialog.h"

class CFolderTree;

class CDirectoryDlg : public CDialog {
public:
    // The application's folder tree unless another one is given.
    explicit CDirectoryDlg(CWnd* pParent = nullptr, CFolderTree* folders = nullptr);

    CString m_strRootFolder; // 1643
    CString m_strWaveFolder; // 1641

    afx_msg void OnBrowseWaves();
    afx_msg void OnResetWaves();
    afx_msg void OnBrowseRoot();
    afx_msg void OnResetRoot();
    afx_msg void OnSetRoot();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()

private:
    void StoreRootPath(const CString& value);
    CFolderTree& m_folders;
};
