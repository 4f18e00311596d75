/*
 * Sends report folders to an FTP server on the calling thread, which sleeps between failed
 * attempts. upload goes through the folders, uploadFolder repeats attempt for one of them, and
 * each attempt opens a connection of its own. They share m_settings, which reload refreshes from
 * the files between attempts, so the values are checked again before each attempt puts them into
 * commands.
 */
#include "logging/spl_report_upload.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "common/file_helpers.h"
#include "common/find_files.h"
#include "common/folder_tree.h"
#include "common/path_helpers.h"
#include "platform/net/ftp_connection.h"
#include "platform/net/internet_exception.h"
#include "platform/system/clock.h"
#include "platform/system/debug_output.h"

namespace {

void Debug(const CString& line) {
    OutputDebugString(line + "\n");
}

} // namespace

CSPL_ReportUpload::CSPL_ReportUpload()
    : m_defaultCal(GetAppFolderTree().GetPath(FILE_DEFAULT_CAL)),
      m_taLaermCfg(GetAppFolderTree().GetPath(FILE_TA_LAERM_CFG)), m_sleep([](DWORD ms) { Sleep(ms); }) {
    const CString program = GetAppFolderTree().GetPath(FILE_DEFAULT_CAL_PROGRAM);
    // Both files go into the same settings object, the program's own first, and are skipped when
    // missing; TA_Laerm.cfg follows last.
    for (const CString& file : {program, m_defaultCal})
        if (FileExistsLong(file))
            m_settings.load(file, "");
    m_settings.load(m_taLaermCfg, "");
}

void CSPL_ReportUpload::reload(bool bothFiles) {
    m_settings.load(m_defaultCal, "");
    if (bothFiles)
        m_settings.load(m_taLaermCfg, "");
}

bool CSPL_ReportUpload::HostOfUrl(const CString& url, CString& host) {
    std::string text = url.GetString();
    if (!CFtpConnection::IsCommandSafe(text.c_str()))
        return false;
    const size_t scheme = text.find("://");
    if (scheme != std::string::npos) {
        std::string name = text.substr(0, scheme);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (name != "ftp")
            return false;
        text = text.substr(scheme + 3);
    }
    while (!text.empty() && text.back() == '/')
        text.pop_back();
    std::string checked;
    if (!CFtpConnection::MakeUrlHost(text, checked))
        return false;
    // The caller gets the trimmed text, not the form written to checked. On each false return host
    // is left as it was.
    host = text.c_str();
    return true;
}

void CSPL_ReportUpload::upload(const CStringArray& folders, const CStringArray& names) {
    reload(true);
    if (m_settings.m_ftpPath.IsEmpty() || m_settings.m_ftpUrl.IsEmpty())
        return;
    // Folders and names are paired by index, so the shorter list sets the limit.
    const int n = static_cast<int>(std::min(folders.GetSize(), names.GetSize()));
    for (int i = 0; i < n; ++i)
        uploadFolder(folders[i], names[i]);
}

bool CSPL_ReportUpload::attempt(CInternetSession& session, const CString& name, const CStringArray& files) {
    CString host;
    HostOfUrl(m_settings.m_ftpUrl, host);
    bool success = true;
    std::unique_ptr<CFtpConnection> connection;
    CString failure;
    try {
        connection.reset(
            session.GetFtpConnection(host, m_settings.m_ftpUser, m_settings.m_ftpPassword, m_port, FALSE));
        // The result is ignored because the folder may exist from an earlier attempt; whether the
        // change into it succeeds decides.
        connection->CreateDirectory(m_settings.m_ftpPath);
        success = connection->SetCurrentDirectory(m_settings.m_ftpPath) && success;
        connection->CreateDirectory(name);
        success = connection->SetCurrentDirectory(name) && success;
        if (!success)
            failure = connection->GetLastErrorText();
        if (success) {
            for (int i = 0; i < files.GetSize(); ++i) {
                // A file that fails does not stop the others, but it fails the attempt, so the
                // next one sends the whole list again. Only the first error text is kept for the
                // log line.
                const bool sent =
                    connection->PutFile(files[i], StripPath(files[i]), FTP_TRANSFER_TYPE_BINARY, 1);
                if (!sent && failure.IsEmpty())
                    failure = StripPath(files[i]) + ": " + connection->GetLastErrorText();
                success = sent && success;
            }
        }
    } catch (CInternetException* e) {
        // The exception is caught by pointer and frees itself in Delete, so its text must be taken
        // first.
        failure = e->GetErrorText();
        e->Delete();
        success = false;
    }
    // Still null when opening the connection threw.
    if (connection)
        connection->Close();
    if (!success)
        Debug("Report upload: '" + name + "' failed: " + failure);
    return success;
}

bool CSPL_ReportUpload::uploadFolder(const CString& folder, const CString& name) {
    CStringArray files;
    // The list is read once, so every attempt for this folder sends the same files.
    FindFiles(folder, &files, "");
    CInternetSession session(kAgent, 1, PRE_CONFIG_INTERNET_ACCESS, nullptr, nullptr, 0);
    reload(true);
    if (m_settings.m_ftpUrl.IsEmpty())
        return false;
    int attempts = 0;
    double wait = kFirstWaitMs;
    bool success = false;
    for (;;) {
        // Values that cannot travel in a command, or a server that is no host name, end the folder.
        CString host;
        if (!HostOfUrl(m_settings.m_ftpUrl, host) || m_settings.m_ftpPath.IsEmpty() ||
            !CFtpConnection::IsCommandSafe(m_settings.m_ftpPath) || !CFtpConnection::IsCommandSafe(name) ||
            !CFtpConnection::IsCommandSafe(m_settings.m_ftpUser) ||
            !CFtpConnection::IsCommandSafe(m_settings.m_ftpPassword)) {
            Debug("Report upload: the FTP settings are not usable; '" + name + "' is not sent");
            break;
        }
        success = attempt(session, name, files);
        ++attempts;
        if (!success) {
            // The waits run 60000, 90000, 135000 ms and so on; the eleventh is about 3460000 ms,
            // and from the twelfth on the cap of 3600000 ms holds.
            m_sleep(static_cast<DWORD>(std::min(wait, kMaxWaitMs)));
            wait = std::min(wait * kWaitGrowth, kMaxWaitMs);
            reload(false);
            if (m_settings.m_ftpUrl.IsEmpty())
                break;
        }
        if (success || attempts >= kMaxAttempts)
            break;
    }
    session.Close();
    if (success) {
        CString line;
        line.Format("Report upload: '%s' sent, %i files", name.GetString(),
                    static_cast<int>(files.GetSize()));
        Debug(line);
    }
    return success;
}
