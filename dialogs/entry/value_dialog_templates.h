#pragma once
// Dialog templates of the value-entry, line-style, curve-math, dynamic-overlay and value-table dialogs,
// which the settings, the devices and every higher subsystem open, with their control ids.
#include "platform/framework/dialog_template.h"

constexpr UINT IDD_CALIBRATION_REF_LEVEL = 632;
constexpr UINT IDD_LINE_STYLES = 65;
constexpr UINT IDD_SELECT_DSP_OPERATION = 101;
constexpr UINT IDD_DYNAMIC_OVERLAYS = 88;
constexpr UINT IDD_DYNAMIC_OVERLAYS_GERMAN = 785;
constexpr UINT IDD_DISPPROP_ZOOM = 37;
constexpr UINT IDD_RESULTS_LIST = 538;

// Value entry
constexpr int IDC_REF_LEVEL_LABEL = 602;
constexpr int IDC_REF_LEVEL_VALUE = 610;
constexpr int IDC_REF_LEVEL_UNIT = 611;
constexpr int IDC_REF_LEVEL_CHECK = 177;

// A line style's four lists and their labels (also the first row of the display sheet's page)
constexpr int IDC_LINE_COLOR = 366;
constexpr int IDC_LINE_WIDTH = 370;
constexpr int IDC_LINE_STYLE = 374;
constexpr int IDC_LINE_MARKER = 378;
constexpr int IDC_LINE_COLOR_LABEL = 1345;
constexpr int IDC_LINE_WIDTH_LABEL = 1346;
constexpr int IDC_LINE_STYLE_LABEL = 1347;
constexpr int IDC_LINE_MARKER_LABEL = 1348;

// The value table
constexpr int IDC_RESULTS_LIST = 575;
constexpr int IDC_RESULTS_COPY = 480;
constexpr int IDC_RESULTS_TRANSPOSE = 633;

// Curve math
constexpr int IDC_DSP_FIRST_CURVE = 587;
constexpr int IDC_DSP_SECOND_CURVE = 589;
constexpr int IDC_DSP_OPERATION = 591;
constexpr int IDC_DSP_RESULT_CURVE = 594;
constexpr int IDC_DSP_USE_CONSTANT = 606;
constexpr int IDC_DSP_CONSTANT = 507;

// Dynamic overlays
constexpr int IDC_DYN_CHANNEL = 323;
constexpr int IDC_DYN_OVERLAY = 505;
constexpr int IDC_DYN_ENABLE = 434;
constexpr int IDC_DYN_FREQUENCY = 315;
constexpr int IDC_DYN_OFFSET = 291;
constexpr int IDC_DYN_FREQUENCY_LABEL = 730;
constexpr int IDC_DYN_CHANNEL_LABEL = 659;
constexpr int IDC_DYN_OVERLAY_LABEL = 1430;

// Axis ranges (the zoom page)
constexpr int IDC_ZOOM_X_LOG = 152;
constexpr int IDC_ZOOM_Y_LOG = 164;
constexpr int IDC_ZOOM_Y_MAX = 169;
constexpr int IDC_ZOOM_Y_MIN = 165;
constexpr int IDC_ZOOM_X_MAX = 185;
constexpr int IDC_ZOOM_X_MIN = 179;
constexpr int IDC_ZOOM_Y_LABEL = 1686;
constexpr int IDC_ZOOM_X_LABEL = 1685;
constexpr int IDC_ZOOM_Y_MAX_LABEL = 1682;
constexpr int IDC_ZOOM_Y_MIN_LABEL = 1681;
constexpr int IDC_ZOOM_X_MIN_LABEL = 1683;
constexpr int IDC_ZOOM_X_MAX_LABEL = 1684;

// The owner-drawn lists of colours and markers.
constexpr DWORD kOwnerDrawListStyle = CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL;

// Registers them once (every dialog class calls it before it is shown).
void RegisterValueDialogTemplates();
