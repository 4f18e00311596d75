#pragma once
// A loopback audio device of one test's own (its loop and its mixer controls start fresh), under a
// device path that may name USB ids; removed again afterwards.
#include <string>

#include "platform/audio/audio_devices.h"

class TestLoopbackDevice {
public:
    explicit TestLoopbackDevice(const std::string& name, const std::string& path = "") {
        QvxAddTestAudioDevice(name, path);
        auto list = QvxAudioDevices(true, true);
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].name == name)
                index = static_cast<int>(i);
    }
    ~TestLoopbackDevice() {
        QvxRemoveTestAudioDevices();
        QvxAudioDevices(true, true);
    }
    TestLoopbackDevice(const TestLoopbackDevice&) = delete;
    TestLoopbackDevice& operator=(const TestLoopbackDevice&) = delete;

    int index = -1; // the wave-in (and mixer) device number
};
