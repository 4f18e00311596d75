#pragma once
// The templates and control ids of the two front panels: the standard panel and the vibrometer panel.
#include "platform/base/win_types.h"

constexpr UINT IDD_FRONT_PANEL = 1472;
constexpr UINT IDD_VIBROMETER_PANEL = 31668;

// Buttons of the standard panel.
constexpr int IDC_FP_SPECTRUM_GROUP = 1548;
constexpr int IDC_FP_THIRD_OCTAVE = 1519;
constexpr int IDC_FP_OCTAVE = 1512;
constexpr int IDC_FP_FFT = 1505;
constexpr int IDC_FP_ULTRASONIC_GROUP = 1550;
constexpr int IDC_FP_STIPA = 1520;
constexpr int IDC_FP_ULTRASONIC = 1521;
constexpr int IDC_FP_STANDARD = 1522;
constexpr int IDC_FP_REVERB_GROUP = 1549;
constexpr int IDC_FP_SHOT = 1514;
constexpr int IDC_FP_NOISE = 1515;
constexpr int IDC_FP_CHIRP = 1523;
constexpr int IDC_FP_LOUDNESS = 1510;
constexpr int IDC_FP_PRESET = 1509;
constexpr int IDC_FP_SOURCE_ROOM = 1507;
constexpr int IDC_FP_RECEIVING_ROOM = 1516;
constexpr int IDC_FP_AUTO_HIDE = 1672;
// Commands without a control: the preset start of an AUTOSTART run, and the standard live monitor.
constexpr int IDC_FP_AUTOSTART_COMMAND = 1762;
constexpr int IDC_FP_STANDARD_COMMAND = 1504;

// Buttons of the vibrometer panel (with the spectrum buttons above and the check box).
constexpr int IDC_VP_SCOPE = 595;
constexpr int IDC_VP_INTEGRATION_GROUP = 1750;
constexpr int IDC_VP_ACCELERATION = 1752;
constexpr int IDC_VP_VELOCITY = 1751;
constexpr int IDC_VP_DISPLACEMENT = 1753;
constexpr int IDC_VP_LINLOG = 1509;
constexpr int IDC_VP_CALIBRATE = 225;
constexpr int IDC_VP_SETUP = 596;

void RegisterFrontPanelTemplates();
