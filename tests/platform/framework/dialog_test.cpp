/*
 * Runs dialogs built from registered templates and checks data exchange, validation, closing,
 * ownership, scrolling and layout. A test pushes a script, then calls DoModal; the script runs
 * while the dialog is open, works its controls like a user and normally ends it with a button. OK
 * copies the controls into the dialog's members and Cancel leaves the members alone, so the checks
 * after DoModal show which way was taken. Templates, scripts, the list of shown dialogs and the
 * message-box responder are shared by all tests, so the fixture resets the last three around each
 * test.
 */
#include "platform/framework/dialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/framework/button.h"
#include "platform/framework/combo_box.h"
#include "platform/framework/ddx.h"
#include "platform/framework/edit.h"
#include "platform/framework/headless_ui.h"
#include "platform/framework/main_window.h"
#include "platform/graphics/gdi_api.h"
#include "platform/system/control_messages.h"
#include "platform/system/message_box.h"

namespace {

constexpr UINT IDD_SAMPLE = 9001;
constexpr int IDC_COUNT = 1001, IDC_LEVEL = 1002, IDC_NAME = 1003, IDC_CHECK = 1004, IDC_RADIO1 = 1005,
              IDC_RADIO2 = 1006, IDC_RADIO3 = 1007, IDC_AFTER = 1008, IDC_COMBO = 1009, IDC_PRESET = 1010;

void RegisterSample() {
    DialogTemplate t;
    t.id = IDD_SAMPLE;
    t.caption = "Sample";
    t.cx = 200;
    t.cy = 120;
    // Order matters for the radio buttons: a group runs from one WS_GROUP item to the next. The
    // buttons A, B and C form one group, and the WS_GROUP on "After" ends it.
    t.items = {
        dlg::DefPushButton("OK", IDOK, 10, 100, 50, 14),
        dlg::PushButton("Cancel", IDCANCEL, 70, 100, 50, 14),
        dlg::EditText(IDC_COUNT, 10, 10, 40, 12),
        dlg::EditText(IDC_LEVEL, 60, 10, 40, 12),
        dlg::EditText(IDC_NAME, 110, 10, 80, 12),
        dlg::CheckBox("Check", IDC_CHECK, 10, 30, 60, 10),
        dlg::RadioButton("A", IDC_RADIO1, 10, 45, 30, 10, WS_GROUP),
        dlg::RadioButton("B", IDC_RADIO2, 40, 45, 30, 10),
        dlg::RadioButton("C", IDC_RADIO3, 70, 45, 30, 10),
        dlg::CheckBox("After", IDC_AFTER, 100, 45, 30, 10, WS_GROUP),
        dlg::ComboBox(IDC_COMBO, 10, 60, 80, 60),
        dlg::PushButton("Preset", IDC_PRESET, 100, 60, 40, 14),
    };
    RegisterDialogTemplate(t);
}

// Handles its own click through reflection: the parent receives BN_CLICKED and passes it back to
// the button.
class CPresetButton : public CButton {
public:
    int reflected = 0;
    afx_msg void OnClicked() { ++reflected; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPresetButton, CButton)
ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

class CSampleDlg : public CDialog {
public:
    CSampleDlg() : CDialog(IDD_SAMPLE) {}
    int m_nCount = 3;
    double m_dLevel = 94.0;
    CString m_strName = "first";
    int m_bCheck = 1;
    int m_nRadio = -1;
    int m_nCombo = 1;
    int selChanges = 0;
    CPresetButton m_preset;

    BOOL OnInitDialog() override {
        // The base call loads the members into the controls while the combo box is still empty, so
        // its index cannot take effect then. The selection is therefore set again once the strings
        // are added.
        CDialog::OnInitDialog();
        auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_COMBO));
        combo->AddString("low");
        combo->AddString("mid");
        combo->AddString("high");
        combo->SetCurSel(m_nCombo);
        // The new caption differs from the template's, so a test can tell that the recorded
        // caption was taken after this method ran.
        SetWindowText("Sample set up");
        return TRUE;
    }
    // One routine serves both directions: loading the controls from the members and saving them
    // back. The range check must come straight after the exchange of its field, so that it tests
    // the new value and a failure puts the focus there.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, IDC_COUNT, m_nCount);
        DDV_MinMaxInt(pDX, m_nCount, 0, 10);
        DDX_Text(pDX, IDC_LEVEL, m_dLevel);
        DDX_Text(pDX, IDC_NAME, m_strName);
        DDX_Check(pDX, IDC_CHECK, m_bCheck);
        DDX_Radio(pDX, IDC_RADIO1, m_nRadio);
        DDX_CBIndex(pDX, IDC_COMBO, m_nCombo);
        // This ties the member object to the button's window, which is how the preset button comes
        // to receive its reflected click.
        DDX_Control(pDX, IDC_PRESET, m_preset);
    }
    afx_msg void OnComboChanged() { ++selChanges; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CSampleDlg, CDialog)
