#include "app/controls/piano_dlg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/framework/dialog_template.h"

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
