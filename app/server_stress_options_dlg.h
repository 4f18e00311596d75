#pragma once
// CServerStressOptionsDlg (dialog 1538, modeless, "Server Stress Options"): a test panel for the audio
// pipe of this program. Its buttons disconnect, delay, restart and reconnect the program's own pipe
// server and its capture client, and a 500 ms timer shows their counters ("--" for the one that does
// not exist). Every button does nothing while its server or client does not exist.
#include <functional>

#include "platform/base/cstring.h"
#include "platform/framework/dialog.h"

class CAudioPipe_server;
class CAudioPipe_client;

constexpr int IDC_SS_POLLRATE = 1540;
constexpr int IDC_SS_STREAM_DELAY = 1541;
constexpr int IDC_SS_IP = 1542;
constexpr int IDC_SS_PORT = 1543;
constexpr int IDC_SS_GENERATOR = 1544;
constexpr int IDC_SS_SERVER_CONNECTED = 1545;
constexpr int IDC_SS_SERVER_CONNECTIONS = 1546;
constexpr int IDC_SS_SERVER_FIFO = 1547;
constexpr int IDC_SS_CLIENT_CONNECTED = 1548;
constexpr int IDC_SS_CLIENT_PACKETS = 1549;
constexpr int IDC_SS_LAN_IP = 1550;
constexpr int IDC_SS_DISCONNECT_SERVER = 1551;
constexpr int IDC_SS_CLOSESOCKET_SERVER = 1552;
constexpr int IDC_SS_RESTART_SERVER = 1553;
constexpr int IDC_SS_SHUTDOWN_SERVER_LOCAL = 1554;
constexpr int IDC_SS_SHUTDOWN_SERVER = 1555;
constexpr int IDC_SS_DELAY_STREAM = 1556;
constexpr int IDC_SS_SET = 1557;
constexpr int IDC_SS_DISCONNECT_CLIENT = 1558;
constexpr int IDC_SS_CONNECT_CLIENT_LOCAL = 1559;
constexpr int IDC_SS_CONNECT_CLIENT_IP = 1560;
constexpr int IDC_SS_SHUTDOWN_CLIENT = 1561;
constexpr int IDC_SS_PRESET1 = 1562; // .. 1565
constexpr int IDC_SS_READ_REFRESH = 1566;
constexpr int IDC_SS_RESET = 1567;

class CServerStressOptionsDlg : public CDialog {
public:
    enum { IDD = 1538 };
    static constexpr UINT_PTR kTimer = 1;
    static constexpr UINT kTimerMs = 500;
    // The preset peers: addresses of this machine only, so that no button sends traffic elsewhere.
    static constexpr const char* kPresetAddresses[4] = {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"};

    // The program's pipe server and capture client as they are at the moment of asking (either may be
    // absent or come and go while the window exists).
    typedef std::function<CAudioPipe_server*()> ServerSource;
    typedef std::function<CAudioPipe_client*()> ClientSource;

    CServerStressOptionsDlg(ServerSource server, ClientSource client, CWnd* pParent = nullptr);

    // Creates the window with its timer; FALSE (and no window) when the system has no timer left, after
    // the user was told.
    BOOL Create(CWnd* pParentWnd);

    // One refresh of the counters, as the timer does it.
    void RefreshCounters();

    double m_dPollrate = 100.0;
    double m_dStreamDelay = 0.0;
    CString m_strIP = "127.0.0.1";
    int m_nPort = 50029;
    int m_bGenerator = 0;
    CString m_strServerConnected = "--";
    CString m_strServerConnections = "--";
    CString m_strServerFifo = "--";
    CString m_strClientConnected = "--";
    CString m_strClientPackets = "--";
    CString m_strLanIP;

    // How the buttons wait (500 ms before a reconnection, 5 s of a delayed stream); tests count instead.
    std::function<void(DWORD ms)> m_sleep;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void OnButton(int id);
    void ConnectClientToIP(CAudioPipe_client& client);

    ServerSource m_server;
    ClientSource m_client;
    BOOL m_bTimer = FALSE;
};

// Registers the dialog's template (its constructor does too), for those that show every template.
void RegisterServerStressOptionsDlgTemplate();
