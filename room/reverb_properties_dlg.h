#pragma once
// CReverbPropertiesDlg (dialog 1485 "Reverberation properties"): the frequency range and the options
// of a reverberation measurement. The caller copies its values in and back after IDOK; a set reset
// flag asks it to restore the defaults, a set save flag to save the settings. The decay range has no
// field here: OK only tests the values the caller passed.
#include "platform/framework/dialog.h"

class CReverbPropertiesDlg : public CDialog {
public:
    enum : UINT { IDD = 1485 };
    enum : int {
        IDC_SAVE = 1447,
        IDC_RESET = 279,
        IDC_SHOW_HINTS = 280,
        IDC_MEASURE_NOISE = 281,
        IDC_FREQUENCY_GROUP = 1432,
        IDC_LOWEST_LIST = 1584,
        IDC_HIGHEST_LIST = 1585,
    };

    explicit CReverbPropertiesDlg(CWnd* pParent = nullptr);

    int m_bSave;                   // 0
    int m_bReset;                  // 0
    double m_dDecayStart;          // dB, 0
    double m_dDecayStop;           // dB, 0
    double m_dHighestFrequency;    // Hz, 0
    double m_dLowestFrequency;     // Hz, 0
    double m_dUpperListBound;      // Hz, 20000
    double m_dLowerListBound;      // Hz, 40
    int m_bShowHints;              // 1
    int m_bMeasureBackgroundNoise; // 0

    static void RegisterTemplate();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};

// Registers the dialog's template (its constructor does too), for those that show every template.
void RegisterReverbPropertiesDlgTemplate();
