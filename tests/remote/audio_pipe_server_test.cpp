// The audio pipe server: its client dispatcher behind a transport without a wire, and the real TCP
// transport on loopback.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dsp/fft.h"
#include "platform/audio/loopback_bus.h"
#include "platform/system/clock.h"
#include "remote/audio_pipe_client.h"
#include "remote/audio_pipe_server.h"
#include "remote/block_pipes_mmf.h"
#include "remote/block_pipes_tcp.h"
#include "remote/pipe_commands.h"
#include "remote/pipe_message.h"
#include "remote/pipe_rx_buffer.h"
#include "remote/wire_words.h"
#include "tests/remote/fake_pipe_transport.h"
#include "tests/remote/looped_pipe.h"
#include "tests/remote/tcp_ports.h"
#include "tests/remote/wait_for.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/file_contents.h"
#include "tests/support/scoped_config_home.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_loopback_device.h"

namespace {

// A capture source of at most two channels whose queue the test fills.
class FakeSource : public CAudioStreamInputInterface {
public:
    FakeSource() {
        m_SampleRate = 48000;
        m_pFifo = &fifo;
    }
    int open() override {
        ++opens;
        m_open = m_Channels <= openableChannels ? 1 : 0;
        return m_open;
    }
    int start() override {
        ++starts;
        m_running = m_open;
        return m_running;
    }
    int stop() override {
        ++stops;
        m_open = m_running = 0;
        return 1;
    }
    int isRunning() override { return m_running; }
    int isOpen() override { return m_open; }
    int clampFormat(void* f) override {
        auto* format = static_cast<CPipeStreamFormat*>(f);
        format->m_nChannels = std::min(std::max(format->m_nChannels, 1), maxChannels);
        return 0;
    }
    int setSampleRate(double rate) override {
        ++rateCalls;
        m_SampleRate = readsBackNoRate ? 0.0 : rate;
        return 1;
    }
    int setChannels(int32_t n) override {
        ++channelCalls;
        m_Channels = std::min(std::max(n, 0), maxChannels);
        return 1;
    }
    // Frames whose channel c holds value(c).
    void feed(int frames, float first, float second) {
        std::lock_guard<std::mutex> guard(m_fifoLock);
        std::vector<float> f(static_cast<size_t>(frames) * fifo.m_nChannels);
        for (int i = 0; i < frames; ++i) {
            f[static_cast<size_t>(i) * fifo.m_nChannels] = first;
            if (fifo.m_nChannels > 1)
                f[static_cast<size_t>(i) * fifo.m_nChannels + 1] = second;
        }
        fifo.Write(f.data(), frames);
    }

    CRingBufferMulti fifo;
    bool readsBackNoRate = false;
    int maxChannels = 2;
    int openableChannels = 1 << 30; // more channels than this: the device cannot open
    int opens = 0, starts = 0, stops = 0, rateCalls = 0, channelCalls = 0;
    int m_open = 0, m_running = 0;
};

std::string Bytes(const CPipeMessage& m) {
    return std::string(reinterpret_cast<const char*>(m.data()), static_cast<size_t>(m.size()));
}

CPipeStreamFormat Format(int channels, int frames, int rate) {
    CPipeStreamFormat f;
    f.setSampleRate(rate);
    f.m_nChannels = channels;
    f.m_nBlockFrames = frames;
    return f;
}

// A server with a transport without a wire; what it answers is kept.
struct Dispatch {
    Dispatch() {
        auto t = std::make_unique<FakePipeTransport>();
        t->m_nMaxClients = 5;
        transport = t.get();
        server.m_pTransport = std::move(t);
        server.m_nSourceMode = 0;
        server.m_strExchangeFolder = dir.file("exchange").c_str();
        server.m_bPacing = false;
        server.m_nSlotQueueFrames = 100000;
    }
    void send(int slot, const CPipeMessage& m) { server.dispatchClient(slot, m.data(), m.size()); }
    void send(int slot, const std::string& m) {
        server.dispatchClient(slot, reinterpret_cast<const unsigned char*>(m.data()),
                              static_cast<int>(m.size()));
    }
    // The answers since the last call.
    std::vector<std::string> answers() {
        std::vector<std::string> a = transport->sent();
        transport->clearSent();
        return a;
    }
    void name(int slot, const std::string& n) {
        send(slot, CPipeMessage::makeText(RC_PIPE_SET_TEXT, n.c_str(), static_cast<int>(n.size())));
        send(slot, CPipeMessage::makeCommand(RC_PIPE_SET_FILENAME));
    }
    // The bytes of RC_PIPE_FILE_READ at the offset.
    std::string read(int slot, long long offset, int count) {
        answers();
        send(slot, CPipeMessage::makeFileRead(offset, count));
        std::vector<std::string> a = answers();
        if (a.size() != 1)
            return "<" + std::to_string(a.size()) + " answers>";
        auto rx = std::make_unique<CPipeRxBuffer>();
        std::copy(a[0].begin(), a[0].end(), rx->m_block);
        rx->m_nLength = static_cast<int>(a[0].size());
        int n = 0;
        const unsigned char* b = rx->getByteData(&n);
        if (!b)
            return "<no byte block>";
        return std::string(reinterpret_cast<const char*>(b), static_cast<size_t>(n));
    }

