#pragma once
// CHarvelDebugDlg (template 1549): the station's debug settings: a wave file that replaces channel 1's
// samples during the measurements, and the recorder of the measurements.
#include "platform/framework/dialog.h"

class CHarvelDebugDlg : public CDialog {
public:
    explicit CHarvelDebugDlg(CWnd* parent = nullptr);

    CString m_strFile;
    int m_bEnable = 0;
    int m_bLogger = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnBrowse();
};
