#pragma once
// Dialog templates of the DIN 18041 room dialogs.
#include "platform/framework/dialog_template.h"

constexpr UINT IDD_DIN18041_ROOM_TYPE = 1484;
constexpr UINT IDD_DIN18041_ROOM_GROUP = 1527;
constexpr UINT IDD_DIN18041_GROUP_A = 1528;
constexpr UINT IDD_DIN18041_GROUP_B = 1529;
constexpr UINT IDD_DIN18041_PERSONS = 1530;

constexpr int IDC_DIN_CALC_EMPTY = 1585;     // persons mode 1 / 2004 "limits for the empty room"
constexpr int IDC_DIN_CONVERT_VALUES = 1772; // persons mode 2
constexpr int IDC_DIN_FIRST_RADIO = 1700;    // consecutive radio buttons of a group
constexpr int IDC_DIN_VOLUME = 1710;
constexpr int IDC_DIN_HEIGHT = 1711;
constexpr int IDC_DIN_DETAILS = 1712;
constexpr int IDC_DIN_PERCEPTION = 1713;
constexpr int IDC_DIN_EXAMPLES = 1714;
constexpr int IDC_DIN_GROUP_INFO = 1715;
constexpr int IDC_DIN_GROUP_A = 1716;
constexpr int IDC_DIN_GROUP_B = 1717;
constexpr int IDC_DIN_GROUP_A_TEXT = 1718;
constexpr int IDC_DIN_GROUP_B_TEXT = 1719;
constexpr int IDC_DIN_FIRST_COUNT = 1720; // seven person counts
constexpr int IDC_DIN_CALCULATE = 1730;
constexpr int IDC_DIN_AREAS = 1731;
constexpr int IDC_DIN_PERSON_SUM = 1732;

void RegisterDIN18041DialogTemplates();
