#include "room/din18041_2016.h"

#include <algorithm>
#include <cmath>

#include "common/ini_reader.h"
#include "common/ini_writer.h"

namespace {

const char* const kGroupANames[] = {"A1:Musik",
                                    "A2:Sprache/Vortrag",
                                    "A3:Sprache/Vortrag inklusiv",
                                    "A3:Unterricht/Kommunikation",
                                    "A4:Unterricht/Kommunikation inklusiv",
                                    "A5:Sport"};
const char* const kGroupBNames[] = {
    "B1:Räume ohne Aufenthaltsqualität", "B2:Räume zum kurzfristigen Verweilen",
    "B3:Räume zum längerfristigen Verweilen", "B4:Räume mit Bedarf an Lärmminderung und Raumkomfort",
    "B5:Räume mit besonderem Bedarf an Lärmminderung und Raumkomfort"};

// The longest reverberation time a limit may show: the B-group cap.
constexpr double kLimitCap = 10.0;

double LogLine(double f, double f1, double f2, double v1, double dv) {
    return v1 + (std::log(f) - std::log(f1)) * (dv / (std::log(f2) - std::log(f1)));
}

bool IsGroupA(int group, int type) {
    return group == CDIN18041_2016::kGroupA && type >= 0 && type <= 5;
}

} // namespace

double CDIN18041_2016::Tsoll() const {
    if (m_roomGroup != kGroupA || !(m_volume > 0.0))
        return 0.0;
    const double lg = std::log10(m_volume);
    switch (m_roomType) {
    case 0:
        return 0.45 * lg + 0.07;
    case 1:
        return 0.37 * lg - 0.14;
    case 2:
    case 3:
        return 0.32 * lg - 0.17;
    case 4:
        return 0.26 * lg - 0.14;
    case 5:
        return m_volume > 10000.0 ? 2.0 : 0.75 * lg - 1.0;
    default:
        return 0.0;
    }
}

double CDIN18041_2016::RequiredAV() const {
    if (m_roomGroup != kGroupB || m_roomType < 1 || m_roomType > 4)
        return 0.0;
    static const double kOffsets[] = {0.0, 4.8, 3.13, 2.13, 1.47};
    static const double kLowRooms[] = {0.0, 0.15, 0.20, 0.25, 0.30};
    if (m_height > 2.5)
        return 1.0 / (4.69 * std::log10(m_height) + kOffsets[m_roomType]);
    return kLowRooms[m_roomType];
}

double CDIN18041_2016::MaxLimit(double f) const {
    if (m_roomGroup == kGroupB) {
        if (m_roomType < 0 || m_roomType > 4)
            return 0.0;
        if (f >= 250.0 && f <= 2000.0)
            return std::min(0.161 / std::max(RequiredAV(), 0.001), kLimitCap);
        return kLimitCap;
    }
    if (!IsGroupA(m_roomGroup, m_roomType))
        return 0.0;
    double factor = 1.2;
    if (m_roomType <= 4 && f <= 250.0)
        factor = LogLine(f, 63.0, 250.0, 1.7, -0.5);
    return Tsoll() * factor;
}

double CDIN18041_2016::MinLimit(double f) const {
    if (!IsGroupA(m_roomGroup, m_roomType))
        return 0.0;
    double factor = 0.8;
    if (m_roomType <= 4) {
        if (f <= 250.0)
            factor = LogLine(f, 63.0, 250.0, 0.5, 0.3);
        else if (f > 2000.0)
            factor = LogLine(f, 2000.0, 8000.0, 0.8, -0.3);
    }
    return Tsoll() * factor;
}

double CDIN18041_2016::PersonsAbsorption(double f) const {
    CDIN18041PersonsAbsorption persons(m_personCounts);
    return persons.At(f);
}

double CDIN18041_2016::OccupiedReverbTime(double t, double f) const {
    if (m_volume <= 0.0)
        return t;
    return t / (1.0 + t * PersonsAbsorption(f) / (0.16 * m_volume));
}

double CDIN18041_2016::ConvertedLimit(double limit, double f) const {
    if (m_persons != 1 || limit <= 0.0 || m_volume <= 0.0)
        return limit;
    const double rest = 1.0 / limit - PersonsAbsorption(f) / (0.16 * m_volume);
    // When the persons alone absorb what the limit allows, no finite empty-room time exists: the cap.
    if (!(rest > 0.0))
        return kLimitCap;
    return 1.0 / rest;
}

double CDIN18041_2016::GetMaxLimit(double f) const {
    return ConvertedLimit(MaxLimit(f), f);
}

double CDIN18041_2016::GetMinLimit(double f) const {
    if (m_roomGroup == kGroupB)
        return 0.0;
    return ConvertedLimit(MinLimit(f), f);
}

double CDIN18041_2016::GetMinFrequency() const {
    if (m_roomGroup == kGroupA)
        return 63.0;
    return (m_roomType >= 1 && m_roomType <= 4) ? 250.0 : 30000.0;
}

double CDIN18041_2016::GetMaxFrequency() const {
    if (m_roomGroup == kGroupA)
        return 8000.0;
    return (m_roomType >= 1 && m_roomType <= 4) ? 2000.0 : 0.0;
}

CString CDIN18041_2016::GetGroupAText(int type) {
    return (type >= 0 && type <= 5) ? CString(kGroupANames[type]) : CString();
}

CString CDIN18041_2016::GetGroupBText(int type) {
    return (type >= 0 && type <= 4) ? CString(kGroupBNames[type]) : CString();
}

CString CDIN18041_2016::GetRoomGroupText() const {
    return m_roomGroup == kGroupB ? GetGroupBText(m_roomType) : GetGroupAText(m_roomType);
}

void CDIN18041_2016::Reset() {
    m_userDescription.Empty();
    m_roomGroup = kGroupA;
    m_roomType = 3;
    m_persons = 0;
    m_volume = 2000.0;
    m_height = 3.0;
    std::fill(std::begin(m_personCounts), std::end(m_personCounts), 0);
}

void CDIN18041_2016::Save(CString file, CString section) const {
    CIniWriter ini(file);
    ini.WriteInt(section, "Room type", m_roomType);
    ini.WriteInt(section, "Room group", m_roomGroup);
    ini.WriteInt(section, "Calc limits for empty room", m_persons);
    ini.WriteDouble(section, "Room volume m3", m_volume);
    ini.WriteDouble(section, "Room height m", m_height);
    ini.WriteString(section, "User description", m_userDescription);
    ini.WriteInts(section, "Persons array", m_personCounts, CDIN18041PersonsAbsorption::kCategories);
}

void CDIN18041_2016::Load(CString file, CString section) {
    Reset();
    CIniReader ini(file);
    m_roomType = ini.ReadInt(section, "Room type", m_roomType);
    m_roomGroup = ini.ReadInt(section, "Room group", m_roomGroup);
    m_persons = ini.ReadInt(section, "Calc limits for empty room", m_persons);
    m_volume = ini.ReadDouble(section, "Room volume m3", m_volume);
    m_height = ini.ReadDouble(section, "Room height m", m_height);
    m_userDescription = ini.ReadString(section, "User description", m_userDescription);
    ini.ReadInts(section, "Persons array", m_personCounts, CDIN18041PersonsAbsorption::kCategories);
}
