#include "room_projects/room_report_link.h"

#include "room_projects/din3382_report.h"

int CRoomReportLink::CreateReportForCurrentPosition() {
    return ::CreateReportForCurrentPosition(m_settings);
}
