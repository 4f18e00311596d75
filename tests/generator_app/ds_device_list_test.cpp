#include "generator_app/ds_device_list.h"

#include <gtest/gtest.h>
#include <string>

#include "platform/audio/audio_devices.h"

TEST(DSDeviceList, DefaultFirstThenAtMostTwentyDevices) {
    for (int i = 0; i < 25; ++i)
        QvxAddTestAudioDevice("Test Out " + std::to_string(i), "");
    auto devices = QvxAudioDevices(false, true);
    ASSERT_GE(devices.size(), 25u);
    CDSDeviceList list;
    list.Enumerate();
    ASSERT_EQ(list.GetCount(), 21);
    EXPECT_TRUE(list.GetAt(0).isDefault);
    EXPECT_EQ(list.DeviceGuid(0), nullptr);
    for (int i = 1; i <= 20; ++i) {
        EXPECT_EQ(std::string(list.GetAt(i).description), devices[static_cast<size_t>(i - 1)].name);
        EXPECT_NE(list.DeviceGuid(i), nullptr);
    }
    EXPECT_FALSE(list.Contains(21));
    EXPECT_TRUE(list.Contains(20));
    QvxRemoveTestAudioDevices();
    QvxAudioDevices(false, true);
    list.Enumerate();
    EXPECT_EQ(list.GetCount(), static_cast<int>(QvxAudioDevices(false).size()) + 1);
}
