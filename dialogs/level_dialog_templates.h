#pragma once
// Dialog templates of the level monitor dialog, the number-of-measurement-points dialog, the SPL
// Viewer's result selection and the RTA Logger dialog, with their control ids.
#include "platform/framework/dialog_template.h"

constexpr UINT IDD_LEVEL_MONITOR = 69;
constexpr UINT IDD_NUMBER_OF_MEASUREMENT_POINTS = 1553;
constexpr UINT IDD_SPL_VIEWER_SELECT_RESULTS = 1466;
constexpr UINT IDD_RTA_LOGGER = 1517;

// Level monitor
constexpr int IDC_LM_ACTIVE = 506;
constexpr int IDC_LM_FULL_SPAN = 508;
constexpr int IDC_LM_AVERAGE_TIME = 509;
constexpr int IDC_LM_SAMPLES = 510;
constexpr int IDC_LM_MIN_FREQ = 252;
constexpr int IDC_LM_MAX_FREQ = 255;
constexpr int IDC_LM_WEIGHT_NONE = 303;
constexpr int IDC_LM_WEIGHT_A = 304;
constexpr int IDC_LM_WEIGHT_C = 307;
constexpr int IDC_LM_RECORDER = 511;
constexpr int IDC_LM_FILTERBANK = 512;
constexpr int IDC_LM_LONGTERM = 513;
constexpr int IDC_LM_SET_DURATION = 6;
constexpr int IDC_LM_SET_RECORDER = 17;
constexpr int IDC_LM_SET_LONGTERM = 18;
constexpr int IDC_LM_LOAD = 3;
constexpr int IDC_LM_SAVE = 4;
constexpr int IDC_LM_TOTAL = 1480;
constexpr int IDC_LM_LONGTERM_LENGTH = 1481;
constexpr int IDC_LM_WEIGHT_GROUP = 535;
constexpr int IDC_LM_AVERAGE_LABEL = 1341;
constexpr int IDC_LM_SAMPLES_LABEL = 1342;
constexpr int IDC_LM_RANGE_GROUP = 675;
constexpr int IDC_LM_MIN_LABEL = 1343;
constexpr int IDC_LM_MAX_LABEL = 1344;
// The duration presets in their order (30 s .. 24 h).
constexpr int kLevelMonitorPresets = 10;
constexpr int kLevelMonitorPresetIds[kLevelMonitorPresets] = {7, 8, 9, 10, 15, 11, 16, 12, 13, 14};

// Number of measurement points
constexpr int IDC_NMP_POINTS = 1840;
constexpr int IDC_NMP_INTERVAL = 1841;
constexpr int IDC_NMP_DURATION = 1480;
constexpr int IDC_NMP_NEW_POINTS = 199;
constexpr int IDC_NMP_NEW_INTERVAL = 1844;
constexpr int IDC_NMP_SET_POINTS = 1842;
constexpr int IDC_NMP_SET_INTERVAL = 1843;
constexpr int IDC_NMP_SKIP_SPECTRAL = 1848;
constexpr int IDC_NMP_NO_ACTION = 1849;
constexpr int IDC_NMP_MEMORY = 1850;

// SPL Viewer select results
constexpr int IDC_SVS_WEIGHTING = 602;
constexpr int IDC_SVS_TYPE = 1478;
constexpr int IDC_SVS_CENTRE = 603;
constexpr int IDC_SVS_INTERVAL = 1479;
constexpr int IDC_SVS_DURATION = 1480;
constexpr int IDC_SVS_BLOCKS = 1481;
constexpr int IDC_SVS_START = 1482;

// RTA Logger
constexpr int IDC_RTA_FILE_NAME = 1655;
constexpr int IDC_RTA_INTERVAL = 1656;
constexpr int IDC_RTA_SAVE = 1447;

void RegisterLevelDialogTemplates();
