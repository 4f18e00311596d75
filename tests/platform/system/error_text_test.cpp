#include "platform/system/error_text.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

TEST(ErrorText, FormatMessageFromTheSystemTable) {
    char buf[64];
    DWORD n = FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 2, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                            buf, sizeof buf, nullptr);
    EXPECT_STREQ(buf, "The system cannot find the file specified.\r\n");
    EXPECT_EQ(n, strlen(buf));
    char small[5];
    FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 2, 0, small, sizeof small, nullptr);
    EXPECT_STREQ(small, "The ");
    EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_STRING, nullptr, 2, 0, buf, sizeof buf, nullptr), 0u);
    // An errno without a Win32 code keeps its own text.
    EXPECT_NE(QvxSystemErrorText(QvxErrorFromErrno(EPIPE)).find("pipe"), std::string::npos);
}
