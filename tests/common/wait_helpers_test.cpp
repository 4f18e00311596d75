#include <atomic>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

#include "common/wait_helpers.h"
#include "platform/system/clock.h"
#include "tests/support/temp_dir.h"

TEST(WaitForDoneFlag, EndsEarlyOnlyForOneOrMinusOne) {
    struct Case {
        int flag;
        double limit;
        int result;
        bool waitsFully;
    } cases[] = {{1, 60000, 1, false}, {-1, 60000, 1, false}, {2, 100, 0, true},
                 {0, 100, 0, true},    {-5, 100, 1, true},    {1, 0, 1, false}};
    for (const Case& c : cases) {
        int flag = c.flag;
        DWORD t0 = GetTickCount();
        EXPECT_EQ(WaitForDoneFlag(c.limit, &flag), c.result) << c.flag;
        DWORD took = GetTickCount() - t0;
        if (c.waitsFully)
            EXPECT_GE(took, static_cast<DWORD>(c.limit) - 20) << c.flag;
        else
            EXPECT_LT(took, 1000u) << c.flag;
    }
}

TEST(WaitForDoneFlag, SeesTheFlagOfAnotherThread) {
    std::atomic<int> flag{0};
    std::thread worker([&] {
        Sleep(50);
        flag = 1;
    });
    EXPECT_EQ(WaitForDoneFlag(30000, &flag), 1);
    worker.join();
}

TEST(WaitForFileExists, ReturnsOnceTheFileAppearsOrAfterTheLimit) {
    TempDir dir;
    CString path(dir.file("late.txt").c_str());
    EXPECT_EQ(WaitForFileExists(60, path), 0);
    std::thread writer([&] {
        Sleep(50);
        std::ofstream(dir.file("late.txt")) << "x";
    });
    EXPECT_EQ(WaitForFileExists(30000, path), 1);
    writer.join();
    EXPECT_EQ(WaitForFileExists(0, ""), 0);
}
