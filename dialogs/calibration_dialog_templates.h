/*
 * Holds the numbers on which the templates and the dialog classes have to agree. A control id
 * needs to be unique within its dialog, not across dialogs, so some of them serve in several
 * templates.
 */
#pragma once
// Dialog templates of the level calibration dialogs and of the quick calibration, with their control
// ids.
#include "platform/framework/dialog_template.h"

constexpr UINT IDD_QUICK_CALIBRATION = 97;
constexpr UINT IDD_LEVEL_CALIBRATION_CHANNEL = 112;
constexpr UINT IDD_ELECTRICAL_CALIBRATION = 113;
constexpr UINT IDD_LEVEL_CALIBRATION = 115;
constexpr UINT IDD_SOUND_LEVEL_CALIBRATION = 784;

// Level calibration (output side, then input side).
constexpr int IDC_LC_OUTPUT_CHANNEL = 354;
constexpr int IDC_LC_FREQUENCY = 1444;
constexpr int IDC_LC_MUTE = 178;
constexpr int IDC_LC_OUTPUT_LEVEL = 361;
constexpr int IDC_LC_OUTPUT_EXTERNAL = 344;
constexpr int IDC_LC_OUTPUT_UNIT = 603;
constexpr int IDC_LC_OUTPUT_SET = 1442;
constexpr int IDC_LC_OUTPUT_RESET = 265;
constexpr int IDC_LC_INPUT_CHANNEL = 369;
constexpr int IDC_LC_INPUT_LEVEL = 373;
constexpr int IDC_LC_INPUT_EXTERNAL = 364;
constexpr int IDC_LC_INPUT_UNIT = 1445;
constexpr int IDC_LC_INPUT_SET = 1443;
constexpr int IDC_LC_INPUT_RESET = 267;
// Differs from IDOK, so a click does not arrive as the standard OK command and needs a handler of
// its own.
constexpr int IDC_LC_OK = 1446;
constexpr int IDC_LC_SAVE = 1447;
constexpr int IDC_LC_LOAD = 1448;

// Level calibration channel, sound level and electrical calibration.
constexpr int IDC_LCC_SOUND_LEVEL = 762;
constexpr int IDC_LCC_ELECTRICAL = 763;
// Shared by the channel, sound level and electrical templates.
constexpr int IDC_CAL_FACTOR_LABEL = 764;
// Serves two dialogs with different units: dB in the sound level calibration, volts in the
// electrical one.
constexpr int IDC_CAL_REFERENCE = 333;
constexpr int IDC_CAL_CURRENT_SPL = 768;
constexpr int IDC_CAL_SET = 6;
constexpr int IDC_CAL_RESET = 8;
// The three type ids are not consecutive, so subtracting the first does not give an index:
// peak-peak would yield 9, not 2.
constexpr int IDC_CAL_TYPE_RMS = 134;
constexpr int IDC_CAL_TYPE_ZERO_PEAK = 139;
constexpr int IDC_CAL_TYPE_PEAK_PEAK = 143;
constexpr int IDC_CAL_RMS = 765;
constexpr int IDC_CAL_ZERO_PEAK = 766;
constexpr int IDC_CAL_PEAK_PEAK = 767;

// Quick calibration.
constexpr int IDC_QC_REFERENCE = 599;
constexpr int IDC_QC_REFERENCE_LABEL = 728;
constexpr int IDC_QC_SAVE = 1525;
constexpr int IDC_QC_DISABLE = 1526;

void RegisterCalibrationDialogTemplates();
