#pragma once
// CSpeakerSelectDlg (dialog 131): the five speaker flags and "Enable multichannel".
#include "platform/framework/dialog.h"

class CSpeakerSelectDlg : public CDialog {
public:
    explicit CSpeakerSelectDlg(CWnd* pParent = nullptr);
    int m_left = 1, m_center = 0, m_right = 1, m_rearLeft = 0, m_rearRight = 0;
    int m_multichannel = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
