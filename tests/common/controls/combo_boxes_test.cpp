// Colour and marker combo boxes: filling, selection by colour, names by language, item drawing.
#include "common/controls/color_combo_box.h"
#include "common/controls/marker_combo_box.h"
#include "plot/styles/named_colors.h"
#include "tests/common/controls/controls_env.h"

namespace {

const DWORD kStyle =
    WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL;
const COLORREF kHighlight = RGB(0, 0, 128);

DRAWITEMSTRUCT Item(CComboBox& box, HDC dc, int index, RECT rc, UINT state) {
    DRAWITEMSTRUCT d{};
    d.CtlType = ODT_COMBOBOX;
    d.itemID = static_cast<UINT>(index);
    d.itemAction = ODA_DRAWENTIRE;
    d.itemState = state;
    d.hwndItem = box.GetSafeHwnd();
    d.hDC = dc;
    d.rcItem = rc;
    d.itemData = index >= 0 ? box.GetItemData(index) : 0;
    return d;
}

} // namespace

using ColorComboBox = ControlsTest;

TEST_F(ColorComboBox, FillSelectAndReadBack) {
    CColorComboBox box;
    ASSERT_TRUE(box.Create(kStyle, RECT{10, 10, 210, 200}, &m_parent, 1001));
    EXPECT_EQ(box.GetSelectedColor(), 0u) << "no selection reads as black";
    box.SelectColor(RGB(255, 0, 0));
    EXPECT_EQ(box.GetCurSel(), -1) << "an empty box selects nothing";
    box.m_bPlotColors = 1;
    box.Fill();
    ASSERT_EQ(box.GetCount(), 20);
    CString name;
    box.GetLBText(0, name);
    EXPECT_STREQ(name, "black");
    box.GetLBText(19, name);
    EXPECT_STREQ(name, "turquoise");
    EXPECT_EQ(box.GetItemData(13), RGB(255, 107, 0));
    box.SelectColor(RGB(250, 250, 250));
    EXPECT_EQ(box.GetCurSel(), 5);
    EXPECT_EQ(box.GetSelectedColor(), RGB(255, 255, 255));
    box.SelectColor(RGB(25, 25, 25)); // as far from black as from dark grey
    EXPECT_EQ(box.GetCurSel(), 0);
    box.Fill();
    EXPECT_EQ(box.GetCount(), 20) << "filling again replaces the list";
}

TEST_F(ColorComboBox, NamesFollowTheLanguage) {
    SetDefaultLanguageCode(LANG_CODE_GERMAN);
    CColorComboBox colors;
    CMarkerComboBox markers;
    ASSERT_TRUE(colors.Create(kStyle, RECT{0, 0, 200, 200}, &m_parent, 1));
    ASSERT_TRUE(markers.Create(kStyle, RECT{0, 0, 200, 200}, &m_parent, 2));
    colors.m_bPlotColors = 1;
    colors.Fill();
    markers.Fill();
    CString s;
    colors.GetLBText(0, s);
    EXPECT_STREQ(s, "schwarz");
    colors.GetLBText(2, s);
    EXPECT_STREQ(s, "grün");
    markers.GetLBText(0, s);
    EXPECT_STREQ(s, "keine");
    markers.GetLBText(1, s);
    EXPECT_STREQ(s, "Dreieck runter");
    SetDefaultLanguageCode(LANG_CODE_SPANISH);
    colors.Fill();
    markers.Fill();
    colors.GetLBText(0, s);
    EXPECT_STREQ(s, "negro");
    markers.GetLBText(1, s);
    EXPECT_STREQ(s, "triang down");
    ASSERT_EQ(markers.GetCount(), 11);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(markers.GetItemData(i), static_cast<DWORD_PTR>(i));
}