    TempDir dir{"pipeserver"};
    CAudioPipe_server server;
    FakePipeTransport* transport;
};

bool IsAck(const std::string& a) {
    return a.size() == 16 && CPipeMessage::isAck(a.data(), 16);
}

// Frequency of the strongest bin of one channel of interleaved frames.
double PeakFrequency(const float* frames, int n, int channels, int channel, double rate) {
    std::vector<float> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        x[static_cast<size_t>(i)] = frames[static_cast<size_t>(i) * channels + channel];
    FFTPowerSpectrum(x.data(), n);
    int peak = 1;
    for (int k = 1; k < n / 2; ++k)
        if (x[static_cast<size_t>(k)] > x[static_cast<size_t>(peak)])
            peak = k;
    return peak * rate / n;
}

} // namespace

TEST(AudioPipeServer, TheVersionIsAnsweredOverTcpOnly) {
    Dispatch d;
    d.send(0, CPipeMessage::makeGetVersion());
    std::vector<std::string> a = d.answers();
    ASSERT_EQ(a.size(), 1u);
    auto rx = std::make_unique<CPipeRxBuffer>();
    std::copy(a[0].begin(), a[0].end(), rx->m_block);
    rx->m_nLength = static_cast<int>(a[0].size());
    EXPECT_DOUBLE_EQ(rx->getDouble(), 0.1);

    d.transport->m_nMaxClients = -1; // the shared-memory transport's single client
    CPipeMessage v = CPipeMessage::makeGetVersion();
    d.server.dispatchSingle(v.data(), v.size());
    EXPECT_TRUE(d.answers().empty());
    CPipeMessage f = CPipeMessage::makeSetFormat(Format(2, 256, 48000));
    d.server.dispatchSingle(f.data(), f.size());
    a = d.answers();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_TRUE(IsAck(a[0]));
    EXPECT_EQ(d.transport->sentSlots(), std::vector<int>{});
}

TEST(AudioPipeServer, TheOperatingSystemAndTheRangeCountAreAnswered) {
    Dispatch d;
    d.server.m_nServerKind = 1;
    d.server.m_detection.m_rangeSettings.setPresetUsbMic();
    d.send(0, CPipeMessage::makeGetOsVersion());
    d.send(0, CPipeMessage::makeCommand(RC_PIPE_GET_RANGE_COUNT));
    std::vector<std::string> a = d.answers();
    ASSERT_EQ(a.size(), 2u);
    auto rx = std::make_unique<CPipeRxBuffer>();
    std::copy(a[0].begin(), a[0].end(), rx->m_block);
    rx->m_nLength = static_cast<int>(a[0].size());
    int n = 0;
    const int32_t* v = rx->getIntData(&n);
    ASSERT_EQ(n, 7);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[4], 1);
    EXPECT_EQ(v[6], 0);
    std::copy(a[1].begin(), a[1].end(), rx->m_block);
    rx->m_nLength = static_cast<int>(a[1].size());
    EXPECT_EQ(rx->getInt(), 3);
}

