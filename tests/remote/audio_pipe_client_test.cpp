// The audio pipe client against an unreachable server, against the server joined without a wire, and
// against scripted answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/spl_range_settings.h"
#include "remote/audio_pipe_client.h"
#include "remote/audio_pipe_server.h"
#include "remote/pipe_commands.h"
#include "remote/pipe_message.h"
#include "remote/pipe_rx_buffer.h"
#include "remote/wire_words.h"
#include "tests/remote/fake_pipe_transport.h"
#include "tests/remote/looped_pipe.h"
#include "tests/remote/tcp_ports.h"
#include "tests/remote/wait_for.h"
#include "tests/support/file_contents.h"
#include "tests/support/scoped_config_home.h"
#include "tests/support/temp_dir.h"

namespace {

struct Looped {
    Looped() : loop(server, client, 0) {
        server.m_nSourceMode = 0;
        server.m_strExchangeFolder = dir.file("exchange").c_str();
        client.m_strLocalTempFolder = dir.path().c_str();
        client.m_format.setSampleRate(48000);
        client.m_format.m_nChannels = 2;
        client.m_format.m_nBlockFrames = 256;
    }
    std::string exchange(const std::string& name) { return dir.file("exchange/" + name); }

    TempDir dir{"pipeclient"};
    CAudioPipe_server server;
    CAudioPipe_client client;
    LoopedPipe loop;
};

std::vector<int> Commands(FakePipeTransport* t) {
    std::vector<int> out;
    for (const auto& b : t->sent())
        out.push_back(b.size() >= 12 ? GetWireInt(b.data(), 8) : 0);
    return out;
}

} // namespace

TEST(AudioPipeClient, AnUnreachableServerFailsTheOpenAndCloseLeavesItClosed) {
    CAudioPipe_client client;
    client.m_nPort = UnusedPort();
    client.m_format.setSampleRate(48000);
    client.m_format.m_nChannels = 2;
    client.m_format.m_nBlockFrames = 1024;
    int calls = 0;
    client.m_callback = [&](float*, int) { ++calls; };
    CSPL_Range_settings ranges;
    ranges.setPresetUsbMic();
    ranges.m_nCurrentRange = 2;
    client.m_pRangeSettings = &ranges;
    EXPECT_EQ(client.open(), 0);
    EXPECT_EQ(client.m_osVersion[0], 0);
    EXPECT_EQ(client.start(), 0);
    Sleep(100);
    EXPECT_EQ(client.close(), 0);
    EXPECT_EQ(client.m_nState, AUDIO_PIPE_CLOSED);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ranges.m_nRanges, 3);
    EXPECT_EQ(client.close(), 0);
}

TEST(AudioPipeClient, OpenAsksTheSystemDetectsCopiesTheRangesAndAnnouncesTheFormat) {
    struct Case {
        void (CSPL_Range_settings::*serverPreset)();
        int rangesAfter, indexAfter;
    } cases[] = {
        {nullptr, 3, 2},                                 // no ranges on the server: none requested
        {&CSPL_Range_settings::setPresetUsbHead, 2, 0},  // the index is beyond the new ranges
        {&CSPL_Range_settings::setPresetBK4179, 4, 2},   // it stays
    };
    for (const Case& c : cases) {
        Looped l;
        if (c.serverPreset)
            (l.server.m_detection.m_rangeSettings.*c.serverPreset)();
        CSPL_Range_settings ranges;
        ranges.setPresetUsbMic();
        ranges.m_nCurrentRange = 2;
        l.client.m_pRangeSettings = &ranges;
        FakePipeTransport* sent = l.loop.m_clientSide;
        EXPECT_EQ(l.client.open(), 1);
        EXPECT_EQ(l.client.m_nState, AUDIO_PIPE_OPEN);
        EXPECT_EQ(l.client.m_osVersion[0], 1);
        EXPECT_EQ(l.client.m_osVersion[4], 2);
        EXPECT_EQ(ranges.m_nRanges, c.rangesAfter);
        EXPECT_EQ(ranges.m_nCurrentRange, c.indexAfter);
        std::vector<int> commands = Commands(sent);
        bool rangeFile = std::find(commands.begin(), commands.end(), RC_PIPE_WRITE_RANGE_FILE) != commands.end();
        EXPECT_EQ(rangeFile, c.serverPreset != nullptr);
        EXPECT_EQ(commands.front(), RC_PIPE_GET_OS_VERSION);
        EXPECT_EQ(commands.back(), RC_PIPE_SET_FORMAT);
        // The local copy and the server's file are gone.
        EXPECT_FALSE(std::filesystem::exists(l.dir.file("spl.cal")));
        EXPECT_FALSE(std::filesystem::exists(l.exchange("SPL_RANGE_con0.tmp")));
        EXPECT_EQ(l.client.close(), 0);
    }
}

