#pragma once
// Dialog templates of the background-noise dialog of the STIPA evaluation (1470) and the room-acoustic
// values window of a measurement view (630).
#include "platform/framework/dialog_template.h"

constexpr UINT IDD_BACKGROUND_NOISE = 1470;
constexpr UINT IDD_ROOM_ACOUSTIC = 630;

constexpr int IDC_BGN_CHOOSE = 273;
constexpr int IDC_BGN_ACTIVE = 490;
constexpr int IDC_BGN_LEVEL = 1500;
constexpr int IDC_BGN_FILE = 1501;

constexpr int IDC_RA_TEMPLATE = 620;
constexpr int IDC_RA_T20 = 619;
constexpr int IDC_RA_C50 = 621;
constexpr int IDC_RA_C80 = 622;
constexpr int IDC_RA_T30 = 623;
constexpr int IDC_RA_RT60 = 624;
constexpr int IDC_RA_D50 = 625;
constexpr int IDC_RA_D80 = 626;
constexpr int IDC_RA_EDT = 627;
constexpr int IDC_RA_TS = 628;
constexpr int IDC_RA_C30 = 629;
constexpr int IDC_RA_CLARITY_GROUP = 738;
constexpr int IDC_RA_REVERB_GROUP = 739;
constexpr int IDC_RA_DEFINITION_GROUP = 740;

void RegisterRoomValueDialogTemplates();
