// The Server Stress Options window on a real pipe server and client over loopback: the counters, the
// restart on another port, the source switch, the delays and the reconnections.
#include "app/server_stress_options_dlg.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/framework/headless_ui.h"
#include "platform/system/clock.h"
#include "platform/system/local_address.h"
#include "platform/system/messages.h"
#include "remote/audio_pipe_client.h"
#include "remote/audio_pipe_server.h"
#include "remote/block_pipes_tcp.h"
#include "tests/remote/tcp_ports.h"
#include "tests/remote/wait_for.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/scoped_config_home.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tone_analysis.h"

namespace {

// An id the window does not have and an empty field both give an empty string here, so the tests
// compare with exact texts such as "--" or "0".
std::string Text(CWnd& w, int id) {
    CString s;
    w.GetDlgItemText(id, s);
    return s.GetString();
}

class ServerStress : public ::testing::Test {
protected:
    void SetUp() override {
        server.m_strExchangeFolder = dir.file("exchange").c_str();
        server.m_nSourceMode = 1; // the program's input, of which this test has none: silence
        server.m_nSlotQueueFrames = 100000;
        client.m_strLocalTempFolder = dir.path().c_str();
        client.m_format.setSampleRate(48000);
        client.m_format.m_nChannels = 2;
        client.m_format.m_nBlockFrames = 1024;
        // The samples are interleaved, so with two channels samples[2 * i] is the first channel of
        // frame i: indices 0, 2, 4. The lock is needed because the test reads channel1 while the
        // session goes on delivering blocks.
        client.m_callback = [this](float* samples, int frames) {
            std::lock_guard<std::mutex> lock(received);
            for (int i = 0; i < frames; ++i)
                channel1.push_back(samples[2 * i]);
        };
    }
    // The window goes first, since its callbacks hand out pointers to server and client. The
    // client is closed here and not left to its destructor: received and channel1 are declared
    // after it and so are destroyed before it, while its callback uses both.
    void TearDown() override {
        if (dlg)
            dlg->DestroyWindow();
        client.close();
        server.close();
    }
    // The window on this test's server and client (either left out when asked).
    void Open(bool withServer = true, bool withClient = true) {
        // Both lambdas are asked for their pointer when the window calls them, so a null result
        // stands for a server or client that does not exist.
        dlg = std::make_unique<CServerStressOptionsDlg>(
            [this, withServer]() { return withServer ? &server : nullptr; },
            [this, withClient]() { return withClient ? &client : nullptr; });
        // Replaces the real waiting: the length is noted and the call returns at once, so a
        // five-second hold costs no test time. The server's delay is read at the same moment
        // because a button may change it again before the click returns.
        dlg->m_sleep = [this](DWORD ms) {
            sleeps.push_back(static_cast<int>(ms));
            delaysWhileAsleep.push_back(server.m_nStreamDelay);
        };
        ASSERT_TRUE(dlg->Create(nullptr));
    }
    void Click(int id) { ClickDlgButton(*dlg, id); }
    void Refresh() {
        dlg->RefreshCounters();
    }
    // The last n samples of channel 1 once that many arrived after the call.
    std::vector<float> NextSamples(size_t n) {
        // Marks what had already arrived, so that old samples cannot satisfy the wait. With 1000
        // samples there and n = 4096, the wait ends at 5096 or more.
        size_t start;
        {
            std::lock_guard<std::mutex> lock(received);
            start = channel1.size();
        }
        // EXPECT and not ASSERT, because ASSERT needs a function returning void. A timeout is
        // therefore recorded and the function goes on.
        EXPECT_TRUE(WaitFor(
            [&] {
                std::lock_guard<std::mutex> lock(received);
                return channel1.size() >= start + n;
            },
            10000));
        std::lock_guard<std::mutex> lock(received);
        if (channel1.size() < n)
            return {};
        // More than n may have come in by now. After a successful wait the size is at least start
        // + n, so the last n samples all arrived after the call.
        return std::vector<float>(channel1.end() - static_cast<long>(n), channel1.end());
    }