TEST(AudioPipeClient, ARemoteFileIsReadInChunksOf8192Bytes) {
    Looped l;
    l.server.exchangeFolder();
    std::string content;
    for (int i = 0; i < 20000; ++i)
        content.push_back(static_cast<char>(i * 13 + 1));
    WriteFile(l.exchange("data.bin"), content);
    WriteFile(l.exchange("empty.bin"), "");
    l.client.m_nState = AUDIO_PIPE_OPEN;
    l.client.allocate(PIPE_ROLE_CLIENT);
    FakePipeTransport* t = l.loop.m_clientSide;
    EXPECT_EQ(l.client.readRemoteFile("data.bin", l.dir.file("copy.bin").c_str()), 1);
    EXPECT_EQ(ReadFile(l.dir.file("copy.bin")), content);
    std::vector<long long> offsets;
    for (const auto& b : t->sent())
        if (GetWireInt(b.data(), 8) == RC_PIPE_FILE_READ) {
            offsets.push_back(static_cast<uint32_t>(GetWireInt(b.data(), 16)));
            EXPECT_EQ(GetWireInt(b.data(), 24), 8192);
        }
    EXPECT_EQ(offsets, (std::vector<long long>{0, 8192, 16384, 20000}));

    EXPECT_EQ(l.client.readRemoteFile("empty.bin", l.dir.file("empty.copy").c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(l.dir.file("empty.copy")));
    EXPECT_EQ(std::filesystem::file_size(l.dir.file("empty.copy")), 0u);
    // A local file that cannot be written: nothing is asked of the server.
    t->clearSent();
    EXPECT_EQ(l.client.readRemoteFile("", l.dir.file("no/such/folder").c_str()), 0);
    EXPECT_EQ(Commands(t), std::vector<int>{});
}

TEST(AudioPipeClient, ALocalFileIsWrittenToTheServerAndBack) {
    Looped l;
    l.server.exchangeFolder();
    std::string content(20001, 'q');
    content[17] = 'x';
    WriteFile(l.dir.file("local.bin"), content);
    l.client.m_nState = AUDIO_PIPE_OPEN;
    l.client.allocate(PIPE_ROLE_CLIENT);
    EXPECT_EQ(l.client.writeRemoteFile(l.dir.file("local.bin").c_str(), "remote.bin"), 1);
    EXPECT_EQ(ReadFile(l.exchange("remote.bin")), content);
    EXPECT_EQ(l.client.writeRemoteFile(l.dir.file("missing.bin").c_str(), "remote.bin"), 0);
}

TEST(AudioPipeClient, StreamBlocksReachTheCallbackOnlyWhenDeliverable) {
    CAudioPipe_client client;
    client.m_pTransport = std::make_unique<FakePipeTransport>();
    client.m_format.m_nChannels = 2;
    client.m_format.m_nBlockFrames = 16;
    client.allocate(PIPE_ROLE_CLIENT);
    int calls = 0, lastFrames = 0;
    client.m_callback = [&](float*, int frames) {
        ++calls;
        lastFrames = frames;
    };
    struct Case {
        int frames, channels;
        bool delivered;
    } cases[] = {{16, 2, true}, {8, 2, true}, {16, 65, false}, {0, 2, false}, {16, 0, false}, {17, 2, false}};
    for (const Case& c : cases) {
        calls = 0;
        long long before = client.m_nFramesReceived;
        auto* raw = reinterpret_cast<unsigned char*>(client.m_streamBuffer.data());
        CPipeMessage::makeStreamHead(c.frames, c.channels, 0, raw);
        int bytes = 32 + c.frames * c.channels * 4;
        client.deliverStreamBlock(bytes);
        EXPECT_EQ(calls, c.delivered ? 1 : 0) << c.frames << "x" << c.channels;
        EXPECT_EQ(client.m_nFramesReceived - before, c.delivered ? c.frames : 0);
        if (c.delivered) {
            EXPECT_EQ(lastFrames, c.frames);
        }
    }
}

TEST(AudioPipeClient, OnlyTheLastMixerSettingsAreSentBeforeTheNextRequest) {
    Looped l;
    l.client.m_format.m_nBlockFrames = 64;
    int blocks = 0;
    std::mutex lock;
    l.client.m_callback = [&](float*, int) {
        std::lock_guard<std::mutex> guard(lock);
        ++blocks;
    };
    ASSERT_EQ(l.client.open(), 1);
    FakePipeTransport* t = l.loop.m_clientSide;
    t->clearSent();
    l.client.setMixer(10.0, 0, 0, -1.0, -1.0);
    l.client.setMixer(-1.0, 1, 1, -1.0, -1.0);
    l.client.start();
    EXPECT_TRUE(WaitFor([&] {
        std::lock_guard<std::mutex> guard(lock);
        return blocks >= 2;
    }));
    std::vector<std::string> sent = t->sent();
    EXPECT_EQ(l.client.close(), 0);
    int mixers = 0;
    for (const auto& b : sent)
        if (GetWireInt(b.data(), 8) == RC_PIPE_SET_MIXER) {
            ++mixers;
            CMixerSettings m = CMixerSettings::read(b.data() + 16);
            EXPECT_EQ(m.m_dVolume, -1.0);
            EXPECT_EQ(m.m_nMute, 1);
            EXPECT_EQ(m.m_nAGC, 1);
        }
    EXPECT_EQ(mixers, 1);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(GetWireInt(sent.front().data(), 8), RC_PIPE_SET_MIXER);
    EXPECT_EQ(l.client.m_nState, AUDIO_PIPE_CLOSED);
}

TEST(AudioPipeClient, AnAnswerWhereAnAckWasExpectedIsNoAck) {
    CAudioPipe_client client;
    auto t = std::make_unique<FakePipeTransport>(nullptr, 3);
    FakePipeTransport* fake = t.get();
    client.m_pTransport = std::move(t);
    client.allocate(PIPE_ROLE_CLIENT);
    auto rx = std::make_unique<CPipeRxBuffer>();
    rx->prepareBytes(100);
    fake->push(std::string(reinterpret_cast<const char*>(rx->m_block), static_cast<size_t>(rx->m_nLength)));
    CPipeMessage ack = CPipeMessage::makeAck();
    fake->push(std::string(reinterpret_cast<const char*>(ack.data()), 16));
    EXPECT_EQ(client.receiveACK(), 0);
    EXPECT_EQ(client.receiveACK(), 1);
    EXPECT_EQ(client.receiveACK(), 0);
}

TEST(AudioPipeClient, ExitServerIsAcknowledged) {
    Looped l;
    l.client.m_nState = AUDIO_PIPE_OPEN;
    l.client.allocate(PIPE_ROLE_CLIENT);
    EXPECT_EQ(l.client.exitServer(), 1);
    EXPECT_EQ(l.server.m_nExit, 1);
    EXPECT_EQ(l.client.exitServer(), 0); // nothing answers any more
}
