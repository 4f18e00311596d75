#pragma once
// CVectorscopeSettingsDlg (dialog 13, "Vectorscope settings"): rotation (off, +45, -45 degrees or a free
// angle), dots or lines, decay constant, history depth and activation.
#include "platform/framework/dialog.h"

class CVectorscopeSettingsDlg : public CDialog {
public:
    explicit CVectorscopeSettingsDlg(CWnd* pParent = nullptr);

    double m_dFreeAngle; // 168, degrees
    double m_dDecay;     // 173
    int m_nHistoryDepth; // 145
    int m_nRotation;     // 150 off, 156 +45deg, 163 -45deg, 183 free
    int m_nStyle;        // 137 dots, 141 lines
    int m_nActive;       // 490

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
