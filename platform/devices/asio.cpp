#include "platform/devices/asio.h"

#include <cstring>
#include <mutex>

#include "platform/devices/asio_driver.h"
#include "platform/devices/jack_asio_driver.h"

namespace {

struct Host {
    std::mutex lock;
    bool testList = false;
    std::vector<std::pair<std::string, QvxAsioDriverFactory>> testDrivers;
    std::unique_ptr<QvxAsioDriver> driver; // loaded
    bool initialised = false;
};

Host& TheHost() {
    static Host host;
    return host;
}

std::vector<std::pair<std::string, QvxAsioDriverFactory>> Drivers(Host& h) {
    if (h.testList)
        return h.testDrivers;
    std::vector<std::pair<std::string, QvxAsioDriverFactory>> list;
    if (QvxJackServerRunning())
        list.emplace_back(kJackAsioDriverName, [] { return QvxMakeJackAsioDriver(); });
    return list;
}

// The initialised driver, or null.
QvxAsioDriver* Ready() {
    Host& h = TheHost();
    std::lock_guard<std::mutex> hold(h.lock);
    return h.initialised ? h.driver.get() : nullptr;
}

} // namespace

void QvxSetAsioTestDrivers(const std::vector<std::pair<std::string, QvxAsioDriverFactory>>& drivers) {
    Host& h = TheHost();
    std::lock_guard<std::mutex> hold(h.lock);
    h.testList = !drivers.empty();
    h.testDrivers = drivers;
}

int AsioDriverCount() {
    Host& h = TheHost();
    std::lock_guard<std::mutex> hold(h.lock);
    return static_cast<int>(Drivers(h).size());
}

bool AsioDriverName(int index, char* name, int size) {
    Host& h = TheHost();
    std::lock_guard<std::mutex> hold(h.lock);
    auto list = Drivers(h);
    if (index < 0 || index >= static_cast<int>(list.size()) || !name || size <= 0)
        return false;
    std::strncpy(name, list[index].first.c_str(), static_cast<size_t>(size) - 1);
    name[size - 1] = 0;
    return true;
}

bool AsioLoadDriver(const char* name) {
    AsioRemoveCurrentDriver();
    Host& h = TheHost();
    std::lock_guard<std::mutex> hold(h.lock);
    if (!name)
        return false;
    for (auto& d : Drivers(h))
        if (d.first == name) {
            h.driver = d.second();
            return h.driver != nullptr;
        }
    return false;
}

void AsioRemoveCurrentDriver() {
    std::unique_ptr<QvxAsioDriver> old;
    {
        Host& h = TheHost();
        std::lock_guard<std::mutex> hold(h.lock);
        if (h.driver && h.initialised)
            h.driver->exit();
        h.initialised = false;
        old = std::move(h.driver);
    }
}

ASIOError ASIOInit(ASIODriverInfo* info) {
    Host& h = TheHost();
    std::lock_guard<std::mutex> hold(h.lock);
    if (!h.driver)
        return ASE_NotPresent;
    if (h.initialised)
        return ASE_OK;
    if (!h.driver->init(info))
        return ASE_NotPresent;
    h.initialised = true;
    return ASE_OK;
}

ASIOError ASIOExit() {
    Host& h = TheHost();
    std::lock_guard<std::mutex> hold(h.lock);
    if (!h.driver || !h.initialised)
        return ASE_NotPresent;
    h.driver->exit();
    h.initialised = false;
    return ASE_OK;
}

#define QVX_ASIO_CALL(call)                 \
    QvxAsioDriver* d = Ready();             \
    return d ? d->call : ASE_NotPresent;

ASIOError ASIOStart() { QVX_ASIO_CALL(start()) }
ASIOError ASIOStop() { QVX_ASIO_CALL(stop()) }
ASIOError ASIOGetChannels(long* i, long* o) { QVX_ASIO_CALL(getChannels(i, o)) }
ASIOError ASIOGetLatencies(long* i, long* o) { QVX_ASIO_CALL(getLatencies(i, o)) }
ASIOError ASIOGetBufferSize(long* a, long* b, long* c, long* g) { QVX_ASIO_CALL(getBufferSize(a, b, c, g)) }
ASIOError ASIOCanSampleRate(ASIOSampleRate r) { QVX_ASIO_CALL(canSampleRate(r)) }
ASIOError ASIOGetSampleRate(ASIOSampleRate* r) { QVX_ASIO_CALL(getSampleRate(r)) }
ASIOError ASIOSetSampleRate(ASIOSampleRate r) { QVX_ASIO_CALL(setSampleRate(r)) }
ASIOError ASIOGetChannelInfo(ASIOChannelInfo* info) { QVX_ASIO_CALL(getChannelInfo(info)) }
ASIOError ASIOCreateBuffers(ASIOBufferInfo* infos, long n, long size, ASIOCallbacks* callbacks) {
    QVX_ASIO_CALL(createBuffers(infos, n, size, callbacks))
}
ASIOError ASIODisposeBuffers() { QVX_ASIO_CALL(disposeBuffers()) }
ASIOError ASIOControlPanel() { QVX_ASIO_CALL(controlPanel()) }
ASIOError ASIOOutputReady() { QVX_ASIO_CALL(outputReady()) }
ASIOError ASIOGetSamplePosition(int64_t* p, int64_t* t) { QVX_ASIO_CALL(getSamplePosition(p, t)) }
