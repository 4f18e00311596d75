#include "remote/remote_instance_table.h"

#include <atomic>

namespace {

std::atomic<CRemoteInstanceTable*> g_table{nullptr};

} // namespace

CRemoteInstanceTable::CRemoteInstanceTable() {
    g_table = this;
}

CRemoteInstanceTable::~CRemoteInstanceTable() {
    CRemoteInstanceTable* self = this;
    g_table.compare_exchange_strong(self, nullptr);
}

CRemoteInstance* GetRemoteInstance(int n) {
    CRemoteInstanceTable* t = g_table;
    if (!t || n < 0 || n >= LAN_REMOTE_SLOTS)
        return nullptr;
    return &t->m_remote[n];
}
