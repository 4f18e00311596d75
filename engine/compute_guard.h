#pragma once
// Releases the work thread's re-entry guard of a block computation however the computation ends.
#include <atomic>

class CComputeGuard {
public:
    explicit CComputeGuard(std::atomic<int>& guard) : m_guard(guard) {}
    ~CComputeGuard() { m_guard = 0; }
    CComputeGuard(const CComputeGuard&) = delete;
    CComputeGuard& operator=(const CComputeGuard&) = delete;

private:
    std::atomic<int>& m_guard;
};
