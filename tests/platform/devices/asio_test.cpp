#include "platform/devices/asio.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "platform/devices/asio_driver.h"
#include "platform/devices/jack_asio_driver.h"
#include "platform/system/clock.h"
#include "tests/support/jack_server.h"
#include "tests/support/scoped_env.h"
#include "tests/support/fake_asio_driver.h"

namespace {

struct Driver {
    static std::atomic<int> switches;
    static void bufferSwitch(long, ASIOBool) { switches++; }
    static void rateChanged(ASIOSampleRate) {}
    static long message(long selector, long value, void*, double*) {
        return selector == kAsioSelectorSupported && value == kAsioSupportsTimeInfo ? 1
               : selector == kAsioSupportsTimeInfo                                  ? 1
                                                                                    : 0;
    }
    static std::vector<ASIOBufferInfo>* infos;
    static ASIOTime* switchTimeInfo(ASIOTime*, long index, ASIOBool) {
        // A full-scale square: +half scale on every output.
        for (auto& b : *infos)
            if (!b.isInput)
                for (int k = 0; k < 1024; ++k)
                    static_cast<int32_t*>(b.buffers[index])[k] = 1 << 30;
        switches++;
        return nullptr;
    }
};
std::atomic<int> Driver::switches{0};
std::vector<ASIOBufferInfo>* Driver::infos = nullptr;

} // namespace

TEST(AsioHost, WithoutAServerThereIsNoDriverAndEveryCallAnswersNotPresent) {
    JackTestLock noServerStarts;
    ScopedEnv server("JACK_DEFAULT_SERVER", "qvx-no-such-server");
    EXPECT_EQ(AsioDriverCount(), 0);
    char name[64] = "x";
    EXPECT_FALSE(AsioDriverName(0, name, sizeof name));
    EXPECT_FALSE(AsioLoadDriver(kJackAsioDriverName));
    ASIODriverInfo info{};
    EXPECT_EQ(ASIOInit(&info), ASE_NotPresent);
    EXPECT_EQ(ASIOControlPanel(), ASE_NotPresent);
    long in = 0, out = 0;
    EXPECT_EQ(ASIOGetChannels(&in, &out), ASE_NotPresent);
    EXPECT_EQ(ASIOStart(), ASE_NotPresent);
    EXPECT_EQ(ASIODisposeBuffers(), ASE_NotPresent);
    EXPECT_EQ(ASIOExit(), ASE_NotPresent);
}

