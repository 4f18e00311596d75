#pragma once
// TA_Laerm_Server_settings: what the noise-monitoring station needs beyond the measurement: logging,
// web-page and alert intervals (seconds; 0 or less is off), the FTP account, the alert mail, the
// station's name and information texts, and the fixed lengths of the day, week and month reports.
// Section "TA_Laerm_Server_settings", after "<prefix>." when a prefix is given. The FTP password is
// stored sealed with the user's data protection; a plain password of an older file is still read.
#include "platform/base/cstring.h"

class TA_Laerm_Server_settings {
public:
    TA_Laerm_Server_settings();

    static CString SectionName(const CString& prefix);
    // Every stored key; a missing key keeps the field.
    void load(CString file, CString prefix);
    // The thirteen settings keys, not the comment texts. The file is made readable by the user only.
    void save(CString file, CString prefix) const;
    void saveAutolog(CString file, CString prefix) const;
    void saveComments(CString file, CString prefix) const;

    double m_startOffset;
    double m_autologInterval;
    CString m_autologFileName;
    double m_webserverInterval;
    CString m_ftpPath;
    CString m_ftpUrl;
    CString m_ftpUser;
    CString m_ftpPassword; // in clear in memory only
    double m_stepDay, m_stepWeek, m_stepMonth;
    double m_spanDay, m_spanWeek, m_spanMonth;
    CString m_commentTitle;
    CString m_commentInfo;
    CString m_commentLocation;
    CString m_commentOwner;
    CString m_commentLicense;
    CString m_commentMicrophone;
    CString m_commentLastCalibration;
    CString m_alertEmail;
    double m_alertThresholdSlow;
    double m_alertThresholdFast;
    double m_alertInterval;
    CString m_stationComment;
};
