#pragma once
// CSPL_ReportUpload: the last step of a report run: every report folder it made is copied to the
// monitoring station's FTP server, into a remote folder of the same name below "FTP server path". A
// folder is tried again after a wait when an attempt fails, up to kMaxAttempts times; the waits start at
// kFirstWaitMs and grow by kWaitGrowth up to kMaxWaitMs. The station settings are read again before the
// folders and before each further attempt (from default.cal alone), so clearing "FTP server URL" there
// ends the retries. The settings are this object's own copy; the password stays in it and goes to the
// server only at the log-in.
#include <functional>

#include "noise_reports/records/ta_laerm_server_settings.h"
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"
#include "platform/framework/arrays.h"
#include "platform/net/internet_session.h"

class CSPL_ReportUpload {
public:
    static constexpr double kFirstWaitMs = 60000.0;
    static constexpr double kWaitGrowth = 1.5;
    static constexpr double kMaxWaitMs = 3600000.0;
    static constexpr int kMaxAttempts = 100;
    static constexpr const char* kAgent = "Quorvex/1.0";

    // The settings files of the folder tree (default.cal of the configuration folder, TA_Laerm.cfg), the
    // default FTP port and the system's sleep; the settings as the program loads them at its start.
    CSPL_ReportUpload();

    // Uploads folders[i] under names[i], in order; nothing when the path or the URL is empty.
    void upload(const CStringArray& folders, const CStringArray& names);
    // One folder: true when an attempt succeeded.
    bool uploadFolder(const CString& folder, const CString& name);

    // "FTP server URL" as a host name: a leading "ftp://" and closing "/" removed; false for another
    // scheme, a control character or anything that is no host name.
    static bool HostOfUrl(const CString& url, CString& host);

    CString m_defaultCal;
    CString m_taLaermCfg;
    INTERNET_PORT m_port = INTERNET_INVALID_PORT_NUMBER;
    std::function<void(DWORD)> m_sleep;
    TA_Laerm_Server_settings m_settings;

private:
    void reload(bool bothFiles);
    // One attempt at the folder's files; false when any step failed.
    bool attempt(CInternetSession& session, const CString& name, const CStringArray& files);
};
