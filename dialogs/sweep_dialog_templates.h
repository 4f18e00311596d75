/*
 * Holds the numbers that tie the dialog classes to the templates: a template id picks the layout,
 * and a control id names the control inside it for data exchange and messages. The builder and the
 * dialog classes must use the same constants, so a changed number takes effect on both sides after
 * a rebuild. Control ids are distinct within one template but repeat between templates, so an id
 * means something just together with its dialog.
 */
#pragma once
// Dialog templates of the sweep, data-logger and directivity set-up dialogs and of the two-value entry,
// with their control ids.
#include "platform/framework/dialog_template.h"

// Template ids share one registry, so each needs its own value; two templates with one id would
// compete for the same entry.
constexpr UINT IDD_FREQUENCY_SWEEP_SETTINGS = 45;
constexpr UINT IDD_LEVEL_SWEEP_SETTINGS = 46;
constexpr UINT IDD_SWEEP_2D_SETTINGS = 536;
constexpr UINT IDD_PLOT_SWEEP_RESULTS = 70;
constexpr UINT IDD_DATALOGGER = 50;
constexpr UINT IDD_SELECT_WINDOW = 98;
constexpr UINT IDD_POLAR_SWEEP_SETTINGS = 628;
constexpr UINT IDD_DIRECTIVITY_PLOT_SETTINGS = 629;
constexpr UINT IDD_TWO_VALUE = 789;

// Frequency and level sweeps
constexpr int IDC_SWEEP_START_FREQ = 333;
constexpr int IDC_SWEEP_STOP_FREQ = 379;
// The steps and duration ids, with their labels, serve both the frequency and the level sweep
// templates.
constexpr int IDC_SWEEP_STEPS = 382;
constexpr int IDC_SWEEP_DURATION = 385;
// Used by the frequency sweep and the 2-D sweep templates.
constexpr int IDC_SWEEP_LOG_STEPS = 574;
constexpr int IDC_SWEEP_LEVEL_DB = 676;
constexpr int IDC_SWEEP_LEVEL_V = 226;
constexpr int IDC_SWEEP_LEVEL_W = 230;
// The unit button ids 678, 139 and 143 are not consecutive, so code that walks this group must
// follow the template order and not count ids upward.
constexpr int IDC_SWEEP_UNIT_DB = 678;
constexpr int IDC_SWEEP_UNIT_V = 139;
constexpr int IDC_SWEEP_UNIT_W = 143;
constexpr int IDC_SWEEP_START_LABEL = 672;
constexpr int IDC_SWEEP_STOP_LABEL = 673;
constexpr int IDC_SWEEP_STEPS_LABEL = 674;
constexpr int IDC_SWEEP_DURATION_LABEL = 675;
constexpr int IDC_SWEEP_LEVEL_LABEL = 677;
constexpr int IDC_LSWEEP_START_LEVEL = 679;
constexpr int IDC_LSWEEP_STOP_LEVEL = 680;
constexpr int IDC_LSWEEP_START_V = 343;
constexpr int IDC_LSWEEP_STOP_V = 390;
constexpr int IDC_LSWEEP_START_W = 353;
constexpr int IDC_LSWEEP_STOP_W = 395;
constexpr int IDC_LSWEEP_FREQUENCY = 489;
// Unlike the frequency sweep's unit buttons, these three are consecutive.
constexpr int IDC_LSWEEP_UNIT_DB = 684;
constexpr int IDC_LSWEEP_UNIT_V = 685;
constexpr int IDC_LSWEEP_UNIT_W = 686;
constexpr int IDC_LSWEEP_START_LABEL = 681;
constexpr int IDC_LSWEEP_STOP_LABEL = 682;
constexpr int IDC_LSWEEP_FREQUENCY_LABEL = 683;
// 2-D sweep
constexpr int IDC_SWEEP2D_DURATION = 572;
constexpr int IDC_SWEEP2D_START_FREQ = 568;
constexpr int IDC_SWEEP2D_START_LEVEL = 340;
constexpr int IDC_SWEEP2D_FREQ_STEPS = 571;
constexpr int IDC_SWEEP2D_LEVEL_STEPS = 394;
constexpr int IDC_SWEEP2D_STOP_FREQ = 570;
constexpr int IDC_SWEEP2D_STOP_LEVEL = 389;
// Plot sweep results
constexpr int IDC_SWRES_TYPE = 644;
constexpr int IDC_SWRES_X_AXIS = 646;
constexpr int IDC_SWRES_MEASURED_FREQ = 588;
constexpr int IDC_SWRES_MEASURED_LEVEL = 592;
constexpr int IDC_SWRES_DISPLAY_MODE = 710;
constexpr int IDC_SWRES_SCALE = 712;
constexpr int IDC_SWRES_MODE_LABEL = 711;
constexpr int IDC_SWRES_LEVEL_GROUP = 707;
constexpr int IDC_SWRES_FREQ_GROUP = 709;
constexpr int IDC_SWRES_TYPE_LABEL = 708;
// Data logger
constexpr int IDC_DLOG_DURATION = 336;
constexpr int IDC_DLOG_RATE = 416;
constexpr int IDC_DLOG_RATE_LABEL = 687;
// Same value as IDC_SWEEP_DURATION_LABEL; the data logger template does not contain that control,
// so they do not clash.
constexpr int IDC_DLOG_DURATION_LABEL = 675;
// Select window
constexpr int IDC_SELWND_LIST = 601;
constexpr int IDC_SELWND_DESCRIPTION = 604;
// Polar sweep and directivity plot
constexpr int IDC_POLAR_DURATION = 336;
// The duration id above equals IDC_DLOG_DURATION, both 336, again in separate templates.
constexpr int IDC_POLAR_OFFSET = 291;
constexpr int IDC_POLAR_START = 197;
constexpr int IDC_POLAR_STEP = 620;
constexpr int IDC_POLAR_STOP = 204;
constexpr int IDC_POLAR_DEVICE = 734;
constexpr int IDC_DIRPLOT_FREQUENCY = 315;
constexpr int IDC_DIRPLOT_ENABLE = 434;
// Two values
constexpr int IDC_TWOVAL_LABEL1 = 602;
// The label and unit ids are exchanged as text by CTwoValueDlg, so they cannot become IDC_STATIC.
constexpr int IDC_TWOVAL_LABEL2 = 605;
constexpr int IDC_TWOVAL_VALUE1 = 610;
constexpr int IDC_TWOVAL_VALUE2 = 613;
constexpr int IDC_TWOVAL_UNIT1 = 611;
constexpr int IDC_TWOVAL_UNIT2 = 615;

// Registers them once (every dialog class calls it before it is shown).
void RegisterSweepDialogTemplates();
