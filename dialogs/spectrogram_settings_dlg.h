#pragma once
// CSpectrogramSettingsDlg (dialog 1551): the picture options of a file's spectrogram: clock time,
// swapped axes, picture size, greyscale and the frequency interpolation factor ("Off", 2 ... 32).
#include "dsp/analysis_picture_settings.h"
#include "platform/framework/dialog.h"

class CSpectrogramSettingsDlg : public CDialog {
public:
    explicit CSpectrogramSettingsDlg(CWnd* pParent = nullptr);

    CAnalysisPicture_settings m_Settings;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};
