// The large-text window and the pass/fail window: what they paint (saved as PNG and read back) and how
// they close.
#include <functional>
#include <string>

#include "platform/framework/headless_ui.h"
#include "platform/graphics/dc.h"
#include "platform/graphics/image_file.h"
#include "platform/graphics/window_dc.h"
#include "production/windows/big_message_dlg.h"
#include "production/windows/pass_fail_dlg.h"
#include "production/windows/production_test_templates.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// What a painted window showed: its background at the corner and the horizontal span of everything
// drawn in another colour, as fractions of the client width.
struct Picture {
    COLORREF background = 0;
    int width = 0;
    int inkLeft = -1;
    int inkRight = -1;
    int fontHeight = 0;
    double Span() const { return inkLeft < 0 ? 0.0 : static_cast<double>(inkRight - inkLeft + 1) / width; }
};

Picture Paint(CWnd& window, int width, int height) {
    window.MoveWindow(0, 0, width, height);
    window.SendMessage(WM_PAINT, 0, 0);
    TempDir dir("bigtext");
    const std::string png = dir.file("window.png");
    Picture p;
    if (!SaveBitmapToFile(GetWindowSurface(window.GetSafeHwnd()), png.c_str(), IMAGE_FORMAT_PNG))
        return p;
    CRect client;
    window.GetClientRect(&client);
    HBITMAP picture = LoadBitmapFromFile(png.c_str());
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HGDIOBJ old = dc.SelectObject(picture);
    p.width = client.Width();
    p.background = dc.GetPixel(1, 1);
    // The text row band only: the buttons stand at the bottom.
    for (int y = client.Height() / 4; y < client.Height() * 3 / 4; ++y)
        for (int x = 0; x < client.Width(); ++x)
            if (dc.GetPixel(x, y) != p.background) {
                if (p.inkLeft < 0 || x < p.inkLeft)
                    p.inkLeft = x;
                p.inkRight = std::max(p.inkRight, x);
            }
    dc.SelectObject(old);
    ::DeleteObject(picture);
    return p;
}

// Shows the next modal window through the caller and takes its picture before OK closes it.
Picture ShowAndPaint(const std::function<void()>& show, int width = 600, int height = 200, int* fontHeight = nullptr) {
    Picture p;
    PushDialogScript([&](CDialog& d) {
        p = Paint(d, width, height);
        if (auto* big = dynamic_cast<CBigMessageDlg*>(&d))
            p.fontHeight = big->m_nFontHeight;
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    show();
    if (fontHeight)
        *fontHeight = p.fontHeight;
    return p;
}

TEST(BigMessage, RedAndGreenFillTheClientAndTheTextSpansFourFifths) {
    ClearShownDialogs();
    Picture red = ShowAndPaint([] { ShowBigMessageRed("Windows version not supported"); });
    EXPECT_EQ(red.background, RGB(255, 0, 0));
    EXPECT_NEAR(red.Span(), 0.81, 0.03);
    const std::vector<ShownDialog> shown = ShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].templateId, IDD_BIG_MESSAGE);
    EXPECT_STREQ(shown[0].caption, "Quorvex");

    Picture green = ShowAndPaint([] { ShowBigMessageGreen("USB microphone"); });
    EXPECT_EQ(green.background, RGB(0, 128, 0));
    EXPECT_NEAR(green.Span(), 0.81, 0.03);
}

TEST(BigMessage, LongerTextGetsASmallerFontAndAResizeRefitsIt) {
    int shortHeight = 0, longHeight = 0, wideHeight = 0;
    ShowAndPaint([] { ShowBigMessageRed("short"); }, 600, 200, &shortHeight);
    ShowAndPaint([] { ShowBigMessageRed("a much longer text than that"); }, 600, 200, &longHeight);
    ShowAndPaint([] { ShowBigMessageRed("short"); }, 900, 200, &wideHeight);
    EXPECT_LT(longHeight, shortHeight);
    EXPECT_GT(wideHeight, shortHeight);
}

// One window made wider, then narrow and low: each paint after the resize fits the text to the new
// width alone, so in a low window a short text grows taller than the client area.
TEST(BigMessage, TheSameWindowRefitsItsTextAtThePaintAfterAResize) {
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{600, 200}, {900, 200}, {450, 200}, {900, 40}};
    std::vector<Picture> pictures;
    std::vector<int> heights, clients;
    PushDialogScript([&](CDialog& d) {
        auto& big = dynamic_cast<CBigMessageDlg&>(d);
        for (const Size& s : sizes) {
            pictures.push_back(Paint(d, s.width, s.height));
            heights.push_back(big.m_nFontHeight);
            CRect client;
            d.GetClientRect(&client);
            clients.push_back(client.Height());
        }
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    ShowBigMessageGreen("USB microphone");
    ASSERT_EQ(pictures.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(sizes[i].width);
        EXPECT_EQ(pictures[i].background, RGB(0, 128, 0));
        EXPECT_NEAR(pictures[i].Span(), 0.81, 0.03);
    }
    EXPECT_GT(heights[1], heights[0]);
    EXPECT_LT(heights[2], heights[0]);
    // The fitted height scales with the width: 1.5 times as wide, 1.5 times as high (within rounding).
    EXPECT_NEAR(static_cast<double>(heights[1]) / heights[0], 1.5, 0.05);
    EXPECT_EQ(heights[3], heights[1]) << "the height of the window plays no part";
    EXPECT_GT(heights[3], clients[3]);
}

TEST(PassFail, PassedIsGreenAndSpansAboutTwoThirdsOfTheFitWidth) {
    CPassFailDlg dlg;
    dlg.m_bPassed = 1;
    dlg.m_strTitle = "passed";
    dlg.m_strDetails = "QC all tests passed";
    Picture p = ShowAndPaint([&] { dlg.Show(); });
    EXPECT_EQ(p.background, RGB(0, 255, 0));
    EXPECT_NEAR(p.Span(), 0.63, 0.03);
    EXPECT_STREQ(dlg.m_strVerdict, "passed");

    dlg.m_bPassed = 0;
    p = ShowAndPaint([&] { dlg.Show(); });
    EXPECT_EQ(p.background, RGB(255, 0, 0));
    EXPECT_STREQ(dlg.m_strVerdict, "failed");
}

TEST(PassFail, EscapeAndTheCloseBoxShowTheDetailsAndOnlyOKCloses) {
    CapturedMessageBoxes boxes;
    CPassFailDlg dlg;
    dlg.m_strDetails = "QC THD failed at CH#1";
    bool openAfterEscape = false, openAfterClose = false, openAfterDetails = false;
    PushDialogScript([&](CDialog& d) {
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        openAfterDetails = d.ContinueModal();
        d.SendMessage(WM_CLOSE, 0, 0);
        openAfterClose = d.ContinueModal();
        d.OnCancel();
        openAfterEscape = d.ContinueModal();
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_EQ(dlg.Show(), IDOK);
    EXPECT_TRUE(openAfterDetails);
    EXPECT_TRUE(openAfterClose);
    EXPECT_TRUE(openAfterEscape);
    ASSERT_EQ(boxes.texts.size(), 3u);
    for (const std::string& t : boxes.texts)
        EXPECT_EQ(t, "QC THD failed at CH#1");
}

} // namespace
