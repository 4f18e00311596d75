/*
 * Holds the numbers that tie the two dialog layouts to the classes that handle their controls. An
 * id has to be unique within its own dialog, and changing one here changes layout and handlers
 * together. The layouts are found by dialog number, so registration has to come before either
 * dialog is created.
 */
#pragma once
// Dialog templates of the file-analysis dialogs, with their control ids.
#include "platform/framework/dialog_template.h"

constexpr UINT IDD_WAVE_FILE = 1481;
constexpr UINT IDD_AUDIO_FILE_REPORT_SETTINGS = 1482;

// The settings dialog "Config".
constexpr int IDC_AFR_FREQ_MIN = 198;
constexpr int IDC_AFR_LEVEL_MAX = 1543;
constexpr int IDC_AFR_LEVEL_MIN = 1544;
constexpr int IDC_AFR_OFFSET = 1547;
constexpr int IDC_AFR_MAX_POINTS = 199;
constexpr int IDC_AFR_AUTOSCALE = 1546;
constexpr int IDC_AFR_OFFSET_ON = 1548;
constexpr int IDC_AFR_FREQ_MAX = 205;
constexpr int IDC_AFR_CREATE_SPL = 1553;
constexpr int IDC_AFR_ABSOLUTE_TIME = 1550;
constexpr int IDC_AFR_INTERVAL_ON = 1552;
constexpr int IDC_AFR_INTERVAL = 200;
constexpr int IDC_AFR_LOG_AXIS = 1551;
// These three are the numbers CAudioFileReportSettingsDlg lists for its setup buttons.
constexpr int IDC_AFR_FFT_SETUP = 1667;
constexpr int IDC_AFR_SPECTROGRAM_FFT = 1668;
constexpr int IDC_AFR_ADVANCED = 1669;

// The file dialog "Wavefile".
constexpr int IDC_WF_START = 291;
constexpr int IDC_WF_DURATION = 336;
constexpr int IDC_WF_SET_START = 1541;
constexpr int IDC_WF_SET_DURATION = 1542;
// The values 3 to 5 are also the standard IDABORT, IDRETRY and IDIGNORE, so this dialog cannot
// have buttons with those ids as well.
constexpr int IDC_WF_CONFIG = 3;
constexpr int IDC_WF_NORMALIZE = 4;
constexpr int IDC_WF_CAL_FILE = 5;
constexpr int IDC_WF_LENGTH = 526;
constexpr int IDC_WF_BITS = 533;
constexpr int IDC_WF_CHANNELS = 528;
constexpr int IDC_WF_RATE = 531;
constexpr int IDC_WF_FRAMES = 527;
constexpr int IDC_WF_FILES = 529;
constexpr int IDC_WF_NAME = 1539;
constexpr int IDC_WF_SCALE = 534;
constexpr int IDC_WF_CHANNELS_LABEL = 714;
constexpr int IDC_WF_BITS_LABEL = 716;
constexpr int IDC_WF_LENGTH_LABEL = 713;
constexpr int IDC_WF_DURATION_LABEL = 675;
constexpr int IDC_WF_SECTION_LABEL = 1776;

void RegisterFileEvaluationDialogTemplates();