TEST(AudioPipeServer, AFormatOutOfBoundsChangesNothingAndIsNotAcknowledged) {
    Dispatch d;
    d.send(0, CPipeMessage::makeSetFormat(Format(2, 256, 48000)));
    ASSERT_EQ(d.answers().size(), 1u);
    CPipeStreamFormat bad[] = {Format(0, 256, 48000), Format(65, 256, 48000), Format(-1, 256, 48000),
                               Format(2, 0, 48000),   Format(2, -4, 48000),   Format(64, 8300, 48000),
                               Format(2, 256, 0),     Format(2, 256, -48000)};
    for (const CPipeStreamFormat& f : bad) {
        d.send(0, CPipeMessage::makeSetFormat(f));
        EXPECT_TRUE(d.answers().empty()) << f.m_nChannels << " " << f.m_nBlockFrames;
        EXPECT_EQ(d.server.m_format.m_nChannels, 2);
        EXPECT_EQ(d.server.m_format.m_nBlockFrames, 256);
    }
    CPipeStreamFormat infinite = Format(2, 256, 48000);
    infinite.m_nRateExponent = 400;
    d.send(0, CPipeMessage::makeSetFormat(infinite));
    EXPECT_TRUE(d.answers().empty());
    // A message too short to hold the format.
    CPipeMessage m = CPipeMessage::makeSetFormat(Format(2, 256, 48000));
    d.server.dispatchClient(0, m.data(), 40);
    EXPECT_TRUE(d.answers().empty());
}

TEST(AudioPipeServer, TestTonesPeakAt1000And2000HzAndFurtherChannelsAreSilent) {
    Dispatch d;
    d.send(0, CPipeMessage::makeSetFormat(Format(4, 4096, 48000)));
    ASSERT_TRUE(IsAck(d.answers().at(0)));
    for (int round = 0; round < 2; ++round) {
        d.send(0, CPipeMessage::makeRequestStream(4096));
        std::vector<std::string> a = d.answers();
        ASSERT_EQ(a.size(), 1u);
        ASSERT_TRUE(CPipeMessage::isValidStreamBlock(a[0].data(), static_cast<int>(a[0].size())));
        EXPECT_EQ(GetWireInt(a[0].data(), 16), 4096);
        EXPECT_EQ(GetWireInt(a[0].data(), 20), 4);
        EXPECT_EQ(GetWireInt(a[0].data(), 24), round); // the block counter
        std::vector<float> s(4096 * 4);
        std::memcpy(s.data(), a[0].data() + 32, s.size() * 4);
        const double bin = 48000.0 / 4096;
        EXPECT_NEAR(PeakFrequency(s.data(), 4096, 4, 0, 48000), 1000, bin);
        EXPECT_NEAR(PeakFrequency(s.data(), 4096, 4, 1, 48000), 2000, bin);
        float peak = 0;
        for (int i = 0; i < 4096; ++i) {
            EXPECT_EQ(s[static_cast<size_t>(i) * 4 + 2], 0.0f);
            EXPECT_EQ(s[static_cast<size_t>(i) * 4 + 3], 0.0f);
            peak = std::max(peak, std::fabs(s[static_cast<size_t>(i) * 4]));
        }
        EXPECT_NEAR(peak, 1.0f, 0.01f);
    }
}

TEST(AudioPipeServer, TheFramesOfARequestAreLimitedToWhatFits) {
    struct Case {
        int request, frames;
    } cases[] = {{-5, 0}, {0, 0}, {100, 100}, {100000, 100000}, {2000000000, 100000}};
    Dispatch d;
    d.send(0, CPipeMessage::makeSetFormat(Format(2, 1024, 48000)));
    d.answers();
    for (const Case& c : cases) {
        d.send(0, CPipeMessage::makeRequestStream(c.request));
        std::vector<std::string> a = d.answers();
        ASSERT_EQ(a.size(), 1u) << c.request;
        EXPECT_EQ(GetWireInt(a[0].data(), 16), c.frames) << c.request;
        EXPECT_EQ(a[0].size(), 32u + static_cast<size_t>(c.frames) * 8);
    }
    // 8 channels: the slot's answer buffer is the limit.
    d.send(0, CPipeMessage::makeSetFormat(Format(8, 1024, 48000)));
    d.answers();
    d.send(0, CPipeMessage::makeRequestStream(2000000000));
    std::vector<std::string> a = d.answers();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(GetWireInt(a[0].data(), 16), (CAudioPipe_server::kSlotAnswerBytes - 32) / 32);
    // A client without a format gets empty blocks.
    d.send(1, CPipeMessage::makeRequestStream(100));
    a = d.answers();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].size(), 32u);
}

