#pragma once
// CRTALoggerDlg (dialog 1517 "RTA Logger"): the file name and the interval (s) of the noise-monitoring
// station's RTA text logger. The caller fills both from the station settings and copies them back after
// IDOK. "Save" writes exactly these two keys into the station settings file (FILE_TA_LAERM_CFG of the
// folder tree) and leaves every other key of it, the upload account among them, as it is; the dialog
// stays open. Cancel discards the edits, not what Save wrote.
#include "platform/framework/dialog.h"

class CRTALoggerDlg : public CDialog {
public:
    explicit CRTALoggerDlg(CWnd* pParent = nullptr);

    CString m_strFileName;
    double m_dInterval = 0.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnSave();
};
