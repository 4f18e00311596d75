/*
 * Sends a mail by starting a sendmail-like mailer and feeding it the composed message on its
 * input. SendMailBlat loads the account, records a command line in blat.bat, composes the message,
 * writes the account into a configuration file for this one start and launches the process without
 * waiting for it. A missing mailer, an unreadable file or a refused value ends the attempt without
 * a message; a failed start shows a message box. The configuration can hold the password, so every
 * way out after it is written must see to its removal.
 */
#include "noise_reports/station/send_mail.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/folder_tree.h"
#include "noise_reports/station/mime_message.h"
#include "noise_reports/station/station_installation.h"
#include "platform/system/error_text.h"
#include "platform/system/handle.h"
#include "platform/system/last_error.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "platform/system/owner_only_file.h"
#include "platform/system/process.h"

namespace {

// A line break in an account value would start a new line, and so a new setting, in the mailer's
// configuration.
bool HasLineBreak(const CString& s) {
    const std::string t = s.GetString();
    return t.find_first_of("\r\n") != std::string::npos;
}

// A value of the mailer's configuration, in quotes.
std::string ConfigValue(const CString& value) {
    std::string out = "\"";
    for (char c : std::string(value.GetString())) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

bool ReadWholeFile(const CString& path, std::string& bytes) {
    FILE* f = std::fopen(path.GetString(), "rb");
    if (!f)
        return false;
    char buffer[8192];
    size_t n = 0;
    bytes.clear();
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, n);
    std::fclose(f);
    return true;
}

std::string FileName(const CString& path) {
    const std::string p = path.GetString();
    const size_t slash = p.find_last_of("/\\");
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

CString MailerPath() {
    // When the variable is set, msmtp is not looked for, even if the named program is not found.
    if (const char* set = std::getenv("QVX_MAILER"))
        return QvxFindProgram(set).c_str();
    return QvxFindProgram("msmtp").c_str();
}

} // namespace

// The process is not started with this line; SendMailBlat only writes it to blat.bat. A body text
// wins over the body file, the user name serves for both -u and -f, and the password is left out.
CString MailArgumentLine(const CString& recipient, const CString& subject, const CString& bodyFile,
                         const CString& attachmentFile, const CString& bodyText, const CString& embeddedFile,
                         const CStationInstallation& account) {
    const CString attach = attachmentFile.IsEmpty() ? CString() : "-attach \"" + attachmentFile + "\"";
    const CString embed = embeddedFile.IsEmpty() ? CString() : "-embed \"" + embeddedFile + "\"";
    const CString first = bodyText.IsEmpty() ? "\"" + bodyFile + "\"" : "-body \"" + bodyText + "\"";
    return " " + first + " -to " + recipient + " -subject \"" + subject + "\" -server " +
           account.m_mailServer + " -u " + account.m_mailUser + " -f " + account.m_mailUser + " -from " +
           account.m_mailSender + "  " + attach + " " + embed;
}

bool MailerConfigText(const CStationInstallation& account, std::string& text) {
    text.clear();
    if (HasLineBreak(account.m_mailServer) || HasLineBreak(account.m_mailUser) ||
        HasLineBreak(account.m_mailPassword) || HasLineBreak(account.m_mailSender))
        return false;
    std::string host = account.m_mailServer.GetString();
    std::string port;
    const size_t colon = host.rfind(':');
    // Only a single colon separates a port: "relay:2525" gives host "relay" and port "2525". A
    // host with several colons, as in an IPv6 address, stays whole.
    if (colon != std::string::npos && host.find(':') == colon) {
        port = host.substr(colon + 1);
        host = host.substr(0, colon);
    }
    const bool secret = !account.m_mailPassword.IsEmpty();
    // 587 is the mail submission port, used with a login, and 25 is plain SMTP. "relay:" ends up
    // here too, its port part being empty.
    if (port.empty())
        port = secret ? "587" : "25";
    const CString envelope = account.m_mailUser.IsEmpty() ? account.m_mailSender : account.m_mailUser;
    text = "account default\n";
    text += "host " + ConfigValue(host.c_str()) + "\n";
    text += "port " + ConfigValue(port.c_str()) + "\n";
    text += "from " + ConfigValue(envelope) + "\n";
    if (secret) {
        text += "auth on\n";
        text += "user " + ConfigValue(account.m_mailUser) + "\n";
        text += "password " + ConfigValue(account.m_mailPassword) + "\n";
        // The session is encrypted by STARTTLS before the login, and the server's certificate is
        // checked against the system's trusted ones.
        text += "tls on\ntls_starttls on\ntls_trust_file system\n";
    } else {
        text += "auth off\ntls off\n";
    }
    return true;
}

void SendMailBlat(CString recipient, CString subject, CString bodyFile, CString attachmentFile,
                  CString bodyText, CString embeddedFile) {
    CStationInstallation account;
    account.load();
    const CString mailer = MailerPath();
    const CString temp = GetTempFolder();
    const CString arguments =
        MailArgumentLine(recipient, subject, bodyFile, attachmentFile, bodyText, embeddedFile, account);
    // Written before the check for a mailer, so the file is made even when none is found; it then
    // names msmtp.
    if (FILE* bat = std::fopen((temp + "/blat.bat").GetString(), "w")) {
        std::fprintf(bat, "%s %s", (mailer.IsEmpty() ? CString("msmtp") : mailer).GetString(),
                     arguments.GetString());
        std::fclose(bat);
    }
    if (mailer.IsEmpty())
        return;

    CMimeMessage message;
    message.from = account.m_mailSender.GetString();
    message.to = recipient.GetString();
    message.subject = subject.GetString();
    if (!bodyText.IsEmpty()) {
        message.body = bodyText.GetString();
    } else {
        message.bodyType = "text/html";
        if (!ReadWholeFile(bodyFile, message.body))
            return; // no page, no mail
    }
    if (!embeddedFile.IsEmpty()) {
        CMimeMessage::Part part;
        // The file name doubles as the Content-ID, so the page has to refer to the picture as
        // "cid:" plus that name.
        part.fileName = part.contentId = FileName(embeddedFile);
        part.contentType = CMimeMessage::ContentTypeOfFile(part.fileName);
        if (!ReadWholeFile(embeddedFile, part.bytes))
            return;
        message.embedded.push_back(part);
    }
    if (!attachmentFile.IsEmpty()) {
        CMimeMessage::Part part;
        part.fileName = FileName(attachmentFile);
        part.contentType = CMimeMessage::ContentTypeOfFile(part.fileName);
        if (!ReadWholeFile(attachmentFile, part.bytes))
            return;
        message.attachments.push_back(part);
    }
    static std::atomic<unsigned> serial{0};
    // Process id and counter make the boundary differ from mail to mail: process 812 gets
    // "=_qvx812_1_mixed" for its first one.
    message.boundarySeed = "qvx" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++serial);
    std::string text, config;
    if (!message.Compose(text) || !MailerConfigText(account, config))
        return;

