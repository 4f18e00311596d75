#include "platform/net/internet_session.h"

#include "platform/net/ftp_connection.h"

CInternetSession::CInternetSession(LPCSTR agent, DWORD_PTR context, DWORD accessType, LPCSTR proxy,
                                   LPCSTR bypass, DWORD flags)
    : m_strAgent(agent ? agent : ""), m_dwContext(context), m_dwAccessType(accessType),
      m_strProxy(proxy ? proxy : ""), m_strProxyBypass(bypass ? bypass : ""), m_dwFlags(flags) {}

CInternetSession::~CInternetSession() {
    Close();
}

void CInternetSession::Close() {}

CFtpConnection* CInternetSession::GetFtpConnection(LPCSTR server, LPCSTR user, LPCSTR password,
                                                   INTERNET_PORT port, BOOL passive) {
    return new CFtpConnection(this, server, user, password, m_dwContext, port, passive);
}
