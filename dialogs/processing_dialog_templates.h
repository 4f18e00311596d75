#pragma once
// Dialog templates of the input processing dialogs (delay, RIAA, hum filter, channel merge, band
// filterbank, dual-channel processing, sample-rate conversion) and of the advanced input and recorder
// settings, with their control ids.
#include "platform/framework/dialog_template.h"

constexpr UINT IDD_DELAY = 793;
constexpr UINT IDD_RIAA_FILTER = 529;
constexpr UINT IDD_HUM_FILTER = 640;
constexpr UINT IDD_CHANNEL_MERGE = 1546;
constexpr UINT IDD_THIRD_OCTAVE_FILTERBANK = 55;
constexpr UINT IDD_DUAL_SETTINGS = 24;
constexpr UINT IDD_SAMPLE_RATE_CONVERSION = 22;

// Delay
constexpr int IDC_DELAY_SAMPLES = 510;
constexpr int IDC_DELAY_CHANNEL = 345;
constexpr int IDC_PROC_ENABLED = 434; // the "active"/"enable" check box of several dialogs
constexpr int IDC_DELAY_LABEL = 1390;
constexpr int IDC_DELAY_CHANNEL_LABEL = 1391;
constexpr int IDC_DELAY_UNIT = 1392;
// RIAA
constexpr int IDC_RIAA_INVERSE = 562;
// Hum filter
constexpr int IDC_HUM_ENABLED = 490;
constexpr int IDC_HUM_BASE = 751;
constexpr int IDC_HUM_MAXIMUM = 493;
// Channel merge
constexpr int IDC_MERGE_THRESHOLD = 1779;
constexpr int IDC_MERGE_OFFSET = 291;
constexpr int IDC_MERGE_ACTIVE = 506;
constexpr int IDC_MERGE_BLOCK = 1780;
constexpr int IDC_MERGE_ALGORITHM = 1781;
constexpr int IDC_MERGE_CAL = 1778;
// Filterbank
constexpr int IDC_FB_BAND = 435;
constexpr int IDC_FB_STOP_BAND = 440;
constexpr int IDC_FB_CENTRE_LABEL = 690;
// Dual settings: radio groups start at 322 (time), 325 (frequency), 581 (post processing)
constexpr int IDC_DUAL_EXCHANGE = 319;
constexpr int IDC_DUAL_TIME = 322;
constexpr int IDC_DUAL_FREQ = 325;
constexpr int IDC_DUAL_FACTOR_R = 330;
constexpr int IDC_DUAL_FACTOR_L = 331;
constexpr int IDC_DUAL_LINEAR = 329;
constexpr int IDC_DUAL_POST = 581;
constexpr int IDC_DUAL_INTEGRATE = 582;
constexpr int IDC_DUAL_DIFFERENTIATE = 583;
constexpr int IDC_DUAL_POST_LABEL = 665;
constexpr int IDC_DUAL_TIME_LABEL = 666;
constexpr int IDC_DUAL_LINEAR_LABEL = 667;
constexpr int IDC_DUAL_FREQ_LABEL = 668;
constexpr int IDC_DUAL_CORRELOMETER = 192;
constexpr int IDC_DUAL_SQRT_CORRELOMETER = 199;
// The buttons of the two operation groups after their "none" button, in value order.
constexpr int kDualTimeButtons[5] = {322, 323, 324, 186, 187};
constexpr int kDualFreqButtons[8] = {325, 326, 327, 188, 189, 190, 192, 199};
constexpr int kDualPostButtons[3] = {581, 582, 583};
// Sample-rate conversion
constexpr int IDC_SRC_FREQUENCY = 269;
constexpr int IDC_SRC_PHASE = 285;
constexpr int IDC_SRC_SHIFT = 289;
constexpr int IDC_SRC_ENABLED = 272;
constexpr int IDC_SRC_RESET = 279;
constexpr int IDC_SRC_SET_CENTER = 281;
constexpr int IDC_SRC_SYNC = 295;
constexpr int IDC_SRC_RATE = 276;
// The step buttons 10 %, 1 %, 0.1 %, 100 ppm, 10 ppm, 1 ppm.
constexpr int kSrcStepButtons[6] = {134, 139, 143, 147, 154, 161};
// Advanced settings
constexpr UINT IDD_ADVANCED_SETTING = 16;
constexpr int IDC_ADV_INPUT_DEVICE = 206;
constexpr int IDC_ADV_OUTPUT_DEVICE = 207;
constexpr int IDC_ADV_INPUT_BUFFERS = 511;
constexpr int IDC_ADV_MONO = 1468; // radio group: 1468 mono, 1469 left, 1470 right, 1471 dual
constexpr int IDC_ADV_LEFT = 1469;
constexpr int IDC_ADV_RIGHT = 1470;
constexpr int IDC_ADV_STEREO = 1471;
constexpr int IDC_ADV_MIN_BUFFER = 305;
constexpr int IDC_ADV_REMOVE_DC = 375;
constexpr int IDC_ADV_RESOLUTION = 213;
constexpr int IDC_ADV_MP3 = 377;
constexpr int IDC_ADV_FILE_LENGTH = 512;
constexpr int IDC_ADV_SYNC_CLOCK = 378;
constexpr int IDC_ADV_SAMPLE_WIDTH = 214;
constexpr int IDC_ADV_DIRECTX = 379;
constexpr int IDC_ADV_TEST_GENERATOR = 1823;
constexpr int IDC_ADV_DUAL_SETTINGS = 328;
constexpr int IDC_ADV_RECORDER_LABEL = 1463;
constexpr int IDC_ADV_INPUT_LABEL = 1462;
constexpr int IDC_ADV_OUTPUT_LABEL = 1476;
constexpr int IDC_ADV_RESOLUTION_LABEL = 1464;
constexpr int IDC_ADV_FILE_LENGTH_LABEL = 1465;
constexpr int IDC_ADV_MP3_LABEL = 1466;
constexpr int IDC_ADV_BUFFERS_LABEL = 1472;
constexpr int IDC_ADV_MIN_BUFFER_LABEL = 1473;
constexpr int IDC_ADV_CHANNEL_LABEL = 1467;

// Registers them once (every dialog class calls it before it is shown).
void RegisterProcessingDialogTemplates();
