#include "platform/system/clock.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

TEST(Clock, TicksAdvanceWithSleep) {
    DWORD t0 = GetTickCount();
    LARGE_INTEGER f, c0, c1;
    ASSERT_TRUE(QueryPerformanceFrequency(&f));
    QueryPerformanceCounter(&c0);
    Sleep(30);
    QueryPerformanceCounter(&c1);
    EXPECT_GE(GetTickCount() - t0, 29u);
    EXPECT_GE(static_cast<double>(c1.QuadPart - c0.QuadPart) / static_cast<double>(f.QuadPart), 0.029);
    SYSTEMTIME st;
    GetLocalTime(&st);
    EXPECT_GE(st.wYear, 2020);
}
