/*
 * Holds the numbers that tie the templates to the code of their windows: the same id builds a
 * control and later finds it for data exchange or a click. A control id has to be unique only
 * within its own window.
 */
#pragma once
// Templates of the monitoring station's windows: the signal-statistics window (1473), the server
// settings (1493) and the station information (1520) dialogs, with their control ids.
#include "platform/framework/dialog_template.h"

constexpr UINT IDD_SIGNAL_STATISTICS_TA = 1473;
constexpr UINT IDD_STATION_SERVER = 1493;
constexpr UINT IDD_STATION_INFO = 1520;

// Signal-statistics window
constexpr int IDC_TA_LAEQ = 1507;
constexpr int IDC_TA_LCEQ = 1508;
constexpr int IDC_TA_LCEQ_GROUP = 1506;
constexpr int IDC_TA_LAFTEQ = 1515;
constexpr int IDC_TA_LCPEAK = 1512;
constexpr int IDC_TA_LAFMAX = 1510;
constexpr int IDC_TA_LAFTEQ_GROUP = 1505;
constexpr int IDC_TA_LA95 = 628;
constexpr int IDC_TA_ELAPSED = 1523;
constexpr int IDC_TA_RECORDING = 1654;
constexpr int IDC_TA_TIME_LABEL = 693;
constexpr int IDC_TA_LABEL_LAEQ = 1517;
constexpr int IDC_TA_LABEL_LCEQ = 1518;
constexpr int IDC_TA_LABEL_LAFMAX = 1509;
constexpr int IDC_TA_LABEL_LCPEAK = 1511;
constexpr int IDC_TA_LABEL_LAFTEQ = 1513;
constexpr int IDC_TA_LABEL_LA95 = 1514;
constexpr int IDC_TA_COPY = 1516;
constexpr int IDC_TA_SIZE1 = 1519;
// Same number as IDD_STATION_INFO; the two do not clash, since one names a control and the other a
// template.
constexpr int IDC_TA_SIZE2 = 1520;
constexpr int IDC_TA_SIZE4 = 1521;

// Server settings
constexpr int IDC_SRV_STATION = 1592;
constexpr int IDC_SRV_MAIL = 376;
constexpr int IDC_SRV_MAIL_INTERVAL = 1593;
constexpr int IDC_SRV_WEB_INTERVAL = 1594;
constexpr int IDC_SRV_FTP_PATH = 1596;
constexpr int IDC_SRV_FTP_SERVER = 1595;
constexpr int IDC_SRV_FTP_USER = 1597;
constexpr int IDC_SRV_FTP_PASSWORD = 1598;
// This id and the next follow IDOK (1) and IDCANCEL (2), which the same dialog uses for its other
// two buttons, so they must stay clear of both.
constexpr int IDC_SRV_TEST_MAIL = 3;
constexpr int IDC_SRV_STATION_INFO = 4;

// Station information
constexpr int IDC_INFO_TITLE = 502;
constexpr int IDC_INFO_DESCRIPTION = 1608;
constexpr int IDC_INFO_PLACE = 1609;
constexpr int IDC_INFO_OPERATOR = 1610;
constexpr int IDC_INFO_LICENCE = 1611;
constexpr int IDC_INFO_MICROPHONE = 1612;
constexpr int IDC_INFO_CALIBRATION = 1613;
constexpr int IDC_INFO_DATE = 1614;

// Has to run before a window with one of these ids is created; further calls do nothing once the
// first has finished.
void RegisterStationDialogTemplates();
