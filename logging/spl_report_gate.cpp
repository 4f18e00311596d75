/*
 * Counts announced runs under m_mutex, and waitIdle sleeps on m_idle until the count is zero.
 */
#include "logging/spl_report_gate.h"

void CSplReportGate::announce() {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_pending;
}

void CSplReportGate::release() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A surplus release leaves the count at 0, since waitIdle would never end on a negative one.
    if (m_pending > 0)
        --m_pending;
    m_idle.notify_all();
}

void CSplReportGate::waitIdle() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return m_pending == 0; });
}

int CSplReportGate::pending() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pending;
}
