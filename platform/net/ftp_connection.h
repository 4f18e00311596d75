#pragma once
// CFtpConnection: one logged-in FTP control connection, kept open from the log-in to Close. Folders are
// created with MKD and entered with CWD; files are stored with STOR. The remote current folder is kept
// here as a list of path segments, each sent percent-encoded, so no name can end a command or add
// another: a name or path holding a control character (CR, LF, NUL ...) is refused without a word to
// the server. The user name and the password go to the server only in its log-in commands; they are
// never part of a URL, a debug line or an error text.
#include <string>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"
#include "platform/net/internet_session.h"

class CFtpConnection {
public:
    // Connects and logs in; throws CInternetException* (see CInternetSession::GetFtpConnection).
    CFtpConnection(CInternetSession* pSession, LPCSTR pstrServer, LPCSTR pstrUserName, LPCSTR pstrPassword,
                   DWORD_PTR dwContext, INTERNET_PORT nPort, BOOL bPassive);
    virtual ~CFtpConnection();
    CFtpConnection(const CFtpConnection&) = delete;
    CFtpConnection& operator=(const CFtpConnection&) = delete;

    // MKD of the folder (relative to the current folder, or absolute with a leading "/").
    BOOL CreateDirectory(LPCSTR pstrDirName);
    // CWD into the folder; the current folder stays as it was when that fails.
    BOOL SetCurrentDirectory(LPCSTR pstrDirName);
    // The current folder as the server names it, "/" based.
    BOOL GetCurrentDirectory(CString& strDirName) const;
    // Stores the local file under the remote name in the current folder; binary unless the flags ask for
    // FTP_TRANSFER_TYPE_ASCII. FALSE when the local file cannot be read or the transfer fails.
    BOOL PutFile(LPCSTR pstrLocalFile, LPCSTR pstrRemoteFile, DWORD dwFlags = FTP_TRANSFER_TYPE_BINARY,
                 DWORD_PTR dwContext = 1);
    virtual void Close();

    // What the last failed operation reported; empty after a success.
    const CString& GetLastErrorText() const { return m_lastError; }

    // Whether the text can travel in an FTP command: no control character.
    static bool IsCommandSafe(const char* text);
    // One path segment percent-encoded for a URL: everything but letters, digits and "-._~".
    static std::string EncodeSegment(const std::string& segment);
    // A host name or address for a URL: letters, digits, ".", "-" and "_", or an IPv6 address (put into
    // brackets); false for anything else.
    static bool MakeUrlHost(const std::string& server, std::string& host);

private:
    struct Folder {
        bool absolute = false; // from the server's root; else from the log-in folder
        std::vector<std::string> segments;
    };
    // The folder after a change to dir from the current folder; false for an unusable path.
    bool resolve(const std::string& dir, Folder& out) const;
    std::string folderUrl(const Folder& folder) const;
    std::string folderPath(const Folder& folder) const;
    // One request with the handle's options; records the error text when it fails.
    bool perform(const std::string& url);
    void fail(const char* what, int code);

    void* m_curl = nullptr;
    std::string m_urlBase; // "ftp://host:port/"
    std::string m_entryPath;
    Folder m_current;
    CString m_lastError;
    int m_lastCode = 0;
    char m_errorBuffer[256] = {};
};