TEST_F(ColorComboBox, ItemsDrawSwatchTextSelectionAndDisabledGrey) {
    CColorComboBox box;
    ASSERT_TRUE(box.Create(kStyle, RECT{0, 0, 160, 300}, &m_parent, 3));
    box.m_bPlotColors = 1;
    box.Fill();
    const int h = 18, w = 160;
    Picture pic(w, 20 * h + h);
    for (int i = 0; i < 20; ++i) {
        UINT state = i == 3 ? (ODS_SELECTED | ODS_FOCUS) : i == 7 ? ODS_DISABLED : 0;
        DRAWITEMSTRUCT d = Item(box, pic.dc, i, RECT{0, i * h, w, (i + 1) * h}, state);
        box.DrawItem(&d);
    }
    // The empty selection field (id -1) draws only its background.
    DRAWITEMSTRUCT empty = Item(box, pic.dc, -1, RECT{0, 20 * h, w, 21 * h}, 0);
    box.DrawItem(&empty);
    ASSERT_TRUE(pic.Save("color_combo.png"));
    int sampleRight = w / 4; // 40: the sample runs from 2 to 40
    for (int i = 0; i < 20; ++i) {
        int y = i * h + h / 2;
        COLORREF want = i == 7 ? RGB(128, 128, 128) : GetNamedColor(i);
        EXPECT_EQ(pic.At(20, y), want) << "swatch of item " << i;
        EXPECT_EQ(pic.At(2, y), RGB(0, 0, 0)) << "black frame of item " << i;
        EXPECT_EQ(pic.At(sampleRight - 1, y), RGB(0, 0, 0));
    }
    // Selected: highlight behind, text in inverted window text (white), focus dots on the edge.
    RECT selText{sampleRight + 2, 3 * h + 2, w - 2, 4 * h - 2};
    EXPECT_EQ(pic.At(w - 3, 3 * h + h / 2), kHighlight);
    EXPECT_GT(pic.Count(RGB(255, 255, 255), selText), 5);
    RECT normalText{sampleRight + 2, 4 * h + 2, w - 2, 5 * h - 2};
    EXPECT_GT(pic.Count(RGB(0, 0, 0), normalText), 5);
    RECT disabledText{sampleRight + 2, 7 * h + 2, w - 2, 8 * h - 2};
    EXPECT_EQ(pic.Count(RGB(0, 0, 0), disabledText), 0) << "a disabled item's text is grey";
    EXPECT_GT(pic.Count(RGB(128, 128, 128), disabledText), 5);
    RECT emptyRow{0, 20 * h, w, 21 * h};
    EXPECT_EQ(pic.Count(RGB(255, 255, 255), emptyRow), w * h);
}

TEST_F(ColorComboBox, MarkerItemsDrawTheirShapes) {
    CMarkerComboBox box;
    ASSERT_TRUE(box.Create(kStyle, RECT{0, 0, 120, 300}, &m_parent, 4));
    box.Fill();
    const int h = 18, w = 64;
    // The marker's half-size is half the sample width (w / 4 - 2 here), so a narrow item keeps it in
    // its row; the text still starts after the sample.
    Picture pic(w, 11 * h);
    CBrush red(RGB(255, 0, 0));
    CBrush* oldBrush = pic.dc.SelectObject(&red);
    for (int i = 0; i < 11; ++i) {
        DRAWITEMSTRUCT d = Item(box, pic.dc, i, RECT{0, i * h, w, (i + 1) * h}, i == 5 ? ODS_SELECTED : 0);
        box.DrawItem(&d);
    }
    pic.dc.SelectObject(oldBrush);
    ASSERT_TRUE(pic.Save("marker_combo.png"));
    // Sample rectangle of item i: x 2..16, y i*h+2 .. (i+1)*h-2; centre (9, i*h+9), half-size 7.
    RECT sample0{2, 2, 16, h - 2};
    EXPECT_EQ(pic.Count(RGB(255, 255, 255), sample0), 14 * (h - 4)) << "'none' shows an empty white sample";
    RECT sample10{2, 10 * h + 2, 16, 11 * h - 2};
    EXPECT_GT(pic.Count(RGB(255, 0, 0), sample10), 100) << "'box filled' uses the DC's brush";
    EXPECT_EQ(pic.At(9, 7 * h + 9), RGB(0, 0, 0)) << "the cross passes the centre";
    EXPECT_EQ(pic.At(2, 3 * h + 2), RGB(0, 0, 0)) << "corner of the box outline";
    EXPECT_EQ(pic.At(w - 3, 5 * h + h / 2), kHighlight);
}

TEST_F(ColorComboBox, ClickTakesTheFocusFirst) {
    CColorComboBox colors;
    CMarkerComboBox markers;
    ASSERT_TRUE(colors.Create(kStyle, RECT{0, 0, 100, 200}, &m_parent, 21));
    ASSERT_TRUE(markers.Create(kStyle, RECT{0, 30, 100, 230}, &m_parent, 22));
    colors.m_bPlotColors = 1;
    colors.Fill();
    markers.Fill();
    m_parent.SetFocus();
    colors.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(CWnd::GetFocus(), &colors);
    markers.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(CWnd::GetFocus(), &markers);
}
