#pragma once
// CVSTParamDlg: the simple parameter window of an effect ("VST config"): the current program and
// parameter with their names, the parameter's value in an edit field and on a slider (0 ... 100), scroll
// bars that step through the programs and the parameters with wrap-around, and "Apply".
#include "platform/devices/vst2_effect.h"
#include "platform/framework/dialog.h"

class CVSTParamDlg : public CDialog {
public:
    static constexpr UINT IDD = 99;
    static constexpr int IDC_PROGRAM_SCROLL = 616;
    static constexpr int IDC_PARAM_SCROLL = 617;
    static constexpr int IDC_APPLY = 4;
    static constexpr int IDC_PROGRAM_NAME = 1000;
    static constexpr int IDC_PROGRAM_INFO = 1001;
    static constexpr int IDC_IO_INFO = 1002;
    static constexpr int IDC_PARAM_NAME = 1003;
    static constexpr int IDC_PARAM_DISPLAY = 1004;
    static constexpr int IDC_PARAM_VALUE = 1005;
    static constexpr int IDC_PARAM_SLIDER = 1006;

    CVSTParamDlg();

    // The effect the window shows and changes (null: none); the parameter index starts again at 0.
    void setEffect(vst2::AEffect* effect);
    vst2::AEffect* getEffect() const { return m_pEffect; }
    int getParameterIndex() const { return m_nParam; }
    // Fills every text, the edit field and the slider from the effect.
    void refresh();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    afx_msg void OnApply();
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    DECLARE_MESSAGE_MAP()

private:
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr);
    CString text(int32_t opcode, int32_t index);
    // Sets the current parameter, tells the effect and shows the change.
    void setParameter(float value);
    void changed();

    vst2::AEffect* m_pEffect = nullptr;
    int m_nParam = 0;
};

// Registers the dialog's template (its constructor does too), for those that show every template.
void RegisterVSTParamDlgTemplate();
