#include "app/controls/dialog_font_scaler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/framework/dialog.h"
#include "platform/framework/dialog_template.h"
#include "platform/graphics/gdi_api.h"
#include "platform/graphics/window_dc.h"
#include "platform/system/messages.h"

namespace {

constexpr UINT kTemplate = 61401;
constexpr UINT kPlainTemplate = 61402;

DialogTemplate MakeTemplate(UINT id, DWORD style, const char* face, int size, int weight = 400,
                            bool italic = false) {
    DialogTemplate t;
    t.id = id;
    t.caption = "Scaled";
    t.cx = 154;
    t.cy = 120;
    t.style = style;
    t.fontFace = face;
    t.fontSize = size;
    t.fontWeight = weight;
    t.fontItalic = italic;
    t.items = {dlg::LText("Frequency", 100, 5, 10, 40, 8), dlg::EditText(101, 50, 8, 32, 14),
               dlg::PushButton("Apply", 102, 90, 100, 50, 14)};
    return t;
}

LOGFONT FontOf(HFONT font) {
    LOGFONT lf;
    std::memset(&lf, 0, sizeof lf);
    EXPECT_EQ(GetObject(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
    return lf;
}

// Base units of a font as a dialog measures them: mean width of the 52 letters and the text height.
void BaseUnits(HWND window, HFONT font, int* bx, int* by) {
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC tm;
    SIZE s;
    const char* letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    GetTextMetrics(dc, &tm);
    GetTextExtentPoint32(dc, letters, 52, &s);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    *bx = static_cast<int>((s.cx / 26 + 1) / 2);
    *by = static_cast<int>(tm.tmHeight);
}

CRect ChildRect(CDialog& dialog, int id) {
    CRect r;
    GetWindowRect(dialog.GetDlgItem(id)->GetSafeHwnd(), &r);
    POINT tl{r.left, r.top};
    ScreenToClient(dialog.GetSafeHwnd(), &tl);
    return CRect(tl.x, tl.y, tl.x + r.Width(), tl.y + r.Height());
}

class DialogFontScaler : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterDialogTemplate(
            MakeTemplate(kTemplate, DS_SETFONT | WS_POPUP | WS_CAPTION, "Liberation Sans", 8));
        ASSERT_TRUE(dialog.Create(kTemplate));
        dialog.MoveWindow(40, 30, 200, 200);
    }
    void TearDown() override { dialog.DestroyWindow(); }
    CDialog dialog;
};

} // namespace

TEST_F(DialogFontScaler, EightPointsAt96DpiGiveHeightMinus11AndLayTheTemplateOut) {
    CDialogFontScaler scaler;
    EXPECT_TRUE(scaler.Apply(nullptr, dialog.GetSafeHwnd(), kTemplate, 96.0));
    ASSERT_EQ(scaler.GetWindow(), dialog.GetSafeHwnd());
    HFONT font = scaler.GetScaledFont();
    ASSERT_NE(font, nullptr);
    const LOGFONT lf = FontOf(font);
    EXPECT_EQ(lf.lfHeight, -11);
    EXPECT_EQ(lf.lfWidth, 0);
    EXPECT_EQ(lf.lfWeight, 400);
    EXPECT_EQ(lf.lfCharSet, 1);
    EXPECT_STREQ(lf.lfFaceName, "Liberation Sans");
    EXPECT_EQ(reinterpret_cast<HFONT>(dialog.SendMessage(WM_GETFONT)), font);

    int bx = 0, by = 0;
    BaseUnits(dialog.GetSafeHwnd(), font, &bx, &by);
    ASSERT_GT(bx, 3);
    ASSERT_GT(by, 8);
    CRect window;
    dialog.GetWindowRect(&window);
    EXPECT_EQ(window.left, 40); // the client origin stays
    EXPECT_EQ(window.top, 30);
    EXPECT_EQ(window.Width(), static_cast<int>(154.0 * bx / 4 + 0.5));
    EXPECT_EQ(window.Height(), static_cast<int>(120.0 * by / 8 + 0.5));
    const CRect edit = ChildRect(dialog, 101);
    EXPECT_EQ(edit.left, static_cast<int>(50.0 * bx / 4 + 0.5));
    EXPECT_EQ(edit.top, by); // 8 dialog units are one text height
    EXPECT_EQ(edit.Width(), 8 * bx);
    EXPECT_EQ(reinterpret_cast<HFONT>(dialog.GetDlgItem(102)->SendMessage(WM_GETFONT)), font);
}

