#pragma once
// The 64 remote-instance slots that the application holds, numbered from 0. The LAN client calls
// address a slot of the table made last, as long as it lives.
#include "remote/remote_instance.h"

constexpr int LAN_REMOTE_SLOTS = 64;

class CRemoteInstanceTable {
public:
    CRemoteInstanceTable();
    ~CRemoteInstanceTable();
    CRemoteInstanceTable(const CRemoteInstanceTable&) = delete;
    CRemoteInstanceTable& operator=(const CRemoteInstanceTable&) = delete;

    CRemoteInstance m_remote[LAN_REMOTE_SLOTS];
};

// Slot n of the current table; null outside 0 .. 63 or without a table.
CRemoteInstance* GetRemoteInstance(int n);
