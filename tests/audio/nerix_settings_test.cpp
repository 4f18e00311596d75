#include "audio/nerix_settings.h"

#include <gtest/gtest.h>

#include "tests/audio/usb_fake_sysfs.h"

TEST(NerixSettings, CountsTheUnitsAndFindsTheFirstEmptyPosition) {
    FakeUsbDevices usb;
    CNerixSettings none;
    EXPECT_EQ(none.countInterfaces(), 0);
    EXPECT_EQ(none.m_nFirstEmpty, 0);

    usb.add("1-1", "0d8c", "0167");
    usb.add("1-2", "0d8c", "0267");
    usb.add("1-3", "0d8c", "0467"); // position 4; position 3 is empty
    usb.add("1-4", "0d8c", "0008"); // another product of the maker
    CNerixSettings chain;
    EXPECT_EQ(chain.countInterfaces(), 3);
    EXPECT_EQ(chain.m_nInterfaces, 3);
    EXPECT_EQ(chain.m_nFirstEmpty, 2);
}
