#include "engine/audio_pipe_capture_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <string>

#include "platform/system/clock.h"
#include "remote/audio_pipe_server.h"
#include "remote/block_pipes_tcp.h"
#include "tests/remote/tcp_ports.h"
#include "tests/support/scoped_config_home.h"
#include "tests/support/temp_dir.h"

namespace {

std::atomic<int> g_blocks{0};
std::atomic<int> g_lastFrames{0};
std::atomic<float> g_peak{0.0f};

int32_t CountBlock(float* samples, int32_t frames) {
    float peak = 0.0f;
    for (int i = 0; i < 2 * frames; ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    g_peak = peak;
    g_lastFrames = frames;
    ++g_blocks;
    return 0;
}

bool WaitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 500 && !done(); ++i)
        Sleep(10);
    return done();
}

// A test-tone capture server listening on a free port of loopback.
struct ToneServer {
    ToneServer() {
        server.m_strExchangeFolder = dir.file("exchange").c_str();
        server.m_nSourceMode = 0;
        server.m_nPort = 0;
        EXPECT_EQ(server.open(), 1);
        server.start();
        port = LocalPort(dynamic_cast<CBlockPipes_TCP*>(server.m_pTransport.get())->m_mainSocket);
    }
    ~ToneServer() { server.close(); }
    ScopedConfigHome home;
    TempDir dir{"pipelink"};
    CAudioPipe_server server;
    int port = 0;
};

} // namespace

TEST(AudioPipeCaptureClient, TheEnginesCallbackReceivesTheServersBlocksInTheConfiguredFormat) {
    ToneServer s;
    CAudioPipeCaptureClient link;
    link.m_client.m_nPort = s.port;
    link.m_client.m_strLocalTempFolder = s.dir.path().c_str();
    g_blocks = 0;
    link.Configure(48000, 2, 480, &CountBlock);
    EXPECT_EQ(link.m_client.m_format.getSampleRate(), 48000.0);
    ASSERT_EQ(link.Open(), 0);
    EXPECT_EQ(link.GetHost(), "127.0.0.1");
    link.Start();
    EXPECT_TRUE(WaitUntil([] { return g_blocks >= 3; }));
    EXPECT_EQ(g_lastFrames, 480);
    EXPECT_GT(g_peak.load(), 0.01f); // the server's test tones, not silence
    link.Close();
    EXPECT_EQ(link.m_client.m_nState, AUDIO_PIPE_CLOSED);
    const int after = g_blocks;
    Sleep(100);
    EXPECT_EQ(g_blocks, after); // closed: nothing more arrives
}

TEST(AudioPipeCaptureClient, AnUnreachableServerDoesNotOpenAndSaysWhereAndWhy) {
    ScopedConfigHome home;
    CAudioPipeCaptureClient link;
    EXPECT_EQ(link.m_client.m_nPort, 50060) << "the capture server's own port";
    const int port = UnusedPort();
    link.m_client.m_nPort = port;
    link.Configure(48000, 1, 256, &CountBlock);
    EXPECT_EQ(link.Open(), -1);
    EXPECT_EQ(std::string(link.DescribeLinkFailure().GetString()),
              "127.0.0.1:" + std::to_string(port) + ": Connection refused.");
    link.Close();
    EXPECT_EQ(link.m_client.m_nState, AUDIO_PIPE_CLOSED);
}