TEST(AudioPipeServer, EightChannelsOfATwoChannelSourceAreServedAsTwoAndReLaidByTheClient) {
    CAudioPipe_server server;
    CAudioPipe_client client;
    LoopedPipe loop(server, client, 0);
    TempDir dir("pipe8");
    server.m_strExchangeFolder = dir.file("exchange").c_str();
    server.m_nSourceMode = 2;
    server.m_nSlotQueueFrames = 100000;
    auto* source = new FakeSource;
    server.m_pSource.reset(source);
    source->fifo.Allocate(100000, 2);
    source->open();
    source->start();
    client.m_strLocalTempFolder = dir.path().c_str();
    client.m_format = Format(8, 256, 48000);
    std::mutex lock;
    std::vector<std::vector<float>> blocks;
    client.m_callback = [&](float* samples, int frames) {
        std::lock_guard<std::mutex> guard(lock);
        blocks.emplace_back(samples, samples + frames * 8);
    };
    ASSERT_EQ(client.open(), 1); // acknowledged
    EXPECT_EQ(server.m_format.m_nChannels, 2);
    EXPECT_EQ(source->stops, 1);
    EXPECT_EQ(source->opens, 2);  // opened again
    EXPECT_EQ(source->starts, 2); // and started again
    source->feed(256 * 40, 0.25f, -0.5f);
    client.start();
    EXPECT_TRUE(WaitFor([&] {
        std::lock_guard<std::mutex> guard(lock);
        return blocks.size() >= 3;
    }));
    EXPECT_EQ(GetWireInt(client.m_lastStreamHead, 20), 2);
    client.close();
    ASSERT_GE(blocks.size(), 3u);
    for (const auto& b : blocks) {
        ASSERT_EQ(b.size(), 256u * 8);
        for (size_t f = 0; f < 256; ++f) {
            EXPECT_EQ(b[f * 8], 0.25f);
            EXPECT_EQ(b[f * 8 + 1], -0.5f);
            for (size_t c = 2; c < 8; ++c)
                ASSERT_EQ(b[f * 8 + c], 0.0f);
        }
    }
}

TEST(AudioPipeServer, ASecondClientsFormatLeavesTheSourceAlone) {
    Dispatch d;
    d.server.m_nSourceMode = 2;
    auto* source = new FakeSource;
    d.server.m_pSource.reset(source);
    source->fifo.Allocate(1000, 2);
    d.transport->m_nConnected = 1;
    d.send(0, CPipeMessage::makeSetFormat(Format(2, 256, 44100)));
    EXPECT_EQ(source->stops, 1);
    EXPECT_EQ(source->rateCalls, 1);
    EXPECT_EQ(d.server.m_format.getSampleRate(), 44100);
    d.transport->m_nConnected = 2;
    d.answers();
    source->feed(5000, 0.125f, 0.75f);
    d.send(1, CPipeMessage::makeSetFormat(Format(1, 128, 96000)));
    EXPECT_TRUE(IsAck(d.answers().at(0)));
    EXPECT_EQ(source->stops, 1);
    EXPECT_EQ(source->rateCalls, 1);
    EXPECT_EQ(source->channelCalls, 1);
    EXPECT_EQ(source->fifo.GetCount(), 5000); // not emptied: the first client goes on
    // Both clients are served from the same source, each in its own channels.
    d.send(1, CPipeMessage::makeRequestStream(128));
    d.send(0, CPipeMessage::makeRequestStream(128));
    std::vector<std::string> a = d.answers();
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(GetWireInt(a[0].data(), 20), 1);
    EXPECT_EQ(GetWireInt(a[1].data(), 20), 2);
    EXPECT_EQ(GetWireFloat(a[0].data(), 32), 0.125f);
    EXPECT_EQ(GetWireFloat(a[1].data(), 32), 0.125f);
    EXPECT_EQ(GetWireFloat(a[1].data(), 36), 0.0f); // the scratch had one channel: the second is silent
}

