#pragma once
// Dialog templates of the device, vibration and channel-matrix dialogs, with their control ids.
#include "platform/framework/dialog_template.h"

constexpr UINT IDD_DEVICE_INFO = 1519;
constexpr UINT IDD_VIBROMETER = 1539;
constexpr UINT IDD_VIBRO_CALIBRATION = 31669;
constexpr UINT IDD_VIBRO_RANGE_PRESETS = 1544;
constexpr UINT IDD_CHANNEL_MATRIX = 62;

// Device info: description and value labels of the six rows, in row order.
constexpr int kDeviceInfoLabels[6] = {1658, 1660, 1662, 1670, 1666, 1668};
constexpr int kDeviceInfoValues[6] = {1659, 1661, 1663, 1671, 1667, 1669};
// Vibrometer
constexpr int IDC_VIB_SENSITIVITY = 1754;
constexpr int IDC_VIB_ACCELERATION = 1743; // radio group: 1743 acceleration, 1744 velocity, 1745 displacement
constexpr int IDC_VIB_VELOCITY = 1744;
constexpr int IDC_VIB_DISPLACEMENT = 1745;
constexpr int IDC_VIB_CAL_FACTOR = 1749;
constexpr int IDC_VIB_SENS_ACC_UNIT = 1748;
constexpr int IDC_VIB_SENS_VOLT_UNIT = 1747;
constexpr int IDC_VIB_ACC_UNIT = 1750;
constexpr int IDC_VIB_VEL_UNIT = 1751;
constexpr int IDC_VIB_DIS_UNIT = 1752;
constexpr int IDC_VIB_DISPLAY_GROUP = 1773;
constexpr int IDC_VIB_SENS_LABEL = 1774;
constexpr int IDC_VIB_CAL_LABEL = 1775;
// Vibration calibration
constexpr int IDC_VCAL_LEVEL = 599;
constexpr int IDC_VCAL_UNIT = 1748;
constexpr int IDC_VCAL_DISABLE = 1526;
constexpr int IDC_VCAL_SAVE = 1525;
constexpr int IDC_VCAL_LEVEL_LABEL = 728;
// Vibration range presets
constexpr int IDC_VRP_ACC_MAX = 334;
constexpr int IDC_VRP_ACC_MIN = 1777;
constexpr int IDC_VRP_VEL_MAX = 335;
constexpr int IDC_VRP_VEL_MIN = 1778;
constexpr int IDC_VRP_DIS_MAX = 336;
constexpr int IDC_VRP_DIS_MIN = 1779;
// Channel matrix: column titles, buttons and the first id of each run-time column (+ row)
constexpr int IDC_CM_TITLE_DISPLAY = 696;
constexpr int IDC_CM_TITLE_DISPLAY2 = 697;
constexpr int IDC_CM_TITLE_INPUT = 700;
constexpr int IDC_CM_TITLE_INPUT2 = 701;
constexpr int IDC_CM_TITLE_SCALE = 698;
constexpr int IDC_CM_TITLE_PRESCALER = 771;
constexpr int IDC_CM_TITLE_LINE = 758;
constexpr int IDC_CM_TITLE_STYLE = 769;
constexpr int IDC_CM_TITLE_DSP = 770;
constexpr int IDC_CM_TITLE_CAL = 688;
constexpr int IDC_CM_RESET = 479;
constexpr int IDC_CM_ALL_OFF = 481;
constexpr int IDC_CM_SAVE_SCALES = 482;
constexpr int IDC_CM_LOAD_SCALES = 483;
constexpr int IDC_CM_ALL_ON = 484;
constexpr int IDC_CM_DISPLAY = 5100;
constexpr int IDC_CM_INPUT = 5200;
constexpr int IDC_CM_SCALE = 5300;
constexpr int IDC_CM_LINE = 5400;
constexpr int IDC_CM_DSP = 5464;
constexpr int IDC_CM_CAL = 5528;
constexpr int IDC_CM_PRESCALE = 5900;

// Registers them once (every dialog class calls it before it is shown).
void RegisterDeviceDialogTemplates();
