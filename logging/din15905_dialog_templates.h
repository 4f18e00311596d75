#pragma once
// The templates of the two DIN 15905-5 protocol dialogs (event 1468, measurement 1469).
#include "platform/base/cstring.h"

constexpr unsigned IDD_DIN15905_EVENT = 1468;
constexpr unsigned IDD_DIN15905_MEASUREMENT = 1469;

// Shared by both dialogs.
constexpr int IDC_DIN_LOAD = 3;
constexpr int IDC_DIN_SAVE = 4;

// Event dialog.
constexpr int IDC_DIN_PLACE = 1490;
constexpr int IDC_DIN_EVENT_NAME = 335;
constexpr int IDC_DIN_EVENT_DATE = 1491;
constexpr int IDC_DIN_ORGANISER = 1492;
constexpr int IDC_DIN_EVENT_BEGIN = 1493;
constexpr int IDC_DIN_EVENT_END = 338;
constexpr int IDC_DIN_SET_DATE = 1494;
constexpr int IDC_DIN_SET_EVENT_BEGIN = 1495;
constexpr int IDC_DIN_SET_EVENT_END = 259;

// Measurement dialog.
constexpr int IDC_DIN_FIRM = 1496;
constexpr int IDC_DIN_TECHNICIAN = 335;
constexpr int IDC_DIN_MEASUREMENT_BEGIN = 334;
constexpr int IDC_DIN_MEASUREMENT_END = 337;
constexpr int IDC_DIN_SOUND_SYSTEM = 336;
constexpr int IDC_DIN_IMMISSION_POINT = 339;
constexpr int IDC_DIN_SUBSTITUTE_POINT = 340;
constexpr int IDC_DIN_K1 = 346;
constexpr int IDC_DIN_K2 = 347;
constexpr int IDC_DIN_CORRECTION_METHOD = 341;
constexpr int IDC_DIN_METER_TYPE = 342;
constexpr int IDC_DIN_METER_SERIAL = 343;
constexpr int IDC_DIN_CALIBRATOR = 344;
constexpr int IDC_DIN_CALIBRATION_RESULT = 345;
constexpr int IDC_DIN_SET_MEASUREMENT_BEGIN = 1497;
constexpr int IDC_DIN_SET_MEASUREMENT_END = 258;
constexpr int IDC_DIN_INFO_IMMISSION = 5;
constexpr int IDC_DIN_INFO_SUBSTITUTE = 6;
constexpr int IDC_DIN_INFO_CORRECTIONS = 7;
constexpr int IDC_DIN_INFO_METHOD = 8;

void RegisterDIN15905DialogTemplates();
