// The application's LAN commands: the network transmitter and receiver of the measured signal, the LAN
// server slave, the peer's noise generator and the two-channel start-up of a room pair.
#include <cstdint>
#include <cstring>

#include "app/lan_config_rx_dlg.h"
#include "app/lan_config_tx_dlg.h"
#include "app/main_frame.h"
#include "app/snd_app.h"
#include "app/socket_rx_handler.h"
#include "engine/sound_in.h"
#include "platform/system/clock.h"
#include "platform/system/local_address.h"
#include "platform/system/message_box.h"
#include "remote/lan_client.h"
#include "remote/socket_rx.h"
#include "remote/socket_tx.h"
#include "settings/level_monitor_settings.h"
#include "view/snd_view.h"

namespace {

// Command codes that SendPeerCommand puts in the first four bytes of the record. Noise on and
// noise off share one code and differ in the float argument, 1 or 0.
constexpr int kPeerReset = 13;
constexpr int kPeerNoise = 10004;

// The 20-byte command record of the peer: the code and four 32-bit arguments, the first a float.
int SendPeerCommand(CSoundIn* engine, int code, float first) {
    // Returns 0 when nothing was sent, otherwise whatever send returns. Over TCP a peer exists
    // once the socket is connected. UDP has no connection, so a non-zero port in the stored peer
    // address stands for one.
    if (!engine)
        return 0;
    CSocketRX& rx = engine->m_SocketRX;
    const bool peer = rx.m_bTCP ? rx.m_bConnected != 0 : rx.GetPeerAddr().sin_port != 0;
    if (!peer)
        return 0;
    // Zeroing the record first gives the three unused arguments a defined value. Noise on puts
    // 10004 in bytes 0 to 3 and 1.0f in bytes 4 to 7, while bytes 8 to 19 stay zero. Both values
    // go out in this machine's byte order.
    unsigned char record[20] = {};
    const int32_t c = code;
    std::memcpy(record, &c, sizeof c);
    std::memcpy(record + 4, &first, sizeof first);
    return rx.send(reinterpret_cast<const char*>(record), sizeof record);
}

} // namespace

void CSndApp::OnNetTransmitter() {
    CSoundIn* engine = Engine();
    if (!engine)
        return;
    CSocketTX& tx = engine->m_SocketTX;
    CLANConfigTXDlg dlg(m_pMainWnd);
    dlg.m_bOn = engine->m_bStreamSender;
    dlg.m_nPort = tx.m_nPort;
    dlg.m_strIP = tx.m_szHost;
    dlg.m_bUDP = tx.m_bTCP ? 0 : 1;
    if (dlg.DoModal() != IDOK)
        return;
    // The input is stopped before the socket fields change and restarted once they are complete.
    // Cancel has returned by now, so it interrupts nothing.
    StopInput();
    tx.m_bTCP = dlg.m_bUDP ? 0 : 1;
    engine->m_bStreamSender = dlg.m_bOn ? 1 : 0;
    // The entered port is the one connected to; an edited field that were ignored would send elsewhere.
    if (dlg.m_nPort > 0 && dlg.m_nPort <= 65535)
        tx.m_nPort = dlg.m_nPort;
    // strncpy writes no terminator when the text fills the buffer, so the last byte is set by
    // hand. A longer host name is cut.
    std::strncpy(tx.m_szHost, dlg.m_strIP.GetString(), sizeof tx.m_szHost - 1);
    tx.m_szHost[sizeof tx.m_szHost - 1] = '\0';
    // The connection is opened here for TCP alone, and its success is read from m_bConnected
    // rather than from open.
    if (engine->m_bStreamSender && tx.m_bTCP) {
        tx.open();
        if (!tx.m_bConnected)
            AfxMessageBox("Can't connect via TCP");
    }
    RestartInput();
}

void CSndApp::OnNetReceiver() {
    CSoundIn* engine = Engine();
    if (!engine)
        return;
    CSocketRX& rx = engine->m_SocketRX;
    CLANConfigRXDlg dlg(m_pMainWnd);
    dlg.m_bOn = engine->m_bLANReceiverEnabled;
    dlg.m_nPort = rx.m_nPort;
    dlg.m_bUDP = rx.m_bTCP ? 0 : 1;
    dlg.m_strIP = GetLocalIPAddress();
    if (dlg.DoModal() != IDOK)
        return;
    StopInput();
    // A port other than 0 marks a receiver that may be running. It is stopped before its port and
    // protocol are replaced.
    if (rx.m_nPort != 0)
        rx.stop();
    engine->m_bLANReceiverEnabled = dlg.m_bOn ? 1 : 0;
    if (engine->m_bLANReceiverEnabled) {
        // The receiver listens on the entered port.
        if (dlg.m_nPort > 0 && dlg.m_nPort <= 65535)
            rx.m_nPort = dlg.m_nPort;
        // Port and protocol must be in place before the thread is created and started, because the
        // receiver works from these fields.
        rx.m_bTCP = dlg.m_bUDP ? 0 : 1;
        rx.createThread();
        rx.start();
        engine->m_nCaptureMode = INPUT_COPYDATA;
    } else {
        // Switching the receiver off selects wave input, whatever mode was active before the
        // dialog.
        engine->m_nCaptureMode = CAPTURE_WAVE_IN;
    }
    RestartInput();
}

