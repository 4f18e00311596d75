/*
 * Finds an address by trying the parser at one start position after another until it succeeds. The
 * parser collects digits and closes an octet at a point; the fourth also closes at its third
 * digit, at another character or at the end of the text. A failed try may leave some octets
 * written, so the array counts only after a result of 1.
 */
#include "noise_reports/station/ip_address_scan.h"

#include <string>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

int ParseIPAddressAt(const CString& text, int octets[4], int start) {
    const char* s = text.GetString();
    const int length = text.GetLength();
    // At least five characters must remain from start on, so short tails fail at once.
    if (start < 0 || start >= length - 4)
        return 0;
    int k = 0;
    std::string part;
    int i = start;
    // Ends the octet under way; 1 after the fourth, 0 to go on, -1 to fail.
    auto endOctet = [&]() -> int {
        int value = 0;
        for (char c : part)
            value = value * 10 + (c - '0'); // at most three digits
        // Three digits can reach 999, so values from 256 on are turned down here.
        if (value > 255)
            return -1;
        octets[k++] = value;
        part.clear();
        return k == 4 ? 1 : 0;
    };
    while (i < length) {
        const char c = s[i];
        if (IsDigit(c)) {
            part += c;
            ++i;
            bool end = false;
            // A fourth digit in one of the first three octets ends the try.
            if (part.size() > 3) {
                if (k < 3)
                    return 0;
                end = true;
            }
            if (i >= length || (k == 3 && part.size() == 3))
                end = true;
            if (end) {
                const int r = endOctet();
                if (r != 0)
                    return r > 0 ? 1 : 0;
            }
            continue;
        }
        if (c == '.' && !part.empty()) {
            const int r = endOctet();
            if (r != 0)
                return r > 0 ? 1 : 0;
            ++i; // over the point
            continue;
        }
        // Before the fourth octet only blanks may stand between digits and points.
        if (c != ' ' && k < 3)
            return 0;
        if (k == 3 && !part.empty())
            return endOctet() > 0 ? 1 : 0; // the fourth octet ends here
        ++i;
        if (i >= length) {
            const int r = endOctet(); // the text ended with the octet under way
            return r > 0 ? 1 : 0;
        }
    }
    return 0; // the text ended before the fourth octet
}

CString FindIPAddressInText(const CString& text) {
    const int length = text.GetLength();
    if (length <= 4)
        return CString();
    int octets[4] = {};
    for (int start = 0; start < length; ++start)
        if (ParseIPAddressAt(text, octets, start)) {
            CString address;
            address.Format("%i.%i.%i.%i", octets[0], octets[1], octets[2], octets[3]);
            return address;
        }
    return CString();
}