    // Members are destroyed in reverse order, so the configuration home and the temporary folder
    // outlive the server and client whose paths point into the folder.
    ScopedConfigHome home;
    TempDir dir{"stress-"};
    CAudioPipe_server server;
    CAudioPipe_client client;
    std::mutex received;
    std::vector<float> channel1;
    std::unique_ptr<CServerStressOptionsDlg> dlg;
    std::vector<int> sleeps;
    std::vector<int> delaysWhileAsleep;
};

} // namespace

TEST_F(ServerStress, WithoutServerAndClientTheCountersShowDashesAndNoButtonActs) {
    Open(false, false);
    EXPECT_EQ(Text(*dlg, IDC_SS_IP), "127.0.0.1");
    EXPECT_EQ(Text(*dlg, IDC_SS_LAN_IP), std::string(GetLocalIPAddress().GetString()));
    Refresh();
    for (int id : {IDC_SS_SERVER_CONNECTED, IDC_SS_SERVER_CONNECTIONS, IDC_SS_SERVER_FIFO, IDC_SS_CLIENT_CONNECTED,
                   IDC_SS_CLIENT_PACKETS})
        EXPECT_EQ(Text(*dlg, id), "--") << id;
    // Runs through the ids as numbers: a button is covered only while its id lies between these
    // two.
    for (int id = IDC_SS_DISCONNECT_SERVER; id <= IDC_SS_RESET; ++id)
        Click(id);
    EXPECT_TRUE(sleeps.empty()); // neither the delays nor the reconnections ran
    EXPECT_EQ(Text(*dlg, IDC_SS_IP), "127.0.0.1"); // no preset was put in without a client
    EXPECT_EQ(server.m_nState, AUDIO_PIPE_CLOSED);
}

TEST_F(ServerStress, WithoutATimerTheUserIsToldAndNoWindowOpens) {
    CapturedMessageBoxes boxes;
    CServerStressOptionsDlg window([] { return nullptr; }, [] { return nullptr; });
    SetTimersUnavailable(true);
    const BOOL created = window.Create(nullptr);
    // Switched back before the checks, since the setting is not tied to this window and later
    // tests need their timers.
    SetTimersUnavailable(false);
    EXPECT_FALSE(created);
    EXPECT_EQ(window.GetSafeHwnd(), nullptr);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Not enough timers available for this window."});
}

TEST_F(ServerStress, RestartServerServesOnTheTypedPortAndSetSwitchesItToTestTones) {
    Open();
    const int port = UnusedPort();
    dlg->SetDlgItemText(IDC_SS_PORT, std::to_string(port).c_str());
    Click(IDC_SS_RESTART_SERVER);
    ASSERT_EQ(server.m_nPort, port);
    EXPECT_EQ(server.m_nState, AUDIO_PIPE_STARTED);

    client.m_nPort = port;
    ASSERT_EQ(client.open(), 1);
    client.start();
    std::vector<float> before = NextSamples(4096);
    ASSERT_EQ(before.size(), 4096u);
    EXPECT_EQ(AnalyseTone(before, 48000).rmsDb, -300.0); // the program's input: nothing here
    // Each poll refreshes the counters itself, so the check does not depend on the window's timer.
    ASSERT_TRUE(WaitFor([&] {
        Refresh();
        return Text(*dlg, IDC_SS_SERVER_CONNECTIONS) == "1/1";
    }));
    EXPECT_EQ(Text(*dlg, IDC_SS_CLIENT_CONNECTED), "1");
    EXPECT_GT(std::stoll(Text(*dlg, IDC_SS_CLIENT_PACKETS)), 0);

    dlg->CheckDlgButton(IDC_SS_GENERATOR, BST_CHECKED);
    // The fraction is cut off, not rounded: 12.7 becomes a delay of 12.
    dlg->SetDlgItemText(IDC_SS_STREAM_DELAY, "12.7");
    Click(IDC_SS_SET);
    EXPECT_EQ(server.m_nSourceMode, 0);
    EXPECT_EQ(server.m_nStreamDelay, 12);
    NextSamples(4096); // what was on its way before the switch
    std::vector<float> tones = NextSamples(4096);
    ASSERT_EQ(tones.size(), 4096u);
    // The tolerance is one line of a 4096-point spectrum, 48000 / 4096 = 11.7 Hz.
    EXPECT_NEAR(AnalyseTone(tones, 48000).peakHz, 1000.0, 48000.0 / 4096);

    dlg->CheckDlgButton(IDC_SS_GENERATOR, BST_UNCHECKED);
    dlg->SetDlgItemText(IDC_SS_STREAM_DELAY, "0");
    Click(IDC_SS_SET);
    EXPECT_EQ(server.m_nSourceMode, 1);
    EXPECT_EQ(server.m_nStreamDelay, 0);
}

