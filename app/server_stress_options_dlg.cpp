/*
 * Operates an audio pipe server and client by hand from one dialog and shows their connection
 * state and traffic. A timer drives RefreshCounters, which writes the read-only fields, while
 * button clicks pass through OnCommand to OnButton, which acts on the pipes directly. Both paths
 * ask the server and client sources again each time instead of keeping pointers, so a pipe may be
 * missing or exchanged between two calls. Typed values reach the pipes only through
 * UpdateData(TRUE), whose failure cancels the button's action.
 */
#include "app/server_stress_options_dlg.h"

#include <mutex>

#include "common/no_timer_message.h"
#include "platform/framework/ddx.h"
#include "platform/framework/dialog_template.h"
#include "platform/net/winsock.h"
#include "platform/system/clock.h"
#include "platform/system/local_address.h"
#include "remote/audio_pipe_client.h"
#include "remote/audio_pipe_server.h"
#include "remote/block_pipes_tcp.h"

namespace {

// The constructor and the public register function both come here; call_once builds the template a
// single time even if they run on different threads. It must be registered before a window is
// created from the IDD.
void RegisterTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace dlg;
        DialogTemplate t = ModalFrame(CServerStressOptionsDlg::IDD, "Server Stress Options", 330, 250);
        // Labels stand two units lower than their field, 9 against 7 in the first row, which
        // centres the 8-unit text on the 12-unit box. They can share IDC_STATIC because no code
        // addresses them.
        auto label = [&](const char* text, int x, int y) {
            t.items.push_back(LText(text, IDC_STATIC, x, y, 70, 8));
        };
        auto readout = [&](int id, int x, int y) {
            t.items.push_back(EditText(id, x, y, 70, 12, ES_AUTOHSCROLL | ES_READONLY));
        };
        auto button = [&](const char* text, int id, int x, int y) {
            t.items.push_back(PushButton(text, id, x, y, 90, 14));
        };
        // Server column.
        label("Pollrate", 7, 9);
        t.items.push_back(EditText(IDC_SS_POLLRATE, 80, 7, 70, 12));
        label("Stream Delay", 7, 25);
        t.items.push_back(EditText(IDC_SS_STREAM_DELAY, 80, 23, 70, 12));
        t.items.push_back(CheckBox("Generator", IDC_SS_GENERATOR, 7, 41, 70, 10));
        button("Set", IDC_SS_SET, 80, 39);
        label("Server connected", 7, 59);
        readout(IDC_SS_SERVER_CONNECTED, 80, 57);
        label("Server connections", 7, 75);
        readout(IDC_SS_SERVER_CONNECTIONS, 80, 73);
        label("Server FIFO", 7, 91);
        readout(IDC_SS_SERVER_FIFO, 80, 89);
        label("Server IP LAN", 7, 107);
        readout(IDC_SS_LAN_IP, 80, 105);
        button("Disconnect Server", IDC_SS_DISCONNECT_SERVER, 7, 125);
        button("closesocket Server", IDC_SS_CLOSESOCKET_SERVER, 7, 142);
        button("Restart Server", IDC_SS_RESTART_SERVER, 7, 159);
        button("Shutdown Server local", IDC_SS_SHUTDOWN_SERVER_LOCAL, 7, 176);
        button("Shutdown Server", IDC_SS_SHUTDOWN_SERVER, 7, 193);
        button("Delay Stream 5s", IDC_SS_DELAY_STREAM, 7, 210);
        button("Reset", IDC_SS_RESET, 100, 125);
        // Client column.
        label("IP addr.", 170, 9);
        t.items.push_back(EditText(IDC_SS_IP, 240, 7, 80, 12));
        label("Port", 170, 25);
        t.items.push_back(EditText(IDC_SS_PORT, 240, 23, 80, 12));
        label("Client connected", 170, 59);
        readout(IDC_SS_CLIENT_CONNECTED, 240, 57);
        label("Audio packets", 170, 75);
        readout(IDC_SS_CLIENT_PACKETS, 240, 73);
        button("Disconnect Client", IDC_SS_DISCONNECT_CLIENT, 230, 125);
        button("Connect Client local", IDC_SS_CONNECT_CLIENT_LOCAL, 230, 142);
        button("Connect Client to IP", IDC_SS_CONNECT_CLIENT_IP, 230, 159);
        button("Shutdown Client", IDC_SS_SHUTDOWN_CLIENT, 230, 176);
        button("read refresh", IDC_SS_READ_REFRESH, 230, 193);
        // The presets need four consecutive ids from IDC_SS_PRESET1, since OnButton turns the id
        // back into an index of kPresetAddresses. With 17 units between them the buttons stand at
        // y 142, 159, 176 and 193.
        for (int i = 0; i < 4; ++i)
            button(CServerStressOptionsDlg::kPresetAddresses[i], IDC_SS_PRESET1 + i, 130, 142 + 17 * i);
        RegisterDialogTemplate(t);
    });
}

