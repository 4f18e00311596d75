#include "platform/net/ftp_connection.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <curl/curl.h>

#include "platform/net/internet_exception.h"

namespace {

// Seconds and bytes per second that make a silent server fail the operation instead of holding the
// caller's thread.
constexpr long kConnectTimeoutS = 30;
constexpr long kLowSpeedBytes = 1;
constexpr long kLowSpeedTimeS = 60;
constexpr long kResponseTimeoutS = 60;

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CURL* Handle(void* p) {
    return static_cast<CURL*>(p);
}

// The reply codes of the server (the last line of every reply) while a request runs.
size_t CollectReply(char* buffer, size_t size, size_t count, void* codes) {
    const size_t n = size * count;
    if (n >= 4 && std::isdigit(static_cast<unsigned char>(buffer[0])) &&
        std::isdigit(static_cast<unsigned char>(buffer[1])) &&
        std::isdigit(static_cast<unsigned char>(buffer[2])) && buffer[3] == ' ')
        static_cast<std::vector<int>*>(codes)->push_back((buffer[0] - '0') * 100 + (buffer[1] - '0') * 10 +
                                                         (buffer[2] - '0'));
    return n;
}

size_t ReadFromFile(char* buffer, size_t size, size_t count, void* file) {
    return std::fread(buffer, size, count, static_cast<FILE*>(file));
}

std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '/' || c == '\\') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

bool IsAbsolute(const std::string& path) {
    return !path.empty() && (path[0] == '/' || path[0] == '\\');
}

} // namespace

bool CFtpConnection::IsCommandSafe(const char* text) {
    if (!text)
        return true;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        if (*p < 0x20 || *p == 0x7F)
            return false;
    return true;
}

std::string CFtpConnection::EncodeSegment(const std::string& segment) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : segment) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool CFtpConnection::MakeUrlHost(const std::string& server, std::string& host) {
    if (server.empty() || server.size() > 253)
        return false;
    std::string inner = server;
    const bool bracketed = inner.front() == '[' && inner.back() == ']' && inner.size() > 2;
    if (bracketed)
        inner = inner.substr(1, inner.size() - 2);
    if (bracketed || inner.find(':') != std::string::npos) {
        for (unsigned char c : inner)
            if (!(std::isxdigit(c) || c == ':' || c == '.'))
                return false;
        host = "[" + inner + "]";
        return true;
    }
    for (unsigned char c : inner)
        if (!(std::isalnum(c) || c == '.' || c == '-' || c == '_'))
            return false;
    host = inner;
    return true;
}

CFtpConnection::CFtpConnection(CInternetSession* session, LPCSTR server, LPCSTR user, LPCSTR password,
                               DWORD_PTR context, INTERNET_PORT port, BOOL passive) {
    std::string host;
    if (!server || !MakeUrlHost(server, host))
        AfxThrowInternetException(context, ERROR_INTERNET_INVALID_URL, "The server name is not valid");
    if (!IsCommandSafe(user) || !IsCommandSafe(password))
        AfxThrowInternetException(context, ERROR_INTERNET_INCORRECT_USER_NAME,
                                  "The user name or the password holds a control character");
    GlobalInit();
    m_curl = curl_easy_init();
    if (!m_curl)
        AfxThrowInternetException(context, ERROR_INTERNET_INTERNAL_ERROR, "No transfer handle");
    CURL* c = Handle(m_curl);
    const unsigned p = port == INTERNET_INVALID_PORT_NUMBER ? INTERNET_DEFAULT_FTP_PORT : port;
    m_urlBase = "ftp://" + host + ":" + std::to_string(p) + "/";
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutS);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytes);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kLowSpeedTimeS);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, kResponseTimeoutS);
    if (session) {
        if (!session->GetAgent().IsEmpty())
            curl_easy_setopt(c, CURLOPT_USERAGENT, session->GetAgent().GetString());
        if (!session->GetProxyName().IsEmpty())
            curl_easy_setopt(c, CURLOPT_PROXY, session->GetProxyName().GetString());
        else if (session->GetAccessType() == INTERNET_OPEN_TYPE_DIRECT)
            curl_easy_setopt(c, CURLOPT_PROXY, "");
    }
    curl_easy_setopt(c, CURLOPT_USERNAME, user && *user ? user : "anonymous");
    curl_easy_setopt(c, CURLOPT_PASSWORD, password ? password : "");
    if (passive) {
        curl_easy_setopt(c, CURLOPT_FTPPORT, nullptr);
    } else {
        // The server connects back to the address of the control connection on a port of the system's
        // choice.
        curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
    }
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    if (!perform(m_urlBase)) {
        const CString text = m_lastError;
        curl_easy_cleanup(c);
        m_curl = nullptr;
        AfxThrowInternetException(context, static_cast<DWORD>(m_lastCode), text);
    }
    // The log-in folder as the server's PWD reply names it; one that is no "/" path is not taken, since
    // the folder commands build absolute names on it. The names then stay relative to the log-in folder.
    char* entry = nullptr;
    if (curl_easy_getinfo(c, CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK && entry && entry[0] == '/')
        m_entryPath = entry;
}

CFtpConnection::~CFtpConnection() {
    Close();
}

void CFtpConnection::Close() {
    if (m_curl) {
        curl_easy_cleanup(Handle(m_curl));
        m_curl = nullptr;
    }
}

void CFtpConnection::fail(const char* what, int code) {
    m_lastError.Format("%s: %s%s%s", what, curl_easy_strerror(static_cast<CURLcode>(code)),
                       m_errorBuffer[0] ? ": " : "", m_errorBuffer);
}