TEST_F(ServerStress, DelayStreamHoldsTheServerFiveSecondsThenStreamsAgainAtOnce) {
    Open(true, false);
    dlg->SetDlgItemText(IDC_SS_STREAM_DELAY, "250");
    Click(IDC_SS_DELAY_STREAM);
    EXPECT_EQ(sleeps, std::vector<int>{5000});
    // Seen from inside the sleep: the button has put in 5000 by then, not the typed 250, and after
    // the click the delay is back at 0.
    EXPECT_EQ(delaysWhileAsleep, std::vector<int>{5000});
    EXPECT_EQ(server.m_nStreamDelay, 0); // the typed delay takes effect with "Set" only
}

TEST_F(ServerStress, ShutdownServerSendsTheExitCommandThroughAFreshClientSession) {
    // Atomic because the server may call the exit handler on another thread than the one waiting
    // below.
    std::atomic<int> exits{0};
    server.m_nSourceMode = 0;
    server.m_nPort = UnusedPort();
    server.m_onExit = [&] { ++exits; };
    ASSERT_EQ(server.open(), 1);
    server.start();
    client.m_nPort = server.m_nPort;
    Open();
    Click(IDC_SS_SHUTDOWN_SERVER);
    EXPECT_EQ(sleeps, std::vector<int>{500});
    EXPECT_TRUE(WaitFor([&] { return exits == 1; }));
    EXPECT_EQ(client.m_nState, AUDIO_PIPE_CLOSED);
}

TEST_F(ServerStress, PresetsAndConnectToIPTakeTheFieldsAndReadRefreshGivesThemBack) {
    // A port without a listener, so every preset's connection attempt fails and the fields can be
    // checked without a second server.
    const int nobody = UnusedPort();
    Open(false, true);
    EXPECT_EQ(Text(*dlg, IDC_SS_PORT), std::to_string(client.m_nPort)); // the client's port on opening
    dlg->SetDlgItemText(IDC_SS_PORT, std::to_string(nobody).c_str());
    struct Case {
        int button;
        const char* address;
    } cases[] = {{IDC_SS_PRESET1, "127.0.0.2"},     {IDC_SS_PRESET1 + 1, "127.0.0.3"},
                 {IDC_SS_PRESET1 + 2, "127.0.0.4"}, {IDC_SS_PRESET1 + 3, "127.0.0.5"}};
    for (const Case& c : cases) {
        // Emptied for each preset, so that exactly one 500-ms pause is shown per click.
        sleeps.clear();
        Click(c.button);
        EXPECT_EQ(Text(*dlg, IDC_SS_IP), c.address);
        EXPECT_EQ(client.m_strPeerAddress, c.address);
        EXPECT_EQ(client.m_nPort, nobody);
        EXPECT_EQ(sleeps, std::vector<int>{500});
        EXPECT_EQ(client.m_nState, AUDIO_PIPE_CLOSED); // nobody answers there, and the session is closed
    }
    dlg->SetDlgItemText(IDC_SS_IP, "127.0.0.1");
    Click(IDC_SS_CONNECT_CLIENT_IP);
    EXPECT_EQ(client.m_strPeerAddress, "127.0.0.1");

    // Changed behind the window's back: the fields still hold the old values, so a match shows
    // that they were read from the client.
    client.m_strPeerAddress = "127.0.0.9";
    client.m_nPort = 4321;
    Click(IDC_SS_READ_REFRESH);
    EXPECT_EQ(Text(*dlg, IDC_SS_IP), "127.0.0.9");
    EXPECT_EQ(Text(*dlg, IDC_SS_PORT), "4321");
}