int CSndApp::SendPeerReset() {
    return SendPeerCommand(Engine(), kPeerReset, 0.0f);
}

int CSndApp::SendPeerNoiseOff() {
    return SendPeerCommand(Engine(), kPeerNoise, 0.0f);
}

int CSndApp::SendPeerNoiseOn() {
    return SendPeerCommand(Engine(), kPeerNoise, 1.0f);
}

void CSndApp::ToggleLANNoiseGenerator() {
    SendPeerReset();
    if (m_lanNoiseToggle) {
        SendPeerNoiseOn();
        SendPeerNoiseOff();
    }
    m_lanNoiseToggle = m_lanNoiseToggle ? 0 : 1;
}

// Waits in two phases, first for a version of at least 0.09 and then for run state 3. Returns 1
// when both are reached and -1 on cancel or time-out. Each phase polls up to 100 times, so an
// interval of 100 ms adds up to 10 seconds of sleeping, plus the time the queries take.
int CSndApp::WaitForTwoChannelStart() {
    double value = 0.0;
    for (int i = 0; i < 100; ++i) {
        if (m_twoChannelCancel)
            return -1;
        value = getLAN_version(1);
        if (value >= 0.09)
            break;
        Sleep(m_twoChannelPollMs);
    }
    // The loop ends the same way after a break and after its last poll, so the value decides which
    // it was. The negated comparison also counts a NaN as a time-out.
    if (!(value >= 0.09)) {
        AfxMessageBox("Starting 2 channel timeout");
        return -1;
    }
    for (int i = 0; i < 100; ++i) {
        if (m_twoChannelCancel)
            return -1;
        if (getLAN_runState(1) == 3)
            return 1;
        Sleep(m_twoChannelPollMs);
    }
    AfxMessageBox("Starting 2 channel startup timeout");
    return -1;
}

void CSndApp::StartTwoChannelPartner() {
    WaitForTwoChannelStart();
    if (m_twoChannelCancel)
        return;
    // Without a current view there are no level monitor settings to send, and the start-up goes on
    // without them.
    if (CSndView* view = CSndView::GetCurrentView()) {
        CLevelMonitor_settings settings;
        view->ReadLevelMonitorSettings(settings);
        unsigned char bytes[CLevelMonitor_settings::kLANSize];
        settings.writeLAN(bytes);
        cmdLAN_setLevelMon(1, bytes);
    }
    Sleep(2 * m_twoChannelPollMs);
    WaitForTwoChannelStart();
}

void CSndApp::EndTwoChannelStart() {
    // The flag has to be set before the loop below, since the polling code tests it ahead of its
    // next query. The loop then waits at most 200 times 50 ms, which is 10 seconds, for the
    // running count to fall to zero.
    m_twoChannelCancel = 1;
    // Each step of the start-up waits at most one answer's time-out.
    for (int i = 0; i < 200 && m_twoChannelRunning > 0; ++i)
        Sleep(50);
}

void CSndApp::OnLanServerSlave() {
    CLANConfigRXDlg dlg(m_pMainWnd);
    dlg.m_bOn = m_cmdLine.m_slave;
    dlg.m_nPort = m_cmdLine.m_netPort;
    dlg.m_strIP = GetLocalIPAddress();
    if (dlg.DoModal() != IDOK)
        return;
    // Slave receivers that have a thread are stopped while they still hold the old port. Without
    // an engine the settings are stored all the same.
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
    // The first receiver uses TCP and the second UDP. Both can take the same port number because
    // the two protocols keep separate port spaces.
    for (int i = 0; i < 2; ++i) {
        CSocketRX& rx = engine->m_SlaveRX[i];
        rx.m_bTCP = i == 0 ? 1 : 0;
        rx.m_nPort = port;
        // Callback and user data are set before the thread exists, so no received data can arrive
        // without a handler.
        rx.m_pfnCallback = socketRXhandler;
        rx.m_pUserData = engine;
        rx.createThread();
        rx.start();
    }
}
