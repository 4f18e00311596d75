#include "logging/din15905_protocol.h"

#include "common/html_escape.h"
#include "common/html_writer.h"
#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "common/random_numbers.h"

namespace {

constexpr const char* kEventSection = "Veranstaltung";
constexpr const char* kMeasurementSection = "Messung";
constexpr const char* kDayFormat = "%d %b %Y";
constexpr const char* kTimeFormat = "%H:%M,%d %b %Y";

void Row(CHtmlWriter& page, const char* label, const CString& value) {
    page.WriteLineBR(CString(label) + "   :   " + HtmlEscape(value));
}

CString Number(const char* format, double v) {
    CString s;
    s.Format(format, v);
    return s;
}

} // namespace

CDIN15905_protocol::CDIN15905_protocol() {
    const CTime now = CTime::GetCurrentTime();
    const CTimeSpan hour(3600);
    m_eventDate = m_eventBegin = m_measurementBegin = now;
    m_eventEnd = m_measurementEnd = now + hour;
    m_id = Random32();
}

CString CDIN15905_protocol::SectionName(const CString& prefix, const char* name) {
    CString section = prefix;
    if (!section.IsEmpty())
        section += ".";
    return section + name;
}

void CDIN15905_protocol::saveEvent(const CString& path, const CString& prefix) const {
    CIniWriter ini(path);
    const CString s = SectionName(prefix, kEventSection);
    ini.WriteString(s, "Ort", m_place);
    ini.WriteInt(s, "ID", m_id);
    ini.WriteString(s, "Name", m_eventName);
    ini.WriteTime(s, "Datum", m_eventDate);
    ini.WriteString(s, "Veranstalter", m_organiser);
    ini.WriteTime(s, "Beginn", m_eventBegin);
    ini.WriteTime(s, "Ende", m_eventEnd);
}

void CDIN15905_protocol::saveMeasurement(const CString& path, const CString& prefix) const {
    CIniWriter ini(path);
    const CString s = SectionName(prefix, kMeasurementSection);
    ini.WriteString(s, "Messdurchfuehrung", m_firm);
    ini.WriteString(s, "Techniker", m_technician);
    ini.WriteString(s, "Typ der PA", m_soundSystem);
    ini.WriteTime(s, "Beginn", m_measurementBegin);
    ini.WriteTime(s, "Ende", m_measurementEnd);
    ini.WriteString(s, "Immisionspunkt", m_immissionPoint);
    ini.WriteString(s, "Ersatz Immisionspunkt", m_substitutePoint);
    ini.WriteString(s, "Ermittlung der Korrekturwerte", m_correctionMethod);
    ini.WriteString(s, "Typ Messgeraet", m_meterType);
    ini.WriteString(s, "Messgeraet Seriennummer", m_meterSerial);
    ini.WriteString(s, "Kalibrator", m_calibrator);
    ini.WriteString(s, "Ergebnis Kalibrierung", m_calibrationResult);
    ini.WriteDouble(s, "K1", m_K1);
    ini.WriteDouble(s, "K2", m_K2);
}

void CDIN15905_protocol::loadEvent(const CString& path, const CString& prefix) {
    CIniReader ini(path);
    const CString s = SectionName(prefix, kEventSection);
    m_place = ini.ReadString(s, "Ort", m_place);
    m_id = ini.ReadInt(s, "ID", m_id);
    m_eventName = ini.ReadString(s, "Name", m_eventName);
    m_eventDate = ini.ReadTime(s, "Datum", m_eventDate);
    m_organiser = ini.ReadString(s, "Veranstalter", m_organiser);
    m_eventBegin = ini.ReadTime(s, "Beginn", m_eventBegin);
    m_eventEnd = ini.ReadTime(s, "Ende", m_eventEnd);
}

void CDIN15905_protocol::loadMeasurement(const CString& path, const CString& prefix) {
    CIniReader ini(path);
    const CString s = SectionName(prefix, kMeasurementSection);
    m_firm = ini.ReadString(s, "Messdurchfuehrung", m_firm);
    m_technician = ini.ReadString(s, "Techniker", m_technician);
    m_soundSystem = ini.ReadString(s, "Typ der PA", m_soundSystem);
    m_measurementBegin = ini.ReadTime(s, "Beginn", m_measurementBegin);
    m_measurementEnd = ini.ReadTime(s, "Ende", m_measurementEnd);
    m_immissionPoint = ini.ReadString(s, "Immisionspunkt", m_immissionPoint);
    m_substitutePoint = ini.ReadString(s, "Ersatz Immisionspunkt", m_substitutePoint);
    m_correctionMethod = ini.ReadString(s, "Ermittlung der Korrekturwerte", m_correctionMethod);
    m_meterType = ini.ReadString(s, "Typ Messgeraet", m_meterType);
    m_meterSerial = ini.ReadString(s, "Messgeraet Seriennummer", m_meterSerial);
    m_calibrator = ini.ReadString(s, "Kalibrator", m_calibrator);
    m_calibrationResult = ini.ReadString(s, "Ergebnis Kalibrierung", m_calibrationResult);
    m_K1 = ini.ReadDoubleOrDefault(s, "K1", m_K1);
    m_K2 = ini.ReadDoubleOrDefault(s, "K2", m_K2);
}

int CDIN15905_protocol::writeEventHtml(CHtmlWriter& page) const {
    page.H1("Informationen zur Veranstaltung");
    page.BR();
    Row(page, "Veranstaltungsort", m_place);
    Row(page, "Name der Veranstaltung", m_eventName);
    Row(page, "Datum der Veranstaltung", m_eventDate.Format(kDayFormat));
    Row(page, "Veranstalter", m_organiser);
    Row(page, "Beginn der Veranstaltung", m_eventBegin.Format(kTimeFormat));
    Row(page, "Ende der Veranstaltung", m_eventEnd.Format(kTimeFormat));
    return 0;
}

int CDIN15905_protocol::writeMeasurementHtml(CHtmlWriter& page) const {
    page.H1("Informationen zur Messung");
    page.BR();
    Row(page, "Messdurchführung, Firma", m_firm);
    Row(page, "Verantwortlicher Techniker / Ingenieur FoH", m_technician);
    Row(page, "Beginn der Messung", m_measurementBegin.Format(kTimeFormat));
    Row(page, "Ende der Messung", m_measurementEnd.Format(kTimeFormat));
    Row(page, "Typ und Anordnung der Beschallungsanlage", m_soundSystem);
    Row(page, "Maßgeblicher Immissionspunkt (lautester Punkt)", m_immissionPoint);
    Row(page, "Ersatzimmisionsort (Messpunkt)", m_substitutePoint);
    Row(page, "Die Korrekturwerte K1 und K2 wurden ermittelt durch (Messdurchführung /Art der Ermittlung)",
        m_correctionMethod);
    Row(page, "Messgerät Typ/Klasse", m_meterType);
    Row(page, "Messgerät Seriennummer", m_meterSerial);
    Row(page, "Kalibriergerät Seriennummer", m_calibrator);
    Row(page, "Ergebnis der Kalibrierung", m_calibrationResult);
    Row(page, "K1", Number("%.1fdB", m_K1));
    Row(page, "K2", Number("%.1fdB", m_K2));
    CString id;
    id.Format("%i", m_id);
    Row(page, "ID", id);
    return 0;
}
