#pragma once
// CInternetSession: the root of the Internet operations of the platform: the agent name, the context and
// the access type that every connection it opens uses. GetFtpConnection logs in to an FTP server and
// hands the connection to the caller, who closes and deletes it.
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

class CFtpConnection;

typedef WORD INTERNET_PORT;
constexpr INTERNET_PORT INTERNET_INVALID_PORT_NUMBER = 0;
constexpr INTERNET_PORT INTERNET_DEFAULT_FTP_PORT = 21;
// Access types: the system's proxy configuration (the proxy environment variables), or direct.
constexpr DWORD PRE_CONFIG_INTERNET_ACCESS = 0;
constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG = 0;
constexpr DWORD INTERNET_OPEN_TYPE_DIRECT = 1;
constexpr DWORD FTP_TRANSFER_TYPE_ASCII = 1;
constexpr DWORD FTP_TRANSFER_TYPE_BINARY = 2;
// Result codes of CInternetException beyond the transfer library's own (which stay below 1000).
constexpr DWORD ERROR_INTERNET_INVALID_URL = 12005;
constexpr DWORD ERROR_INTERNET_INCORRECT_USER_NAME = 12013;
constexpr DWORD ERROR_INTERNET_INTERNAL_ERROR = 12004;

class CInternetSession {
public:
    explicit CInternetSession(LPCSTR pstrAgent = nullptr, DWORD_PTR dwContext = 1,
                              DWORD dwAccessType = PRE_CONFIG_INTERNET_ACCESS, LPCSTR pstrProxyName = nullptr,
                              LPCSTR pstrProxyBypass = nullptr, DWORD dwFlags = 0);
    virtual ~CInternetSession();
    CInternetSession(const CInternetSession&) = delete;
    CInternetSession& operator=(const CInternetSession&) = delete;

    // Connects and logs in; throws CInternetException* when the server name, the user name or the
    // password is not usable (empty server, a control character, a server name that is no host name) or
    // when the connection or the log-in fails. Port 0 is the default FTP port; without bPassive the
    // server connects back for every transfer (active mode).
    CFtpConnection* GetFtpConnection(LPCSTR pstrServer, LPCSTR pstrUserName = nullptr,
                                     LPCSTR pstrPassword = nullptr,
                                     INTERNET_PORT nPort = INTERNET_INVALID_PORT_NUMBER,
                                     BOOL bPassive = FALSE);
    virtual void Close();

    const CString& GetAgent() const { return m_strAgent; }
    DWORD_PTR GetContext() const { return m_dwContext; }
    DWORD GetAccessType() const { return m_dwAccessType; }
    const CString& GetProxyName() const { return m_strProxy; }

private:
    CString m_strAgent;
    DWORD_PTR m_dwContext;
    DWORD m_dwAccessType;
    CString m_strProxy;
    CString m_strProxyBypass;
    DWORD m_dwFlags;
};
