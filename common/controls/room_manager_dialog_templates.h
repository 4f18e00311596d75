#pragma once
// Dialog templates of the room manager: the measurement positions (1487) and the room description
// (1494).
#include "platform/framework/dialog_template.h"

constexpr UINT IDD_MEASUREMENT_POSITIONS = 1487;
constexpr UINT IDD_ROOM_DESCRIPTION = 1494;

// Measurement positions
constexpr int IDC_POS_RESET = 3;
constexpr int IDC_POS_REBUILD = 4;
constexpr int IDC_POS_ROOMS = 1566;
constexpr int IDC_POS_DELETE_ROOM = 1567;
constexpr int IDC_POS_SECTIONS = 1568;
constexpr int IDC_POS_DELETE_SECTION = 1569;
constexpr int IDC_POS_DELETE_LOUDSPEAKER = 1570;
constexpr int IDC_POS_DELETE_MICROPHONE = 1571;
constexpr int IDC_POS_LOUDSPEAKERS = 1572;
constexpr int IDC_POS_MICROPHONES = 1573;
constexpr int IDC_POS_RENAME_ROOM = 1574;
constexpr int IDC_POS_RENAME_SECTION = 1575;
constexpr int IDC_POS_LOUDSPEAKER_COUNT = 1576;
constexpr int IDC_POS_MICROPHONE_COUNT = 1577;
constexpr int IDC_POS_NAME = 1578;
constexpr int IDC_POS_NEW_ROOM = 1579;
constexpr int IDC_POS_DELETE_MEASUREMENT = 1580;
constexpr int IDC_POS_DATE = 1581;
constexpr int IDC_POS_DESCRIPTION = 1582;
constexpr int IDC_POS_SHOW = 1583;
constexpr int IDC_POS_PDF = 1584;
constexpr int IDC_POS_SET_DISTANCE = 1589;
constexpr int IDC_POS_DISTANCE = 1590;
constexpr int IDC_POS_NEW_SECTION = 1563;
constexpr int IDC_POS_NEW_LOUDSPEAKER = 1564;
constexpr int IDC_POS_NEW_MICROPHONE = 1565;
constexpr int IDC_POS_ROOM_GROUP = 1634;
constexpr int IDC_POS_SECTION_GROUP = 1635;
constexpr int IDC_POS_POSITION_GROUP = 1636;
constexpr int IDC_POS_LOUDSPEAKER_LABEL = 1637;
constexpr int IDC_POS_MICROPHONE_LABEL = 1638;
constexpr int IDC_POS_DIN_GROUP = 1639;
// The three check boxes share the ids of the results dialog (1560, 1561, 1562).

// Room description: the edit fields, the label buttons and the two other buttons
constexpr int IDC_DESC_GENERAL = 1594;
constexpr int IDC_DESC_WALL = 1595;
constexpr int IDC_DESC_PERSONS = 1604;
constexpr int IDC_DESC_MOVABLE = 1599;
constexpr int IDC_DESC_VOLUME = 1600;
constexpr int IDC_DESC_CLIMATE = 1601;
constexpr int IDC_DESC_EQUIPMENT = 1602;
constexpr int IDC_DESC_SIGNAL = 1603;
constexpr int IDC_DESC_POSITIONS = 1597;
constexpr int IDC_DESC_ORGANIZATION = 1606;
constexpr int IDC_DESC_DATE = 1607;
constexpr int IDC_DESC_GENERAL_LABEL = 1661;
constexpr int IDC_DESC_WALL_LABEL = 1660;
constexpr int IDC_DESC_PERSONS_LABEL = 1657;
constexpr int IDC_DESC_MOVABLE_LABEL = 1656;
constexpr int IDC_DESC_VOLUME_LABEL = 1629;
constexpr int IDC_DESC_CLIMATE_LABEL = 1658;
constexpr int IDC_DESC_EQUIPMENT_LABEL = 1659;
constexpr int IDC_DESC_SIGNAL_LABEL = 1653;
constexpr int IDC_DESC_POSITIONS_LABEL = 1654;
constexpr int IDC_DESC_ORGANIZATION_LABEL = 1655;
constexpr int IDC_DESC_DATE_LABEL = 1704;
constexpr int IDC_DESC_EXAMPLE = 1596;
constexpr int IDC_DESC_COPY = 3;

// Registers them once (the dialog classes call it before they are shown).
void RegisterRoomManagerDialogTemplates();
