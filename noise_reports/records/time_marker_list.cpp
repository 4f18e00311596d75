#include "noise_reports/records/time_marker_list.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/html_escape.h"
#include "common/html_tables.h"
#include "common/html_writer.h"
#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "common/random_numbers.h"
#include "common/text_format.h"
#include "platform/system/profile.h"
#include "texts/lang_string.h"

namespace {

CString MarkerSection(const CString& section, int i) {
    CString s;
    s.Format("%s.%i", section.GetString(), i);
    return s;
}

// The highest i for which the file has a section "<section>.<i>"; -1 when none.
int LastMarkerSection(const CString& path, const CString& section) {
    std::vector<char> names(64 * 1024);
    DWORD n = 0;
    while (true) {
        n = GetPrivateProfileSectionNamesA(names.data(), static_cast<DWORD>(names.size()), path);
        if (n + 2 < names.size() || names.size() >= (64u << 20))
            break;
        names.resize(names.size() * 2);
    }
    const CString prefix = section + ".";
    int last = -1;
    for (const char* p = names.data(); *p && p < names.data() + n; p += std::strlen(p) + 1) {
        const CString name(p);
        if (name.GetLength() <= prefix.GetLength() ||
            name.Left(prefix.GetLength()).CompareNoCase(prefix) != 0)
            continue;
        const CString digits = name.Mid(prefix.GetLength());
        if (digits.GetLength() > 9 || digits.SpanIncluding("0123456789") != digits)
            continue;
        last = std::max(last, std::atoi(digits));
    }
    return last;
}

double Db(double linear) {
    return linear > 0.0 ? 20.0 * std::log10(linear) : -1e99; // FormatLevel shows "--"
}

} // namespace

void CTimeMarkerList::clear() {
    m_enable = 1;
    m_markers.clear();
}

int CTimeMarkerList::add(const CTimeMarker& marker) {
    int id;
    do {
        id = Random32();
    } while (findById(id));
    return addWithId(marker, id);
}

int CTimeMarkerList::addWithId(const CTimeMarker& marker, int id) {
    m_markers.push_back(marker);
    m_markers.back().m_id = id;
    return getCount() - 1;
}

CTimeMarker* CTimeMarkerList::findById(int id) {
    for (CTimeMarker& m : m_markers)
        if (m.m_id == id)
            return &m;
    return nullptr;
}

void CTimeMarkerList::removeType(int type) {
    m_markers.erase(std::remove_if(m_markers.begin(), m_markers.end(),
                                   [type](const CTimeMarker& m) { return m.m_type == type; }),
                    m_markers.end());
}

int CTimeMarkerList::findAt(double position, int start) const {
    if (start < 0 || start >= getCount())
        return -1;
    for (int i = start; i < getCount(); i++)
        if (m_markers[i].covers(position))
            return i;
    return -1;
}

const CTimeMarker* CTimeMarkerList::findMarkerType(int type, double time, int start) const {
    for (int i = std::max(start, 0); i < getCount(); i++) {
        const CTimeMarker& m = m_markers[i];
        if (m.m_type == type && (time < 0.0 || m.covers(time)))
            return &m;
    }
    return nullptr;
}

const CTimeMarker* CTimeMarkerList::findFirstOfType(int type, double time, int start) const {
    for (int i = std::max(start, 0); i < getCount(); i++) {
        const CTimeMarker& m = m_markers[i];
        if (m.m_type == type && m.isActive() && (time < 0.0 || m.covers(time)))
            return &m;
    }
    return nullptr;
}

double CTimeMarkerList::getGainAt(double position) const {
    if (!m_enable)
        return 0.0;
    double gain = 0.0;
    for (const CTimeMarker& m : m_markers)
        if (m.m_type == TIME_MARKER_GAIN && m.isActive() && m.covers(position))
            gain += m.m_gain;
    return gain;
}

bool CTimeMarkerList::isIncluded(double position) const {
    if (!m_enable)
        return true;
    const bool anyInclude = std::any_of(m_markers.begin(), m_markers.end(), [](const CTimeMarker& m) {
        return m.m_type == TIME_MARKER_INCLUDE && m.isActive();
    });
    bool inside = false;
    for (int i = findAt(position, 0); i >= 0; i = findAt(position, i + 1)) {
        const CTimeMarker& m = m_markers[i];
        if (!m.isActive())
            continue;
        if (m.m_type == TIME_MARKER_EXCLUDE)
            return false;
        if (m.m_type == TIME_MARKER_INCLUDE)
            inside = true;
    }
    return !(anyInclude && !inside);
}

void CTimeMarkerList::save(CString path, CString section) const {
    ProfileWriteBatch batch;
    CIniWriter ini(path);
    ini.WriteInt(section, "Count", getCount());
    ini.WriteInt(section, "Enable", m_enable);
    for (int i = 0; i < getCount(); i++)
        m_markers[i].save(path, MarkerSection(section, i));
}

void CTimeMarkerList::load(CString path, CString section) {
    m_markers.clear();
    CIniReader ini(path);
    const int count = ini.ReadInt(section, "Count", 0);
    m_enable = ini.ReadInt(section, "Enable", m_enable);
    if (count <= 0)
        return;
    // Markers only up to the last marker section the file holds: a damaged count allocates nothing.
    const int last = std::min(count - 1, LastMarkerSection(path, section));
    for (int i = 0; i <= last; i++) {
        CTimeMarker m;
        m.load(path, MarkerSection(section, i));
        addWithId(m, m.m_id);
    }
}

int CTimeMarkerList::writeHtmlTable(CHtmlWriter& page) const {
    if (!m_enable)
        return 0;
    page.H1("Marker");
    if (m_markers.empty()) {
        page.WriteLine(GetLangString(1000695));
        page.BR();
        return 0;
    }
    std::vector<CStringArray> rows(1);
    CString offset;
    offset.Format("%s [dB]", GetLangString(1000728).GetString());
    rows[0].Add(GetLangString(1000338));
    rows[0].Add(GetLangString(1000262));
    rows[0].Add(offset);
    for (const char* h : {"LAEQ [dB]", "LCEQ [dB]", "LAFMAX [dB]", "LAFTEQ [dB]"})
        rows[0].Add(h);
    rows[0].Add(GetLangString(1000634));
    rows[0].Add(GetLangString(1000160));
    rows[0].Add(GetLangString(1000031));
    for (const CTimeMarker& m : m_markers) {
        if (!m.isActive() || !m.isEvaluationType())
            continue;
        CStringArray row;
        // Names come from other people's files (a wave marker's is a path): never mark-up.
        row.Add(HtmlEscape(m.m_name));
        row.Add(m.getTypeName());
        row.Add(m.m_type == TIME_MARKER_GAIN ? FormatLevel(m.m_gain) : CString("--"));
        row.Add(FormatLevel(Db(m.m_summary.LAEQ)));
        row.Add(FormatLevel(Db(m.m_summary.LCEQ)));
        row.Add(FormatLevel(Db(m.m_summary.LAFMAX)));
        row.Add(FormatLevel(Db(m.m_summary.LAFTEQ)));
        row.Add(FormatDuration(m.m_start));
        row.Add(FormatDuration(m.m_duration));
        row.Add(m.m_startTime.Format("%A, %B %d, %Y %H:%M:%S"));
        rows.push_back(row);
    }
    page.WriteLine(HtmlTableList(rows.data(), static_cast<int>(rows.size())));
    page.BR();
    return static_cast<int>(rows.size()) - 1;
}
