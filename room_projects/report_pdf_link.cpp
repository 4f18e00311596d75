#include "room_projects/report_pdf_link.h"

#include "common/html_escape.h"
#include "common/html_writer.h"
#include "room/windows/room_reverb_settings.h"
#include "room/wizard_reverb_settings.h"
#include "texts/lang_string.h"

void WriteReportPdfLink(CHtmlWriter& writer) {
    writer.WriteLine("<BR>");
    writer.Link(GetLangString(1000763), HtmlEscape(GetRoomReverbSettings().m_strPdfReport));
}
