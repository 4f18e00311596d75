#include <gtest/gtest.h>

#include "common/window_search.h"
#include "platform/framework/wnd.h"
#include "platform/system/clock.h"
#include "platform/system/handle.h"
#include "platform/system/messages.h"
#include "platform/system/process.h"
#include "platform/system/sync.h"
#include "tests/support/build_paths.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scoped_runtime_folder.h"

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

TEST(WindowSearch, TheOtherInstancesMeasurementsWindowIsForeign) {
    ScopedRuntimeFolder runtime;
    TitledWnd own("Measurements");
    ScopedEnv title("QVX_PEER_TITLE", "Measurements");
    QvxProcessStart start;
    start.argv = {kWindowPeerProgram};
    DWORD peerPid = 0;
    HANDLE peer = QvxStartProcess(start, &peerPid);
    ASSERT_NE(peer, nullptr);
    HWND foreign = nullptr;
    for (int waited = 0; waited < 10000 && !foreign; waited += 20) {
        foreign = FindForeignMeasurementsWindow();
        if (!foreign)
            Sleep(20);
    }
    ASSERT_NE(foreign, nullptr);
    EXPECT_NE(foreign, own.m_hWnd);
    DWORD pid = 0;
    GetWindowThreadProcessId(foreign, &pid);
    EXPECT_EQ(pid, peerPid);
    EXPECT_EQ(FindWindowsByTitle("Measurements").count, 2);
    TerminateProcess(peer, 1);
    WaitForSingleObject(peer, 5000);
    CloseHandle(peer);
}
