#pragma once
// The station's mail through the command-line mailer: a sendmail-compatible program ("msmtp" found on
// PATH, or the program the environment variable QVX_MAILER names). The message is composed here (the
// body file as HTML, or the body text as plain text; the embedded file as a related part with its file
// name as Content-ID; the attachment as a part of its own) and handed to the mailer on its standard
// input; the mailer is started without waiting. The account (CStationInstallation) goes to the mailer
// in a configuration file that only the user may read and that is removed when the mailer ends, so the
// password is never part of an argument list, a log line or "blat.bat". A mailer that is not there
// sends nothing and shows nothing; one that cannot be started shows the system's text in a "Blat" box.
#include "platform/base/cstring.h"

struct QvxProcessStart;
class CStationInstallation;

// Sends the mail; an empty attachment, body text or embedded file is left out.
void SendMailBlat(CString recipient, CString subject, CString bodyFile, CString attachmentFile,
                  CString bodyText, CString embeddedFile);
// The same function under the name the station pages use.
void SendMail(CString recipient, CString subject, CString bodyFile, CString attachmentFile, CString bodyText,
              CString embeddedFile);

// The mailer's argument layout as the command file "blat.bat" records it (without any password):
// " <body> -to <recipient> -subject \"<subject>\" -server <host> -u <user> -f <user> -from <sender>  <attach>
// <embed>", where <body> is the quoted body file, or -body and the quoted text.
CString MailArgumentLine(const CString& recipient, const CString& subject, const CString& bodyFile,
                         const CString& attachmentFile, const CString& bodyText, const CString& embeddedFile,
                         const CStationInstallation& account);
// The mailer's configuration text for the account: host and port ("host:port" in the server value;
// else 587 with a password, 25 without), authentication and STARTTLS on when a password is set (a
// password never travels in clear), both off without one; the envelope sender is the user name (the
// sender address when the user is empty). False when a value holds a line break.
bool MailerConfigText(const CStationInstallation& account, std::string& text);