// The cast gives null for a pipe without a transport as well as for a transport that is not TCP,
// so one null test by the caller covers both.
CBlockPipes_TCP* TcpOf(CAudioPipe& pipe) {
    return dynamic_cast<CBlockPipes_TCP*>(pipe.m_pTransport.get());
}

// The connected flag of a pipe: its TCP transport's connection state, 0 without a transport.
int ConnectedFlag(CAudioPipe& pipe) {
    CBlockPipes_TCP* tcp = TcpOf(pipe);
    return tcp ? tcp->m_nConnectionState.load() : 0;
}

} // namespace

BEGIN_MESSAGE_MAP(CServerStressOptionsDlg, CDialog)
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CServerStressOptionsDlg::CServerStressOptionsDlg(ServerSource server, ClientSource client, CWnd* pParent)
    : CDialog(IDD, pParent), m_sleep([](DWORD ms) { Sleep(ms); }), m_server(std::move(server)),
      m_client(std::move(client)) {
    RegisterTemplate();
}

BOOL CServerStressOptionsDlg::Create(CWnd* pParentWnd) {
    if (!CDialog::Create(IDD, pParentWnd))
        return FALSE;
    // The return value of OnInitDialog only concerns the keyboard focus and cannot make the
    // creation fail, so a missing timer is recognised by m_bTimer and the window is taken down
    // again here.
    if (m_bTimer)
        return TRUE;
    DestroyWindow();
    return FALSE;
}

void CServerStressOptionsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SS_POLLRATE, m_dPollrate);
    // A range check must directly follow the exchange of its value, because on failure it puts the
    // focus back on the control exchanged last.
    DDV_MinMaxDouble(pDX, m_dPollrate, 0.0, 100000.0);
    DDX_Text(pDX, IDC_SS_STREAM_DELAY, m_dStreamDelay);
    DDV_MinMaxDouble(pDX, m_dStreamDelay, 0.0, 1000000.0);
    DDX_Text(pDX, IDC_SS_IP, m_strIP);
    DDX_Text(pDX, IDC_SS_PORT, m_nPort);
    DDX_Check(pDX, IDC_SS_GENERATOR, m_bGenerator);
    DDX_Text(pDX, IDC_SS_SERVER_CONNECTED, m_strServerConnected);
    DDX_Text(pDX, IDC_SS_SERVER_CONNECTIONS, m_strServerConnections);
    DDX_Text(pDX, IDC_SS_SERVER_FIFO, m_strServerFifo);
    DDX_Text(pDX, IDC_SS_CLIENT_CONNECTED, m_strClientConnected);
    DDX_Text(pDX, IDC_SS_CLIENT_PACKETS, m_strClientPackets);
    DDX_Text(pDX, IDC_SS_LAN_IP, m_strLanIP);
}

