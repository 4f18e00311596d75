#pragma once
// CSignalTypeDlg (dialog 111, "Signal Typ"): the kind of decay signal of a reverberation evaluation.
#include "platform/framework/dialog.h"

class CSignalTypeDlg : public CDialog {
public:
    explicit CSignalTypeDlg(CWnd* pParent = nullptr);

    int m_nSignalType = -1; // 0 impulse response, 1 decay of switched-off noise, 2 energy decay (hidden)

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
