#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "common/shell_functions.h"
#include "platform/framework/wnd.h"
#include "platform/system/clock.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr UINT WM_LATER = WM_USER + 21;

class PaintWnd : public CWnd {
public:
    int paints = 0;
    int laters = 0;
    WPARAM w = 0;
    BOOL CreateTop() { return CreateEx(0, nullptr, "paint", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr); }
    afx_msg void OnPaint() {
        ++paints;
        ValidateRect(nullptr);
    }
    afx_msg LRESULT OnLater(WPARAM wp, LPARAM) {
        ++laters;
        w = wp;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PaintWnd, CWnd)
ON_WM_PAINT()
ON_MESSAGE(WM_LATER, OnLater)
END_MESSAGE_MAP()

} // namespace

TEST(PumpPaintMessages, PaintsAndLeavesEveryOtherMessageQueued) {
    PumpPaintMessages(); // empty queue: returns at once
    PaintWnd wnd;
    ASSERT_TRUE(wnd.CreateTop());
    PumpWaitingMessages();
    wnd.paints = 0;
    wnd.PostMessage(WM_LATER, 1, 0);
    wnd.InvalidateRect(nullptr);
    PumpPaintMessages();
    EXPECT_EQ(wnd.paints, 1);
    EXPECT_EQ(wnd.laters, 0);
    MSG msg;
    EXPECT_TRUE(PeekMessage(&msg, nullptr, WM_LATER, WM_LATER, PM_NOREMOVE));
    PumpWaitingMessages();
    EXPECT_EQ(wnd.laters, 1);
    wnd.DestroyWindow();
}

TEST(PostMessageDelayed, ArrivesAfterTheDelay) {
    PaintWnd wnd;
    ASSERT_TRUE(wnd.CreateTop());
    PostMessageDelayed(wnd.m_hWnd, WM_LATER, 77, 0, 50);
    PumpWaitingMessages();
    EXPECT_EQ(wnd.laters, 0);
    for (int i = 0; i < 500 && wnd.laters == 0; ++i) {
        Sleep(5);
        PumpWaitingMessages();
    }
    EXPECT_EQ(wnd.laters, 1);
    EXPECT_EQ(wnd.w, 77u);
    wnd.DestroyWindow();
}

TEST(GetFileSize64, FullSizeOfALargeFileAndAnErrorBoxForAMissingOne) {
    TempDir dir;
    std::string big = dir.file("big.raw");
    int fd = open(big.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    const off_t size = (static_cast<off_t>(5) << 30) + 123; // sparse: takes no disk space
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);
    EXPECT_EQ(GetFileSize64(CString(big.c_str())), static_cast<ULONGLONG>(size));

    std::vector<MessageBoxRequest> boxes;
    SetMessageBoxResponder([&](const MessageBoxRequest& r) {
        boxes.push_back(r);
        return IDOK;
    });
    EXPECT_EQ(GetFileSize64(CString(dir.file("missing.raw").c_str())), 0u);
    SetMessageBoxResponder(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].text, "The system cannot find the file specified.\r\n");
}

TEST(ShellOpen, DoesNothingWithoutADesktopSession) {
    std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
    std::string wayland = getenv("WAYLAND_DISPLAY") ? getenv("WAYLAND_DISPLAY") : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    TempDir dir;
    EXPECT_EQ(ShellOpen(CString(dir.path().c_str())), 0);
    EXPECT_EQ(ShellOpenFile(""), 0);
    if (!display.empty())
        setenv("DISPLAY", display.c_str(), 1);
    if (!wayland.empty())
        setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
}