BOOL CServerStressOptionsDlg::OnInitDialog() {
    // The timer comes first: without it the counters would never be refreshed, so the dialog gives
    // up before it fills its controls.
    if (SetTimer(kTimer, kTimerMs, nullptr) == 0) {
        ShowNoTimerMessage(GetSafeHwnd());
        return FALSE;
    }
    m_bTimer = TRUE;
    // The port and the LAN address must be set before the base call, which copies the members into
    // the controls. RefreshCounters does not write these two fields, so values set later would not
    // appear.
    if (CAudioPipe_client* client = m_client ? m_client() : nullptr)
        m_nPort = client->m_nPort;
    m_strLanIP = GetLocalIPAddress();
    CDialog::OnInitDialog();
    return TRUE;
}

void CServerStressOptionsDlg::OnDestroy() {
    if (m_bTimer)
        KillTimer(kTimer);
    // Cleared so that a later Create on the same object does not take the old timer for its own.
    m_bTimer = FALSE;
    CDialog::OnDestroy();
}

void CServerStressOptionsDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kTimer)
        RefreshCounters();
}

// Builds the texts in the members first and copies them to the controls afterwards, so the members
// are also brought up to date while there is no window. A missing pipe shows "--", whereas a
// server without a transport shows 0 and "0/0".
void CServerStressOptionsDlg::RefreshCounters() {
    if (CAudioPipe_server* server = m_server ? m_server() : nullptr) {
        CBlockPipes* transport = server->m_pTransport.get();
        m_strServerConnected.Format("%i", ConnectedFlag(*server));
        // With two clients connected and m_nClientCount at 5 this reads "2/5".
        m_strServerConnections.Format("%i/%i", transport ? transport->getConnectedClientCount() : 0,
                                      transport ? transport->m_nClientCount : 0);
        m_strServerFifo.Format("%i", server->queuedFrames());
    } else {
        m_strServerConnected = m_strServerConnections = m_strServerFifo = "--";
    }
    if (CAudioPipe_client* client = m_client ? m_client() : nullptr) {
        m_strClientConnected.Format("%i", ConnectedFlag(*client));
        m_strClientPackets.Format("%lli", client->m_nBlocksReceived.load());
    } else {
        m_strClientConnected = m_strClientPackets = "--";
    }
    if (!GetSafeHwnd())
        return;
    // The fields are written one by one because UpdateData(FALSE) would also overwrite the
    // address, port and rates the user is typing.
    SetDlgItemText(IDC_SS_SERVER_CONNECTED, m_strServerConnected);
    SetDlgItemText(IDC_SS_SERVER_CONNECTIONS, m_strServerConnections);
    SetDlgItemText(IDC_SS_SERVER_FIFO, m_strServerFifo);
    SetDlgItemText(IDC_SS_CLIENT_CONNECTED, m_strClientConnected);
    SetDlgItemText(IDC_SS_CLIENT_PACKETS, m_strClientPackets);
}

