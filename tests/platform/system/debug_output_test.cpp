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

namespace {

std::vector<std::string>* g_lines = nullptr;
void Collect(const char* line) {
    g_lines->push_back(line);
}

} // namespace

TEST(DebugOutput, AHookSeesEveryLineWhetherOrNotOutputIsOn) {
    std::vector<std::string> lines;
    g_lines = &lines;
    SetDebugOutputHook(&Collect);
    OutputDebugString("first\n");
    OutputDebugStringA("second");
    SetDebugOutputHook(nullptr);
    OutputDebugString("after");
    EXPECT_EQ(lines, (std::vector<std::string>{"first\n", "second"}));
}
