#pragma once
// CDCOffsetDlg (dialog 29): the DC offset, 1.0 being full scale.
#include "platform/framework/dialog.h"

class CDCOffsetDlg : public CDialog {
public:
    explicit CDCOffsetDlg(CWnd* pParent = nullptr);
    double m_offset = 0.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