ON_CBN_SELCHANGE(IDC_COMBO, OnComboChanged)
END_MESSAGE_MAP()

// Records message boxes and answers with their default button.
class DialogTest : public ::testing::Test {
protected:
    std::vector<MessageBoxRequest> boxes;
    void SetUp() override {
        RegisterSample();
        ClearDialogScripts();
        ClearShownDialogs();
        SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            boxes.push_back(r);
            return DefaultMessageBoxAnswer(r.style);
        });
    }
    void TearDown() override {
        SetMessageBoxResponder(nullptr);
        // A script left over means that a dialog the test counted on never ran. The queue is
        // cleared afterwards so that one failure does not spill into the next test.
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
    }
};

CString ItemText(CWnd& w, int id) {
    CString s;
    w.GetDlgItemText(id, s);
    return s;
}

} // namespace

TEST_F(DialogTest, WithoutAScriptTheDefaultButtonTakesTheLoadedValuesBack) {
    CSampleDlg d;
    // 0.1 has no exact binary form, so this checks that writing the number as text and reading it
    // back loses nothing that matters.
    d.m_dLevel = 0.1;
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(d.m_nCount, 3);
    EXPECT_DOUBLE_EQ(d.m_dLevel, 0.1);
    EXPECT_STREQ(d.m_strName, "first");
    EXPECT_EQ(d.m_nRadio, -1);
    EXPECT_EQ(d.m_nCombo, 1);
    // The window is gone after DoModal, but the object and its members remain for the caller to
    // read.
    EXPECT_EQ(d.m_hWnd, nullptr);
    auto shown = ShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].templateId, IDD_SAMPLE);
    EXPECT_STREQ(shown[0].caption, "Sample set up");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DialogTest, ScriptSetsControlsAndTheExchangeReadsThem) {
    CSampleDlg d;
    // The script only waits in the queue here; it runs inside DoModal below, after the controls
    // have been loaded.
    PushDialogScript([](CDialog& dlg) {
        EXPECT_STREQ(ItemText(dlg, IDC_COUNT), "3");
        EXPECT_STREQ(ItemText(dlg, IDC_LEVEL), "94");
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_CHECK), 1u);
        // Spaces around a number are accepted, so this reads as 7.
        TypeDlgItemText(dlg, IDC_COUNT, " 7 ");
        TypeDlgItemText(dlg, IDC_LEVEL, "-12.25");
        TypeDlgItemText(dlg, IDC_NAME, "");
        ClickDlgButton(dlg, IDC_CHECK);
        ClickDlgButton(dlg, IDC_RADIO3);
        ClickDlgButton(dlg, IDC_RADIO2); // takes the check from C
        SelectDlgItem(dlg, IDC_COMBO, 2);
        ClickDlgButton(dlg, IDOK);
    });
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(d.m_nCount, 7);
    EXPECT_DOUBLE_EQ(d.m_dLevel, -12.25);
    EXPECT_STREQ(d.m_strName, "");
    EXPECT_EQ(d.m_bCheck, 0);
    // The member holds the position within the group, counted from 0, so the second button gives
    // 1.
    EXPECT_EQ(d.m_nRadio, 1);
    EXPECT_EQ(d.m_nCombo, 2);
    // Only the script's choice counts: the SetCurSel call in OnInitDialog sends no notification.
    EXPECT_EQ(d.selChanges, 1);
}

