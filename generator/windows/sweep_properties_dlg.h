#pragma once
// CSweepPropertiesDlg (dialog 15): sweep range and time, linear or logarithmic, and the chirp's length,
// envelope and switch.
#include "platform/base/cstring.h"
#include "platform/framework/dialog.h"

class CSweepPropertiesDlg : public CDialog {
public:
    explicit CSweepPropertiesDlg(CWnd* pParent = nullptr);

    float m_start = 100.0f;
    float m_stop = 2000.0f;
    float m_time = 100.0f;
    int m_type = 0;
    CString m_chirpLength = "1024";
    int m_chirpMode = 0;
    int m_chirpEnable = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
