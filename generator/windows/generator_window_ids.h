#pragma once
// Template, control and message numbers of the generator's windows and dialogs.
#include "platform/base/win_types.h"

// Messages a generator window takes from its tool windows; the value is wparam / lparam.
constexpr UINT WM_SIGGEN_DISTORTION = 0x432;
constexpr UINT WM_SIGGEN_PLAY_FREQUENCY = 0x559;
constexpr UINT WM_SIGGEN_IGNORED = 0x55A;
constexpr UINT WM_SIGGEN_SET_VOLUME_DB = 0x55B;
constexpr UINT WM_SIGGEN_SET_BALANCE_DB = 0x55C;
// Refill the controls from the synthesizer (wparam: the mode of UpdateControls), posted by other threads.
constexpr UINT WM_SIGGEN_REFRESH = 0x55D;
// The common level of linked generators, to the view.
constexpr UINT WM_LINK_VOLUME_DB = 0x40B;
constexpr int kToolWindowDivisor = 10000;

// Tool windows
constexpr UINT IDD_LARGE_SLIDER = 27;
constexpr UINT IDD_SELECT_FREQUENCY = 30;
constexpr UINT IDD_SIGNAL_STATISTICS = 534;
constexpr UINT IDD_FREQUENCY_PRESETS = 537;
constexpr UINT IDD_LINK_VOLUME = 645;
constexpr UINT IDD_PIANO = 648;
constexpr int IDC_LARGE_SLIDER = 125;
constexpr int IDC_LARGE_SLIDER_LOG = 176;
constexpr int IDC_SELECT_FREQUENCY = 315;
constexpr int IDC_SELECT_FREQUENCY_TEXT = 730;
constexpr int IDC_PRESETS_TEXT = 731;
constexpr int IDC_PRESET_FIRST = 5100;
constexpr int IDC_STAT_RMS1 = 282, IDC_STAT_PEAK1 = 280, IDC_STAT_RMS2 = 320, IDC_STAT_PEAK2 = 312;
constexpr int IDC_STAT_CREST = 286;
constexpr int IDC_STAT_BAR_PEAK1 = 292, IDC_STAT_BAR_RMS1 = 298, IDC_STAT_BAR_PEAK2 = 316,
              IDC_STAT_BAR_RMS2 = 324;
constexpr int IDC_STAT_GROUP1 = 741, IDC_STAT_GROUP2 = 742;

// Output channel dialogs
constexpr UINT IDD_GENERATOR_LEVEL = 783;
constexpr UINT IDD_GENERATOR_MATRIX = 791;
constexpr int IDC_LEVEL_UNIT = 611;
constexpr int IDC_MATRIX_RESET = 479;
constexpr int IDC_MATRIX_ALL_ON_OFF = 481;
constexpr int IDC_MATRIX_STEREO = 482;
constexpr int IDC_MATRIX_FIVE = 483;
constexpr int IDC_MATRIX_TEST_ON_OFF = 485;
constexpr int IDC_MATRIX_ONE_TO_ONE = 487;
constexpr int IDC_ROW_OUTPUT = 5400; // + row, both dialogs
constexpr int IDC_ROW_SET = 5464;
constexpr int IDC_ROW_CAL = 5528;
constexpr int IDC_ROW_RESET = 5592;
constexpr int IDC_ROW_RMS_V = 5656;
constexpr int IDC_ROW_RMS_DB = 5720;
constexpr int IDC_ROW_VALUE = 5784;
constexpr int IDC_ROW_INPUT = 5464; // matrix dialog
constexpr int IDC_ROW_SCALE_DB = 5528;
constexpr int IDC_ROW_PRESCALE = 5592;
constexpr int IDC_ROW_NAME = 5656;
constexpr int IDC_ROW_GENERATORS = 5720;
constexpr int IDC_ROW_TEST = 5784;
constexpr int kMaxDialogRows = 24;

// Setting dialogs
constexpr UINT IDD_SWEEP_PROPERTIES = 15;
constexpr UINT IDD_FREQUENCY_MODULATION = 28;
constexpr UINT IDD_DC_OFFSET = 29;
constexpr UINT IDD_VOLUME_CALIBRATION = 76;
constexpr UINT IDD_CREST_FACTOR = 77;
constexpr UINT IDD_STEP_SIZE = 108;
constexpr UINT IDD_PULSE_WIDTH = 523;
constexpr UINT IDD_BURST = 525;
constexpr UINT IDD_PLAY_WAVE_FILE = 527;
constexpr UINT IDD_DISTORTION = 532;
constexpr UINT IDD_SPECIAL_SETTINGS = 540;
constexpr UINT IDD_AMPLITUDE_MODULATION = 642;
