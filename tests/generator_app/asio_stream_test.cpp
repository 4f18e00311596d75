#include "generator_app/asio_stream.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/devices/asio_driver.h"

namespace {

// A driver of the test: n outputs of the given sample types, 2 inputs, 256-frame buffers.
class FakeDriver : public QvxAsioDriver {
public:
    FakeDriver(int outputs, std::vector<ASIOSampleType> types) : m_outputs(outputs), m_types(std::move(types)) {}
    std::string name() const override { return "Fake"; }
    bool init(ASIODriverInfo*) override { return true; }
    void exit() override {}
    ASIOError start() override { return ASE_OK; }
    ASIOError stop() override { return ASE_OK; }
    ASIOError getChannels(long* i, long* o) override {
        *i = 2;
        *o = m_outputs;
        return ASE_OK;
    }
    ASIOError getLatencies(long* i, long* o) override {
        *i = *o = 256;
        return ASE_OK;
    }
    ASIOError getBufferSize(long* a, long* b, long* c, long* g) override {
        *a = *b = *c = 256;
        *g = 0;
        return ASE_OK;
    }
    ASIOError canSampleRate(ASIOSampleRate) override { return ASE_OK; }
    ASIOError getSampleRate(ASIOSampleRate* r) override {
        *r = 44100;
        return ASE_OK;
    }
    ASIOError setSampleRate(ASIOSampleRate) override { return ASE_OK; }
    ASIOError getChannelInfo(ASIOChannelInfo* info) override {
        info->type = info->isInput ? ASIOSTInt32LSB : m_types[static_cast<size_t>(info->channel) % m_types.size()];
        return ASE_OK;
    }
    ASIOError createBuffers(ASIOBufferInfo* infos, long n, long size, ASIOCallbacks*) override {
        created = n;
        m_memory.assign(static_cast<size_t>(n) * 2, std::vector<unsigned char>(static_cast<size_t>(size) * 8, 0xEE));
        for (long i = 0; i < n; ++i) {
            infos[i].buffers[0] = m_memory[static_cast<size_t>(2 * i)].data();
            infos[i].buffers[1] = m_memory[static_cast<size_t>(2 * i + 1)].data();
        }
        return ASE_OK;
    }
    ASIOError disposeBuffers() override { return ASE_OK; }
    ASIOError controlPanel() override { return ASE_OK; }
    ASIOError outputReady() override { return ASE_OK; }
    ASIOError getSamplePosition(int64_t*, int64_t*) override { return ASE_OK; }

    static long created;

private:
    int m_outputs;
    std::vector<ASIOSampleType> m_types;
    std::vector<std::vector<unsigned char>> m_memory;
};
long FakeDriver::created = 0;

// Left samples 0x11223344 + k, right 0x55667788.
int Ramp(void*, void* buffer, int bytes) {
    auto* s = static_cast<int32_t*>(buffer);
    for (int k = 0; k < bytes / 8; ++k) {
        s[2 * k] = 0x11223344 + k;
        s[2 * k + 1] = 0x55667788;
    }
    return bytes;
}

class AsioStreamTest : public ::testing::Test {
protected:
    void install(int outputs, std::vector<ASIOSampleType> types) {
        QvxSetAsioTestDrivers({{"Other", [] { return std::unique_ptr<QvxAsioDriver>(); }},
                               {"Fake", [=] { return std::make_unique<FakeDriver>(outputs, types); }}});
    }
    void TearDown() override { QvxSetAsioTestDrivers({}); }
};

} // namespace

TEST_F(AsioStreamTest, ChannelLimitChoosesTheOutputsOpened) {
    install(8, {ASIOSTInt32LSB});
    struct Case {
        int limit;
        long outputs, inputs;
    } cases[] = {{2, 2, 2}, {-1, 8, 2}, {0, 8, 2}, {1, 1, 1}};
    for (const auto& c : cases) {
        CASIOStream s;
        s.m_driverIndex = 1;
        s.m_channelLimit = c.limit;
        ASSERT_EQ(s.startUp(Ramp, nullptr), 0) << c.limit;
        EXPECT_EQ(s.m_openOutputs, c.outputs) << c.limit;
        EXPECT_EQ(s.m_openInputs, c.inputs) << c.limit;
        EXPECT_EQ(FakeDriver::created, c.outputs + c.inputs);
        ASSERT_FALSE(s.m_buffers.empty());
        EXPECT_TRUE(s.m_buffers[0].isInput); // inputs first
        EXPECT_TRUE(s.m_outputReady);
    }
}

TEST_F(AsioStreamTest, MissingDriverGivesItsCode) {
    install(2, {ASIOSTInt32LSB});
    CASIOStream s;
    s.m_driverIndex = 5;
    EXPECT_EQ(s.startUp(Ramp, nullptr), -7);
    s.m_driverIndex = 0; // listed, but it does not load
    EXPECT_EQ(s.startUp(Ramp, nullptr), -7);
}

