/*
 * Gives the template builders and the dialog classes one shared set of numbers, so that a control
 * created in a template can be found again at run time. Template ids name whole dialogs, while
 * control ids need to be unique only within their own dialog, and several values do recur in
 * different ones. Labels with bare numeric ids appear only in the template source, so look there
 * as well before choosing a new control id.
 */
#pragma once
// Dialog templates of the analysis set-up dialogs (FFT properties, FFT set-up, expert performance), the
// microphone calibration and reference dialogs, the directory dialog and the small set-up dialogs, with
// their control ids.
#include "platform/framework/dialog_template.h"

// The template ids must differ from one another, since a dialog class selects its layout by this
// number alone.
constexpr UINT IDD_FFT_PROPERTIES = 14;
constexpr UINT IDD_FFT_SETUP = 1521;
constexpr UINT IDD_EXPERT_PERFORMANCE = 1536;
constexpr UINT IDD_MICROPHONE_CALIBRATION = 51;
constexpr UINT IDD_REFERENCE_MEASUREMENT = 18;
constexpr UINT IDD_DIRECTORY = 1510;
constexpr UINT IDD_KONFIGURATION = 105;
constexpr UINT IDD_EXPORT_MEASUREMENT_DATA = 56;
constexpr UINT IDD_RECORDER = 1480;
constexpr UINT IDD_HISTOGRAM_CURVE_SELECT = 94;
constexpr UINT IDD_SIGNAL_TYPE = 111;
constexpr UINT IDD_AUDIO_MONITOR = 1449;
constexpr UINT IDD_SVANTEK_DEVICE_CONTROL = 1531;
// Names a bitmap and not a dialog; the picture is registered along with the templates.
constexpr UINT IDB_SVANTEK_PICTURE = 1535;

// FFT properties
constexpr int IDC_FFTP_AVERAGE = 128;
// The FFT set-up dialog uses 126 for its size list too, and both dialogs use 557 for the
// weighting.
constexpr int IDC_FFTP_FFT_SIZE = 126;
constexpr int IDC_FFTP_SAMPLE_RATE = 131;
constexpr int IDC_FFTP_WINDOW = 1400; // then 139 Hamming, 143 Blackman, 166 other
// The ids of this radio set are scattered, so code must address each button by its constant or use
// the index in template order: 0 for 1400, 1 for 139, 2 for 143 and 3 for 166.
constexpr int IDC_FFTP_WINDOW_HAMMING = 139;
constexpr int IDC_FFTP_WINDOW_BLACKMAN = 143;
constexpr int IDC_FFTP_WINDOW_OTHER = 166;
constexpr int IDC_FFTP_WINDOW_LIST = 556;
constexpr int IDC_FFTP_SEQUENCE_SIZE = 217;
constexpr int IDC_FFTP_CALIBRATION = 153;
constexpr int IDC_FFTP_OFFSET = 160;
constexpr int IDC_FFTP_DISPLAY = 290; // then 296 phase, 300 impulse response
constexpr int IDC_FFTP_DISPLAY_PHASE = 296;
constexpr int IDC_FFTP_DISPLAY_IMPULSE = 300;
constexpr int IDC_FFTP_VIEW = 576; // then 577 phase, 579 oscilloscope
constexpr int IDC_FFTP_VIEW_PHASE = 577;
constexpr int IDC_FFTP_VIEW_SCOPE = 579;
constexpr int IDC_FFTP_WEIGHTING = 557;
constexpr int IDC_FFTP_DELAY = 148;
constexpr int IDC_FFTP_LENGTH = 175;
// Belongs to an edit that the template creates hidden.
constexpr int IDC_FFTP_VECTOR_AVERAGE = 184;
constexpr int IDC_FFTP_CHIRP_START = 190;
constexpr int IDC_FFTP_CHIRP_STOP = 198;
constexpr int IDC_FFTP_MODE_OFF = 1390; // then 1388 MLS, 1389 chirp
// "Off" has the highest id of its set but comes first in the template, so it has index 0 and MLS
// has index 1.
constexpr int IDC_FFTP_MODE_MLS = 1388;
constexpr int IDC_FFTP_MODE_CHIRP = 1389;
constexpr int IDC_FFTP_PHASE = 1652;

// FFT set-up
constexpr int IDC_FFTS_SIZE = 126;
constexpr int IDC_FFTS_WINDOW = 1666;
constexpr int IDC_FFTS_WEIGHTING = 557;
constexpr int IDC_FFTS_SMOOTHING = 566;
constexpr int IDC_FFTS_AVERAGING = 567;
constexpr int IDC_FFTS_OVERLAP = 1829;

