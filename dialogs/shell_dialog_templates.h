#pragma once
// Dialog templates of the shared small dialogs, with their control ids.
#include "platform/framework/dialog_template.h"

constexpr UINT IDD_LANGUAGE = 49;
constexpr UINT IDD_SPLASH = 21;
constexpr UINT IDD_MEASUREMENTS = 19;
constexpr UINT IDD_PAGE_SETUP = 66;
constexpr UINT IDD_SECURITY = 541;
constexpr UINT IDD_CANCEL_BUTTON = 1491;
constexpr UINT IDD_CONFIG_PRESETS = 67;
constexpr UINT IDD_PREFERENCES = 64;

// The Config Presets dialog: "Reset all" and the rows it creates itself (row i from 0): label 5100 + i,
// name 5200 + i, file 5300 + i, browse button 5400 + i.
constexpr int IDC_PRESETS_RESET_ALL = 3;
constexpr int IDC_PRESETS_LABEL = 5100;
constexpr int IDC_PRESETS_NAME = 5200;
constexpr int IDC_PRESETS_FILE = 5300;
constexpr int IDC_PRESETS_BROWSE = 5400;

// The Preferences dialog: the start-up choice (134 default settings, 139 last state, 143 last saved,
// 147 file), the file, the two display switches.
constexpr int IDC_PREF_DEFAULT_SETTINGS = 134;
constexpr int IDC_PREF_LAST_STATE = 139;
constexpr int IDC_PREF_LAST_SAVED = 143;
constexpr int IDC_PREF_FILE_CHOICE = 147;
constexpr int IDC_PREF_FILE = 333;
constexpr int IDC_PREF_DISABLE_CURSOR = 497;
constexpr int IDC_PREF_DISABLE_METER = 498;

// The language buttons, in the order of the language codes (0 English ... 4 French).
constexpr int IDC_LANGUAGE_ENGLISH = 134;
constexpr int IDC_LANGUAGE_GERMAN = 139;
constexpr int IDC_LANGUAGE_ITALIAN = 143;
constexpr int IDC_LANGUAGE_SPANISH = 147;
constexpr int IDC_LANGUAGE_FRENCH = 154;

// The splash window's hidden button and centred text.
constexpr int IDC_SPLASH_BUTTON = 261;
constexpr int IDC_SPLASH_TEXT = 355;

// The Measurements read-outs: labels and their value fields.
constexpr int IDC_MEAS_CURSOR_GROUP = 663;
constexpr int IDC_MEAS_CURSOR_FREQ_LABEL = 266;
constexpr int IDC_MEAS_CURSOR_LEVEL_LABEL = 661;
constexpr int IDC_MEAS_CURSOR_FREQ = 231;
constexpr int IDC_MEAS_CURSOR_LEVEL = 234;
constexpr int IDC_MEAS_PEAK_GROUP = 664;
constexpr int IDC_MEAS_PEAK_FREQ_LABEL = 268;
constexpr int IDC_MEAS_PEAK_LEVEL_LABEL = 660;
constexpr int IDC_MEAS_PEAK_FREQ = 236;
constexpr int IDC_MEAS_PEAK_LEVEL = 239;
constexpr int IDC_MEAS_IN_BAND_LABEL = 297;
constexpr int IDC_MEAS_IN_BAND = 242;
constexpr int IDC_MEAS_THDN_LABEL = 302;
constexpr int IDC_MEAS_THDN = 248;
constexpr int IDC_MEAS_THD_LABEL = 306;
constexpr int IDC_MEAS_THD = 250;
constexpr int IDC_MEAS_MSM4_LABEL = 309;
constexpr int IDC_MEAS_MSM4 = 253;
constexpr int IDC_MEAS_SINE_LABEL = 301;
constexpr int IDC_MEAS_SINE = 246;
constexpr int IDC_MEAS_FFT_LABEL = 662;
constexpr int IDC_MEAS_FFT_PROGRESS = 254;

// Page setup
constexpr int IDC_PAGE_ANNOTATE_LABEL = 705;
constexpr int IDC_PAGE_ANNOTATION = 501;
constexpr int IDC_PAGE_PRINT_ANNOTATIONS = 499;
constexpr int IDC_PAGE_TITLE_LABEL = 706;
constexpr int IDC_PAGE_TITLE = 502;
// Passcode
constexpr int IDC_SECURITY_PROMPT = 1001;
constexpr int IDC_SECURITY_PASSCODE = 127;
// The large cancel button
constexpr int IDC_CANCEL_BUTTON = 1586;

// Registers them once (every dialog class calls it before it is shown).
void RegisterShellDialogTemplates();