TEST(AudioPipeServer, ASourceThatReadsBackNoRateKeepsTheRequestedOne) {
    Dispatch d;
    d.server.m_nSourceMode = 1;
    d.server.m_bPacing = true;
    auto* source = new FakeSource;
    source->readsBackNoRate = true;
    d.server.m_pSource.reset(source);
    d.send(0, CPipeMessage::makeSetFormat(Format(2, 480, 48000)));
    EXPECT_EQ(d.server.m_format.getSampleRate(), 48000);
    d.answers();
    DWORD start = GetTickCount();
    d.send(0, CPipeMessage::makeRequestStream(480)); // nothing in the queue: silence after a bounded wait
    EXPECT_LT(GetTickCount() - start, 2000u);
    std::vector<std::string> a = d.answers();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(GetWireInt(a[0].data(), 16), 480);
    EXPECT_EQ(GetWireFloat(a[0].data(), 32), 0.0f);
}

TEST(AudioPipeServer, AClientWaitingForASlowSourceDoesNotStallAnother) {
    Dispatch d;
    d.server.m_nSourceMode = 1;
    auto* source = new FakeSource;
    d.server.m_pSource.reset(source);
    d.transport->m_nConnected = 1;
    // One frame a second: the fill of a request waits some eight seconds for a source that gives nothing.
    d.send(0, CPipeMessage::makeSetFormat(Format(1, 1, 1)));
    d.transport->m_nConnected = 2;
    std::atomic<bool> waiting{false};
    std::thread slow([&] {
        waiting = true;
        d.send(0, CPipeMessage::makeRequestStream(1));
    });
    while (!waiting)
        std::this_thread::yield();
    Sleep(50); // the first client is inside its wait
    const DWORD start = GetTickCount();
    d.send(1, CPipeMessage::makeSetFormat(Format(2, 256, 48000)));
    EXPECT_LT(GetTickCount() - start, 1000u);
    d.server.m_nStop = 1; // ends the first client's wait
    slow.join();
}

// A device that knows no channel limit takes a request for 64 channels and then cannot open: the source
// goes back to the format that worked and captures again.
TEST(AudioPipeServer, AFormatTheSourceCannotOpenLeavesTheOneThatWorked) {
    Dispatch d;
    d.server.m_nSourceMode = 1;
    auto* source = new FakeSource;
    source->maxChannels = 64;
    source->openableChannels = 8;
    source->m_Channels = 2;
    d.server.m_pSource.reset(source);
    source->open();
    source->start();
    d.transport->m_nConnected = 1;
    d.send(0, CPipeMessage::makeSetFormat(Format(64, 16, 48000)));
    EXPECT_EQ(source->m_Channels, 2);
    EXPECT_EQ(source->isOpen(), 1);
    EXPECT_EQ(source->isRunning(), 1);
    EXPECT_EQ(d.server.m_format.m_nChannels, 2);
}