TEST_F(ServerStress, ResetEmptiesTheServersSampleQueue) {
    Open(true, false);
    server.m_frameQueue.Allocate(100, 2);
    // Write counts frames, not values: 30 frames of two channels take 60 floats.
    const std::vector<float> frames(2 * 30, 0.5f);
    server.m_frameQueue.Write(frames.data(), 30);
    Refresh();
    EXPECT_EQ(Text(*dlg, IDC_SS_SERVER_FIFO), "30");
    EXPECT_EQ(Text(*dlg, IDC_SS_SERVER_CONNECTED), "0");
    EXPECT_EQ(Text(*dlg, IDC_SS_SERVER_CONNECTIONS), "0/0");
    Click(IDC_SS_RESET);
    Refresh();
    EXPECT_EQ(Text(*dlg, IDC_SS_SERVER_FIFO), "0");
    // New frames are read from where the queue was emptied.
    server.m_frameQueue.Write(frames.data(), 5);
    // 5 and not 35: the 30 frames from before the reset must not count again.
    EXPECT_EQ(server.queuedFrames(), 5);
}

TEST_F(ServerStress, ClosingTheServersSocketMarksItNotConnectedAndTheServerStillCloses) {
    server.m_nSourceMode = 0;
    server.m_nPort = UnusedPort();
    ASSERT_EQ(server.open(), 1);
    server.start();
    Open(true, false);
    Click(IDC_SS_CLOSESOCKET_SERVER);
    // The socket belongs to the TCP transport only, hence the cast, which gives null for another
    // kind.
    auto* tcp = dynamic_cast<CBlockPipes_TCP*>(server.m_pTransport.get());
    ASSERT_NE(tcp, nullptr);
    EXPECT_EQ(tcp->m_mainSocket.load(), INVALID_SOCKET);
    Refresh();
    EXPECT_EQ(Text(*dlg, IDC_SS_SERVER_CONNECTED), "0");
    const DWORD start = GetTickCount();
    EXPECT_EQ(server.close(), 1);
    // Closing must not wait for a socket that is already gone. The unsigned difference stays right
    // even if the tick count wraps in between.
    EXPECT_LT(GetTickCount() - start, 5000u);
}

TEST_F(ServerStress, TheTimerRefreshesTheCountersEvery500ms) {
    // Set before the window opens, so that its timer starts on the test clock.
    UseTestMessageClock();
    Open(true, false);
    server.m_frameQueue.Allocate(100, 1);
    const std::vector<float> frames(7, 0.1f);
    server.m_frameQueue.Write(frames.data(), 7);
    // One millisecond short of the period nothing may happen, and the field keeps its opening
    // dashes; the next millisecond makes 500 and the timer fires.
    AdvanceTestMessageClock(499);
    PumpWaitingMessages();
    EXPECT_EQ(Text(*dlg, IDC_SS_SERVER_FIFO), "--");
    AdvanceTestMessageClock(1);
    PumpWaitingMessages();
    EXPECT_EQ(Text(*dlg, IDC_SS_SERVER_FIFO), "7");
    EXPECT_EQ(Text(*dlg, IDC_SS_CLIENT_CONNECTED), "--");
    UseRealMessageClock();
}