TEST(AsioHost, JackServerIsTheOneDriverWithItsPhysicalPortsAsInt32Channels) {
    JackServer jack(48000, 8, 2, 1024);
    ASSERT_TRUE(jack.running()) << "jackd (scripts/install-deps) did not start";
    ASSERT_EQ(AsioDriverCount(), 1);
    char name[1024];
    ASSERT_TRUE(AsioDriverName(0, name, sizeof name));
    EXPECT_STREQ(name, kJackAsioDriverName);
    char shortName[5];
    ASSERT_TRUE(AsioDriverName(0, shortName, sizeof shortName));
    EXPECT_STREQ(shortName, "JACK");
    ASSERT_TRUE(AsioLoadDriver(name));
    ASIODriverInfo info{};
    ASSERT_EQ(ASIOInit(&info), ASE_OK);
    long in = 0, out = 0;
    ASSERT_EQ(ASIOGetChannels(&in, &out), ASE_OK);
    EXPECT_EQ(in, 2);
    EXPECT_EQ(out, 8);
    long mn = 0, mx = 0, pref = 0, gran = -1;
    ASSERT_EQ(ASIOGetBufferSize(&mn, &mx, &pref, &gran), ASE_OK);
    EXPECT_EQ(pref, 1024);
    double rate = 0;
    ASSERT_EQ(ASIOGetSampleRate(&rate), ASE_OK);
    EXPECT_EQ(rate, 48000.0);
    EXPECT_EQ(ASIOCanSampleRate(48000.0), ASE_OK);
    EXPECT_EQ(ASIOSetSampleRate(44100.0), ASE_NoClock);
    EXPECT_EQ(ASIOOutputReady(), ASE_OK);
    EXPECT_EQ(ASIOStart(), ASE_InvalidMode); // no buffers yet

    std::vector<ASIOBufferInfo> infos(2);
    infos[0] = {ASIOFalse, 0, {nullptr, nullptr}};
    infos[1] = {ASIOFalse, 7, {nullptr, nullptr}};
    Driver::infos = &infos;
    ASIOCallbacks callbacks{Driver::bufferSwitch, Driver::rateChanged, Driver::message, Driver::switchTimeInfo};
    EXPECT_EQ(ASIOCreateBuffers(infos.data(), 2, 512, &callbacks), ASE_InvalidParameter); // not JACK's size
    ASSERT_EQ(ASIOCreateBuffers(infos.data(), 2, 1024, &callbacks), ASE_OK);
    ASSERT_NE(infos[1].buffers[1], nullptr);
    ASIOChannelInfo ci{};
    ci.channel = 7;
    ci.isInput = ASIOFalse;
    ASSERT_EQ(ASIOGetChannelInfo(&ci), ASE_OK);
    EXPECT_EQ(ci.type, ASIOSTInt32LSB);
    EXPECT_EQ(ci.isActive, ASIOTrue);
    EXPECT_STREQ(ci.name, "playback_8");
    ci.channel = 8;
    EXPECT_EQ(ASIOGetChannelInfo(&ci), ASE_InvalidParameter);

    Driver::switches = 0;
    ASSERT_EQ(ASIOStart(), ASE_OK);
    for (int i = 0; i < 200 && Driver::switches < 3; ++i)
        Sleep(10);
    EXPECT_GE(Driver::switches.load(), 3); // the time-info switch runs on JACK's thread
    int64_t position = 0, system = 0;
    EXPECT_EQ(ASIOGetSamplePosition(&position, &system), ASE_OK);
    EXPECT_GT(position, 0);
    EXPECT_EQ(ASIOStop(), ASE_OK);
    EXPECT_EQ(ASIOControlPanel(), ASE_OK);
    EXPECT_EQ(ASIODisposeBuffers(), ASE_OK);
    EXPECT_EQ(ASIOExit(), ASE_OK);
    AsioRemoveCurrentDriver();
    Driver::infos = nullptr;
}

namespace {

class NamedDriver : public FakeAsioDriver {
public:
    NamedDriver() : FakeAsioDriver(true, 4) {}
    ASIOError outputReady() override { return ASE_NotPresent; }
};

} // namespace

TEST(AsioHost, TestDriversReplaceTheSystemListUntilCleared) {
    JackTestLock noServerStarts;
    ScopedEnv server("JACK_DEFAULT_SERVER", "qvx-no-such-server");
    QvxSetAsioTestDrivers({{"One", [] { return std::make_unique<NamedDriver>(); }},
                           {"Two", [] { return std::make_unique<NamedDriver>(); }}});
    EXPECT_EQ(AsioDriverCount(), 2);
    char name[16];
    ASSERT_TRUE(AsioDriverName(1, name, sizeof name));
    EXPECT_STREQ(name, "Two");
    EXPECT_FALSE(AsioLoadDriver("Three"));
    ASSERT_TRUE(AsioLoadDriver("Two"));
    EXPECT_EQ(ASIOGetChannels(nullptr, nullptr), ASE_NotPresent); // loaded, not initialised
    ASSERT_EQ(ASIOInit(nullptr), ASE_OK);
    long in = -1, out = -1;
    EXPECT_EQ(ASIOGetChannels(&in, &out), ASE_OK);
    EXPECT_EQ(out, 4);
    AsioRemoveCurrentDriver();
    EXPECT_EQ(ASIOGetChannels(&in, &out), ASE_NotPresent);
    QvxSetAsioTestDrivers({});
    EXPECT_EQ(AsioDriverCount(), 0);
}
