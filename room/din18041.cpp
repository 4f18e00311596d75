#include "room/din18041.h"

#include <cmath>

#include "common/ini_reader.h"
#include "common/ini_writer.h"

namespace {
// Factor on the logarithmic line through (f1, v1) with the slope dv per ln(f2 / f1).
double LogLine(double f, double f1, double f2, double v1, double dv) {
    return v1 + (std::log(f) - std::log(f1)) * (dv / (std::log(f2) - std::log(f1)));
}

double UpperFactor(int type, double f) {
    if (type == 0 && f <= 250.0)
        return LogLine(f, 60.0, 250.0, 1.7, -0.5);
    return 1.2;
}

double LowerFactor(int type, double f) {
    if (type < 0 || type > 4)
        return 0.0;
    if (f <= 250.0)
        return type == 0 ? LogLine(f, 60.0, 250.0, 1.2, -0.4) : LogLine(f, 60.0, 250.0, 0.5, 0.3);
    if (f <= 2000.0)
        return 0.8;
    return LogLine(f, 2000.0, 8000.0, 0.8, -0.3);
}
} // namespace

double CDIN18041::Tsoll(int type, double volume) {
    if (!(volume > 0.0)) // also a volume that is not a number
        return 0.0;
    const double lg = std::log10(volume);
    switch (type) {
    case 0:
        return 0.45 * lg + 0.07;
    case 1:
        return 0.37 * lg - 0.14;
    case 2:
        return 0.32 * lg - 0.17;
    case 3:
        return 1.27 * lg - 2.49;
    case 4:
        return 0.95 * lg - 1.74;
    default:
        return 0.0;
    }
}

double CDIN18041::MaxLimit(int type, double volume, double f) const {
    const double limit = Tsoll(type, volume) * UpperFactor(type, f);
    return m_calcForEmptyRoom == 0 ? limit + 0.2 : limit;
}

double CDIN18041::MinLimit(int type, double volume, double f) const {
    const double limit = Tsoll(type, volume) * LowerFactor(type, f);
    return m_calcForEmptyRoom == 0 ? limit + 0.2 : limit;
}

CString CDIN18041::GetRoomTypeName(int type) const {
    static const char* const kNames[] = {"Musik", "Sprache", "Unterricht", "Sport1", "Sport2"};
    if (type == -1)
        type = m_roomType;
    return (type >= 0 && type <= 4) ? CString(kNames[type]) : CString();
}

void CDIN18041::Reset() {
    m_calcForEmptyRoom = 1;
    m_roomType = 0;
    m_volume = 1000.0;
}

void CDIN18041::Save(CString file, CString section) const {
    CIniWriter ini(file);
    ini.WriteInt(section, "Room type", m_roomType);
    ini.WriteInt(section, "Calc limits for empty room", m_calcForEmptyRoom);
    ini.WriteDouble(section, "Room volume m3", m_volume);
}

void CDIN18041::Load(CString file, CString section) {
    Reset();
    CIniReader ini(file);
    m_roomType = ini.ReadInt(section, "Room type", m_roomType);
    m_calcForEmptyRoom = ini.ReadInt(section, "Calc limits for empty room", m_calcForEmptyRoom);
    m_volume = ini.ReadDouble(section, "Room volume m3", m_volume);
}
