// The LAN server slave command: the dialog's values become the slave receivers of the engine.
#include <atomic>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

#include "app/lan_config_dlg_templates.h"
#include "app/snd_app.h"
#include "app/socket_rx_handler.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/dialog.h"
#include "platform/framework/headless_ui.h"
#include "platform/net/winsock.h"
#include "platform/system/clock.h"
#include "platform/system/message_box.h"
#include "remote/remote_instance.h"
#include "remote/socket_rx.h"
#include "remote/socket_tx.h"
#include "tests/remote/tcp_ports.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/scoped_config_home.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "view/view_app_neighbour.h"

namespace {

CString PortText(int port) {
    CString text;
    text.Format("%d", port);
    return text;
}

// Makes one attempt and closes the socket at once, so the result tells whether something listens
// on the port at this moment. ConnectsSoon builds its retries on it.
bool Connects(int port) {
    SOCKET s = ConnectLoopback(port);
    if (s == INVALID_SOCKET)
        return false;
    closesocket(s);
    return true;
}

// The receiver reports running as its thread starts, before it listens: a client retries for a while.
bool ConnectsSoon(int port) {
    for (int i = 0; i < 300; ++i) {
        if (Connects(port))
            return true;
        Sleep(10);
    }
    return false;
}

// Polls the receiver's thread state for up to about three seconds, with 2 as the running state.
// The state is read once more after the loop, so a thread that gets there during the last sleep
// still counts, and a timeout gives false.
bool WaitRunning(const CSocketRX& rx) {
    for (int i = 0; i < 300 && rx.m_nThreadState != 2; ++i)
        Sleep(10);
    return rx.m_nThreadState == 2;
}

// The port a receiver asked to pick its own has got (it is written once the socket listens); 0 when none.
int WaitPort(const CSocketRX& rx) {
    // Waits only while the port is 0. A receiver that was given a fixed port returns it at once,
    // which then says nothing about whether it listens yet.
    for (int i = 0; i < 300 && rx.m_nPort == 0; ++i)
        Sleep(10);
    return rx.m_nPort;
}

// Gives each test its own engine, configuration home and documents folder. The engine is
// registered with SetSoundIn, so a test can read the results of a command straight from the
// engine's members.
class SndAppNetwork : public ::testing::Test {
protected:
    void SetUp() override {
        ClearDialogScripts();
        engine = std::make_unique<CSoundIn>();
        SetSoundIn(engine.get());
    }
    void TearDown() override {
        // A script still pending means that a dialog the test expected never opened. This has to
        // be checked before the clearing, which keeps a leftover script from answering a dialog of
        // the next test.
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        // The receivers are members of the engine and their user data can point to it, so their
        // threads must end before the engine is unregistered here and freed with the fixture. A
        // null handle means there is no thread to stop.
        for (CSocketRX& rx : engine->m_SlaveRX)
            if (rx.m_hThread)
                rx.stop();
        if (engine->m_SocketRX.m_hThread)
            engine->m_SocketRX.stop();
        SetSoundIn(nullptr);
    }
    // m_docs takes its value from m_dir, so m_dir must be declared first. Members are destroyed in
    // reverse order: the engine goes first and the folder last.
    TempDir m_dir{"appnet-"};
    ScopedConfigHome m_config;
    ScopedEnv m_docs{"XDG_DOCUMENTS_DIR", m_dir.path()};
    std::unique_ptr<CSoundIn> engine;
};

} // namespace

