#pragma once
// Dialog templates of the analyser set-up dialogs (demodulator, wow and flutter with its results window,
// intermodulation, vectorscope, waterfall, voice-range tones) and of the measurement-type choice, with
// their control ids.
#include "platform/framework/dialog_template.h"

constexpr UINT IDD_DEMODULATOR = 635;
constexpr UINT IDD_WOW_FLUTTER = 63;
constexpr UINT IDD_WOW_FLUTTER_RESULTS = 519;
constexpr UINT IDD_INTERMODULATION = 1476;
constexpr UINT IDD_VECTORSCOPE_SETTINGS = 13;
constexpr UINT IDD_WATERFALL_SETTINGS = 450;
constexpr UINT IDD_STIMMFELD_SETTINGS = 787;
constexpr UINT IDD_SELECT_MEASUREMENT = 1495;

// Demodulator and wow and flutter
constexpr int IDC_DEMOD_BANDWIDTH = 484;
constexpr int IDC_DEMOD_ORDER = 486;
constexpr int IDC_DEMOD_ACTIVE = 490;
constexpr int IDC_DEMOD_CENTRE = 489;
constexpr int IDC_DEMOD_AM = 744;
constexpr int IDC_DEMOD_FM = 745;
constexpr int IDC_WOW_WEIGHTING = 488;
constexpr int IDC_WOW_MEAN_TIME = 520;
constexpr int IDC_WOW_PEAK_TIME = 348;
constexpr int IDC_WOW_RMS_TIME = 338;
constexpr int IDC_WOW_ABSOLUTE = 492;
// Wow and flutter results
constexpr int IDC_WOWR_CENTRE = 518;
constexpr int IDC_WOWR_MEAN_PERCENT = 512;
constexpr int IDC_WOWR_MEAN_HZ = 513;
constexpr int IDC_WOWR_RMS_PERCENT = 514;
constexpr int IDC_WOWR_RMS_HZ = 515;
constexpr int IDC_WOWR_PEAK_PERCENT = 516;
constexpr int IDC_WOWR_PEAK_HZ = 517;
constexpr int IDC_WOWR_WEIGHTING = 535;
constexpr int IDC_WOWR_BANDWIDTH = 521;
// Intermodulation
constexpr int IDC_IMD_AUTO = 1527;
constexpr int IDC_IMD_F1 = 1526;
constexpr int IDC_IMD_F2 = 491;
constexpr int IDC_IMD_ORDER2 = 1528;
constexpr int IDC_IMD_ORDER3 = 1529;
constexpr int IDC_IMD_ORDER4 = 1530;
constexpr int IDC_IMD_ORDER5 = 1531;
// Vectorscope
constexpr int IDC_VSCOPE_ANGLE = 168;
constexpr int IDC_VSCOPE_DECAY = 173;
constexpr int IDC_VSCOPE_HISTORY = 145;
constexpr int IDC_VSCOPE_ROT_OFF = 150;
constexpr int IDC_VSCOPE_ROT_PLUS45 = 156;
constexpr int IDC_VSCOPE_ROT_MINUS45 = 163;
constexpr int IDC_VSCOPE_ROT_FREE = 183;
constexpr int IDC_VSCOPE_DOTS = 137;
constexpr int IDC_VSCOPE_LINES = 141;
constexpr int IDC_VSCOPE_ACTIVE = 490;
// Waterfall
constexpr int IDC_WF_X_LOG = 152;
constexpr int IDC_WF_Y_MAX = 169;
constexpr int IDC_WF_Y_MIN = 165;
constexpr int IDC_WF_X_MAX = 185;
constexpr int IDC_WF_X_MIN = 179;
constexpr int IDC_WF_START = 197;
constexpr int IDC_WF_STOP = 204;
constexpr int IDC_WF_Y_LOG = 164;
constexpr int IDC_WF_FULL_SPAN = 694;
constexpr int IDC_WF_INVERT = 695;
constexpr int IDC_WF_NORMALISE = 166;
constexpr int IDC_WF_ZOOM_GROUP = 692;
constexpr int IDC_WF_TIME_GROUP = 693;
// Voice-range tones
constexpr int IDC_STF_DURATION = 753;
constexpr int IDC_STF_SENSITIVITY = 491;
constexpr int IDC_STF_UPPER_FILTER = 498;
constexpr int IDC_STF_UPPER_SEARCH = 496;
constexpr int IDC_STF_LOWER = 494;
constexpr int IDC_STF_INTERRUPTION = 500;
// Measurement type
constexpr int IDC_SELMEAS_PROMPT = 1657;
constexpr int IDC_SELMEAS_REVERB = 134;
constexpr int IDC_SELMEAS_LEVEL = 139;

// Registers them once (every dialog class calls it before it is shown).
void RegisterAnalyserDialogTemplates();
