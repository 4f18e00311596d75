#include "common/local_address.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

TEST(LocalAddress, IsADottedIPv4Address) {
    CString address = GetLocalIPAddress();
    if (address.IsEmpty())
        GTEST_SKIP() << "no IPv4 interface is up";
    unsigned a, b, c, d;
    char rest;
    EXPECT_EQ(sscanf(address.GetString(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &rest), 4) << address.GetString();
}