BOOL CServerStressOptionsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    // A button reaches OnButton only if its id lies in this range, so the id of a new button must
    // be placed between these two ends.
    if (HIWORD(wParam) == BN_CLICKED && id >= IDC_SS_DISCONNECT_SERVER && id <= IDC_SS_RESET) {
        OnButton(id);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// m_strIP and m_nPort must already hold the target; both callers run UpdateData(TRUE) beforehand.
// Address and port are changed only after the client has been closed.
void CServerStressOptionsDlg::ConnectClientToIP(CAudioPipe_client& client) {
    client.close();
    m_sleep(500);
    client.m_strPeerAddress = m_strIP.GetString();
    client.m_nPort = m_nPort;
    client.open();
    client.close();
}

// Either pipe may be null, so each action tests the one it needs and otherwise does nothing. The
// actions run on the calling thread, so the waits through m_sleep also hold up the counter
// refresh.
void CServerStressOptionsDlg::OnButton(int id) {
    CAudioPipe_server* server = m_server ? m_server() : nullptr;
    CAudioPipe_client* client = m_client ? m_client() : nullptr;
    switch (id) {
    case IDC_SS_DISCONNECT_SERVER:
        if (server && server->m_pTransport)
            server->m_pTransport->disconnect();
        break;
    case IDC_SS_CLOSESOCKET_SERVER:
        if (CBlockPipes_TCP* tcp = server ? TcpOf(*server) : nullptr) {
            // The exchange takes the handle out of the transport in one step, so whoever else
            // exchanges it finds INVALID_SOCKET and the same socket is not closed twice from here.
            const SOCKET s = tcp->m_mainSocket.exchange(INVALID_SOCKET);
            if (s != INVALID_SOCKET)
                closesocket(s);
            tcp->m_nConnectionState = 0;
        }
        break;
    case IDC_SS_RESTART_SERVER:
        // The port comes from the same field the client uses. It is read before the server is
        // closed, so an invalid entry leaves the running server alone.
        if (server && UpdateData(TRUE)) {
            server->close();
            server->m_nPort = m_nPort;
            server->open();
            server->start();
        }
        break;
    case IDC_SS_SHUTDOWN_SERVER_LOCAL:
        if (server)
            server->close();
        break;
    case IDC_SS_SHUTDOWN_SERVER:
        // This goes through the client's connection and needs no server object here. The client is
        // closed and opened again so that exitServer goes out on a new connection.
        if (client) {
            client->close();
            m_sleep(500);
            client->open();
            client->exitServer();
            client->close();
        }
        break;
    case IDC_SS_DELAY_STREAM:
        if (server) {
            server->m_nStreamDelay = 5000;
            m_sleep(5000);
            // The delay ends at 0, not at a value stored earlier with Set.
            server->m_nStreamDelay = 0;
        }
        break;
    case IDC_SS_SET:
        if (server && UpdateData(TRUE)) {
            // The fraction is cut off, so 12.7 becomes 12; the range check keeps the value within
            // int.
            server->m_nStreamDelay = static_cast<int>(m_dStreamDelay);
            server->m_nSourceMode = m_bGenerator ? 0 : 1;
        }
        break;
    case IDC_SS_DISCONNECT_CLIENT:
        if (client && client->m_pTransport)
            client->m_pTransport->disconnect();
        break;
    case IDC_SS_CONNECT_CLIENT_LOCAL:
        if (CBlockPipes_TCP* tcp = client ? TcpOf(*client) : nullptr) {
            tcp->m_nConnectionState = 0;
            tcp->connect();
        }
        break;
    case IDC_SS_CONNECT_CLIENT_IP:
        if (client && UpdateData(TRUE))
            ConnectClientToIP(*client);
        break;
    case IDC_SS_SHUTDOWN_CLIENT:
        if (client)
            client->close();
        break;
    case IDC_SS_PRESET1:
    case IDC_SS_PRESET1 + 1:
    case IDC_SS_PRESET1 + 2:
    case IDC_SS_PRESET1 + 3:
        // Reading the controls first brings in the typed port; only then does the preset replace
        // the address, and the second exchange shows it.
        if (client && UpdateData(TRUE)) {
            m_strIP = kPresetAddresses[id - IDC_SS_PRESET1];
            UpdateData(FALSE);
            ConnectClientToIP(*client);
        }
        break;
    case IDC_SS_READ_REFRESH:
        // The first exchange saves the other typed fields in the members, since UpdateData(FALSE)
        // writes all of them back and not just the address and port.
        if (client && UpdateData(TRUE)) {
            m_strIP = client->m_strPeerAddress.c_str();
            m_nPort = client->m_nPort;
            UpdateData(FALSE);
        }
        break;
    case IDC_SS_RESET:
        if (server)
            server->emptyFrameQueue();
        break;
    default:
        break;
    }
}

void RegisterServerStressOptionsDlgTemplate() {
    RegisterTemplate();
}
