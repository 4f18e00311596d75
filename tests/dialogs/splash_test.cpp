// The splash window: its place and title, and the remote commands it hands to its view, from this process
// and from another program (remote_command_sender).
#include "dialogs/splash.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "coefficients/brontab.h"
#include "common/window_search.h"
#include "platform/graphics/bitmap_resources.h"
#include "platform/graphics/dc.h"
#include "platform/graphics/window_dc.h"
#include "platform/system/clock.h"
#include "platform/system/handle.h"
#include "platform/system/messages.h"
#include "platform/system/process.h"
#include "platform/system/sync.h"
#include "remote/remote_command.h"
#include "tests/support/build_paths.h"
#include "tests/support/scoped_runtime_folder.h"
#include "tests/support/temp_dir.h"

namespace {

// Stands in for the measurement view: records the messages the splash sends and posts it.
class ViewStandIn : public CWnd {
public:
    struct Got {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        ULONG_PTR dwData;
        std::string bytes;
    };
    ViewStandIn() { CreateEx(0, nullptr, "", WS_OVERLAPPED, 0, 0, 400, 300, nullptr, nullptr); }
    ~ViewStandIn() override { DestroyWindow(); }
    std::vector<Got> got;

protected:
    LRESULT OnRemote(WPARAM wParam, LPARAM lParam) {
        auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        got.push_back({CSplash::WM_SPLASH_REMOTE_CMD, wParam, lParam, cds->dwData,
                       std::string(static_cast<const char*>(cds->lpData), cds->cbData)});
        return 5;
    }
    LRESULT OnForwarded(WPARAM wParam, LPARAM lParam) {
        got.push_back({CSplash::WM_SPLASH_FORWARDED, wParam, lParam, 0, {}});
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ViewStandIn, CWnd)
ON_MESSAGE(CSplash::WM_SPLASH_REMOTE_CMD, OnRemote)
ON_MESSAGE(CSplash::WM_SPLASH_FORWARDED, OnForwarded)
END_MESSAGE_MAP()

void Pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

LRESULT SendBytes(HWND to, const void* bytes, DWORD size) {
    COPYDATASTRUCT cds{1, size, const_cast<void*>(bytes)};
    return SendMessage(to, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
}

CRemoteCommand Record(int command) {
    CRemoteCommand r;
    r.m_nCommand = command;
    r.m_args[0] = 11;
    r.m_args[4] = 55;
    return r;
}

std::string BytesOf(const CRemoteCommand& r) {
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

class SplashTest : public ::testing::Test {
protected:
    ViewStandIn view;
    CSplash splash{&view};
};

} // namespace

TEST_F(SplashTest, AHiddenWindowTitledMeasurementsAt10And100) {
    ASSERT_TRUE(splash.CreateHidden());
    CString title;
    splash.GetWindowText(title);
    EXPECT_STREQ(title, "Measurements");
    EXPECT_FALSE(splash.IsWindowVisible());
    CRect r;
    splash.GetWindowRect(&r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(FindWindowByTitle("Measurements"), splash.GetSafeHwnd());
    splash.DestroyWindow();
}

TEST_F(SplashTest, ARecordReachesTheViewWithWParam1) {
    ASSERT_TRUE(splash.CreateHidden());
    const CRemoteCommand r = Record(20016);
    EXPECT_EQ(SendBytes(splash.GetSafeHwnd(), &r, sizeof r), 0); // the default handling's answer
    ASSERT_EQ(view.got.size(), 1u);
    EXPECT_EQ(view.got[0].msg, 0x404u);
    EXPECT_EQ(view.got[0].wParam, 1u);
    EXPECT_EQ(view.got[0].dwData, 1u);
    EXPECT_EQ(view.got[0].bytes, BytesOf(r));
    splash.DestroyWindow();
}

TEST_F(SplashTest, ShortOrEmptyDataReachesNoHandler) {
    ASSERT_TRUE(splash.CreateHidden());
    const CRemoteCommand r = Record(20016);
    SendBytes(splash.GetSafeHwnd(), &r, 10);
    SendBytes(splash.GetSafeHwnd(), &r, 23);
    SendBytes(splash.GetSafeHwnd(), nullptr, 24);
    SendMessage(splash.GetSafeHwnd(), WM_COPYDATA, 0, 0);
    EXPECT_TRUE(view.got.empty());
    // A longer record (a sample packet) is the view's to judge.
    char packet[68] = {};
    SendBytes(splash.GetSafeHwnd(), packet, sizeof packet);
    ASSERT_EQ(view.got.size(), 1u);
    EXPECT_EQ(view.got[0].bytes.size(), 68u);
    splash.DestroyWindow();
}

TEST_F(SplashTest, Message41BIsPostedOnAs41A) {
    ASSERT_TRUE(splash.CreateHidden());
    splash.SendMessage(CSplash::WM_SPLASH_FORWARD, 0, 1234);
    EXPECT_TRUE(view.got.empty()); // posted, not sent
    Pump();
    ASSERT_EQ(view.got.size(), 1u);
    EXPECT_EQ(view.got[0].msg, 0x41Au);
    EXPECT_EQ(view.got[0].wParam, 1u);
    EXPECT_EQ(view.got[0].lParam, 1234);
    splash.DestroyWindow();
}

// The picture stands centred at y = 70, and only while the coefficient library is loaded.
TEST_F(SplashTest, PaintsThePictureCentredAt70WhileTheLibraryIsLoaded) {
    const std::vector<uint32_t> red(20 * 10, 0xFF0000);
    RegisterBitmapResource(CSplash::kPictureId, 20, 10, red.data());
    ASSERT_TRUE(splash.CreateHidden());
    RECT client;
    splash.GetClientRect(&client);
    const int x = (client.right - 20) / 2;
    auto pixel = [&](int px, int py) {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        HGDIOBJ old = dc.SelectObject(GetWindowSurface(splash.GetSafeHwnd()));
        const COLORREF c = dc.GetPixel(px, py);
        dc.SelectObject(old);
        return c;
    };
    ASSERT_NE(BRONTAB_hModule, nullptr);
    void* const module = BRONTAB_hModule;
    BRONTAB_hModule = nullptr;
    splash.SendMessage(WM_PAINT, 0, 0);
    BRONTAB_hModule = module;
    EXPECT_NE(pixel(x + 5, 75), RGB(255, 0, 0));
    splash.SendMessage(WM_PAINT, 0, 0);
    EXPECT_EQ(pixel(x, 70), RGB(255, 0, 0));
    EXPECT_EQ(pixel(x + 19, 79), RGB(255, 0, 0));
    EXPECT_NE(pixel(x - 1, 70), RGB(255, 0, 0));
    EXPECT_NE(pixel(x, 69), RGB(255, 0, 0));
    EXPECT_NE(pixel(x + 20, 79), RGB(255, 0, 0));
    splash.DestroyWindow();
}

// A second program finds the splash by its title and sends a command: the view gets it as 0x404 with
// wParam 1 and the record, and the sender gets the splash's answer.
TEST_F(SplashTest, ACommandFromAnotherProgramReachesTheView) {
    ScopedRuntimeFolder runtime;
    ASSERT_TRUE(splash.CreateHidden());
    TempDir work{"sender-"};
    const std::string out = work.file("out.txt");
    QvxProcessStart start;
    start.argv = {kRemoteCommandSenderProgram, "20016", "11", "0", "0", "0", "55"};
    start.outputFile = out;
    HANDLE sender = QvxStartProcess(start);
    ASSERT_NE(sender, nullptr);
    DWORD code = STILL_ACTIVE;
    for (int waited = 0; waited < 20000 && code == STILL_ACTIVE; waited += 5) {
        Pump();
        Sleep(5);
        GetExitCodeProcess(sender, &code);
    }
    if (code == STILL_ACTIVE)
        TerminateProcess(sender, 1);
    CloseHandle(sender);
    EXPECT_EQ(code, 0u);
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "result 0\n");
    ASSERT_EQ(view.got.size(), 1u);
    EXPECT_EQ(view.got[0].wParam, 1u);
    EXPECT_EQ(view.got[0].dwData, 1u);
    EXPECT_EQ(view.got[0].bytes, BytesOf(Record(20016)));
    splash.DestroyWindow();
}
