#include "app/controls/piano_dlg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/framework/dialog_template.h"
#include "platform/graphics/dc.h"
#include "platform/graphics/gdi_api.h"
#include "platform/graphics/image_file.h"
#include "platform/graphics/window_dc.h"
#include "tests/support/temp_dir.h"

namespace {

class Target : public CDialog {
public:
    Target() : CDialog(IDD_PIANO_KEYBOARD, nullptr) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == 0x559) {
            wparams.push_back(static_cast<intptr_t>(wParam));
            lparams.push_back(lParam);
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }
    std::vector<intptr_t> wparams;
    std::vector<LPARAM> lparams;
};

} // namespace

TEST(PianoKeyboard, GeneratorKeysSendTheirFrequencies) {
    RegisterPianoTemplate();
    Target target;
    ASSERT_TRUE(target.Create(IDD_PIANO_KEYBOARD));
    CPianoDlg piano;
    ASSERT_TRUE(piano.Create(IDD_PIANO_KEYBOARD, nullptr));
    piano.m_pTarget = &target;
    piano.m_firstNote = 0;
    piano.m_lastNote = 59;
    piano.m_octaveShift = -2;
    piano.m_noteMessage = 0x559;
    piano.MoveWindow(0, 0, 735, 120);
    piano.LayoutKeyboard();
    EXPECT_EQ(piano.m_keyboard.WhiteKeys(), 35);
    const CRect first = piano.m_keyboard.KeyRect(0);
    piano.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(first.left + 2, first.bottom - 2));
    piano.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(first.left + 2, first.bottom - 2));
    const CRect key9 = piano.m_keyboard.KeyRect(9);
    piano.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(key9.left + 2, key9.bottom - 2));
    const CRect last = piano.m_keyboard.KeyRect(59);
    piano.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(last.right - 3, last.bottom - 2));
    ASSERT_EQ(target.wparams.size(), 4u);
    EXPECT_EQ(target.wparams[0], 654064); // 65.4065 Hz, the product truncated
    EXPECT_EQ(target.lparams[0], 10000);
    EXPECT_EQ(target.wparams[1], -1);
    EXPECT_EQ(target.lparams[1], 1);
    EXPECT_NEAR(target.wparams[2] / 10000.0, 110.0, 0.01);
    EXPECT_EQ(target.wparams[3], 19755364);
    piano.SendMessage(WM_PAINT);
    piano.DestroyWindow();
    target.DestroyWindow();
}

TEST(PianoKeyboard, BlackKeysWinWhereTheyOverlapTheWhiteOnes) {
    CPianoKeyboard k;
    k.Layout(CRect(0, 0, 518, 80), 0, 47); // 28 white keys of 18.5 px
    EXPECT_EQ(k.WhiteKeys(), 28);
    EXPECT_EQ(k.HitTest(CPoint(14, 20)), 1); // over C and C sharp
    EXPECT_EQ(k.HitTest(CPoint(14, 70)), 0); // below the black key
    EXPECT_EQ(k.HitTest(CPoint(600, 20)), -1);
    // The layout follows the window's size.
    k.Layout(CRect(0, 0, 1036, 160), 0, 47);
    EXPECT_EQ(k.KeyRect(0).Width(), 37);
}

TEST(PianoKeyboard, NearestKeyOfAFrequency) {
    EXPECT_EQ(CPianoKeyboard::KeyOfFrequency(440.0, 0, 47, 0), 9);
    EXPECT_EQ(CPianoKeyboard::KeyOfFrequency(110.0, 0, 59, -2), 9); // below middle C too
    EXPECT_EQ(CPianoKeyboard::KeyOfFrequency(107.0, 0, 59, -2), 9);
    EXPECT_EQ(CPianoKeyboard::KeyOfFrequency(5000.0, 0, 47, 0), -1);
    CPianoDlg piano;
    ASSERT_TRUE(piano.Create(IDD_PIANO_KEYBOARD, nullptr));
    piano.ShowFrequency(440.0);
    EXPECT_EQ(piano.m_keyboard.m_marked, 9);
    piano.ShowFrequency(5000.0);
    EXPECT_EQ(piano.m_keyboard.m_marked, -1);
    piano.DestroyWindow();
}

