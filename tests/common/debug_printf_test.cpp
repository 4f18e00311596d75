#include "common/debug_printf.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <string>

namespace {

// The debug output is decided once per process from QVX_DEBUG, so each case runs in a fresh one.
class DebugOutput : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        setenv("QVX_DEBUG", "1", 1);
    }
    void TearDown() override { unsetenv("QVX_DEBUG"); }
};

} // namespace

TEST_F(DebugOutput, WritesTheFormattedTextAsItIs) {
    EXPECT_EXIT(
        {
            DebugPrintf("CThing::Run() %d %s %.2f\n", 42, "ok", 1.5);
            DebugTrace("CSoundIn::CheckSigGen(%i)\n", 7);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^CThing::Run\\(\\) 42 ok 1\\.50\nCSoundIn::CheckSigGen\\(7\\)\n$");
}

TEST_F(DebugOutput, LongTextsAreCutAt511Characters) {
    EXPECT_EXIT(
        {
            const std::string longText(700, 'x');
            DebugPrintf("%sEND", longText.c_str());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^x{255}x{255}x\n$");
}

TEST(DebugOutputOff, WritesNothingWithoutQvxDebug) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    unsetenv("QVX_DEBUG");
    EXPECT_EXIT(
        {
            DebugPrintf("hidden %d\n", 1);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^$");
}
