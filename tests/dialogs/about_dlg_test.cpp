// The About box: its texts, the notice on 'A', and its picture as a file shows it.
#include "dialogs/about_dlg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "coefficients/brontab.h"
#include "dialogs/splash_picture.h"
#include "platform/framework/headless_ui.h"
#include "platform/graphics/bitmap_resources.h"
#include "platform/graphics/dc.h"
#include "platform/graphics/gdi_api.h"
#include "platform/graphics/image_file.h"
#include "platform/graphics/window_dc.h"
#include "platform/system/message_box.h"
#include "platform/system/windows_version.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

namespace {

// The library's splash bitmap at (x, y) from its top-left corner, as 0x00BBGGRR.
COLORREF LibraryPixel(int x, int y) {
    int bytes = 0;
    const auto* dib = static_cast<const unsigned char*>(BRONTAB_GetBitmapDib(GetH_SPLASH_bitmap(), &bytes));
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib, sizeof h);
    const size_t stride = (static_cast<size_t>(h.biWidth) * 3 + 3) & ~static_cast<size_t>(3);
    const unsigned char* p = dib + h.biSize + stride * static_cast<size_t>(h.biHeight - 1 - y) + 3 * x;
    return RGB(p[2], p[1], p[0]);
}

} // namespace

TEST(AboutDlg, ShowsTheBuildTagAndTheSystemsVersion) {
    GetLangString(1);
    SetDefaultLanguageCode(0);
    CAboutDlg about;
    CString caption, version, system;
    PushDialogScript([&](CDialog& d) {
        d.GetWindowText(caption);
        d.GetDlgItemText(IDC_ABOUT_VERSION, version);
        d.GetDlgItemText(IDC_ABOUT_SYSTEM, system);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(about.DoModal(), IDOK);
    EXPECT_EQ(caption, GetLangString(1000233));
    EXPECT_EQ(caption, "about");
    EXPECT_EQ(version, "2021_11_25a_VC1200_\n");
    EXPECT_EQ(system, GetWindowsVersionText() + " VC1200");
    EXPECT_NE(system.Find(" ReleaseId "), -1);
}

TEST(AboutDlg, TheLetterAShowsTheNoticeAndOtherKeysDoNot) {
    std::vector<MessageBoxRequest> boxes;
    MessageBoxResponder old = SetMessageBoxResponder([&](const MessageBoxRequest& r) {
        boxes.push_back(r);
        return IDOK;
    });
    CAboutDlg about;
    ASSERT_TRUE(about.Create(IDD_ABOUTBOX));
    for (WPARAM ch : {WPARAM('a'), WPARAM('B'), WPARAM('A')}) {
        MSG m{about.GetSafeHwnd(), WM_CHAR, ch, 0, 0, {0, 0}};
        about.PreTranslateMessage(&m);
    }
    MSG key{about.GetSafeHwnd(), WM_KEYDOWN, 'A', 0, 0, {0, 0}};
    about.PreTranslateMessage(&key);
    SetMessageBoxResponder(old);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CAboutDlg::NoticeText());
    EXPECT_FALSE(CAboutDlg::NoticeText().IsEmpty());
    about.DestroyWindow();
}

// Saved as PNG, the box shows the library's splash bitmap at its own size, its left edge at
// (client width - bitmap width) / 2 - 90 and its top at 50.
TEST(AboutDlg, PictureIsTheLibrarysSplashBitmap90PixelsLeftOfTheMiddle) {
    ASSERT_TRUE(RegisterSplashPicture());
    CAboutDlg about;
    ASSERT_TRUE(about.Create(IDD_ABOUTBOX));
    about.SendMessage(WM_PAINT, 0, 0);
    RECT client;
    about.GetClientRect(&client);
    TempDir dir("about-");
    const std::string png = dir.file("about.png");
    ASSERT_TRUE(SaveBitmapToFile(GetWindowSurface(about.GetSafeHwnd()), png.c_str(), IMAGE_FORMAT_PNG));
    about.DestroyWindow();

    HBITMAP picture = LoadBitmapFromFile(png.c_str());
    ASSERT_NE(picture, nullptr);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HGDIOBJ oldBitmap = dc.SelectObject(picture);
    const int w = 450, h = 290;
    const int left = (client.right - client.left - w) / 2 + client.left - 90;
    ASSERT_GE(left, 1);
    struct Probe {
        int x, y;
    };
    const Probe probes[] = {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {w / 2, h / 2}, {123, 45}, {300, 200}};
    for (const Probe& p : probes)
        EXPECT_EQ(dc.GetPixel(left + p.x, 50 + p.y), LibraryPixel(p.x, p.y)) << p.x << "," << p.y;
    // The picture ends at its edges: the pixels beside it are the window's background.
    const COLORREF background = dc.GetPixel(client.right - 2, 20);
    EXPECT_EQ(dc.GetPixel(left - 1, 50 + h / 2), background);
    EXPECT_EQ(dc.GetPixel(left + w, 50 + h / 2), background);
    EXPECT_EQ(dc.GetPixel(left + w / 2, 49), background);
    dc.SelectObject(oldBitmap);
    ::DeleteObject(picture);
}

TEST(SplashPicture, IsRegisteredFromTheLibrarysBitmap) {
    ASSERT_TRUE(RegisterSplashPicture());
    HBITMAP b = LoadBitmapResource(IDB_PROGRAM_PICTURE);
    ASSERT_NE(b, nullptr);
    BITMAP info{};
    ::GetObject(b, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 450);
    EXPECT_EQ(info.bmHeight, 290);
    ::DeleteObject(b);
}