TEST_F(AsioStreamTest, BufferSwitchConvertsLeftRightAlternatelyByType) {
    install(4, {ASIOSTInt24LSB, ASIOSTInt16LSB, ASIOSTInt32LSB, ASIOSTFloat32LSB});
    CASIOStream s;
    s.m_driverIndex = 1;
    std::vector<std::string> reports;
    s.m_report = [&](const char* t) { reports.push_back(t); };
    ASSERT_EQ(s.startUp(Ramp, nullptr), 0);
    ASSERT_EQ(s.m_openOutputs, 4);
    ASIOTime t{};
    t.timeInfo.samplePosition = 512;
    s.bufferSwitchTimeInfo(&t, 1, ASIOTrue);
    s.bufferSwitchTimeInfo(&t, 0, ASIOTrue);
    EXPECT_EQ(s.m_lastTime.samplePosition, 512);
    const auto out = [&](int k, int half) {
        return static_cast<const unsigned char*>(s.m_buffers[static_cast<size_t>(2 + k)].buffers[half]);
    };
    // Output 0, Int24LSB, left: the upper three bytes of 0x11223344 + k.
    EXPECT_EQ(out(0, 1)[0], 0x33);
    EXPECT_EQ(out(0, 1)[1], 0x22);
    EXPECT_EQ(out(0, 1)[2], 0x11);
    EXPECT_EQ(out(0, 1)[3 * 5], 0x33); // frame 5: 0x11223349
    // Output 1, Int16LSB, right: 0x5566.
    EXPECT_EQ(out(1, 1)[0], 0x66);
    EXPECT_EQ(out(1, 1)[1], 0x55);
    // Output 2, Int32LSB, left again.
    int32_t v = 0;
    std::memcpy(&v, out(2, 1) + 4 * 7, 4);
    EXPECT_EQ(v, 0x11223344 + 7);
    // Output 3, Float32LSB: silence, and one report for the two switches.
    for (int i = 0; i < 256 * 4; ++i)
        ASSERT_EQ(out(3, 1)[i], 0) << i;
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "ASIOSTFloat32LSB not supported");
}

TEST(AsioStreamConvert, TableOfSampleTypes) {
    int32_t stereo[4] = {0x7F000102, 0x01020304, -2, 0x0A0B0C0D};
    struct Case {
        ASIOSampleType type;
        int bytes;            // written per sample; 0 when the buffer stays
        bool silence;
        const char* report;
    } cases[] = {
        {ASIOSTInt16MSB, 2, true, nullptr},       {ASIOSTInt24MSB, 3, true, nullptr},
        {ASIOSTInt32MSB, 4, true, nullptr},       {ASIOSTFloat32MSB, 4, true, nullptr},
        {ASIOSTFloat64MSB, 8, true, nullptr},     {ASIOSTInt32MSB16, 4, true, nullptr},
        {ASIOSTInt32MSB24, 4, true, nullptr},     {ASIOSTFloat32LSB, 4, true, "ASIOSTFloat32LSB not supported"},
        {ASIOSTFloat64LSB, 8, true, "ASIOSTFloat64LSB not supported"},
        {ASIOSTInt32LSB16, 0, false, "ASIOSTInt32LSB16 not supported"},
        {ASIOSTInt32LSB18, 0, false, "ASIOSTInt32LSB18 not supported"},
        {ASIOSTInt32LSB20, 0, false, "ASIOSTInt32LSB20 not supported"},
        {ASIOSTInt32LSB24, 4, true, "ASIOSTInt32LSB24 not supported"},
    };
    for (const auto& c : cases) {
        unsigned char out[32];
        std::memset(out, 0xEE, sizeof out);
        const char* r = CASIOStream::ConvertChannel(c.type, stereo, 0, 2, out);
        EXPECT_STREQ(r ? r : "", c.report ? c.report : "") << c.type;
        for (int i = 0; i < 2 * c.bytes; ++i)
            EXPECT_EQ(out[i], 0) << c.type << " byte " << i;
        EXPECT_EQ(out[2 * c.bytes], 0xEE) << c.type; // nothing beyond the samples
    }
    int16_t s16[2];
    CASIOStream::ConvertChannel(ASIOSTInt16LSB, stereo, 0, 2, s16);
    EXPECT_EQ(s16[0], 0x7F00);
    EXPECT_EQ(s16[1], -1);
}

TEST(AsioStreamConvert, MessageAnswers) {
    for (long v : {2, 3, 5, 6, 7, 8, 9})
        EXPECT_EQ(CASIOStream::asioMessage(kAsioSelectorSupported, v), 1) << v;
    for (long v : {1, 4, 10})
        EXPECT_EQ(CASIOStream::asioMessage(kAsioSelectorSupported, v), 0) << v;
    EXPECT_EQ(CASIOStream::asioMessage(kAsioEngineVersion, 0), 2);
    for (long s : {3, 5, 6, 7})
        EXPECT_EQ(CASIOStream::asioMessage(s, 0), 1) << s;
    for (long s : {4, 8, 9, 1000})
        EXPECT_EQ(CASIOStream::asioMessage(s, 0), 0) << s;
}