TEST_F(SndAppNetwork, LanServerSlaveOnStartsTcpAndUdpReceiversOnThePortOffStopsThem) {
    CSndApp app;
    app.m_cmdLine.m_netPort = 50022;
    const int port = UnusedPort();
    // The script has to be queued before the command, because the dialog opens and is answered
    // inside OnCmdMsg.
    PushDialogScript([&](CDialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_LAN_ON), 0u);
        CString shown;
        d.GetDlgItemText(IDC_LAN_PORT, shown);
        EXPECT_EQ(shown, "50022");
        ClickDlgButton(d, IDC_LAN_ON);
        CString text;
        text.Format("%i", port);
        TypeDlgItemText(d, IDC_LAN_PORT, text);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_TRUE(app.OnCmdMsg(33198, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(app.m_cmdLine.m_slave, 1);
    EXPECT_EQ(app.m_cmdLine.m_netPort, port);
    EXPECT_EQ(app.m_viewNeighbour.m_bSlave, 1);
    // Both receivers can take the same port number, because TCP and UDP have separate port spaces:
    // slot 0 is the TCP receiver and slot 1 the UDP one.
    EXPECT_EQ(engine->m_SlaveRX[0].m_bTCP, 1);
    EXPECT_EQ(engine->m_SlaveRX[1].m_bTCP, 0);
    for (CSocketRX& rx : engine->m_SlaveRX) {
        EXPECT_EQ(rx.m_nPort, port);
        EXPECT_EQ(rx.m_pUserData, engine.get());
        EXPECT_TRUE(WaitRunning(rx));
    }
    EXPECT_TRUE(ConnectsSoon(port));

    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_LAN_ON), 1u);
        ClickDlgButton(d, IDC_LAN_ON);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_TRUE(app.OnCmdMsg(33198, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(app.m_cmdLine.m_slave, 0);
    EXPECT_EQ(app.m_viewNeighbour.m_bSlave, 0);
    for (CSocketRX& rx : engine->m_SlaveRX)
        EXPECT_EQ(rx.m_hThread, nullptr);
    // One attempt without retries is enough, because the null thread handles above show that the
    // receivers have already ended.
    EXPECT_FALSE(Connects(port));
}

TEST_F(SndAppNetwork, LanServerSlaveCancelChangesNothing) {
    CSndApp app;
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_LAN_ON);
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_TRUE(app.OnCmdMsg(33198, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(app.m_cmdLine.m_slave, 0);
    for (CSocketRX& rx : engine->m_SlaveRX)
        EXPECT_EQ(rx.m_hThread, nullptr);
}

TEST_F(SndAppNetwork, ReceiverOnListensAndTakesTheInputFromTheLanOffStopsIt) {
    CSndApp app;
    CSocketRX& rx = engine->m_SocketRX;
    // Port 0 and UDP are the starting values, so the port and the TCP mode checked below can only
    // have come from the dialog.
    rx.m_nPort = 0;
    rx.m_bTCP = 0;
    const int wanted = UnusedPort();
    PushDialogScript([wanted](CDialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_LAN_ON), 0u);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_LAN_UDP), 1u);
        ClickDlgButton(d, IDC_LAN_ON);
        ClickDlgButton(d, IDC_LAN_UDP); // TCP
        TypeDlgItemText(d, IDC_LAN_PORT, PortText(wanted));
        ClickDlgButton(d, IDOK);
    });
    EXPECT_TRUE(app.OnCmdMsg(33166, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(engine->m_bLANReceiverEnabled, 1);
    EXPECT_EQ(engine->m_nCaptureMode, INPUT_COPYDATA);
    EXPECT_EQ(rx.m_bTCP, 1);
    ASSERT_TRUE(WaitRunning(rx));
    const int port = WaitPort(rx);
    EXPECT_EQ(port, wanted); // the entered port is the one listened on
    EXPECT_TRUE(ConnectsSoon(wanted));
    EXPECT_EQ(engine->m_bSettingsChanged, 1); // the input restarted

    PushDialogScript([&](CDialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_LAN_ON), 1u);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_LAN_UDP), 0u);
        ClickDlgButton(d, IDC_LAN_ON);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_TRUE(app.OnCmdMsg(33166, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(engine->m_bLANReceiverEnabled, 0);
    EXPECT_EQ(engine->m_nCaptureMode, CAPTURE_WAVE_IN);
    EXPECT_FALSE(Connects(port));
}

TEST_F(SndAppNetwork, TransmitterTakesTheAddressAndSaysWhenTcpCannotConnect) {
    CapturedMessageBoxes boxes;
    CSndApp app;
    CSocketTX& tx = engine->m_SocketTX;
    tx.m_nPort = 4711;
    tx.m_bTCP = 1;
    const int port = UnusedPort(); // nobody listens there
    PushDialogScript([port](CDialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_LAN_ON), 0u);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_LAN_UDP), 0u);
        CString ip;
        d.GetDlgItemText(IDC_LAN_IP, ip);
        EXPECT_EQ(ip, "127.0.0.1");
        ClickDlgButton(d, IDC_LAN_ON);
        TypeDlgItemText(d, IDC_LAN_PORT, PortText(port));
        ClickDlgButton(d, IDOK);
    });
    EXPECT_TRUE(app.OnCmdMsg(33167, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(engine->m_bStreamSender, 1);
    EXPECT_EQ(tx.m_nPort, port);
    EXPECT_TRUE(boxes.saw("Can't connect via TCP"));
    tx.close();

    // A listener on the entered port: the transmitter connects to it.
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // The zeroed address leaves the port at 0, so bind lets the system pick a free one and
    // getsockname has to read it back. The kernel completes a connection to a listening socket by
    // itself, so no accept call is needed for m_bConnected to become 1.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = inet_addr("127.0.0.1");
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    int length = sizeof a;
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length), 0);
    const int listening = ntohs(a.sin_port);
    boxes.texts.clear();
    // The first round left the sender on. Without this reset the dialog would open ticked and the
    // click below would turn it off.
    engine->m_bStreamSender = 0;
    PushDialogScript([listening](CDialog& d) {
        ClickDlgButton(d, IDC_LAN_ON);
        TypeDlgItemText(d, IDC_LAN_PORT, PortText(listening));
        ClickDlgButton(d, IDOK);
    });
    EXPECT_TRUE(app.OnCmdMsg(33167, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(tx.m_nPort, listening);
    EXPECT_EQ(tx.m_bConnected, 1);
    EXPECT_TRUE(boxes.texts.empty());
    tx.close();
    closesocket(listener);

    // UDP: no connection is tried and nothing is said.
    boxes.texts.clear();
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_LAN_ON), 1u);
        ClickDlgButton(d, IDC_LAN_UDP);
        TypeDlgItemText(d, IDC_LAN_IP, "127.0.0.2");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_TRUE(app.OnCmdMsg(33167, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(tx.m_bTCP, 0);
    EXPECT_STREQ(tx.m_szHost, "127.0.0.2");
    EXPECT_TRUE(boxes.texts.empty());

    // Cancel leaves the transmitter as it is.
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_LAN_ON);
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_TRUE(app.OnCmdMsg(33167, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(engine->m_bStreamSender, 1);
}

TEST_F(SndAppNetwork, PeerCommandsGoOnlyToAPeerAndTheNoiseToggleAlternates) {
    CSndApp app;
    CSocketRX& rx = engine->m_SocketRX;
    EXPECT_EQ(app.SendPeerReset(), 0); // no receiver, no peer
    rx.m_nPort = 0;
    rx.m_bTCP = 0;
    rx.createThread();
    rx.start();
    ASSERT_TRUE(WaitRunning(rx));
    ASSERT_NE(WaitPort(rx), 0);
    EXPECT_EQ(app.SendPeerNoiseOn(), 0); // listening, but nobody has sent anything yet

    SOCKET peer = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = inet_addr("127.0.0.1");
    to.sin_port = htons(static_cast<u_short>(rx.m_nPort.load()));
    // The datagram makes this socket the receiver's peer: the records read below come back to it.
    ASSERT_EQ(sendto(peer, "hello", 5, 0, reinterpret_cast<sockaddr*>(&to), sizeof to), 5);
    // A finished send does not mean that the receiver's thread has read the packet yet. A command
    // issued before that would still find no peer.
    for (int i = 0; i < 300 && rx.m_nPacketCount == 0; ++i)
        Sleep(10);
    ASSERT_EQ(rx.m_nPacketCount, 1);

    // Layout of one command record: a 4-byte code, a 4-byte float and three more 4-byte integers,
    // 4 + 4 + 12 = 20 bytes, the length that receive checks.
    struct Record {
        int32_t code;
        float first;
        int32_t rest[3];
    };
    // Takes one datagram per call and blocks until one is there, so the number of calls must match
    // the number of records the commands send.
    auto receive = [&] {
        Record r{};
        EXPECT_EQ(recv(peer, reinterpret_cast<char*>(&r), sizeof r, 0), 20);
        return r;
    };
    // The toggle is clear: only the reset (the view's noise command reaches the application).
    app.m_viewNeighbour.ToggleLANNoiseGenerator();
    Record r = receive();
    EXPECT_EQ(r.code, 13);
    EXPECT_EQ(r.first, 0.0f);
    // Now set: reset, noise on (1.0), noise off (0.0).
    app.ToggleLANNoiseGenerator();
    // Had the first call sent more than the reset, its next record would be read here instead of a
    // second 13.
    EXPECT_EQ(receive().code, 13);
    r = receive();
    EXPECT_EQ(r.code, 10004);
    EXPECT_EQ(r.first, 1.0f);
    EXPECT_EQ(r.rest[0], 0);
    r = receive();
    EXPECT_EQ(r.code, 10004);
    EXPECT_EQ(r.first, 0.0f);
    EXPECT_EQ(app.m_lanNoiseToggle, 0);
    closesocket(peer);
}

TEST_F(SndAppNetwork, TwoChannelStartUpGivesUpWithItsMessageWhenThePartnerDoesNotAnswer) {
    CapturedMessageBoxes boxes;
    CSndApp app;
    app.m_twoChannelPollMs = 0;
    // Slot 1 leads nowhere: every answer is the missing-answer marker.
    EXPECT_EQ(app.WaitForTwoChannelStart(), -1);
    EXPECT_TRUE(boxes.saw("Starting 2 channel timeout"));
}

TEST_F(SndAppNetwork, TwoChannelStartUpTakesThePartnersVersionAndThenWaitsForItsRunState) {
    CapturedMessageBoxes boxes;
    auto partnerEngine = std::make_unique<CSoundIn>(); // too large for the stack
    CSocketRX partner;
    partner.m_nPort = 0;
    partner.m_bTCP = 0; // as a slave's second receiver, which the master's slot reaches over UDP
    // The callback and its engine must be in place before the thread starts, since they serve the
    // requests of the master's slot. partnerEngine is declared before partner and is therefore
    // destroyed after it.
    partner.m_pfnCallback = socketRXhandler;
    partner.m_pUserData = partnerEngine.get();
    partner.createThread();
    partner.start();
    ASSERT_TRUE(WaitRunning(partner));
    ASSERT_NE(WaitPort(partner), 0);
    CSndApp app;
    app.m_twoChannelPollMs = 0;
    CRemoteInstance& slot = app.m_remote.m_remote[1];
    slot.m_nPort = partner.m_nPort;
    slot.m_nAnswerTimeoutMs = 1000; // a lost answer must not hold the test for long
    slot.open();
    ASSERT_EQ(slot.m_bConnected, 1);
    // The partner answers its version (0.1) but is not running: its run state never reaches 3.
    EXPECT_EQ(app.WaitForTwoChannelStart(), -1);
    // The absence of the first message shows that the version answer was accepted; the second
    // message comes from the later wait for the run state.
    EXPECT_FALSE(boxes.saw("Starting 2 channel timeout"));
    EXPECT_TRUE(boxes.saw("Starting 2 channel startup timeout"));
    slot.close();
    partner.stop();
}

TEST_F(SndAppNetwork, TheShutDownEndsAWaitingTwoChannelStartUpWithoutItsMessage) {
    CapturedMessageBoxes boxes;
    CSndApp app;
    app.m_twoChannelPollMs = 20; // 100 tries: two seconds unless it is ended
    std::atomic<int> result{0};
    // Counted before the thread exists. If the thread did this itself, EndTwoChannelStart could
    // see 0 and return while the wait was only beginning.
    ++app.m_twoChannelRunning;
    std::thread waiting([&] {
        result = app.WaitForTwoChannelStart();
        --app.m_twoChannelRunning;
    });
    // 100 ms are about five polls of 20 ms, so the wait is well under way when it is ended, yet
    // far from its two seconds.
    Sleep(100);
    app.EndTwoChannelStart();
    // The count must already be 0 when the call returns: EndTwoChannelStart has to wait until the
    // thread has left WaitForTwoChannelStart.
    EXPECT_EQ(app.m_twoChannelRunning, 0);
    waiting.join();
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(boxes.texts.empty());
}
