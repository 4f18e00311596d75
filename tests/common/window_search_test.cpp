#include <gtest/gtest.h>

#include "common/window_search.h"
#include "platform/framework/wnd.h"

namespace {

struct TitledWnd : CWnd {
    explicit TitledWnd(const char* title) {
        CreateEx(0, nullptr, title, WS_OVERLAPPED, 0, 0, 1, 1, nullptr, nullptr);
    }
    ~TitledWnd() override { DestroyWindow(); }
};

} // namespace

TEST(WindowSearch, FindsAllWindowsOfAnExactTitleAndReturnsTheLastReached) {
    TitledWnd a("QVX search title"), b("QVX search title"), other("qvx search title"),
        longer("QVX search title 2");
    WindowSearch s = FindWindowsByTitle("QVX search title");
    ASSERT_EQ(s.count, 2);
    EXPECT_EQ(s.capacity, 256);
    EXPECT_TRUE((s.matches[0] == a.m_hWnd && s.matches[1] == b.m_hWnd) ||
                (s.matches[0] == b.m_hWnd && s.matches[1] == a.m_hWnd));
    EXPECT_EQ(s.lastMatch, s.matches[1]);
    EXPECT_EQ(FindWindowByTitle("QVX search title"), s.lastMatch);
    EXPECT_EQ(FindWindowByTitle("QVX no such title"), nullptr);
}

TEST(WindowSearch, OwnMeasurementsWindowIsNotForeign) {
    TitledWnd own("Measurements");
    EXPECT_EQ(FindWindowByTitle("Measurements"), own.m_hWnd);
    EXPECT_EQ(FindForeignMeasurementsWindow(), nullptr);
}
