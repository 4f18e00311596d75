#pragma once
// Dialog templates of the filter designers and the response preview, with their control ids.
#include "platform/framework/dialog_template.h"

constexpr UINT IDD_FILTER_DESIGNER = 10;
constexpr UINT IDD_FILTER_DESIGNER_IIR = 31674;
constexpr UINT IDD_FREQUENCY_RESPONSE = 31675;

// Shared by the three preview dialogs
constexpr int IDC_FILTER_REFRESH = 5;
constexpr int IDC_FILTER_ZOOM = 7;
constexpr int IDC_FILTER_ENABLE = 434;
constexpr int IDC_FILTER_TYPE = 543;
constexpr int IDC_FILTER_TYPE_LABEL = 1540;
constexpr int IDC_FILTER_CASCADE = 146;
constexpr int IDC_FILTER_COPY_OVERLAY = 157;
constexpr int IDC_FILTER_PREVIEW = 726;
// Filter designer
constexpr int IDC_FILTER_HIGH_CUT = 133;
constexpr int IDC_FILTER_LOW_CUT = 130;
constexpr int IDC_FILTER_ORDER = 138;
constexpr int IDC_FILTER_STOP_BAND = 142;
constexpr int IDC_FILTER_RIPPLE = 151;
constexpr int IDC_FILTER_HIGH_CUT_LABEL = 1541;
constexpr int IDC_FILTER_LOW_CUT_LABEL = 1542;
constexpr int IDC_FILTER_ORDER_LABEL = 1543;
constexpr int IDC_FILTER_RIPPLE_LABEL = 1544;
// Equalizer section
constexpr int IDC_FILTER_CUT_FREQUENCY = 1820;
constexpr int IDC_FILTER_GAIN = 1821;
constexpr int IDC_FILTER_Q = 1822;
constexpr int IDC_FILTER_CUT_LABEL = 1545;
constexpr int IDC_FILTER_GAIN_LABEL = 1546;
constexpr int IDC_FILTER_Q_LABEL = 1547;

// Registers them once (every dialog class calls it before it is shown).
void RegisterFilterDialogTemplates();
