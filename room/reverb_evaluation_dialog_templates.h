#pragma once
// Dialog templates of the reverberation evaluation settings (79), the view's reverberation range (1489)
// and the room size of the report runs (1488).
#include "platform/framework/dialog_template.h"

constexpr UINT IDD_REVERB_SLOPE = 79;
constexpr UINT IDD_REVERB_RANGE = 1489;
constexpr UINT IDD_ROOM_SIZE_REPORT = 1488;

// Reverberation evaluation settings
constexpr int IDC_RVE_START_LEVEL = 197;
constexpr int IDC_RVE_LOWEST = 198;
constexpr int IDC_RVE_STOP_LEVEL = 204;
constexpr int IDC_RVE_HIGHEST = 205;
constexpr int IDC_RVE_TARGET_LEVEL = 209;
constexpr int IDC_RVE_POINTS = 215;
constexpr int IDC_RVE_TIME_WINDOW = 222;
constexpr int IDC_RVE_START_LABEL = 681;
constexpr int IDC_RVE_STOP_LABEL = 682;
constexpr int IDC_RVE_TIME_WINDOW_LABEL = 1393;
constexpr int IDC_RVE_SLOPE_GROUP = 1431;
constexpr int IDC_RVE_FREQUENCY_GROUP = 1432;
constexpr int IDC_RVE_TARGET_LABEL = 1502;
constexpr int IDC_RVE_POINTS_LABEL = 1503;
// Reverberation range
constexpr int IDC_RVE_DIN18041 = 1563;
constexpr int IDC_RVE_LOWEST_LIST = 1584;
constexpr int IDC_RVE_HIGHEST_LIST = 1585;
// Room size of the report runs: the radio group from 1754 (index 0, hidden), its labels and heading
constexpr int IDC_RVE_SIZE_FIRST = 1754;
constexpr int IDC_RVE_SIZE_HEADING = 41010;
constexpr int IDC_RVE_SIZE_LABEL_FIRST = 41011;

void RegisterReverbEvaluationDialogTemplates();