    const std::string configPath = std::string(temp.GetString()) + "/mailer_" +
                                   std::to_string(GetCurrentProcessId()) + "_" +
                                   std::to_string(serial.load()) + ".conf";
    // Done before the password goes in; opening an existing file with "w" empties it but keeps its
    // permissions.
    if (!MakeFileOwnerOnly(configPath))
        return;
    FILE* f = std::fopen(configPath.c_str(), "w");
    if (!f)
        return;
    const bool written = std::fputs(config.c_str(), f) >= 0;
    // fclose writes out what is still buffered, so its result counts as much as that of fputs.
    if (std::fclose(f) != 0 || !written) {
        std::remove(configPath.c_str());
        return;
    }
    QvxProcessStart start;
    // -C names the configuration file, and -t makes the mailer take the recipients from the
    // message's headers.
    start.argv = {mailer.GetString(), "-C", configPath, "-t"};
    start.feedInput = true;
    start.input = text;
    // The mailer may still need the file after this function has returned, so its removal is tied
    // to the end of the process.
    start.removeWhenEnded = {configPath};
    HANDLE process = QvxStartProcess(start);
    if (!process) {
        // Fetched before std::remove, which could overwrite the error code.
        const DWORD code = GetLastError();
        std::remove(configPath.c_str());
        MessageBox(nullptr, QvxSystemErrorText(code).c_str(), "Blat", MB_ICONINFORMATION);
        return;
    }
    CloseHandle(process);
}

void SendMail(CString recipient, CString subject, CString bodyFile, CString attachmentFile, CString bodyText,
              CString embeddedFile) {
    SendMailBlat(recipient, subject, bodyFile, attachmentFile, bodyText, embeddedFile);
}