TEST_F(DialogTest, BadNumbersAreRefusedAndKeepTheDialogOpen) {
    struct Case {
        int id;
        const char* text;
        const char* message;
    };
    // Three kinds of failure are covered: text that is no number of the wanted type, such as "1,5"
    // or "2.5"; a value too large for an int; and 11, which reads well but fails the range check.
    const Case cases[] = {
        {IDC_LEVEL, "abc", "Please enter a number."},
        {IDC_LEVEL, "", "Please enter a number."},
        {IDC_LEVEL, "1,5", "Please enter a number."},
        {IDC_COUNT, "2.5", "Please enter an integer."},
        {IDC_COUNT, "99999999999", "Please enter an integer."},
        {IDC_COUNT, "11", "Please enter an integer between 0 and 10."},
    };
    for (const Case& c : cases) {
        boxes.clear();
        CSampleDlg d;
        PushDialogScript([&](CDialog& dlg) {
            TypeDlgItemText(dlg, c.id, c.text);
            ClickDlgButton(dlg, IDOK);
            // The refused OK leaves the dialog running with the focus on the bad field, so the
            // script can correct it. The value 4 suits both fields, and the single message box
            // expected below shows that the second OK passed.
            EXPECT_TRUE(dlg.ContinueModal()) << c.text;
            EXPECT_EQ(::GetFocus(), ::GetDlgItem(dlg.m_hWnd, c.id)) << c.text;
            TypeDlgItemText(dlg, c.id, "4");
            ClickDlgButton(dlg, IDOK);
        });
        EXPECT_EQ(d.DoModal(), IDOK) << c.text;
        ASSERT_EQ(boxes.size(), 1u) << c.text;
        EXPECT_STREQ(boxes[0].text, c.message);
        EXPECT_EQ(boxes[0].style & MB_ICONMASK, MB_ICONEXCLAMATION);
    }
}

TEST_F(DialogTest, CancelKeepsTheMembersAndAnOpenScriptEndsAsCancel) {
    CSampleDlg d;
    PushDialogScript([](CDialog& dlg) {
        TypeDlgItemText(dlg, IDC_NAME, "changed");
        ClickDlgButton(dlg, IDCANCEL);
    });
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    EXPECT_STREQ(d.m_strName, "first");

    CSampleDlg left;
    // This script ends without pressing a button, and the dialog then closes as cancelled instead
    // of waiting.
    PushDialogScript([](CDialog& dlg) { TypeDlgItemText(dlg, IDC_NAME, "typed"); });
    EXPECT_EQ(left.DoModal(), IDCANCEL);
    EXPECT_STREQ(left.m_strName, "first");
}

TEST_F(DialogTest, SubclassedControlGetsItsReflectedClickAndDisabledButtonsDoNothing) {
    CSampleDlg d;
    PushDialogScript([&](CDialog& dlg) {
        EXPECT_EQ(dlg.GetDlgItem(IDC_PRESET), &d.m_preset);
        ClickDlgButton(dlg, IDC_PRESET);
        dlg.GetDlgItem(IDOK)->EnableWindow(FALSE);
        // A disabled button refuses the click, so the dialog stays open and needs Cancel to end.
        EXPECT_FALSE(ClickDlgButton(dlg, IDOK));
        EXPECT_TRUE(dlg.ContinueModal());
        ClickDlgButton(dlg, IDCANCEL);
    });
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    EXPECT_EQ(d.m_preset.reflected, 1);
    // Destroying the dialog's window also detaches the member object from its button.
    EXPECT_EQ(d.m_preset.m_hWnd, nullptr);
}

TEST_F(DialogTest, RadioGroupLoadsMinusOneAsNothingChecked) {
    CSampleDlg d;
    d.m_nRadio = 2;
    PushDialogScript([](CDialog& dlg) {
        EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_RADIO1, IDC_RADIO3), IDC_RADIO3);
        auto& s = static_cast<CSampleDlg&>(dlg);
        s.m_nRadio = -1;
        // FALSE loads the members into the controls. With -1 every button of the group is cleared,
        // and saving that state on OK gives -1 again.
        s.UpdateData(FALSE);
        EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_RADIO1, IDC_RADIO3), 0);
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_AFTER), 0u); // the next group is not touched
        ClickDlgButton(dlg, IDOK);
    });
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(d.m_nRadio, -1);
}

TEST_F(DialogTest, MissingTemplateFailsWithMinusOne) {
    CDialog d(4242);
    EXPECT_EQ(d.DoModal(), -1);
}

TEST_F(DialogTest, ModelessDialogLivesUntilDestroyed) {
    CSampleDlg d;
    ASSERT_TRUE(d.Create(IDD_SAMPLE));
    EXPECT_STREQ(ItemText(d, IDC_COUNT), "3");
    EXPECT_FALSE(d.IsWindowVisible()); // the template has no WS_VISIBLE
    d.ShowWindow(SW_SHOW);
    // The message is only posted, so nothing happens until the queue is pumped in the next
    // statement.
    d.PostMessage(WM_CLOSE);
    PumpWaitingMessages();
    // WM_CLOSE of a dialog is Cancel; a modeless dialog is only hidden by EndDialog.
    EXPECT_FALSE(d.IsWindowVisible());
    // This succeeds because closing only hid the window; whoever creates a modeless dialog must
    // also destroy it.
    EXPECT_TRUE(d.DestroyWindow());
}

