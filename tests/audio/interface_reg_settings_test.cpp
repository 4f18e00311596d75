#include <gtest/gtest.h>

#include <cstring>

#include "audio/interface_reg_settings.h"
#include "common/registry_values.h"
#include "platform/audio/audio_devices.h"
#include "platform/system/registry.h"
#include "tests/support/scoped_config_home.h"

namespace {
HKEY OpenConfigKey() {
    HKEY key = nullptr;
    RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Quorvex\\Vexmora\\config", 0, nullptr,
                   REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    return key;
}
} // namespace

TEST(InterfaceRegSettings, ValuesRoundTripUnderTheConfigKey) {
    ScopedConfigHome home;
    CInterfaceRegSettings reg;
    EXPECT_EQ(reg.getUserSerial(), 0);
    EXPECT_EQ(reg.getUserSensitivity(50.0), 50.0);
    EXPECT_EQ(reg.getNumberOfRanges(3), 3);
    reg.setUserSerial(1234);
    reg.setUserSensitivity(48.25);
    reg.setNumberOfRanges(2);
    CInterfaceRegSettings again;
    EXPECT_EQ(again.getUserSerial(), 1234);
    EXPECT_DOUBLE_EQ(again.getUserSensitivity(50.0), 48.25);
    EXPECT_EQ(again.getNumberOfRanges(3), 2);

    HKEY key = OpenConfigKey();
    ASSERT_NE(key, nullptr);
    char text[64] = {};
    RegReadString(key, "Nerix4S user sensitivity", text, sizeof text, "");
    EXPECT_STREQ(text, "4.825000e+001");
    DWORD serial = 0;
    RegReadDword(key, "Nerix4S user serial", &serial, 0);
    EXPECT_EQ(serial, 1234u);
    RegCloseKey(key);
}

TEST(InterfaceRegSettings, ValuesOfAnotherTypeOrNoNumberReadAsTheDefault) {
    ScopedConfigHome home;
    HKEY key = OpenConfigKey();
    ASSERT_NE(key, nullptr);
    RegWriteString(key, "Nerix4S user serial", "1234");
    RegWriteDword(key, "Nerix4S user sensitivity", 7);
    const BYTE two[2] = {1, 0};
    RegSetValueEx(key, "Nerix4S number of ranges", 0, REG_BINARY, two, sizeof two);
    RegCloseKey(key);
    CInterfaceRegSettings reg;
    EXPECT_EQ(reg.getUserSerial(), 0);
    EXPECT_EQ(reg.getUserSensitivity(50.0), 50.0);
    EXPECT_EQ(reg.getNumberOfRanges(3), 3);

    key = OpenConfigKey();
    RegWriteString(key, "Nerix4S user sensitivity", "abc");
    RegCloseKey(key);
    EXPECT_EQ(reg.getUserSensitivity(50.0), 50.0);
}

TEST(InterfaceRegSettings, CountUnitsFindsEveryUnitAndTheLowestFreeOne) {
    QvxAddTestAudioDevice("Nerix unit 0", "USB\\VID_0D8C&PID_0167\\1");
    QvxAddTestAudioDevice("Nerix unit 2", "USB\\VID_0D8C&PID_0367\\2");
    QvxAddTestAudioDevice("Other vendor", "USB\\VID_0D8D&PID_0267\\3");
    QvxAudioDevices(true, true);
    CInterfaceRegSettings reg;
    reg.countUnits();
    EXPECT_EQ(reg.m_nUnits, 2);
    EXPECT_EQ(reg.m_nFirstFreeUnit, 1);
    QvxRemoveTestAudioDevices();
    QvxAudioDevices(true, true);
    reg.countUnits();
    EXPECT_EQ(reg.m_nUnits, 0);
    EXPECT_EQ(reg.m_nFirstFreeUnit, 0);
}
