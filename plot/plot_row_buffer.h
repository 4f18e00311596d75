#pragma once
// CPlotRowBuffer: the hand-over store between worker threads that compute rows of display data (one
// spectrum line of the 3-D waterfall per row) and the drawing thread that takes them. Each row has a
// state word: a worker writes the whole row and then marks it ready (release); the consumer reads a row
// only after it saw the ready state (acquire) and marks it consumed afterwards. The owner sets the row
// count and row length, stops the workers and calls Allocate before it hands out new shares.
#include <atomic>
#include <cstdint>

#include "common/thread_param.h"

class CPlotRowBuffer {
public:
    enum { MAX_WORKERS = 16, MAX_ROWS = 32768 };
    enum { ROW_EMPTY = 0, ROW_READY = 1, ROW_CONSUMED = 2 };

    CPlotRowBuffer() = default;
    virtual ~CPlotRowBuffer();
    CPlotRowBuffer(const CPlotRowBuffer&) = delete;
    CPlotRowBuffer& operator=(const CPlotRowBuffer&) = delete;

    // A block of row count x row length values (kept when the old one is large enough), all 0, every row
    // empty. Row counts above the state table are limited to it; a negative size allocates nothing.
    void Allocate();
    // The start of the row (a row outside the buffer gives row 0); null without rows or row length.
    float* GetRow(int row);
    // Copies one row length of values into the row and marks it ready.
    void StoreRow(const float* values, int row);
    int IsRowReady(int row) const;
    int MarkRowConsumed(int row);

    // Asks every worker in use to stop, waits (5 ms polls) until each is idle or finished, clears the
    // stop flags; returns the worker count (0 at once without workers).
    int StopWorkers();
    void WaitWorkersIdle();
    // Every worker idle again; returns the worker count.
    int ResetWorkers();
    // Waits (5 ms polls) until every worker in use has finished.
    void WaitWorkersFinished();

    // The rows that Allocate made (the row count limited to the state table, 0 for a negative size).
    int AllocatedRows() const { return m_allocatedRows; }
    int64_t Capacity() const { return m_capacity; }

    CThreadParam m_workers[MAX_WORKERS];
    int m_workerCount = 1;
    int m_rowCount = 0;
    int m_rowLength = 0; // values per row

private:
    int WorkersInUse() const;
    // The row as an index into the state table, or -1 for a row outside it.
    int StateIndex(int row) const;

    std::atomic<int> m_rowStates[MAX_ROWS] = {};
    float* m_data = nullptr;
    int64_t m_capacity = 0; // values
    int m_allocatedRows = 0;
    int m_allocatedLength = 0;
};