// A range that starts on a black key lays it out on the (not shown) white key below it: after C its
// left edge is 2/3, after A 1/3 of a black key's width left of that white key's right edge.
TEST(PianoKeyboard, FirstBlackKeyStandsOnTheWhiteKeyBelowIt) {
    struct Case {
        int first, last;
        double leftUnits; // the black key's left edge in key units
    };
    const Case cases[] = {{1, 12, 18.5 - 11.0 * 2.0 / 3.0},
                          {6, 17, 18.5 - 11.0 * 2.0 / 3.0},
                          {10, 21, 18.5 - 11.0 / 3.0},
                          {3, 14, 18.5 - 11.0 / 3.0},
                          {-11, 0, 18.5 - 11.0 * 2.0 / 3.0}};
    for (const Case& c : cases) {
        CPianoKeyboard k;
        k.Layout(CRect(0, 0, 518, 80), c.first, c.last); // 7 white keys of 74 pixels
        ASSERT_EQ(k.WhiteKeys(), 7) << c.first;
        const double sx = 518 / 18.5 / 7;
        EXPECT_EQ(k.KeyRect(0).left, static_cast<int>(c.leftUnits * sx)) << c.first;
        EXPECT_EQ(k.KeyRect(0).right, static_cast<int>((c.leftUnits + 11.0) * sx)) << c.first;
        EXPECT_EQ(k.KeyRect(1).left, 74) << c.first; // the first white key shown
        EXPECT_EQ(k.HitTest(CPoint(k.KeyRect(0).left + 2, 10)), 0) << c.first;
    }
}

TEST(PianoKeyboard, FrequencyThatIsNoFrequencyMarksNothingAndClearsTheMark) {
    CPianoDlg piano;
    ASSERT_TRUE(piano.Create(IDD_PIANO_KEYBOARD, nullptr));
    for (double f : {0.0, -440.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(), 4000.0}) {
        piano.ShowFrequency(440.0);
        ASSERT_EQ(piano.m_keyboard.m_marked, 9);
        piano.ShowFrequency(f);
        EXPECT_EQ(piano.m_keyboard.m_marked, -1) << f;
    }
    piano.DestroyWindow();
}

// Drawn and saved as PNG, the marked key is red, the other keys white and black, with their outlines.
TEST(PianoKeyboard, MarkedKeyIsRedInThePicture) {
    CPianoDlg piano;
    ASSERT_TRUE(piano.Create(IDD_PIANO_KEYBOARD, nullptr));
    piano.MoveWindow(0, 0, 600, 140);
    piano.ShowFrequency(440.0); // A above middle C: key 9
    piano.ShowFrequency(277.18); // C sharp: key 1
    piano.ShowFrequency(440.0);
    piano.SendMessage(WM_PAINT, 0, 0);
    TempDir dir("piano-");
    const std::string png = dir.file("piano.png");
    ASSERT_TRUE(SaveBitmapToFile(GetWindowSurface(piano.GetSafeHwnd()), png.c_str(), IMAGE_FORMAT_PNG));
    const CRect a = piano.m_keyboard.KeyRect(9), c = piano.m_keyboard.KeyRect(0), cs = piano.m_keyboard.KeyRect(1);
    piano.DestroyWindow();

    HBITMAP picture = LoadBitmapFromFile(png.c_str());
    ASSERT_NE(picture, nullptr);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HGDIOBJ old = dc.SelectObject(picture);
    EXPECT_EQ(dc.GetPixel(a.CenterPoint().x, a.bottom - 5), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(a.CenterPoint().x, a.top + 5), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(c.left + 5, c.bottom - 5), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(cs.CenterPoint().x, cs.CenterPoint().y), RGB(0, 0, 0));
    // The outline in the pen's colour between C and D.
    EXPECT_EQ(dc.GetPixel(c.right, c.bottom - 5), RGB(0, 0, 0));
    int red = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 580; ++x)
            red += dc.GetPixel(x, y) == RGB(255, 0, 0);
    EXPECT_GT(red, 0);
    EXPECT_LT(red, a.Width() * a.Height()); // the notched key only
    dc.SelectObject(old);
    ::DeleteObject(picture);
}
