#include "noise_reports/station/ip_address_scan.h"

#include <gtest/gtest.h>

TEST(IpAddressScan, FindsTheFirstAddressByTheTolerantRules) {
    const struct {
        const char* text;
        const char* address;
    } table[] = {
        {"Current IP Address: 84.150.3.7</body>", "84.150.3.7"},
        {"1.2.3.1234", "1.2.3.123"}, // the fourth octet ends at its third digit
        {"300.1.1.1", "0.1.1.1"},    // 300 fails, the next start reads 00.1.1.1
        {"1.2.3.x", "1.2.3.0"},      // after three octets other characters are skipped, the end counts 0
        {"1 2.3.4.5", "12.3.4.5"},   // blanks are skipped before the fourth octet
        {"1.2.3.2567", ""},          // 256 at every start that gets that far
        {"a 10.0.0.1", "10.0.0.1"},
        {"1.2.3.45a", "1.2.3.45"},
        {"1.2.3.4.", "1.2.3.4"},
        {"255.255.255.255", "255.255.255.255"},
        {"256.1.1.1", "56.1.1.1"},
        {"10.0.0.", ""},  // the text ends before the fourth octet
        {"1..2.3.4", ""}, // a point without digits before it
        {"1.2", ""},
        {"abcd", ""},
        {"", ""},
    };
    for (const auto& c : table)
        EXPECT_EQ(FindIPAddressInText(c.text), CString(c.address)) << c.text;
}

TEST(IpAddressScan, ParseAtAStartIndex) {
    int octets[4] = {-1, -1, -1, -1};
    EXPECT_EQ(ParseIPAddressAt("1.2.3.2567", octets, 0), 0); // 256 is above 255
    EXPECT_EQ(ParseIPAddressAt("x84.150.3.7", octets, 1), 1);
    EXPECT_EQ(octets[0], 84);
    EXPECT_EQ(octets[1], 150);
    EXPECT_EQ(octets[2], 3);
    EXPECT_EQ(octets[3], 7);
    // Starts outside the text, or too near its end for an address, fail without reading there.
    EXPECT_EQ(ParseIPAddressAt("1.2.3.4", octets, -1), 0);
    EXPECT_EQ(ParseIPAddressAt("1.2.3.4", octets, 3), 0);
    EXPECT_EQ(ParseIPAddressAt("1.2.3.4", octets, 1000), 0);
}
