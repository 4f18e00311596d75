#pragma once
// CMicrophoneCalibrationDlg (dialog 51, "Microphone calibration"): loads a calibration file into one of
// the engine's 64 microphone-calibration curves (by calibration number 1 .. 64) and sets how that curve
// is applied. The dialog writes into the engine's curves itself; the caller reads nothing back.
#include "platform/framework/dialog.h"
#include "settings/ref_curve.h"

class CSoundIn;

class CMicrophoneCalibrationDlg : public CDialog {
public:
    explicit CMicrophoneCalibrationDlg(CWnd* pParent = nullptr);

    CSoundIn* m_pSoundIn = nullptr;
    CString m_strFileName;
    CRefCurve m_RefCurve;         // belongs to the dialog; nothing uses it
    int m_bDisplay = 0;           // 420
    int m_nChannel = 1;           // 539, 1 .. 64
    int m_bAllChannels = 0;       // 423
    int m_nCalibrationNumber = 1; // 542, 1 .. 64
    int m_bEnable = 0;            // 417

    afx_msg void OnBrowse();
    afx_msg void OnUpdate();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()

private:
    // The curve of the current calibration number, or null for an empty slot.
    CRefCurve* Slot() const;
    void ApplyToCurve(CRefCurve& curve) const;
};
