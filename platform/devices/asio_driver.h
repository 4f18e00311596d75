#pragma once
// One ASIO driver as the host calls it. The JACK stand-in is the one the system has; tests install
// drivers of their own (QvxSetAsioTestDrivers).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/devices/asio.h"

class QvxAsioDriver {
public:
    virtual ~QvxAsioDriver() = default;
    virtual std::string name() const = 0;
    virtual bool init(ASIODriverInfo* info) = 0;
    virtual void exit() = 0;
    virtual ASIOError start() = 0;
    virtual ASIOError stop() = 0;
    virtual ASIOError getChannels(long* inputs, long* outputs) = 0;
    virtual ASIOError getLatencies(long* input, long* output) = 0;
    virtual ASIOError getBufferSize(long* minSize, long* maxSize, long* preferred, long* granularity) = 0;
    virtual ASIOError canSampleRate(ASIOSampleRate rate) = 0;
    virtual ASIOError getSampleRate(ASIOSampleRate* rate) = 0;
    virtual ASIOError setSampleRate(ASIOSampleRate rate) = 0;
    virtual ASIOError getChannelInfo(ASIOChannelInfo* info) = 0;
    virtual ASIOError createBuffers(ASIOBufferInfo* infos, long count, long size, ASIOCallbacks* callbacks) = 0;
    virtual ASIOError disposeBuffers() = 0;
    virtual ASIOError controlPanel() = 0;
    virtual ASIOError outputReady() = 0;
    virtual ASIOError getSamplePosition(int64_t* position, int64_t* systemTime) = 0;
};

// Makes a driver of the list. The list is built anew at every count.
typedef std::function<std::unique_ptr<QvxAsioDriver>()> QvxAsioDriverFactory;

// Test hook: from now on the list holds exactly these drivers (names and factories) instead of the
// system's; an empty call gives the system's list back.
void QvxSetAsioTestDrivers(const std::vector<std::pair<std::string, QvxAsioDriverFactory>>& drivers);
