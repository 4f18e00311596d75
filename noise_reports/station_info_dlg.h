#pragma once
// CStationInfoDlg (dialog 1520, "Station Info"): the seven station texts that head the station pages.
#include "platform/framework/dialog.h"

class CStationInfoDlg : public CDialog {
public:
    explicit CStationInfoDlg(CWnd* pParent = nullptr);

    CString m_title;
    CString m_description;
    CString m_place;
    CString m_operator;
    CString m_licence;
    CString m_microphone;
    CString m_lastCalibration;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
