#pragma once
// CSoundPowerSurfaceDlg (dialog 1475 "Schallleistung"): the measuring surface S in m² and the number of
// microphones on it, 3 or 6, as the index of its radio group (-1 none).
#include "platform/framework/dialog.h"

constexpr UINT IDD_SOUND_POWER_SURFACE = 1475;
constexpr int IDC_SOUND_POWER_SURFACE = 333;
constexpr int IDC_SOUND_POWER_MIC3 = 134;
constexpr int IDC_SOUND_POWER_MIC6 = 135;

class CSoundPowerSurfaceDlg : public CDialog {
public:
    explicit CSoundPowerSurfaceDlg(CWnd* pParent = nullptr);

    // The stored values into the dialog: S, and "6" selected for 6 microphones, "3" for any other count.
    void SetFromStored(double surface, int microphones);
    // The count the choice stands for: 6 for the second button, else 3.
    int GetMicrophones() const { return m_nMicrophones == 1 ? 6 : 3; }

    double m_dSurface;  // 333
    int m_nMicrophones; // radio group from 134

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};

// Registers the dialog's template (its constructor does too), for those that show every template.
void RegisterSoundPowerSurfaceDlgTemplate();
