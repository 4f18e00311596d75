#pragma once
// Dialog templates of the display, curve, overlay, results, date/time and small set-up dialogs and of
// the display property sheet's pages, with their control ids.
#include "platform/framework/dialog_template.h"

constexpr UINT IDD_CURVE_PROPERTIES = 92;
constexpr UINT IDD_SELECT_BANDS = 550;
constexpr UINT IDD_SPECTROGRAM_SETTINGS = 1551;
constexpr UINT IDD_PHASE_OPTIONS = 1516;
constexpr UINT IDD_SELECT_OVERLAY = 68;
constexpr UINT IDD_OVERLAY_EXISTS = 100;
constexpr UINT IDD_CONFIG_OVERLAYS = 452;
constexpr UINT IDD_LOAD_OVERLAY = 86;
constexpr UINT IDD_SAVE_OVERLAY = 548;
constexpr UINT IDD_DATE_TIME = 1467;
constexpr UINT IDD_TRIGGER_SETTINGS = 25;
constexpr UINT IDD_HISTOGRAM_SETTINGS = 96;
constexpr UINT IDD_IMPEDANCE = 31;
constexpr UINT IDD_SELECT_FREQUENCY_BAND = 106;
// Pages of the display property sheet (the zoom page's template lives with its class)
constexpr UINT IDD_DISPPROP_BAR = 38;
constexpr UINT IDD_DISPPROP_2ND = 41;
constexpr UINT IDD_DISPPROP_LINESTYLES = 39;
constexpr UINT IDD_DISPPROP_COLOR = 44;
constexpr UINT IDD_DISPPROP_SPECTROGRAM = 792;
constexpr UINT IDD_DISPPROP_MARKER = 52;
constexpr UINT IDD_DISPPROP_SPECIAL = 445;
constexpr UINT IDD_DISPPROP_3D = 447;
constexpr UINT IDD_DISPPROP_SPECIAL1 = 653;

// Curve properties
constexpr int IDC_CURVE_ACTIVE = 490;
constexpr int IDC_CURVE_LABEL = 593;
constexpr int IDC_CURVE_LINE_STYLES = 590;
constexpr int IDC_CURVE_ACTIVE_LABEL = 1353;
constexpr int IDC_CURVE_LABEL_LABEL = 1352;
// Select bands
constexpr int IDC_BANDS_PER_OCTAVE = 600;
constexpr int IDC_BANDS_LABEL = 1404;
// Spectrogram settings
constexpr int IDC_SPG_CLOCK = 1831;
constexpr int IDC_SPG_INTERPOLATE = 1832;
constexpr int IDC_SPG_SWAP = 368;
constexpr int IDC_SPG_WIDTH = 1833;
constexpr int IDC_SPG_HEIGHT = 1834;
constexpr int IDC_SPG_GREYSCALE = 362;
constexpr int IDC_SPG_FACTOR = 1835;
constexpr int IDC_SPG_REVERSE_TIME = 372;
constexpr int IDC_SPG_REVERSE_FREQUENCY = 377;
// Phase options
constexpr int IDC_PHASE_UNWRAP = 1650;
constexpr int IDC_PHASE_START = 1651;
// Overlays
constexpr int IDC_OVL_FIRST_CURVE = 587;
constexpr int IDC_OVL_OPERATION = 591;
constexpr int IDC_OVL_SECOND_CURVE = 589;
constexpr int IDC_OVL_NUMBER = 505;
constexpr int IDC_OVL_USE_CONSTANT = 606;
constexpr int IDC_OVL_CONSTANT = 507;
constexpr int IDC_OVL_STORE_LABEL = 1421;
constexpr int IDC_OVL_CURVE_LABEL = 743;
constexpr int IDC_OVL_SECOND_LABEL = 1422;
constexpr int IDC_OVL_MATH_GROUP = 1423;
constexpr int IDC_OVL_OPERATION_LABEL = 1424;
constexpr int IDC_OVL_CHOICE = 134; // Overwrite, then 139 Add, 143 Subtract, 147 Average
constexpr int IDC_OVL_ADD = 139;
constexpr int IDC_OVL_SUBTRACT = 143;
constexpr int IDC_OVL_AVERAGE = 147;
constexpr int IDC_OVL_MESSAGE = 647;
constexpr int IDC_OVL_SCROLL = 1553;
constexpr int IDC_OVL_HIDE_ALL = 649;
constexpr int IDC_OVL_SHOW_ALL = 651;
constexpr int IDC_OVL_NAME_LABEL = 702;
constexpr int IDC_OVL_LINE_LABEL = 1418;
constexpr int IDC_OVL_ACTIVE_LABEL = 1353;
constexpr int IDC_OVL_ROW_NUMBER = 5100; // + row, then 5200 name, 5300 line style, 5400 active
constexpr int IDC_OVL_ROW_NAME = 5200;
constexpr int IDC_OVL_ROW_LINE = 5300;
constexpr int IDC_OVL_ROW_ACTIVE = 5400;
constexpr int IDC_OVL_FILE_NUMBER = 585;
constexpr int IDC_OVL_FORMAT = 586; // logarithmic dB, then 139 linear %, 143 linear
constexpr int IDC_OVL_FORMAT_PERCENT = 139;
constexpr int IDC_OVL_FORMAT_LINEAR = 143;
constexpr int IDC_OVL_FORMAT_GROUP = 1426;
constexpr int IDC_OVL_FILE_NUMBER_LABEL = 1427;
// Date and time: fields, labels, minus and plus buttons in the order year ... second
constexpr int IDC_DT_YEAR = 1489;
constexpr int IDC_DT_MONTH = 1490;
constexpr int IDC_DT_DAY = 1492;
constexpr int IDC_DT_HOUR = 1494;
constexpr int IDC_DT_MINUTE = 1496;
constexpr int IDC_DT_SECOND = 1498;
constexpr int IDC_DT_MINUS_YEAR = 1547; // ... 1552 second
constexpr int IDC_DT_PLUS_YEAR = 258;   // ... 263 second
// Trigger
constexpr int IDC_TRG_MODE = 463;
constexpr int IDC_TRG_NEGATIVE = 332;
constexpr int IDC_TRG_THRESHOLD = 333;
constexpr int IDC_TRG_SCOPE_ONLY = 461;
constexpr int IDC_TRG_CHANNEL = 462;
constexpr int IDC_TRG_ONE_SHOT = 134;
constexpr int IDC_TRG_CONTINUOUS = 139;
constexpr int IDC_TRG_BELOW = 341;
constexpr int IDC_TRG_DELAY = 350;
constexpr int IDC_TRG_RESET = 257;
// Histogram
constexpr int IDC_HIS_AUTOSCALE = 598;
constexpr int IDC_HIS_HOURS = 352;
constexpr int IDC_HIS_MINUTES = 357;
constexpr int IDC_HIS_SECONDS = 360;
constexpr int IDC_HIS_POINTS = 215;
constexpr int IDC_HIS_THRESHOLD = 342;
constexpr int IDC_HIS_WINDOW = 220;
// Impedance
constexpr int IDC_IMP_RESISTOR = 346;
constexpr int IDC_IMP_LABEL = 671;
// Frequency band
constexpr int IDC_BAND_OCTAVE_LIST = 757;
constexpr int IDC_BAND_THIRD_LIST = 441;
constexpr int IDC_BAND_OCTAVE = 754;
constexpr int IDC_BAND_THIRD = 755;
constexpr int IDC_BAND_OFF = 756;

