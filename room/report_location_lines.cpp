#include "room/report_location_lines.h"

#include "common/controls/room_manager_record.h"
#include "common/html_escape.h"
#include "common/html_writer.h"
#include "texts/lang_string.h"

namespace {

CString LabelLine(int textId, const CString& value) {
    CString line;
    line.Format("%s: %s\n", GetLangString(textId).GetString(), HtmlEscape(value).GetString());
    return line;
}

} // namespace

void WriteReportLocation(CHtmlWriter& writer, const CRoomManagerRecord& record) {
    if (record.m_bUseManager == 0) {
        writer.H2(LabelLine(1000338, record.m_strMeasurementName));
        return;
    }
    writer.H2(LabelLine(1000701, record.m_location.m_strRoomName));
    writer.H3(LabelLine(1000702, record.m_location.m_strSectionName));
    writer.H3(LabelLine(1000024, record.GetCurrentPositionName()));
    writer.BR();
    writer.BR();
}

void WriteReportLocationLines(CHtmlWriter& writer, const CRoomManagerRecord& record) {
    if (record.m_bUseManager == 0) {
        writer.H2(LabelLine(1000338, record.m_strMeasurementName));
        writer.BR();
        return;
    }
    writer.H2(LabelLine(1000701, record.m_location.m_strRoomName));
    writer.BR();
    writer.H3(LabelLine(1000702, record.m_location.m_strSectionName));
    writer.BR();
    writer.H3(LabelLine(1000024, record.GetCurrentPositionName()));
    writer.BR();
    writer.BR();
}
