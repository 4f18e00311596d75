#pragma once
// CStationInstallation: the values of the installation that the monitoring station's services need and
// that are no station setting: the three address-echo pages, the public web address that serves the
// uploaded station pages, and the mail account of the information mail (server, user, password,
// sender). They live in the registry store under HKEY_LOCAL_MACHINE, key kStationInstallationKey, with no
// defaults: a missing value reads empty. The mail password is stored sealed with the user's data
// protection and is held in clear only in memory.
#include "platform/base/cstring.h"

constexpr const char* kStationInstallationKey = "SOFTWARE\\Quorvex\\Vexmora\\Station";

class CStationInstallation {
public:
    static constexpr int kEchoServices = 3;

    // Every value from the store; missing ones empty.
    void load();
    // Every value into the store (the password sealed; an empty password is stored empty). False when the
    // key cannot be written.
    bool save() const;

    CString m_echoUrl[kEchoServices]; // "Address echo 1" .. "Address echo 3"
    CString m_webAddress;             // "Web address"
    CString m_mailServer;             // "Mail server"
    CString m_mailUser;               // "Mail user"
    CString m_mailPassword;           // "Mail password", in clear in memory only
    CString m_mailSender;             // "Mail sender"
};