// Bar page
constexpr int IDC_BAR_GRAPH = 159;
constexpr int IDC_BAR_PER_OCTAVE = 227;
constexpr int IDC_BAR_DECAY = 201;
constexpr int IDC_BAR_PEAK_HOLD = 194;
constexpr int IDC_BAR_PEAK_DECAY = 207;
constexpr int IDC_BAR_WIDE_BAND = 1770;
constexpr int IDC_BAR_BAND = 1771;
// Math page: mode 503 off, 311 math only, 134 math on; function 504 maximum, 318 minimum, 321 average
constexpr int IDC_MATH_OFF = 503;
constexpr int IDC_MATH_ONLY = 311;
constexpr int IDC_MATH_ON = 134;
constexpr int IDC_MATH_MAXIMUM = 504;
constexpr int IDC_MATH_MINIMUM = 318;
constexpr int IDC_MATH_AVERAGE = 321;
// Line-style page: the four rows' colour, width, style and marker lists and the row labels
constexpr int kLineRowColor[4] = {366, 381, 396, 401};
constexpr int kLineRowWidth[4] = {370, 384, 398, 404};
constexpr int kLineRowStyle[4] = {374, 387, 409, 411};
constexpr int kLineRowMarker[4] = {378, 391, 402, 406};
constexpr int kLineRowLabel[4] = {1340, 1341, 1342, 1343};
// Colour page: background mode 495 default, 139 white, 143 black, 147 other
constexpr int IDC_COLOR_MODE = 495;
constexpr int IDC_COLOR_WHITE = 139;
constexpr int IDC_COLOR_BLACK = 143;
constexpr int IDC_COLOR_OTHER = 147;
constexpr int IDC_COLOR_BACKGROUND = 643;
constexpr int IDC_COLOR_FRAME = 641;
constexpr int IDC_COLOR_FRAME_LABEL = 1409;
constexpr int IDC_COLOR_BACKGROUND_LABEL = 779;
// Marker page
constexpr int IDC_MARKER_SHOW = 421;
constexpr int IDC_MARKER_LIST = 422;
constexpr int IDC_MARKER_LABEL = 1408;
// Special page
constexpr int IDC_SPC_REFRESH = 180;
constexpr int IDC_SPC_PEAK_INTERPOLATE = 432;
constexpr int IDC_SPC_SMOOTHING = 433;
constexpr int IDC_SPC_SMOOTHING_SLIDER = 438;
constexpr int IDC_SPC_SMOOTHING_VALUE = 566;
constexpr int IDC_SPC_EVEN = 458;
constexpr int IDC_SPC_ODD = 457;
constexpr int IDC_SPC_HARMONICS = 459;
constexpr int IDC_SPC_PERCENT = 584;
constexpr int IDC_SPC_HISTORY = 191;
constexpr int IDC_SPC_JET = 448;
// 3-D page
constexpr int IDC_3D_JET = 448;
constexpr int IDC_3D_GRID = 449;
constexpr int IDC_3D_SOLID = 437;
constexpr int IDC_3D_TEXTURE = 446;
constexpr int IDC_3D_X_GRID_OFF = 439;
constexpr int IDC_3D_Z_GRID_OFF = 443;
constexpr int IDC_3D_HELP = 456;
constexpr int IDC_3D_LINES = 460;
constexpr int IDC_3D_LINES_LABEL = 1420;
// Reduction page: 1262 default, 139 maximum, 170 minimum, 166 maximum ABS, 143 average, 147 sum,
// 154 envelope, 161 off
constexpr int IDC_DECIMATE_MODE = 1262;
constexpr int IDC_DECIMATE_LABEL = 1419;

// Registers them once (every dialog class calls it before it is shown).
void RegisterDisplayDialogTemplates();
