#pragma once
// CVibroRangePresetsDlg (dialog 1544, "Vibrometer range presets"): the level-axis ranges of the three
// vibration quantities, read from the user's default.cal (else the program's) and saved into the
// user's. Only the acceleration row is shown; the other two rows are exchanged all the same.
#include "platform/framework/dialog.h"
#include "settings/axis_range_presets.h"

class CVibroRangePresetsDlg : public CDialog {
public:
    explicit CVibroRangePresetsDlg(CAxisRangePresets* presets = nullptr, CWnd* pParent = nullptr);

    double m_dAccelerationMax; // 334
    double m_dAccelerationMin; // 1777
    double m_dDisplacementMax; // 336
    double m_dDisplacementMin; // 1779
    double m_dVelocityMax;     // 335
    double m_dVelocityMin;     // 1778

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CAxisRangePresets* m_pPresets; // the application's presets; a private set without them
    CAxisRangePresets m_ownPresets;
};