// Expert performance settings
constexpr int IDC_EXP_DISABLE_ANALYSER = 1712;
// The controls of this dialog occupy 1712 to 1727 without a gap, and its labels continue with 1728
// to 1732, so a new control needs a number outside that range.
constexpr int IDC_EXP_MULTITHREAD = 1713;
constexpr int IDC_EXP_SIMPLE_SCOPE = 1714;
constexpr int IDC_EXP_BUFFER_MT = 1715;
constexpr int IDC_EXP_COPYDATA = 1716;
constexpr int IDC_EXP_MME_GENERATOR = 1717;
constexpr int IDC_EXP_DLL_GENERATOR = 1718;
constexpr int IDC_EXP_MMF_GENERATOR = 1719;
constexpr int IDC_EXP_TEST_FREQUENCY1 = 1720;
constexpr int IDC_EXP_TEST_FREQUENCY2 = 1721;
constexpr int IDC_EXP_TCP_CLIENT = 1722;
constexpr int IDC_EXP_MME = 1723;
constexpr int IDC_EXP_DIRECTX = 1724;
constexpr int IDC_EXP_BUFFERED = 1725;
constexpr int IDC_EXP_BUFFER_ST = 1726;
constexpr int IDC_EXP_SLEEP = 1727;

// Microphone calibration
constexpr int IDC_MIC_BROWSE = 418;
constexpr int IDC_MIC_UPDATE = 425;
constexpr int IDC_MIC_STATUS = 419;
constexpr int IDC_MIC_ENABLE = 417;
constexpr int IDC_MIC_DISPLAY = 420;
constexpr int IDC_MIC_ALL_CHANNELS = 423;
constexpr int IDC_MIC_CHANNEL = 539;
constexpr int IDC_MIC_NUMBER = 542;
// This label and the channel label have named ids, unlike most labels, so code can address them.
constexpr int IDC_MIC_NUMBER_LABEL = 688;
constexpr int IDC_MIC_CHANNEL_LABEL = 659;

// Reference measurement
constexpr int IDC_REF_LOAD = 205;
constexpr int IDC_REF_SAVE = 211;
constexpr int IDC_REF_RESET = 233;
constexpr int IDC_REF_STATUS = 218;
constexpr int IDC_REF_COMPENSATION = 223;
constexpr int IDC_REF_DISPLAY = 228;

// Directory
constexpr int IDC_DIR_WAVES_GROUP = 1705;
constexpr int IDC_DIR_WAVES = 1641;
constexpr int IDC_DIR_WAVES_BROWSE = 1642;
constexpr int IDC_DIR_WAVES_RESET = 274;
constexpr int IDC_DIR_ROOT_GROUP = 1706;
constexpr int IDC_DIR_ROOT = 1643;
constexpr int IDC_DIR_ROOT_BROWSE = 1644;
// Exists for the root directory only; the waves group has just browse and reset.
constexpr int IDC_DIR_ROOT_SET = 276;
constexpr int IDC_DIR_ROOT_RESET = 275;

// Konfiguration
constexpr int IDC_KONF_FROM = 252;
// The labels around the two edits use 253, 254, 256 and 257.
constexpr int IDC_KONF_TO = 255;
// Export measurement data
constexpr int IDC_EXPORT_FILE = 450;
constexpr int IDC_EXPORT_SELECT = 451;
constexpr int IDC_EXPORT_HEADER = 453;
// Recorder
constexpr int IDC_REC_RESOLUTION = 213;
// The template hides this check box along with its label 1466.
constexpr int IDC_REC_MP3 = 377;
constexpr int IDC_REC_LENGTH = 512;
constexpr int IDC_REC_DECIMATE = 378;
constexpr int IDC_REC_TRIGGER = 379;
constexpr int IDC_REC_LEVEL = 513;
// Histogram curve select
constexpr int IDC_HCS_SCOPE = 595; // then 597 period, 526 active duration, 530 differentiate
constexpr int IDC_HCS_PERIOD = 597;
constexpr int IDC_HCS_ACTIVE = 526;
constexpr int IDC_HCS_DIFFERENTIATE = 530;
// Signal type
constexpr int IDC_SIG_IMPULSE = 134; // then 139 noise decay, 143 energy decay (hidden)
// 139 and 143 also name window function buttons in the FFT properties, which is harmless because
// lookups go through one dialog at a time.
constexpr int IDC_SIG_NOISE = 139;
constexpr int IDC_SIG_ENERGY = 143;
// Audio monitor
constexpr int IDC_AM_CALIBRATE = 257;
constexpr int IDC_AM_START = 260;
// 1450 to 1453 are controls, and the text lines of this dialog go on from 1454.
constexpr int IDC_AM_STOP = 1450;
constexpr int IDC_AM_SAVE = 1451;
constexpr int IDC_AM_PHOTO = 1452;
constexpr int IDC_AM_PLACE = 333;
constexpr int IDC_AM_COMMENT = 1453;
// Svantek device control
constexpr int IDC_SVAN_PICTURE = 1711;
constexpr int IDC_SVAN_START = 467;
// Shares 143 with radio buttons of two other dialogs, so a handler for it must belong to this
// dialog's class.
constexpr int IDC_SVAN_STOP = 143;
constexpr int IDC_SVAN_IMPORT = 1710;

// Registers the templates above once (and the Svantek picture).
void RegisterSettingsDialogTemplates();
