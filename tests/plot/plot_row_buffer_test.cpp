#include "plot/plot_row_buffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/system/clock.h"

namespace {

void Fill(CPlotRowBuffer& b, int rows, int length) {
    b.m_rowCount = rows;
    b.m_rowLength = length;
    b.Allocate();
}

TEST(PlotRowBuffer, RowLengthZeroGivesNoRowAndStoresNothing) {
    CPlotRowBuffer b;
    Fill(b, 4, 0);
    EXPECT_EQ(nullptr, b.GetRow(0));
    float v[1] = {7};
    b.StoreRow(v, 0);
    EXPECT_EQ(0, b.IsRowReady(0));
    // Without Allocate nothing is there either.
    CPlotRowBuffer fresh;
    fresh.m_rowCount = 3;
    fresh.m_rowLength = 5;
    EXPECT_EQ(nullptr, fresh.GetRow(1));
}

TEST(PlotRowBuffer, RowsOutsideTheBufferAreRowZero) {
    CPlotRowBuffer b;
    Fill(b, 3, 4);
    EXPECT_EQ(b.GetRow(0), b.GetRow(-1));
    EXPECT_EQ(b.GetRow(0), b.GetRow(3));
    EXPECT_EQ(b.GetRow(0) + 8, b.GetRow(2));
    const float values[4] = {1, 2, 3, 4};
    b.StoreRow(values, 17); // overwrites row 0, which becomes ready
    EXPECT_EQ(1, b.IsRowReady(0));
    EXPECT_EQ(0, b.IsRowReady(17));
    EXPECT_EQ(4.0f, b.GetRow(0)[3]);
    b.StoreRow(nullptr, 1);
    EXPECT_EQ(0, b.IsRowReady(1));
}

TEST(PlotRowBuffer, StatesRunEmptyReadyConsumed) {
    CPlotRowBuffer b;
    Fill(b, 2, 3);
    const float values[3] = {1, 2, 3};
    EXPECT_EQ(0, b.IsRowReady(1));
    b.StoreRow(values, 1);
    EXPECT_EQ(1, b.IsRowReady(1));
    EXPECT_EQ(1, b.MarkRowConsumed(1));
    EXPECT_EQ(0, b.IsRowReady(1));
    EXPECT_EQ(2.0f, b.GetRow(1)[1]);
}

TEST(PlotRowBuffer, AllocateEmptiesEveryRowAlsoWhenTheBlockIsKept) {
    CPlotRowBuffer b;
    Fill(b, 8, 16);
    std::vector<float> values(16, 5.0f);
    for (int r = 0; r < 8; ++r)
        b.StoreRow(values.data(), r);
    float* block = b.GetRow(0);
    Fill(b, 4, 16); // smaller: the block stays
    EXPECT_EQ(block, b.GetRow(0));
    EXPECT_EQ(128, b.Capacity());
    for (int r = 0; r < 8; ++r)
        EXPECT_EQ(0, b.IsRowReady(r)) << r;
    for (int i = 0; i < 4 * 16; ++i)
        ASSERT_EQ(0.0f, block[i]) << i;
    Fill(b, 16, 16); // larger: a new block
    EXPECT_EQ(256, b.Capacity());
    EXPECT_EQ(0.0f, b.GetRow(15)[15]);
}

TEST(PlotRowBuffer, SizesBeyondTheStateTableOrNegativeAreLimited) {
    CPlotRowBuffer b;
    Fill(b, 40000, 2);
    EXPECT_EQ(CPlotRowBuffer::MAX_ROWS, b.AllocatedRows());
    EXPECT_EQ(CPlotRowBuffer::MAX_ROWS, b.m_rowCount);
    const float values[2] = {1, 2};
    b.StoreRow(values, CPlotRowBuffer::MAX_ROWS - 1);
    EXPECT_EQ(1, b.IsRowReady(CPlotRowBuffer::MAX_ROWS - 1));
    EXPECT_EQ(0, b.IsRowReady(CPlotRowBuffer::MAX_ROWS));
    for (auto [rows, length] : {std::pair{-5, 10}, std::pair{10, -3}, std::pair{-2, -2}}) {
        CPlotRowBuffer n;
        Fill(n, rows, length);
        EXPECT_EQ(0, n.Capacity()) << rows << " x " << length;
        EXPECT_EQ(nullptr, n.GetRow(0));
        n.StoreRow(values, 0);
        EXPECT_EQ(0, n.IsRowReady(0));
    }
}

TEST(PlotRowBuffer, WorkerWaits) {
    CPlotRowBuffer b;
    b.m_workerCount = 0;
    EXPECT_EQ(0, b.StopWorkers());
    b.m_workerCount = 2;
    EXPECT_EQ(2, b.StopWorkers()); // both idle
    b.m_workers[0].m_state = CThreadParam::STATE_DONE;
    b.m_workers[1].m_state = CThreadParam::STATE_RUNNING;
    // A worker that ends when it is asked to stop.
    std::thread worker([&] {
        while (b.m_workers[1].m_stop.load() == 0)
            Sleep(1);
        b.m_workers[1].m_state = CThreadParam::STATE_DONE;
    });
    EXPECT_EQ(2, b.StopWorkers());
    worker.join();
    EXPECT_EQ(0, b.m_workers[1].m_stop.load());
    b.WaitWorkersFinished(); // both finished: returns
    b.WaitWorkersIdle();
    EXPECT_EQ(2, b.ResetWorkers());
    for (const CThreadParam& w : b.m_workers)
        EXPECT_EQ(CThreadParam::STATE_IDLE, w.m_state.load());
}

// Workers hand rows over while the consumer walks the states, as the draws do: every row arrives once
// and complete. Run it in the ThreadSanitizer build (QVX_TSAN) to see the hand-over is race-free.
TEST(PlotRowBuffer, RowsWrittenByWorkersArriveCompleteAndOnce) {
    constexpr int kRows = 256, kLength = 64, kWorkers = 4;
    CPlotRowBuffer b;
    b.m_workerCount = kWorkers;
    Fill(b, kRows, kLength);
    std::vector<std::thread> threads;
    for (int t = 0; t < kWorkers; ++t) {
        b.m_workers[t].m_state = CThreadParam::STATE_RUNNING;
        threads.emplace_back([&b, t] {
            std::vector<float> row(kLength);
            for (int r = t; r < kRows; r += kWorkers) {
                for (int i = 0; i < kLength; ++i)
                    row[i] = static_cast<float>(r * 1000 + i);
                b.StoreRow(row.data(), r);
            }
            b.m_workers[t].m_state = CThreadParam::STATE_DONE;
        });
    }
    std::vector<int> seen(kRows, 0);
    int taken = 0;
    while (taken < kRows) {
        for (int r = 0; r < kRows; ++r)
            if (b.IsRowReady(r)) {
                const float* row = b.GetRow(r);
                for (int i = 0; i < kLength; ++i)
                    ASSERT_EQ(static_cast<float>(r * 1000 + i), row[i]);
                b.MarkRowConsumed(r);
                ++seen[r];
                ++taken;
            }
    }
    b.WaitWorkersFinished();
    for (std::thread& t : threads)
        t.join();
    for (int r = 0; r < kRows; ++r)
        EXPECT_EQ(1, seen[r]) << r;
}

} // namespace
