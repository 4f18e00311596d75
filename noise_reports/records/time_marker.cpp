#include "noise_reports/records/time_marker.h"

#include <cmath>

#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "common/random_numbers.h"
#include "platform/system/profile.h"
#include "texts/lang_string.h"

CTimeMarker::CTimeMarker() : m_id(Random32()), m_startTime(0) {}

CTimeMarker::CTimeMarker(const CTimeMarker& other) : CObject(), m_id(0), m_startTime(0) {
    *this = other;
}

CTimeMarker& CTimeMarker::operator=(const CTimeMarker& other) {
    if (this != &other) {
        m_id = other.m_id;
        m_startTime = other.m_startTime;
        m_start = other.m_start;
        m_duration = other.m_duration;
        m_type = other.m_type;
        m_gain = other.m_gain;
        m_name = other.m_name;
        m_enable = other.m_enable;
        m_deleted = other.m_deleted;
    }
    return *this;
}

CString CTimeMarker::getTypeName() const {
    switch (m_type) {
    case TIME_MARKER_GAIN:
        return GetLangString(1000733);
    case TIME_MARKER_EXCLUDE:
        return GetLangString(1000731);
    case TIME_MARKER_INCLUDE:
        return GetLangString(1000732);
    case TIME_MARKER_WAVE:
        return "Wave";
    default:
        return "";
    }
}

COLORREF CTimeMarker::getColour() const {
    const bool on = m_enable != 0;
    switch (m_type) {
    case TIME_MARKER_GAIN:
        return on ? RGB(255, 255, 0) : RGB(100, 100, 2);
    case TIME_MARKER_EXCLUDE:
        return on ? RGB(255, 0, 0) : RGB(100, 20, 20);
    case TIME_MARKER_INCLUDE:
        return on ? RGB(0, 255, 0) : RGB(20, 100, 20);
    case TIME_MARKER_WAVE:
        return on ? RGB(0, 0, 255) : RGB(20, 20, 100);
    default:
        return on ? RGB(255, 0, 0) : RGB(100, 0, 0);
    }
}

int CTimeMarker::getChartLayerId() const {
    switch (m_type) {
    case TIME_MARKER_GAIN:
        return 2001;
    case TIME_MARKER_EXCLUDE:
        return 2000;
    case TIME_MARKER_INCLUDE:
        return 2012;
    case TIME_MARKER_WAVE:
        return 2002;
    default:
        return 0;
    }
}

bool CTimeMarker::isEvaluationType() const {
    return m_type == TIME_MARKER_GAIN || m_type == TIME_MARKER_EXCLUDE || m_type == TIME_MARKER_INCLUDE;
}

void CTimeMarker::setStartTimeFromBase(const CTime& base) {
    // Positions beyond what a time can hold (a damaged file) are not added.
    double whole = std::isfinite(m_start) ? std::trunc(m_start) : 0.0;
    const double limit = 1e12;
    whole = whole > limit ? limit : (whole < -limit ? -limit : whole);
    m_startTime = base + CTimeSpan(static_cast<time_t>(whole));
}

void CTimeMarker::save(CString path, CString section) const {
    ProfileWriteBatch batch;
    CIniWriter ini(path);
    ini.WriteTime(section, "Start time", m_startTime);
    ini.WriteDouble(section, "Start position", m_start);
    ini.WriteDouble(section, "Duration", m_duration);
    ini.WriteInt(section, "ID", m_id);
    ini.WriteInt(section, "Type", m_type);
    ini.WriteDouble(section, "Gain dB", m_gain);
    ini.WriteString(section, "Name", m_name);
    ini.WriteInt(section, "Enable", m_enable);
    ini.WriteInt(section, "Deleted", m_deleted);
}

void CTimeMarker::load(CString path, CString section) {
    CIniReader ini(path);
    m_startTime = ini.ReadTime(section, "Start time", m_startTime);
    m_start = ini.ReadDouble(section, "Start position", m_start);
    m_duration = ini.ReadDouble(section, "Duration", m_duration);
    m_id = ini.ReadInt(section, "ID", m_id);
    m_type = ini.ReadInt(section, "Type", m_type);
    m_gain = ini.ReadDouble(section, "Gain dB", m_gain);
    m_name = ini.ReadString(section, "Name", m_name);
    m_enable = ini.ReadInt(section, "Enable", m_enable);
    m_deleted = ini.ReadInt(section, "Deleted", m_deleted);
}
