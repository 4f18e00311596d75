// The application's LAN commands.
#include <cstdint>

#include "app/lan_config_rx_dlg.h"
#include "app/main_frame.h"
#include "app/snd_app.h"
#include "app/socket_rx_handler.h"
#include "engine/sound_in.h"
#include "platform/system/local_address.h"
#include "platform/system/message_box.h"
#include "remote/socket_rx.h"

void CSndApp::OnLanServerSlave() {
    CLANConfigRXDlg dlg(m_pMainWnd);
    dlg.m_bOn = m_cmdLine.m_slave;
    dlg.m_nPort = m_cmdLine.m_netPort;
    dlg.m_strIP = GetLocalIPAddress();
    if (dlg.DoModal() != IDOK)
        return;
    CSoundIn* engine = Engine();
    if (engine)
        for (CSocketRX& rx : engine->m_SlaveRX)
            if (rx.m_hThread)
                rx.stop();
    m_cmdLine.m_slave = dlg.m_bOn;
    m_cmdLine.m_netPort = dlg.m_nPort;
    m_viewNeighbour.m_bSlave = dlg.m_bOn;
    if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd))
        frame->m_isSlave = dlg.m_bOn;
    if (dlg.m_bOn)
        StartSlaveReceivers(dlg.m_nPort);
}

void CSndApp::StartSlaveReceivers(int port) {
    CSoundIn* engine = Engine();
    if (!engine)
        return;
    for (int i = 0; i < 2; ++i) {
        CSocketRX& rx = engine->m_SlaveRX[i];
        rx.m_bTCP = i == 0 ? 1 : 0;
        rx.m_nPort = port;
        rx.m_pfnCallback = socketRXhandler;
        rx.m_pUserData = engine;
        rx.createThread();
        rx.start();
    }
}

namespace {

// The command record a peer takes: code, then four 32-bit arguments.
struct PeerCommand {
    int32_t code;
    float args[4];
};
static_assert(sizeof(PeerCommand) == 20, "the peer reads 20 bytes");

void SendPeerCommand(CSoundIn* engine, int32_t code, float first) {
    if (!engine)
        return;
    PeerCommand c{code, {first, 0.0f, 0.0f, 0.0f}};
    // Without a peer the receiver sends nothing.
    engine->m_SocketRX.send(reinterpret_cast<const char*>(&c), sizeof c);
}

} // namespace

void CSndApp::SendPeerReset() {
    SendPeerCommand(Engine(), 13, 0.0f);
}

void CSndApp::SendPeerNoiseOff() {
    SendPeerCommand(Engine(), 10004, 0.0f);
}

void CSndApp::SendPeerNoiseOn() {
    SendPeerCommand(Engine(), 10004, 1.0f);
}

void CSndApp::ToggleLANNoiseGenerator() {
    SendPeerReset();
    if (m_bPeerNoise)
        SendPeerNoiseOn();
    else
        SendPeerNoiseOff();
    m_bPeerNoise = m_bPeerNoise ? 0 : 1;
}
