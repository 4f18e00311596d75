#include "noise_reports/records/ta_laerm_server_settings.h"

#include <cmath>
#include <string>

#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "platform/system/data_protection.h"
#include "platform/system/owner_only_file.h"
#include "platform/system/profile.h"

namespace {

// A stored number that is not finite ("nan", "inf") keeps the field: it would pass as a switched-on
// interval or threshold.
double ReadFinite(const CIniReader& ini, const CString& section, const char* key, double current) {
    const double v = ini.ReadDouble(section, key, current);
    return std::isfinite(v) ? v : current;
}

} // namespace

TA_Laerm_Server_settings::TA_Laerm_Server_settings()
    : m_startOffset(0.0), m_autologInterval(-1.0), m_webserverInterval(-1.0), m_stepDay(5.0),
      m_stepWeek(30.0), m_stepMonth(60.0), m_spanDay(86400.0), m_spanWeek(604800.0), m_spanMonth(2592000.0),
      m_commentTitle("Audio-Messstation"), m_commentInfo("Informationen zur Messstation"),
      m_commentLocation("Standort: Musterstraße 1, 12345 Musterstadt"),
      m_commentOwner("Betreiber: Muster Messtechnik GmbH"),
      m_commentLicense("Lizenznehmer: Muster Messtechnik GmbH, Musterstraße 1, 12345 Musterstadt"),
      m_commentMicrophone("Mikrofon: Messmikrofon Klasse 1"),
      m_commentLastCalibration("letzte Kalibrierung: 5. Januar 2012"), m_alertThresholdSlow(0.0),
      m_alertThresholdFast(0.0), m_alertInterval(0.0) {}

CString TA_Laerm_Server_settings::SectionName(const CString& prefix) {
    return prefix.IsEmpty() ? CString("TA_Laerm_Server_settings") : prefix + ".TA_Laerm_Server_settings";
}

void TA_Laerm_Server_settings::load(CString file, CString prefix) {
    const CString s = SectionName(prefix);
    CIniReader ini(file);
    m_startOffset = ReadFinite(ini, s, "Start Offset", m_startOffset);
    m_autologInterval = ReadFinite(ini, s, "Autolog Intervall", m_autologInterval);
    m_autologFileName = ini.ReadString(s, "Autolog File Name", m_autologFileName);
    m_webserverInterval = ReadFinite(ini, s, "Webserver Intervall", m_webserverInterval);
    m_ftpPath = ini.ReadString(s, "FTP server path", m_ftpPath);
    m_ftpUrl = ini.ReadString(s, "FTP server URL", m_ftpUrl);
    m_ftpUser = ini.ReadString(s, "FTP server username", m_ftpUser);
    const CString stored = ini.ReadString(s, "FTP server password", "");
    if (!stored.IsEmpty()) {
        std::string password;
        if (IsSealedUserData(stored.GetString())) {
            // Sealed under another user's key or damaged: no password rather than a wrong one.
            UnsealUserData(stored.GetString(), password);
            m_ftpPassword = password.c_str();
        } else {
            m_ftpPassword = stored; // an older file with the password in clear
        }
    }
    m_commentTitle = ini.ReadString(s, "Comment title", m_commentTitle);
    m_commentInfo = ini.ReadString(s, "Comment info", m_commentInfo);
    m_commentLocation = ini.ReadString(s, "Comment location", m_commentLocation);
    m_commentOwner = ini.ReadString(s, "Comment owner", m_commentOwner);
    m_commentLicense = ini.ReadString(s, "Comment license", m_commentLicense);
    m_commentMicrophone = ini.ReadString(s, "Comment microphone", m_commentMicrophone);
    m_commentLastCalibration = ini.ReadString(s, "Comment last calibration", m_commentLastCalibration);
    m_alertEmail = ini.ReadString(s, "Alert email address", m_alertEmail);
    m_alertThresholdSlow = ReadFinite(ini, s, "Alert threshold SPL A slow", m_alertThresholdSlow);
    m_alertThresholdFast = ReadFinite(ini, s, "Alert threshold SPL A fast", m_alertThresholdFast);
    m_alertInterval = ReadFinite(ini, s, "Alert intervall", m_alertInterval);
    m_stationComment = ini.ReadString(s, "Station comment", m_stationComment);
}

void TA_Laerm_Server_settings::save(CString file, CString prefix) const {
    MakeFileOwnerOnly(file.GetString());
    ProfileWriteBatch batch;
    const CString s = SectionName(prefix);
    CIniWriter ini(file);
    ini.WriteDouble(s, "Autolog Intervall", m_autologInterval);
    ini.WriteString(s, "Autolog File Name", m_autologFileName);
    ini.WriteDouble(s, "Webserver Intervall", m_webserverInterval);
    ini.WriteDouble(s, "Start Offset", m_startOffset);
    ini.WriteString(s, "FTP server path", m_ftpPath);
    ini.WriteString(s, "FTP server username", m_ftpUser);
    ini.WriteString(s, "FTP server password",
                    m_ftpPassword.IsEmpty() ? CString()
                                            : CString(SealUserData(m_ftpPassword.GetString()).c_str()));
    ini.WriteString(s, "FTP server URL", m_ftpUrl);
    ini.WriteString(s, "Alert email address", m_alertEmail);
    ini.WriteDouble(s, "Alert threshold SPL A slow", m_alertThresholdSlow);
    ini.WriteDouble(s, "Alert threshold SPL A fast", m_alertThresholdFast);
    ini.WriteDouble(s, "Alert intervall", m_alertInterval);
    ini.WriteString(s, "Station comment", m_stationComment);
}

void TA_Laerm_Server_settings::saveAutolog(CString file, CString prefix) const {
    MakeFileOwnerOnly(file.GetString());
    ProfileWriteBatch batch;
    const CString s = SectionName(prefix);
    CIniWriter ini(file);
    ini.WriteDouble(s, "Autolog Intervall", m_autologInterval);
    ini.WriteString(s, "Autolog File Name", m_autologFileName);
}

void TA_Laerm_Server_settings::saveComments(CString file, CString prefix) const {
    MakeFileOwnerOnly(file.GetString());
    ProfileWriteBatch batch;
    const CString s = SectionName(prefix);
    CIniWriter ini(file);
    ini.WriteString(s, "Comment title", m_commentTitle);
    ini.WriteString(s, "Comment info", m_commentInfo);
    ini.WriteString(s, "Comment location", m_commentLocation);
    ini.WriteString(s, "Comment owner", m_commentOwner);
    ini.WriteString(s, "Comment license", m_commentLicense);
    ini.WriteString(s, "Comment microphone", m_commentMicrophone);
    ini.WriteString(s, "Comment last calibration", m_commentLastCalibration);
}
