#pragma once
// CConfigPresetsDlg (dialog 67, "Config Presets"): names and settings files of the user's ten presets.
// It reads them when it opens, makes its forty row controls itself (label 5100 + i, name 5200 + i,
// file 5300 + i, browse button 5400 + i) and on OK writes all ten slots; Cancel stores nothing.
#include <memory>

#include "common/preset_slots.h"
#include "platform/framework/button.h"
#include "platform/framework/dialog.h"
#include "platform/framework/edit.h"
#include "platform/framework/static_ctrl.h"
#include "platform/graphics/font.h"

class CConfigPresetsDlg : public CDialog {
public:
    explicit CConfigPresetsDlg(CWnd* pParent = nullptr);
    ~CConfigPresetsDlg() override;

    CString m_strName[kPresetSlots];
    CString m_strFile[kPresetSlots];
    int m_nRows = kPresetSlots;
    double m_dFontHeight = 14.0;
    CFont m_font; // Arial, 14 device units

    std::unique_ptr<CStatic> m_pLabel[kPresetSlots];
    std::unique_ptr<CEdit> m_pName[kPresetSlots];
    std::unique_ptr<CEdit> m_pFile[kPresetSlots];
    std::unique_ptr<CButton> m_pBrowse[kPresetSlots];

    // The filter of the browse buttons' file dialogs.
    static constexpr const char* kFilter = "Vexmora Settings (*.wst)|*.wst|Vexmora Settings (*.ini)|*.ini||";

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnResetAll();
    afx_msg void OnBrowse(UINT id);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    void DestroyRows();
};
