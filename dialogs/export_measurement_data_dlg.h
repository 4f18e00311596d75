#pragma once
// CExportMeasurementDataDlg (dialog 56, "Export measurement data"): the file an export goes to and
// whether it starts with the header. The caller writes the file.
#include "platform/framework/dialog.h"

class CExportMeasurementDataDlg : public CDialog {
public:
    explicit CExportMeasurementDataDlg(CWnd* pParent = nullptr);

    CString m_strFileName = "export.txt";
    int m_bIncludeHeader = 0; // 453

    afx_msg void OnSelectFile(); // 451

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
};
