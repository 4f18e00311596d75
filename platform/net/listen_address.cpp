#include "platform/net/listen_address.h"

#include <vector>

#include "platform/net/winsock.h"
#include "platform/system/registry.h"

std::string QvxReadListenAddress() {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Quorvex\\Vexmora\\config", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return QVX_DEFAULT_LISTEN_ADDRESS;
    std::string text;
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueEx(key, "LAN listen address", nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        type == REG_SZ && size > 0 && size < 256) {
        std::vector<char> data(size + 1, '\0');
        if (RegQueryValueEx(key, "LAN listen address", nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                            &size) == ERROR_SUCCESS)
            text = data.data();
    }
    RegCloseKey(key);
    // "255.255.255.255" is not an address to listen on, and inet_addr cannot tell it from a bad text.
    if (text.empty() || inet_addr(text.c_str()) == INADDR_NONE)
        return QVX_DEFAULT_LISTEN_ADDRESS;
    return text;
}

ULONG QvxListenAddress() {
    static const ULONG address = inet_addr(QvxReadListenAddress().c_str());
    return address;
}
