#include "platform/system/debug_output.h"

#include <gtest/gtest.h>
#include <vector>

TEST(DebugOutput, OnlyWhenEnabled) {
    testing::internal::CaptureStderr();
    OutputDebugString("CTest::Run() hello");
    std::string err = testing::internal::GetCapturedStderr();
    if (IsDebugOutputEnabled())
        EXPECT_EQ(err, "CTest::Run() hello\n");
    else
        EXPECT_EQ(err, "");
}