TEST_F(DialogFontScaler, TheLayoutGrowsWithTheResolution) {
    CDialogFontScaler scaler;
    scaler.Apply(nullptr, dialog.GetSafeHwnd(), kTemplate, 96.0);
    CRect at96;
    dialog.GetWindowRect(&at96);
    const CRect button96 = ChildRect(dialog, 102);
    scaler.Apply(nullptr, dialog.GetSafeHwnd(), kTemplate, 192.0);
    EXPECT_EQ(FontOf(scaler.GetScaledFont()).lfHeight, -21);
    CRect at192;
    dialog.GetWindowRect(&at192);
    const CRect button192 = ChildRect(dialog, 102);
    EXPECT_NEAR(static_cast<double>(at192.Width()) / at96.Width(), 2.0, 0.2);
    EXPECT_NEAR(static_cast<double>(at192.Height()) / at96.Height(), 2.0, 0.2);
    EXPECT_NEAR(static_cast<double>(button192.top) / button96.top, 2.0, 0.2);
}

TEST_F(DialogFontScaler, ATemplateWithoutItsOwnFontIsLaidOutInEightPointTahoma) {
    RegisterDialogTemplate(MakeTemplate(kPlainTemplate, WS_POPUP | WS_CAPTION, "Courier New", 14, 700, true));
    CDialogFontScaler scaler;
    scaler.Apply(nullptr, dialog.GetSafeHwnd(), kPlainTemplate, 96.0);
    const LOGFONT lf = FontOf(scaler.GetScaledFont());
    EXPECT_STREQ(lf.lfFaceName, "Tahoma");
    EXPECT_EQ(lf.lfHeight, -11);
    EXPECT_EQ(lf.lfWeight, 400);
    EXPECT_EQ(lf.lfItalic, 0);
}

TEST_F(DialogFontScaler, TheTemplatesWeightAndItalicAreKept) {
    RegisterDialogTemplate(
        MakeTemplate(kPlainTemplate, DS_SETFONT | WS_POPUP, "Liberation Serif", -10, 700, true));
    CDialogFontScaler scaler;
    scaler.Apply(nullptr, dialog.GetSafeHwnd(), kPlainTemplate, 120.0);
    const LOGFONT lf = FontOf(scaler.GetScaledFont());
    EXPECT_EQ(lf.lfHeight, -17); // a negative point size is taken as positive: 10 x 120 / 72
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_NE(lf.lfItalic, 0);
}

TEST_F(DialogFontScaler, ApplyingTwiceFirstRestoresTheFirstFont) {
    HFONT original = CreateFont(-13, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, "Liberation Sans");
    dialog.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(original), 0);
    {
        CDialogFontScaler scaler;
        scaler.Apply(nullptr, dialog.GetSafeHwnd(), kTemplate, 96.0);
        HFONT first = scaler.GetScaledFont();
        const LONG firstHeight = FontOf(first).lfHeight;
        scaler.Apply(nullptr, dialog.GetSafeHwnd(), kTemplate, 144.0);
        EXPECT_EQ(scaler.GetPreviousFont(), original);
        // A font of its own for 144 dpi; the first scaled font is deleted (its handle names nothing,
        // unless the new font took its address).
        EXPECT_NE(FontOf(scaler.GetScaledFont()).lfHeight, firstHeight);
        EXPECT_TRUE(scaler.GetScaledFont() == first || GetObjectType(first) == 0u);
        scaler.Restore();
        EXPECT_EQ(reinterpret_cast<HFONT>(dialog.SendMessage(WM_GETFONT)), original);
        EXPECT_EQ(scaler.GetWindow(), nullptr);
        EXPECT_EQ(scaler.GetScaledFont(), nullptr);
        scaler.Apply(nullptr, dialog.GetSafeHwnd(), kTemplate, 144.0);
    } // the destructor restores as well
    EXPECT_EQ(reinterpret_cast<HFONT>(dialog.SendMessage(WM_GETFONT)), original);
    DeleteObject(original);
}