TEST(AudioPipeServer, TheRangeFileOfSlot3IsReadWithoutAFileName) {
    TempDir tmp("pipetmp");
    ScopedEnv env("TMPDIR", tmp.path());
    Dispatch d;
    d.server.m_strExchangeFolder = "";
    d.server.m_detection.m_rangeSettings.setPresetUsbMic();
    d.send(3, CPipeMessage::makeCommand(RC_PIPE_WRITE_RANGE_FILE));
    EXPECT_TRUE(IsAck(d.answers().at(0)));
    std::string folder = d.server.exchangeFolder().GetString();
    EXPECT_EQ(folder.compare(0, tmp.path().size(), tmp.path()), 0) << folder;
    struct stat st {};
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    std::string file = folder + "/SPL_RANGE_con3.tmp";
    std::string content = ReadFile(file);
    ASSERT_FALSE(content.empty());
    d.send(3, CPipeMessage::makeCommand(RC_PIPE_FILE_OPEN_READ));
    EXPECT_TRUE(IsAck(d.answers().at(0)));
    EXPECT_EQ(d.read(3, 0, 64972), content);
    EXPECT_EQ(d.read(3, static_cast<long long>(content.size()) + 100, 100), ""); // beyond the end
    EXPECT_EQ(d.read(3, -1, 100), "");
    d.send(3, CPipeMessage::makeCommand(RC_PIPE_FILE_DELETE));
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(AudioPipeServer, NamesOutsideTheExchangeFolderOpenAndDeleteNothing) {
    Dispatch d;
    CapturedMessageBoxes boxes;
    std::string exchange = d.server.exchangeFolder().GetString();
    ASSERT_FALSE(exchange.empty());
    WriteFile(d.dir.file("outside.txt"), "secret");
    WriteFile(exchange + "/inside.txt", "shared");
    std::filesystem::create_directory(exchange + "/sub");
    std::filesystem::create_symlink(d.dir.file("outside.txt"), exchange + "/link.txt");
    std::filesystem::create_directory_symlink(d.dir.path(), exchange + "/up");
    const std::string outside[] = {d.dir.file("outside.txt"),
                                   "../outside.txt",
                                   "sub/../../outside.txt",
                                   "link.txt",
                                   "up/outside.txt",
                                   exchange,
                                   "",
                                   "/"};
    for (const std::string& name : outside) {
        boxes.texts.clear();
        d.name(0, name);
        d.answers();
        d.send(0, CPipeMessage::makeCommand(RC_PIPE_FILE_OPEN_READ));
        EXPECT_TRUE(IsAck(d.answers().at(0))) << name;
        ASSERT_EQ(boxes.texts.size(), 1u) << name;
        EXPECT_EQ(boxes.texts[0].rfind("handler_fopenRead failed with error ", 0), 0u) << boxes.texts[0];
        EXPECT_EQ(d.read(0, 0, 100), "") << name;
        d.send(0, CPipeMessage::makeCommand(RC_PIPE_FILE_OPEN_WRITE));
        d.send(0, CPipeMessage::makeCommand(RC_PIPE_FILE_CLOSE));
        d.send(0, CPipeMessage::makeCommand(RC_PIPE_FILE_DELETE));
        EXPECT_EQ(ReadFile(d.dir.file("outside.txt")), "secret") << name;
    }
    d.name(0, "inside.txt");
    d.send(0, CPipeMessage::makeCommand(RC_PIPE_FILE_OPEN_READ));
    EXPECT_EQ(d.read(0, 0, 100), "shared");
    EXPECT_TRUE(std::filesystem::exists(exchange + "/link.txt"));
    EXPECT_TRUE(boxes.texts.empty() || boxes.texts.size() == 1u);
}

TEST(AudioPipeServer, AFileWriteWritesAtMostTheBytesThatArrived) {
    Dispatch d;
    std::string exchange = d.server.exchangeFolder().GetString();
    d.name(0, "w.bin");
    d.send(0, CPipeMessage::makeCommand(RC_PIPE_FILE_OPEN_WRITE));
    auto rx = std::make_unique<CPipeRxBuffer>();
    unsigned char* p = rx->prepareBytes(10);
    std::memcpy(p, "0123456789", 10);
    std::string head(32, '\0');
    CPipeMessage::makeFileRead(0, 1000000, &head[0]); // claims far more than it carries
    PutWireInt(&head[0], 0, PIPE_MESSAGE_MAGIC);
    PutWireInt(&head[0], 4, 32 + 28 + 10);
    PutWireInt(&head[0], 8, RC_PIPE_FILE_WRITE);
    d.send(0, head + std::string(reinterpret_cast<const char*>(rx->m_block),
                                 static_cast<size_t>(rx->m_nLength)));
    d.send(0, CPipeMessage::makeCommand(RC_PIPE_FILE_CLOSE));
    EXPECT_EQ(ReadFile(exchange + "/w.bin"), "0123456789");
}

TEST(AudioPipeServer, MixerVolumesBelowZeroAreLeftButAgcAndMuteAreSet) {
    TestLoopbackDevice loop("Pipe Mixer Loop");
    auto bus = QvxLoopbackBus::ForDevice("Pipe Mixer Loop");
    Dispatch d;
    d.server.m_detection.m_deviceName.m_name = "pipe mixer loop";
    bus->captureVolume = 12345;
    bus->gainSwitch = false;
    bus->captureSwitch = true;
    CMixerSettings m;
    m.m_dVolume = -1.0;
    m.m_dVolume2 = -1.0;
    m.m_nAGC = 1;
    m.m_nMute = 1;
    d.send(0, CPipeMessage::makeSetMixer(m));
    EXPECT_TRUE(IsAck(d.answers().at(0)));
    EXPECT_EQ(bus->captureVolume, 12345);
    EXPECT_TRUE(bus->gainSwitch);
    EXPECT_FALSE(bus->captureSwitch);
    m.m_dVolume = 50.9;
    m.m_nAGC = 0;
    m.m_nMute = 0;
    d.send(0, CPipeMessage::makeSetMixer(m));
    EXPECT_NE(bus->captureVolume, 12345);
    EXPECT_FALSE(bus->gainSwitch);
    EXPECT_TRUE(bus->captureSwitch);
}

TEST(AudioPipeServer, AfterExitNothingIsAnswered) {
    Dispatch d;
    int exits = 0;
    d.server.m_onExit = [&] { ++exits; };
    d.send(0, CPipeMessage::makeExit());
    std::vector<std::string> a = d.answers();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_TRUE(IsAck(a[0]));
    EXPECT_EQ(exits, 1);
    d.send(0, CPipeMessage::makeGetVersion());
    d.send(0, CPipeMessage::makeSetFormat(Format(2, 256, 48000)));
    EXPECT_TRUE(d.answers().empty());
}

TEST(AudioPipeServer, AMessageWrittenByARawPeerInSmallPiecesIsReassembled) {
    ScopedConfigHome home;
    CAudioPipe_server server;
    TempDir dir("pipetcp");
    server.m_strExchangeFolder = dir.file("exchange").c_str();
    server.m_nSourceMode = 0;
    server.m_nPort = 0;
    ASSERT_EQ(server.open(), 1);
    auto* tcp = dynamic_cast<CBlockPipes_TCP*>(server.m_pTransport.get());
    ASSERT_NE(tcp, nullptr);
    int port = LocalPort(tcp->m_mainSocket);
    server.start();
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<USHORT>(port));
    a.sin_addr.s_addr = inet_addr("127.0.0.1");
    ASSERT_EQ(connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0);
    DWORD timeout = 3000;
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
    std::string bytes =
        Bytes(CPipeMessage::makeText(RC_PIPE_SET_TEXT, "x.txt", 5)) + Bytes(CPipeMessage::makeGetVersion());
    for (size_t i = 0, piece = 1; i < bytes.size(); i += piece, piece = piece % 7 + 1) {
        ::send(s, bytes.data() + i, static_cast<int>(std::min(piece, bytes.size() - i)), 0);
        Sleep(2);
    }
    std::string answer;
    char buffer[256];
    while (answer.size() < 16 + 36) {
        int n = recv(s, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        answer.append(buffer, static_cast<size_t>(n));
    }
    ASSERT_EQ(answer.size(), 16u + 36u);
    EXPECT_TRUE(IsAck(answer.substr(0, 16)));
    EXPECT_EQ(GetWireInt(answer.data() + 16, 0), PIPE_DATA_MAGIC);
    EXPECT_DOUBLE_EQ(GetWireDouble(answer.data() + 16, 28), 0.1);
    // A length word no message has: the server ends the connection.
    std::string broken(16, '\0');
    PutWireInt(&broken[0], 0, PIPE_MESSAGE_MAGIC);
    PutWireInt(&broken[0], 4, 0x7FFFFFFF);
    ::send(s, broken.data(), 16, 0);
    EXPECT_LE(recv(s, buffer, sizeof buffer, 0), 0);
    closesocket(s);
    EXPECT_EQ(server.close(), 1);
}

namespace {

// A test-tone server on a TCP port of loopback, and a client of it with the format.
struct TcpPair {
    explicit TcpPair(const CPipeStreamFormat& format) {
        server.m_strExchangeFolder = dir.file("exchange").c_str();
        server.m_nSourceMode = 0;
        server.m_nPort = 0;
        server.m_nSlotQueueFrames = 100000;
        EXPECT_EQ(server.open(), 1);
        server.start();
        client.m_nPort = LocalPort(dynamic_cast<CBlockPipes_TCP*>(server.m_pTransport.get())->m_mainSocket);
        client.m_strLocalTempFolder = dir.path().c_str();
        client.m_format = format;
        client.m_callback = [this](float*, int) { ++blocks; };
        opened = client.open();
        client.start();
    }

    ScopedConfigHome home;
    TempDir dir{"pipetcp"};
    CAudioPipe_server server;
    CAudioPipe_client client;
    std::atomic<int> blocks{0};
    int opened = 0;
};

} // namespace

TEST(AudioPipeServer, ClosingWhileAClientStreamsEndsEveryThreadFirst) {
    TcpPair pair(Format(2, 480, 48000));
    ASSERT_EQ(pair.opened, 1);
    EXPECT_TRUE(WaitFor([&] { return pair.blocks >= 5; }));
    EXPECT_EQ(pair.server.close(), 1);
    EXPECT_EQ(pair.server.m_nState, AUDIO_PIPE_CLOSED);
    EXPECT_EQ(pair.client.close(), 0);
}

TEST(AudioPipeServer, ATinyRateFromAClientDoesNotHoldUpTheClose) {
    CPipeStreamFormat tiny = Format(1, 64, 1);
    tiny.m_nRateExponent = -3; // 0.001 Hz: each block would be paced for hours
    TcpPair pair(tiny);
    ASSERT_EQ(pair.opened, 1);
    ASSERT_TRUE(WaitFor([&] { return GetWireInt(pair.server.m_lastStreamHead, 16) == 64; }));
    DWORD start = GetTickCount();
    EXPECT_EQ(pair.server.close(), 1);
    EXPECT_LT(GetTickCount() - start, 2000u);
    pair.client.close();
}

TEST(AudioPipeServer, OverSharedMemoryOnlyTheFormatAndTheStreamAreServed) {
    const std::string name = "Global\\QVX_test_audio_pipe_" + std::to_string(getpid());
    CAudioPipe_server server;
    auto serverSide = std::make_unique<CBlockPipes_MMF>();
    serverSide->m_strBlockName = name;
    server.m_pTransport = std::move(serverSide);
    server.m_nSourceMode = 0;
    ASSERT_EQ(server.open(), 1);
    EXPECT_EQ(server.m_nLargestMessage, 32764);
    server.start();

    CAudioPipe client;
    auto clientSide = std::make_unique<CBlockPipes_MMF>();
    clientSide->m_strBlockName = name;
    client.m_pTransport = std::move(clientSide);
    client.m_format = Format(2, 256, 48000);
    client.allocate(PIPE_ROLE_CLIENT);
    std::vector<unsigned char> answer(65536);
    auto ask = [&](const CPipeMessage& m) {
        client.m_pTransport->send(m.data(), m.size(), 1000);
        return client.receiveMessage(answer.data(), static_cast<int>(answer.size()), 300);
    };
    EXPECT_EQ(ask(CPipeMessage::makeGetVersion()), 0);
    EXPECT_EQ(ask(CPipeMessage::makeSetFormat(Format(2, 256, 48000))), 16);
    EXPECT_TRUE(CPipeMessage::isAck(answer.data(), 16));
    // A block too large for a half of the shared memory is not acknowledged.
    EXPECT_EQ(ask(CPipeMessage::makeSetFormat(Format(2, 8192, 48000))), 0);
    EXPECT_EQ(ask(CPipeMessage::makeRequestStream(256)), 32 + 256 * 8);
    EXPECT_TRUE(CPipeMessage::isValidStreamBlock(answer.data(), 32 + 256 * 8));
    // More frames than fit a half: as many as do.
    int n = ask(CPipeMessage::makeRequestStream(100000));
    EXPECT_GT(n, 32);
    EXPECT_LE(n, 32764);
    EXPECT_EQ(ask(CPipeMessage::makeCommand(RC_PIPE_GET_OS_VERSION)), 0);
    client.close();
    EXPECT_EQ(server.close(), 1);
}
