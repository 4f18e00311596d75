#include "platform/system/local_address.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

CString GetLocalIPAddress() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return "";
    CString loopback;
    CString found;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || !(a->ifa_flags & IFF_UP))
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
        if (!inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
            continue;
        if (a->ifa_flags & IFF_LOOPBACK) {
            if (loopback.IsEmpty())
                loopback = text;
            continue;
        }
        found = text;
        break;
    }
    freeifaddrs(list);
    return found.IsEmpty() ? loopback : found;
}
