// The LAN server slave command: the dialog's values become the slave receivers of the engine.
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>

#include "app/lan_config_dlg_templates.h"
#include "app/snd_app.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/dialog.h"
#include "platform/framework/headless_ui.h"
#include "platform/net/winsock.h"
#include "platform/system/clock.h"
#include "platform/system/message_box.h"
#include "remote/socket_rx.h"
#include "tests/remote/tcp_ports.h"
#include "tests/support/scoped_config_home.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "view/view_app_neighbour.h"

namespace {

bool Connects(int port) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = inet_addr("127.0.0.1");
    a.sin_port = htons(static_cast<u_short>(port));
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    closesocket(s);
    return ok;
}

bool WaitRunning(const CSocketRX& rx) {
    for (int i = 0; i < 300 && rx.m_nThreadState != 2; ++i)
        Sleep(10);
    return rx.m_nThreadState == 2;
}

class SndAppNetwork : public ::testing::Test {
protected:
    void SetUp() override {
        ClearDialogScripts();
        engine = std::make_unique<CSoundIn>();
        SetSoundIn(engine.get());
    }
    void TearDown() override {
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        for (CSocketRX& rx : engine->m_SlaveRX)
            if (rx.m_hThread)
                rx.stop();
        SetSoundIn(nullptr);
    }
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
    EXPECT_EQ(engine->m_SlaveRX[0].m_bTCP, 1);
    EXPECT_EQ(engine->m_SlaveRX[1].m_bTCP, 0);
    for (CSocketRX& rx : engine->m_SlaveRX) {
        EXPECT_EQ(rx.m_nPort, port);
        EXPECT_EQ(rx.m_pUserData, engine.get());
        EXPECT_TRUE(WaitRunning(rx));
    }
    EXPECT_TRUE(Connects(port));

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

namespace {

struct PeerRecord {
    int32_t code;
    float args[4];
};

bool ReceiveRecord(SOCKET s, PeerRecord* r) {
    char* p = reinterpret_cast<char*>(r);
    int got = 0;
    while (got < static_cast<int>(sizeof *r)) {
        const int n = recv(s, p + got, static_cast<int>(sizeof *r) - got, 0);
        if (n <= 0)
            return false;
        got += n;
    }
    return true;
}

} // namespace

TEST_F(SndAppNetwork, TheLanNoiseCommandResetsThePeerAndSwitchesItsNoiseByTheToggle) {
    CSndApp app;
    // Without a peer nothing is sent, and the toggle is inverted all the same.
    app.m_viewNeighbour.ToggleLANNoiseGenerator();
    EXPECT_EQ(app.m_bPeerNoise, 1);

    CSocketRX& rx = engine->m_SocketRX;
    rx.m_bTCP = 1;
    rx.m_nPort = UnusedPort();
    rx.m_pfnCallback = [](char*, int, void*, CSocketRX*, SOCKET) { return 0; };
    rx.createThread();
    rx.start();
    ASSERT_TRUE(WaitRunning(rx));
    SOCKET peer = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = inet_addr("127.0.0.1");
    a.sin_port = htons(static_cast<u_short>(rx.m_nPort.load()));
    ASSERT_EQ(connect(peer, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    for (int i = 0; i < 300 && rx.m_clientSocket == INVALID_SOCKET; ++i)
        Sleep(10);
    ASSERT_NE(rx.m_clientSocket, INVALID_SOCKET);

    for (float expected : {1.0f, 0.0f}) { // toggle set: noise on, then off
        app.m_viewNeighbour.ToggleLANNoiseGenerator();
        PeerRecord reset{}, noise{};
        ASSERT_TRUE(ReceiveRecord(peer, &reset));
        ASSERT_TRUE(ReceiveRecord(peer, &noise));
        EXPECT_EQ(reset.code, 13);
        for (float v : reset.args)
            EXPECT_EQ(v, 0.0f);
        EXPECT_EQ(noise.code, 10004);
        EXPECT_EQ(noise.args[0], expected);
        EXPECT_EQ(noise.args[1], 0.0f);
    }
    EXPECT_EQ(app.m_bPeerNoise, 1);
    closesocket(peer);
    rx.stop();
}
