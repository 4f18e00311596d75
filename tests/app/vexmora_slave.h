#pragma once
// Starts the program as a slave on a LAN port of the test's own and opens the master's link to it
// (remote instance 1 of the table the test holds).
#include <string>

#include "remote/lan_client.h"
#include "remote/remote_instance_table.h"
#include "tests/app/vexmora_program.h"
#include "tests/remote/tcp_ports.h"

// True once the slave answers its version on the port.
inline bool StartSlave(Program& p, CRemoteInstance& slave) {
    const int port = UnusedPort();
    p.Start({"/SLAVE", "/NET_PORT", std::to_string(port)});
    slave.m_nPort = port;
    slave.m_bTCP = 0;
    slave.m_nAnswerTimeoutMs = 500;
    slave.open();
    return slave.m_bConnected == 1 && p.WaitFor([&] { return getLAN_version(1) == 0.1; }, 90);
}