TEST_F(DialogTest, TheMainWindowOwnsADialogWithoutParentAndIsDisabledMeanwhile) {
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "Main", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr, nullptr));
    AfxSetMainWnd(&frame);
    CSampleDlg d;
    PushDialogScript([&](CDialog& dlg) {
        EXPECT_FALSE(frame.IsWindowEnabled());
        EXPECT_EQ(dlg.GetOwner(), &frame);
        ClickDlgButton(dlg, IDOK);
    });
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_TRUE(frame.IsWindowEnabled());
    // The frame is a local object, so the shared main-window pointer must be cleared before it
    // goes away.
    AfxSetMainWnd(nullptr);
}

namespace {

constexpr UINT IDD_SCROLLED = 9002;

class CScrolledDlg : public CDialog {
public:
    CScrolledDlg() : CDialog(IDD_SCROLLED) {}
    std::vector<std::string> seen;
    afx_msg void OnHScroll(UINT code, UINT, CScrollBar* bar) { Note("h", code, bar); }
    afx_msg void OnVScroll(UINT code, UINT, CScrollBar* bar) { Note("v", code, bar); }
    afx_msg BOOL OnMouseWheel(UINT, short delta, CPoint) {
        seen.push_back("wheel " + std::to_string(delta));
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()

private:
    // A null bar means that the message came from the window's own scroll bar; a scroll bar
    // control would add the word "control" to the note.
    void Note(const char* kind, UINT code, CScrollBar* bar) {
        seen.push_back(std::string(kind) + " " + std::to_string(code) + (bar ? " control" : ""));
    }
};
BEGIN_MESSAGE_MAP(CScrolledDlg, CDialog)
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

} // namespace

TEST_F(DialogTest, TheScriptScrollsOnlyTheBarsTheWindowHasAndTurnsTheWheel) {
    DialogTemplate t;
    t.id = IDD_SCROLLED;
    t.caption = "Scrolled";
    t.cx = 100;
    t.cy = 60;
    // Only the vertical bar exists, so the horizontal scroll in the script is refused.
    t.style |= WS_VSCROLL;
    RegisterDialogTemplate(t);
    CScrolledDlg d;
    PushDialogScript([](CDialog& dlg) {
        EXPECT_FALSE(ScrollDlgWindow(dlg, SB_HORZ, SB_LINERIGHT));
        EXPECT_TRUE(ScrollDlgWindow(dlg, SB_VERT, SB_LINEUP));
        EXPECT_FALSE(ScrollDlgWindow(dlg, SB_VERT, SB_THUMBTRACK));
        EXPECT_TRUE(TurnDlgWheel(dlg, -120));
        dlg.EnableWindow(FALSE);
        EXPECT_FALSE(ScrollDlgWindow(dlg, SB_VERT, SB_LINEDOWN));
        EXPECT_FALSE(TurnDlgWheel(dlg, 120));
        dlg.EnableWindow(TRUE);
        // The template has no buttons, so the script ends the dialog directly.
        dlg.EndDialog(IDOK);
    });
    d.DoModal();
    // One line up gives two messages, SB_LINEUP (0) and then SB_ENDSCROLL (8). The refused calls,
    // including the thumb drag and those made while the window was disabled, leave no entry.
    const std::vector<std::string> expected = {"v 0", "v 8", "wheel -120"};
    EXPECT_EQ(d.seen, expected);
}

namespace {

// The dialog's units by the rule of the templates, measured here with the drawing layer: a quarter of
// the mean width of the 52 letters and an eighth of the text height.
struct Units {
    int x, y;
};
Units MeasuredUnits(const char* face, int points) {
    HDC dc = CreateCompatibleDC(nullptr);
    // Points become pixels at 96 per inch, and the added 36 rounds to the nearest: 8 points give
    // 804 / 72, or 11. The minus sign asks for the height of the characters rather than of the
    // whole cell.
    HFONT f = CreateFont(-(points * 96 + 36) / 72, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, face);
    HGDIOBJ old = SelectObject(dc, f);
    SIZE s{};
    GetTextExtentPoint32(dc, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", 52, &s);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // The old font goes back first, because a font should not be deleted while a device context
    // still holds it.
    SelectObject(dc, old);
    DeleteObject(f);
    DeleteDC(dc);
    return {static_cast<int>(std::lround(s.cx / 52.0)), static_cast<int>(tm.tmHeight)};
}

// Dialog units in pixels, rounded to the nearest pixel as the class library's conversion is.
int Px(int units, int base, int per) {
    return static_cast<int>(std::lround(static_cast<double>(units) * base / per));
}

} // namespace

TEST_F(DialogTest, ControlsArePlacedInTheUnitsOfTheDialogsOwnFont) {
    const struct {
        const char* face;
        int points;
    } fonts[] = {{"MS Sans Serif", 8}, {"Arial", 10}, {"Arial", 14}};
    std::vector<int> widths;
    for (const auto& f : fonts) {
        // The same id is registered again on each pass with another font, so the dialog created
        // below must use the latest template.
        DialogTemplate t = dlg::ModalFrame(9050, "units", 200, 100);
        t.fontFace = f.face;
        t.fontSize = f.points;
        t.items = {dlg::LText("Level", 1, 20, 16, 40, 8), dlg::ComboBox(2, 20, 40, 80, 60),
                   dlg::Control("", 3, "ComboBox", CBS_SIMPLE | WS_VISIBLE, 120, 40, 60, 50),
                   dlg::LText("odd", 4, 21, 17, 41, 9)};
        RegisterDialogTemplate(t);
        CDialog d(9050);
        ASSERT_TRUE(d.Create(9050));
        const Units u = MeasuredUnits(f.face, f.points);
        SCOPED_TRACE(std::string(f.face) + " " + std::to_string(f.points) + ": " + std::to_string(u.x) +
                     " x " + std::to_string(u.y));
        CRect r;
        d.GetDlgItem(1)->GetWindowRect(&r);
        // GetWindowRect gives screen coordinates, while the template places controls relative to
        // the dialog's client area.
        d.ScreenToClient(&r);
        EXPECT_EQ(r, CRect(Px(20, u.x, 4), Px(16, u.y, 8), Px(20, u.x, 4) + Px(40, u.x, 4),
                           Px(16, u.y, 8) + Px(8, u.y, 8)));
        // Halves of a pixel round up: with six-pixel units, 21 units are 31.5 pixels and become 32.
        d.GetDlgItem(4)->GetWindowRect(&r);
        d.ScreenToClient(&r);
        // Position and size are rounded separately and then added. With six-pixel units, 21 and 41
        // become 32 and 62, so the right edge is at 94, whereas 62 units converted at once would
        // give 93.
        EXPECT_EQ(r, CRect(Px(21, u.x, 4), Px(17, u.y, 8), Px(21, u.x, 4) + Px(41, u.x, 4),
                           Px(17, u.y, 8) + Px(9, u.y, 8)));
        // Four units across and eight down are exactly one base unit each way, so the mapped
        // rectangle shows the dialog's base units directly.
        CRect m(0, 0, 4, 8);
        d.MapDialogRect(&m);
        EXPECT_EQ(m, CRect(0, 0, u.x, u.y));
        // A drop-down list is one line high; the template's height is the height with the list open.
        auto* combo = static_cast<CComboBox*>(d.GetDlgItem(2));
        combo->GetWindowRect(&r);
        EXPECT_EQ(r.Height(), combo->GetItemHeight(-1) + 6);
        EXPECT_EQ(r.Width(), Px(80, u.x, 4));
        CRect open;
        combo->SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&open));
        // The opened rectangle includes the closed field: it starts at the same top edge, and its
        // height is the full height from the template.
        EXPECT_EQ(open.top, r.top);
        EXPECT_EQ(open.Height(), Px(60, u.y, 8));
        // Moved with a new height, it stays one line high and opens that far.
        combo->MoveWindow(0, 0, 50, 130);
        combo->GetWindowRect(&r);
        EXPECT_EQ(r.Height(), combo->GetItemHeight(-1) + 6);
        combo->SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&open));
        EXPECT_EQ(open.Height(), 130);
        // A simple combo box shows its list always: it keeps its height.
        d.GetDlgItem(3)->GetWindowRect(&r);
        EXPECT_EQ(r.Height(), Px(50, u.y, 8));
        d.GetWindowRect(&r);
        // The widths are kept until all the fonts have been tried, so that the dialogs can be
        // compared with each other after the loop.
        widths.push_back(r.Width());
        d.DestroyWindow();
    }
    // A larger font makes a larger dialog.
    EXPECT_LT(widths[0], widths[1]);
    EXPECT_LT(widths[1], widths[2]);
}
