#pragma once
// Dialog templates of the plot windows (the preview dialog and the "Data" viewer) with their control,
// menu and command ids.
#include "platform/framework/dialog_template.h"

constexpr UINT IDD_PLOT_PREVIEW = 109;
constexpr int IDC_PLOT_PREVIEW_FRAME = 726;
constexpr int IDC_PLOT_PREVIEW_REFRESH = 5;
constexpr int IDC_PLOT_PREVIEW_ZOOM = 760;

constexpr UINT IDD_DATA_VIEW = 31679;
constexpr UINT IDR_DATA_VIEW_MENU = 1552;
constexpr int IDC_DATA_VIEW_FRAME = 726;
constexpr int IDC_DATA_VIEW_CURSOR = 1836;
constexpr int IDC_DATA_VIEW_ZOOM = 1837;
constexpr int IDC_DATA_VIEW_SAVE = 1838;
constexpr int IDC_DATA_VIEW_PLUS = 1839;
constexpr int IDC_DATA_VIEW_MINUS = 1840;
constexpr int IDC_DATA_VIEW_COPY = 1843;
constexpr int IDC_DATA_VIEW_TABLE = 1844;
// Menu commands: the hearing thresholds 0 .. 16, the removal of the last one, the clock display.
constexpr UINT ID_DATA_VIEW_THRESHOLD_FIRST = 33338;
constexpr UINT ID_DATA_VIEW_THRESHOLD_LAST = 33354;
constexpr UINT ID_DATA_VIEW_DELETE_OVERLAY = 33355;
constexpr UINT ID_DATA_VIEW_CLOCK = 33359;

// Registers them and the viewer's menu once (every dialog class calls it before it is shown).
void RegisterPlotWindowTemplates();
