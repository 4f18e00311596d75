#include "plot/plot_row_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/system/clock.h"

namespace {

constexpr DWORD kPollMs = 5;

bool IdleOrFinished(const CThreadParam& w) {
    const int s = w.m_state.load();
    return s == CThreadParam::STATE_IDLE || s == CThreadParam::STATE_DONE;
}

} // namespace

CPlotRowBuffer::~CPlotRowBuffer() {
    delete[] m_data;
}

void CPlotRowBuffer::Allocate() {
    const int rows = std::clamp(m_rowCount, 0, static_cast<int>(MAX_ROWS));
    const int length = std::max(m_rowLength, 0);
    m_rowCount = rows;
    const int64_t values = static_cast<int64_t>(rows) * length;
    if (m_capacity < values) {
        delete[] m_data;
        m_data = new (std::nothrow) float[static_cast<size_t>(values)];
        m_capacity = m_data ? values : 0;
    }
    const bool held = m_data && values > 0;
    m_allocatedRows = held ? rows : 0;
    m_allocatedLength = held ? length : 0;
    if (held)
        std::memset(m_data, 0, static_cast<size_t>(values) * sizeof(float));
    for (std::atomic<int>& s : m_rowStates)
        s.store(ROW_EMPTY, std::memory_order_relaxed);
}

float* CPlotRowBuffer::GetRow(int row) {
    const int rows = std::min(m_rowCount, m_allocatedRows);
    const int length = m_rowLength;
    if (rows <= 0 || length <= 0 || !m_data || static_cast<int64_t>(rows) * length > m_capacity)
        return nullptr;
    if (row < 0 || row >= rows)
        row = 0;
    return m_data + static_cast<int64_t>(row) * length;
}

int CPlotRowBuffer::StateIndex(int row) const {
    const int rows = std::clamp(m_rowCount, 0, static_cast<int>(MAX_ROWS));
    return row >= 0 && row < rows ? row : -1;
}

void CPlotRowBuffer::StoreRow(const float* values, int row) {
    float* target = values ? GetRow(row) : nullptr;
    if (!target)
        return;
    std::memcpy(target, values, static_cast<size_t>(m_rowLength) * sizeof(float));
    // GetRow wrote a row outside the buffer into row 0: that is the row that became ready.
    const int index = static_cast<int>((target - m_data) / m_rowLength);
    m_rowStates[index].store(ROW_READY, std::memory_order_release);
}

int CPlotRowBuffer::IsRowReady(int row) const {
    const int i = StateIndex(row);
    return i >= 0 && m_rowStates[i].load(std::memory_order_acquire) == ROW_READY ? 1 : 0;
}

int CPlotRowBuffer::MarkRowConsumed(int row) {
    const int i = StateIndex(row);
    if (i >= 0)
        m_rowStates[i].store(ROW_CONSUMED, std::memory_order_relaxed);
    return row;
}

int CPlotRowBuffer::WorkersInUse() const {
    return std::clamp(m_workerCount, 0, static_cast<int>(MAX_WORKERS));
}

int CPlotRowBuffer::StopWorkers() {
    if (m_workerCount < 1)
        return 0;
    const int n = WorkersInUse();
    for (int i = 0; i < n; ++i)
        m_workers[i].m_stop = 1;
    WaitWorkersIdle();
    for (int i = 0; i < n; ++i)
        m_workers[i].m_stop = 0;
    return m_workerCount;
}

void CPlotRowBuffer::WaitWorkersIdle() {
    const int n = WorkersInUse();
    while (!std::all_of(m_workers, m_workers + n, IdleOrFinished))
        Sleep(kPollMs);
}

int CPlotRowBuffer::ResetWorkers() {
    for (CThreadParam& w : m_workers)
        w.m_state = CThreadParam::STATE_IDLE;
    return m_workerCount;
}

void CPlotRowBuffer::WaitWorkersFinished() {
    const int n = WorkersInUse();
    for (int i = 0; i < n; ++i)
        while (m_workers[i].m_state.load() != CThreadParam::STATE_DONE)
            Sleep(kPollMs);
}
