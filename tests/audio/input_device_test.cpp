#include <gtest/gtest.h>

#include "audio/input_device.h"

TEST(InputDevice, DataTranslationTypes) {
    struct Case {
        int type;
        int dt;
        const char* file;
        const char* name;
    };
    const Case cases[] = {{13, 1, "DT9837A.cfg", "DT9837A"},
                          {19, 1, "DT9847.cfg", "DT9847"},
                          {22, 1, "DT9857.cfg", "DT9857"},
                          {0, 0, "", ""},
                          {11, 0, "", ""},
                          {12, 0, "", ""}};
    CDeviceName device;
    for (const Case& c : cases) {
        device.deviceType = c.type;
        EXPECT_EQ(CInputDevice::isDTdevice(device), c.dt) << c.type;
        EXPECT_STREQ(CInputDevice::getDTconfigFile(device), c.file);
        EXPECT_STREQ(CInputDevice::getDTdeviceName(device), c.name);
    }
}
