#include "room_projects/report_data.h"

#include "common/ini_writer.h"

namespace {

// Line breaks (LF, CR or CRLF) of a value replaced by the given text.
CString ReplaceLineBreaks(const CString& text, const char* with) {
    if (text.FindOneOf("\r\n") < 0)
        return text;
    CString out;
    const std::string& s = text.str();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' || s[i] == '\n') {
            out += with;
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
                ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

CString SingleLine(const CString& text) {
    return ReplaceLineBreaks(text, " ");
}
CString EscapedBreaks(const CString& text) {
    return ReplaceLineBreaks(text, "\\n");
}

CStringArray SingleLines(const CStringArray& list) {
    CStringArray out;
    for (int i = 0; i < list.GetSize(); ++i)
        out.Add(SingleLine(list[i]));
    return out;
}

} // namespace

void CReportData::Write(const CString& path, const CString& section) const {
    CIniWriter ini(path);
    ini.WriteString(section, "Date", SingleLine(m_date));
    ini.WriteString(section, "Responsible Company", SingleLine(m_responsibleCompany));
    ini.WriteString(section, "Output file", SingleLine(m_outputFile));
    ini.WriteString(section, "Title", SingleLine(m_title));
    ini.WriteString(section, "Title description", SingleLine(m_titleDescription));
    ini.WriteString(section, "Title table picture", SingleLine(m_titleTablePicture));
    ini.WriteString(section, "Plot file", SingleLine(m_plotFile));
    ini.WriteString(section, "Logo file", SingleLine(m_logoFile));
    ini.WriteString(section, "Result box", EscapedBreaks(m_resultBox));
    ini.WriteStringArray(section, "Description", SingleLines(m_description));
    CStringArray lines;
    for (int i = 0; i < m_lines.GetSize(); ++i)
        lines.Add(EscapedBreaks(m_lines[i]));
    ini.WriteStringArray(section, "Lines", lines);
    ini.WriteString(section, "Col 1 title", SingleLine(m_col1.m_title));
    ini.WriteString(section, "Col 1 title1", SingleLine(m_col1.m_title1));
    ini.WriteStringArray(section, "Col 1 data", SingleLines(m_col1.m_data));
    ini.WriteString(section, "Col 2 title", SingleLine(m_col2.m_title));
    ini.WriteString(section, "Col 2 title1", SingleLine(m_col2.m_title1));
    ini.WriteStringArray(section, "Col 2 data", SingleLines(m_col2.m_data));
}
