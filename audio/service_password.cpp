#include "audio/service_password.h"

#include "common/registry_values.h"
#include "platform/system/password_hash.h"
#include "platform/system/registry.h"

bool IsValidServicePassword(const CString& digits) {
    if (digits.GetLength() != 7)
        return false;
    for (int i = 0; i < 7; ++i)
        if (digits[i] < '0' || digits[i] > '9')
            return false;
    return true;
}

int SetServicePassword(const CString& digits) {
    if (!IsValidServicePassword(digits))
        return 0;
    CString hash = HashPassword(digits);
    if (hash.IsEmpty())
        return 0;
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, kServicePasswordKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                       nullptr) != ERROR_SUCCESS)
        return 0;
    int rc = RegWriteString(key, kServicePasswordValue, hash.GetString());
    RegCloseKey(key);
    return rc == 0 ? 1 : 0;
}

bool CheckServicePassword(const CString& typed) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kServicePasswordKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    CString hash;
    RegReadCString(key, kServicePasswordValue, &hash, "");
    RegCloseKey(key);
    // A hash is only ever made of a valid password, so anything else cannot be it.
    return IsValidServicePassword(typed) && PasswordMatchesHash(typed, hash);
}
