/*
 * Moves the installation values between a CStationInstallation object and text values under one
 * registry key. load and save use the same value names, so a name changed in one of them must
 * change in the other too. The password alone is sealed on its way out and unsealed on its way in.
 */
#include "noise_reports/station/station_installation.h"

#include <string>

#include "common/registry_values.h"
#include "platform/system/data_protection.h"
#include "platform/system/registry.h"

namespace {

// The position is the index into m_echoUrl for reading and writing alike, so reordering the names
// would swap stored addresses.
const char* const kEchoNames[CStationInstallation::kEchoServices] = {"Address echo 1", "Address echo 2",
                                                                     "Address echo 3"};

} // namespace

void CStationInstallation::load() {
    *this = CStationInstallation();
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kStationInstallationKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    for (int i = 0; i < kEchoServices; ++i)
        RegReadCString(key, kEchoNames[i], &m_echoUrl[i], "");
    RegReadCString(key, "Web address", &m_webAddress, "");
    RegReadCString(key, "Mail server", &m_mailServer, "");
    RegReadCString(key, "Mail user", &m_mailUser, "");
    RegReadCString(key, "Mail sender", &m_mailSender, "");
    CString sealed;
    RegReadCString(key, "Mail password", &sealed, "");
    std::string password;
    // Only a sealed value is a password: damaged or foreign-sealed text gives none rather than a wrong one.
    if (IsSealedUserData(sealed.GetString()) && UnsealUserData(sealed.GetString(), password))
        m_mailPassword = password.c_str();
    RegCloseKey(key);
}

bool CStationInstallation::save() const {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, kStationInstallationKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                       nullptr) != ERROR_SUCCESS)
        return false;
    // Results are OR-ed together: a failed write does not stop the later ones but still makes save
    // return false.
    int rc = 0;
    for (int i = 0; i < kEchoServices; ++i)
        rc |= RegWriteString(key, kEchoNames[i], m_echoUrl[i].GetString());
    rc |= RegWriteString(key, "Web address", m_webAddress.GetString());
    rc |= RegWriteString(key, "Mail server", m_mailServer.GetString());
    rc |= RegWriteString(key, "Mail user", m_mailUser.GetString());
    rc |= RegWriteString(key, "Mail sender", m_mailSender.GetString());
    const std::string sealed =
        m_mailPassword.IsEmpty() ? std::string() : SealUserData(m_mailPassword.GetString());
    rc |= RegWriteString(key, "Mail password", sealed.c_str());
    RegCloseKey(key);
    // A set password that sealed to nothing counts as a failure, even when every write succeeded.
    return rc == 0 && (m_mailPassword.IsEmpty() || !sealed.empty());
}
