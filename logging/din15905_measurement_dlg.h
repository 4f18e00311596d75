#pragma once
// CDIN15905MeasurementDlg (dialog 1469): edits the measurement part of a DIN 15905-5 protocol (firm,
// technician, begin and end, sound system, immission points, corrections K1 and K2 and how they were
// found, instruments and calibration). "Laden" and "Speichern" take and write the measurement part only;
// OK warns once about negative corrections and accepts them.
#include "logging/din15905_protocol.h"
#include "platform/framework/dialog.h"

class CDIN15905MeasurementDlg : public CDialog {
public:
    explicit CDIN15905MeasurementDlg(CWnd* pParent = nullptr);
    ~CDIN15905MeasurementDlg() override = default;

    CDIN15905_protocol m_protocol;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void showTimes();
    void onLoad();
    void onSave();
};
