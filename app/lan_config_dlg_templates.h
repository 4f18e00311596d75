#pragma once
// The templates and control ids of the two LAN configuration dialogs.
#include "platform/base/win_types.h"

constexpr UINT IDD_LAN_CONFIG_RX = 1513;
constexpr UINT IDD_LAN_CONFIG_TX = 1514;
constexpr int IDC_LAN_ON = 1515;
constexpr int IDC_LAN_UDP = 1516;
constexpr int IDC_LAN_PORT = 1517;
constexpr int IDC_LAN_IP = 1518;
constexpr int IDC_LAN_LOAD = 1519;
constexpr int IDC_LAN_SAVE = 1520;

void RegisterLANConfigDialogTemplates();
