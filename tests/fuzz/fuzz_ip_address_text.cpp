// Any bytes as the answer of an address-echo page: the scanner must stay inside the text and give
// either nothing or four octets of 0..255 in the dotted form.
#include <cstdint>
#include <cstdio>
#include <string>

#include "noise_reports/station/ip_address_scan.h"
#include "platform/base/cstring.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0'));
    const CString s(text.c_str());
    const CString address = FindIPAddressInText(s);
    if (!address.IsEmpty()) {
        int a = -1, b = -1, c = -1, d = -1;
        char rest = 0;
        if (std::sscanf(address.GetString(), "%d.%d.%d.%d%c", &a, &b, &c, &d, &rest) != 4)
            __builtin_trap();
        for (int v : {a, b, c, d})
            if (v < 0 || v > 255)
                __builtin_trap();
    }
    int octets[4];
    for (int start : {-1, 0, static_cast<int>(text.size()) / 2, static_cast<int>(text.size())})
        ParseIPAddressAt(s, octets, start);
    return 0;
}