bool CFtpConnection::perform(const std::string& url) {
    CURL* c = Handle(m_curl);
    m_errorBuffer[0] = '\0';
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    const CURLcode r = curl_easy_perform(c);
    m_lastCode = static_cast<int>(r);
    if (r != CURLE_OK) {
        fail("FTP", r);
        return false;
    }
    m_lastError.Empty();
    return true;
}

bool CFtpConnection::resolve(const std::string& dir, Folder& out) const {
    out = IsAbsolute(dir) ? Folder{true, {}} : m_current;
    for (const std::string& s : Split(dir)) {
        if (s == ".")
            continue;
        if (s == "..") {
            if (out.segments.empty())
                return false;
            out.segments.pop_back();
            continue;
        }
        out.segments.push_back(s);
    }
    return true;
}

std::string CFtpConnection::folderUrl(const Folder& folder) const {
    // An encoded "/" as the first segment makes the path start at the server's root.
    std::string url = m_urlBase + (folder.absolute ? "%2F/" : "");
    for (const std::string& s : folder.segments)
        url += EncodeSegment(s) + "/";
    return url;
}

std::string CFtpConnection::folderPath(const Folder& folder) const {
    std::string path;
    if (!folder.absolute && !m_entryPath.empty() && m_entryPath != "/")
        path = m_entryPath;
    for (const std::string& s : folder.segments)
        path += "/" + s;
    return path.empty() ? "/" : path;
}

BOOL CFtpConnection::CreateDirectory(LPCSTR dir) {
    if (!m_curl || !dir || !*dir || !IsCommandSafe(dir)) {
        m_lastError = "FTP: the folder name is not usable";
        return FALSE;
    }
    Folder target;
    if (!resolve(dir, target) || target.segments.empty()) {
        m_lastError = "FTP: the folder name is not usable";
        return FALSE;
    }
    CURL* c = Handle(m_curl);
    // An absolute name when the log-in folder is known, so that the command does not depend on where
    // the connection stands after an earlier failure.
    std::string name;
    if (target.absolute || !m_entryPath.empty()) {
        name = folderPath(target);
    } else {
        name = dir;
    }
    // "*": a refused MKD does not end the control connection; its reply says how it went.
    const std::string command = "*MKD " + name;
    curl_slist* quote = curl_slist_append(nullptr, command.c_str());
    std::vector<int> codes;
    curl_easy_setopt(c, CURLOPT_QUOTE, quote);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &CollectReply);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &codes);
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    bool ok = perform(folderUrl(m_current));
    long connects = 0;
    curl_easy_getinfo(c, CURLINFO_NUM_CONNECTS, &connects);
    curl_easy_setopt(c, CURLOPT_QUOTE, nullptr);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, nullptr);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, nullptr);
    curl_slist_free_all(quote);
    // The MKD reply is the first of the request, or on a new connection the first after the log-in
    // and its PWD.
    size_t at = 0;
    if (connects > 0) {
        at = codes.size();
        for (size_t i = 0; i < codes.size(); ++i)
            if (codes[i] == 230) {
                at = i + 2;
                break;
            }
    }
    const int reply = at < codes.size() ? codes[at] : 0;
    if (ok && reply != 257) {
        m_lastError.Format("FTP: the folder was not created (reply %d)", reply);
        ok = false;
    }
    return ok ? TRUE : FALSE;
}

BOOL CFtpConnection::SetCurrentDirectory(LPCSTR dir) {
    if (!m_curl || !dir || !*dir || !IsCommandSafe(dir)) {
        m_lastError = "FTP: the folder name is not usable";
        return FALSE;
    }
    Folder target;
    if (!resolve(dir, target)) {
        m_lastError = "FTP: the folder name is not usable";
        return FALSE;
    }
    curl_easy_setopt(Handle(m_curl), CURLOPT_NOBODY, 1L);
    if (!perform(folderUrl(target)))
        return FALSE;
    m_current = target;
    return TRUE;
}

BOOL CFtpConnection::GetCurrentDirectory(CString& dir) const {
    if (!m_curl)
        return FALSE;
    dir = folderPath(m_current).c_str();
    return TRUE;
}

BOOL CFtpConnection::PutFile(LPCSTR local, LPCSTR remote, DWORD flags, DWORD_PTR) {
    if (!m_curl || !local || !remote || !*remote || !IsCommandSafe(remote)) {
        m_lastError = "FTP: the file name is not usable";
        return FALSE;
    }
    Folder target;
    if (!resolve(remote, target) || target.segments.empty()) {
        m_lastError = "FTP: the file name is not usable";
        return FALSE;
    }
    FILE* f = std::fopen(local, "rb");
    if (!f) {
        m_lastError.Format("FTP: the local file cannot be read: %s", std::strerror(errno));
        return FALSE;
    }
    long long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        size = std::ftell(f);
        std::rewind(f);
    }
    const std::string file = target.segments.back();
    target.segments.pop_back();
    CURL* c = Handle(m_curl);
    curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &ReadFromFile);
    curl_easy_setopt(c, CURLOPT_READDATA, f);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, (flags & FTP_TRANSFER_TYPE_ASCII) ? 1L : 0L);
    const bool ok = perform(folderUrl(target) + EncodeSegment(file));
    const bool readError = std::ferror(f) != 0;
    curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(c, CURLOPT_READDATA, nullptr);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(-1));
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    std::fclose(f);
    if (ok && readError) {
        m_lastError = "FTP: the local file could not be read to its end";
        return FALSE;
    }
    return ok ? TRUE : FALSE;
}
