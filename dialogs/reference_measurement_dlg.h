#pragma once
// CReferenceMeasurementDlg (dialog 18, "reference measurement"): saves the current spectrum as a ".ref"
// file, loads one into the engine's reference record or resets it; its two boxes switch the display of
// the reference and the compensation. The caller fills the file name and both flags and stores them back
// after IDOK.
#include "platform/framework/dialog.h"

class CSoundIn;

class CReferenceMeasurementDlg : public CDialog {
public:
    explicit CReferenceMeasurementDlg(CWnd* pParent = nullptr);

    CSoundIn* m_pSoundIn = nullptr;
    CString m_strFileName;
    int m_bCompensation = 0;     // 223
    int m_bDisplayReference = 0; // 228

    afx_msg void OnLoad();
    afx_msg void OnSave();
    afx_msg void OnReset();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
};
