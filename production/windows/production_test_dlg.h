#pragma once
// CProductionTestDlg (dialog 786): the limit folder and the active flag of every production test, one
// row per test of the settings list with a check box (green when its limit file is there, red when it
// is not), its label, "E" to open the file and "P" to plot it. The caller sets the settings before
// DoModal; Browse and Reset change the folder at once, the flags change only on OK.
#include <memory>

#include "platform/framework/dialog.h"

class CButton;
class CColorButtonAuto;
class CEdit;
class CProductionTest_settings;

class CProductionTestDlg : public CDialog {
public:
    explicit CProductionTestDlg(CWnd* parent = nullptr);
    ~CProductionTestDlg() override;

    // The check box of a row, for tests and the colours; null outside the rows.
    CColorButtonAuto* RowCheck(int row) const;

    CProductionTest_settings* m_pSettings = nullptr;
    int m_nRows = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnDestroy();
    afx_msg void OnEditLimitFile(UINT id);
    afx_msg void OnPlotLimitFile(UINT id);
    afx_msg void OnBrowse();
    afx_msg void OnReset();
    afx_msg void OnAllOff();
    afx_msg void OnSetup();
    DECLARE_MESSAGE_MAP()

private:
    static constexpr int kMaxRows = 25;
    // Opens a file with the desktop's editor; a file that is not there yet is made empty first.
    static void OpenInEditor(const CString& path);
    void ShowFolder();
    std::unique_ptr<CColorButtonAuto> m_check[kMaxRows];
    std::unique_ptr<CEdit> m_label[kMaxRows];
    std::unique_ptr<CButton> m_edit[kMaxRows];
    std::unique_ptr<CButton> m_plot[kMaxRows];
};
