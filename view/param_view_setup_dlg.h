#pragma once
// CParamViewSetupDlg (dialog 75, "ParamView Setup"): what a parameter window shows and how: quantity,
// channel, scale, bar, text, size and colours. The caller fills the members and reads them on IDOK.
#include <vector>

#include "common/controls/color_combo_box.h"
#include "platform/framework/dialog.h"

constexpr UINT IDD_PARAM_VIEW_SETUP = 75;

enum : int {
    IDC_PVS_PARAMETER = 543,
    IDC_PVS_CHANNEL = 539,
    IDC_PVS_SCALE_LINEAR = 778,
    IDC_PVS_SCALE_PERCENT = 1364,
    IDC_PVS_SCALE_LOG = 1365,
    IDC_PVS_BAR_ENABLE = 545,
    IDC_PVS_BAR_VERTICAL = 547,
    IDC_PVS_BAR_MIN = 549,
    IDC_PVS_BAR_THRESHOLD = 349,
    IDC_PVS_BAR_MAX = 339,
    IDC_PVS_TEXT_ENABLE = 551,
    IDC_PVS_TEXT_VERTICAL = 553,
    IDC_PVS_LABEL = 593,
    IDC_PVS_SIZE = 555,
    IDC_PVS_SIZE_AUTO = 554,
    IDC_PVS_FONT_COLOR = 1335,
    IDC_PVS_BACKGROUND = 1336,
    IDC_PVS_SIZE_GROUP = 776,
    IDC_PVS_THRESHOLD_LABEL = 777,
    IDC_PVS_BACKGROUND_LABEL = 779,
    IDC_PVS_PARAMETER_LABEL = 773,
    IDC_PVS_CHANNEL_LABEL = 659,
    IDC_PVS_SCALE_GROUP = 711,
    IDC_PVS_LABEL_LABEL = 1460
};

class CParamViewSetupDlg : public CDialog {
public:
    explicit CParamViewSetupDlg(CWnd* pParent = nullptr);
    ~CParamViewSetupDlg() override;

    std::vector<CString> m_names; // the parameter list
    int m_channels = 1;           // entries "1".."m_channels" of the channel list
    int m_kind = 0;
    int m_channel = 0;
    int m_scaleMode = 0;
    int m_barEnable = 0;
    int m_barOrientation = 0;
    double m_barMin = 0.0;
    double m_barThr = 50.0;
    double m_barMax = 100.0;
    int m_textEnable = 1;
    int m_textOrientation = 0;
    CString m_label;
    int m_fontSize = 20;
    int m_autoSize = 1;
    COLORREF m_colorFont = 0xFF0000;
    COLORREF m_colorBackground = 0x000000;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    CColorComboBox m_fontColorBox;
    CColorComboBox m_backgroundBox;
};

// Registers the dialog's template (its constructor does too), for those that show every template.
void RegisterParamViewSetupDlgTemplate();
