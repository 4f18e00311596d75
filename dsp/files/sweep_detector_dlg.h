#pragma once
// CSweepDetectorDlg (dialog 31677 "Sweep Detector config"): start and stop frequency, sweep time and
// sweep kind of the sweep detector. The caller copies its settings record in before DoModal and takes
// it back after OK.
#include "dsp/sweep_detector_settings.h"
#include "platform/framework/dialog.h"

constexpr UINT IDD_SWEEP_DETECTOR = 31677;
constexpr int IDC_SWEEP_TIME = 424;
constexpr int IDC_SWEEP_STOP = 426;
constexpr int IDC_SWEEP_START = 427;
constexpr int IDC_SWEEP_LINEAR = 193;
constexpr int IDC_SWEEP_LOGARITHMIC = 196;

class CSweepDetectorDlg : public CDialog {
public:
    explicit CSweepDetectorDlg(CWnd* pParent = nullptr);

    CSweepDetector_settings m_settings;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

typedef CSweepDetectorDlg CSweepDetectorConfigDlg;

// Registers the dialog's template (its constructor does too), for those that show every template.
void RegisterSweepDetectorDlgTemplate();