TEST_F(DialogFontScaler, AControlWithoutAWindowEndsTheWalk) {
    const CRect apply = ChildRect(dialog, 102);
    dialog.GetDlgItem(101)->DestroyWindow();
    CDialogFontScaler scaler;
    scaler.Apply(nullptr, dialog.GetSafeHwnd(), kTemplate, 192.0);
    EXPECT_GT(ChildRect(dialog, 100).Width(), DialogUnitsToPixelsX(40)); // scaled before the gap
    EXPECT_EQ(ChildRect(dialog, 102), apply);                            // after it: untouched
}

TEST_F(DialogFontScaler, KeepPositionMovesTheDialogToTheStoredPosition) {
    CDialogFontScaler scaler;
    scaler.SetStoredPosition(300, 250);
    scaler.SetKeepPosition(TRUE);
    scaler.Apply(nullptr, dialog.GetSafeHwnd(), kTemplate, 96.0);
    CRect r;
    dialog.GetWindowRect(&r);
    EXPECT_EQ(r.left, 300);
    EXPECT_EQ(r.top, 250);
}

TEST_F(DialogFontScaler, AChildDialogStaysWhereItIsInItsParent) {
    DialogTemplate child =
        MakeTemplate(kPlainTemplate, DS_SETFONT | DS_CONTROL | WS_CHILD | WS_VISIBLE, "Liberation Sans", 8);
    RegisterDialogTemplate(child);
    CDialog panel;
    ASSERT_TRUE(panel.Create(kPlainTemplate, &dialog));
    // Dialogs are made as pop-ups; a panel becomes its parent's child afterwards.
    SetWindowLong(panel.GetSafeHwnd(), GWL_STYLE,
                  (GetWindowLong(panel.GetSafeHwnd(), GWL_STYLE) & ~WS_POPUP) | WS_CHILD);
    SetParent(panel.GetSafeHwnd(), dialog.GetSafeHwnd());
    panel.MoveWindow(10, 20, 100, 100);
    CDialogFontScaler scaler;
    scaler.Apply(nullptr, panel.GetSafeHwnd(), kPlainTemplate, 96.0);
    CRect r;
    panel.GetWindowRect(&r);
    POINT tl{r.left, r.top};
    ScreenToClient(dialog.GetSafeHwnd(), &tl);
    EXPECT_EQ(tl.x, 10);
    EXPECT_EQ(tl.y, 20);
    panel.DestroyWindow();
}

TEST(DialogFontScalerAbsent, AnUnknownTemplateLeavesTheWindowAlone) {
    RegisterDialogTemplate(MakeTemplate(kTemplate, DS_SETFONT | WS_POPUP, "Liberation Sans", 8));
    CDialog dialog;
    ASSERT_TRUE(dialog.Create(kTemplate));
    dialog.MoveWindow(5, 6, 70, 80);
    CDialogFontScaler scaler;
    EXPECT_FALSE(scaler.Apply(nullptr, dialog.GetSafeHwnd(), 61499, 96.0));
    EXPECT_EQ(scaler.GetWindow(), nullptr);
    CRect r;
    dialog.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(5, 6, 75, 86));
    dialog.DestroyWindow();
}
