/*
 * Drives the control classes and the common dialogs without a user and checks their state and the
 * messages they send. For the controls, a host window records what its children report, while
 * helper calls such as ClickDlgButton act as the user would; direct calls on a control show what
 * the program itself can change. For the dialogs, a responder function receives the request and
 * supplies the user's answer. Responders stay installed until replaced and capture locals of the
 * test, so each test removes its own before it ends.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/framework/button.h"
#include "platform/framework/combo_box.h"
#include "platform/framework/edit.h"
#include "platform/framework/file_dialog.h"
#include "platform/framework/folder_browser.h"
#include "platform/framework/headless_ui.h"
#include "platform/framework/list_box.h"
#include "platform/framework/progress_ctrl.h"
#include "platform/framework/scroll_bar.h"
#include "platform/framework/slider_ctrl.h"
#include "platform/framework/spin_button.h"
#include "platform/framework/static_ctrl.h"
#include "platform/system/message_box.h"
#include "tests/support/temp_dir.h"

namespace {

// A parent that records the notifications and scroll messages of its controls.
class Host : public CWnd {
public:
    std::vector<std::pair<int, int>> commands;  // (id, code)
    std::vector<std::pair<UINT, UINT>> scrolls; // (code, pos)
    // When set, OnNotify answers UDN_DELTAPOS with a nonzero result, which tells the spin button
    // to leave its position alone.
    bool refuseSpin = false;
    // The window exists as soon as the object does, so a test can create child controls on it at
    // once.
    Host() { EXPECT_TRUE(CreateEx(0, nullptr, "host", WS_OVERLAPPED, 0, 0, 400, 300, nullptr, nullptr)); }
    BOOL OnCommand(WPARAM w, LPARAM l) override {
        commands.emplace_back(LOWORD(w), HIWORD(w));
        // The base class still gets the command after it is recorded, so normal routing goes on.
        return CWnd::OnCommand(w, l);
    }
    BOOL OnNotify(WPARAM, LPARAM l, LRESULT* r) override {
        *r = refuseSpin && reinterpret_cast<NMHDR*>(l)->code == static_cast<UINT>(UDN_DELTAPOS);
        // TRUE marks the notification as handled, so the result stored above is the one that
        // counts.
        return TRUE;
    }
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar*) { scrolls.emplace_back(code, pos); }
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar*) { scrolls.emplace_back(code, pos); }
    // Recorded codes come from HIWORD and hold 16 bits, so the wanted code is cut to 16 bits too.
    // A code of -1, for example, is recorded as 65535 and would not match otherwise.
    bool Saw(int id, int code) const {
        for (auto& c : commands)
            if (c.first == id && c.second == (code & 0xFFFF))
                return true;
        return false;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Host, CWnd)
ON_WM_HSCROLL()
ON_WM_VSCROLL()
END_MESSAGE_MAP()

const RECT kRect{0, 0, 100, 20};

} // namespace

TEST(Controls, ComboBoxItemsSelectionAndSortedInsertion) {
    Host host;
    CComboBox combo;
    ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST | CBS_SORT | WS_VISIBLE, kRect, &host, 5));
    EXPECT_EQ(combo.AddString("Pear"), 0);
    // Sorting ignores case: "apple" goes before "Pear" and gets index 0, though a comparison by
    // character code would put the capital P first.
    EXPECT_EQ(combo.AddString("apple"), 0);
    EXPECT_EQ(combo.AddString("Quince"), 2);
    // The value belongs to the item, not the index: after item 0 is deleted below, it is found at
    // index 1 together with "Quince".
    combo.SetItemData(2, 77);
    EXPECT_EQ(combo.GetItemData(2), 77u);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    // SelectString takes a prefix in either case, and -1 starts the search at the first item.
    // FindStringExact also ignores case but needs the whole text, so "app" is not found.
    EXPECT_EQ(combo.SelectString(-1, "pe"), 1);
    CString text;
    combo.GetWindowText(text);
    EXPECT_STREQ(text, "Pear");
    EXPECT_EQ(combo.FindStringExact(-1, "APPLE"), 0);
    EXPECT_EQ(combo.FindStringExact(-1, "app"), CB_ERR);
    EXPECT_FALSE(host.Saw(5, CBN_SELCHANGE)); // programmatic selection does not notify
    // The result is the number of items left, not the index removed.
    EXPECT_EQ(combo.DeleteString(0), 2);
    EXPECT_EQ(combo.GetCurSel(), 0); // the selection moves with its item
    combo.GetLBText(1, text);
    EXPECT_STREQ(text, "Quince");
    EXPECT_EQ(combo.GetItemData(1), 77u);
    // An index past the end reports an error and also clears the selection that was there.
    EXPECT_EQ(combo.SetCurSel(5), CB_ERR);
    EXPECT_EQ(combo.GetCurSel(), -1);
    EXPECT_TRUE(SelectDlgItem(host, 5, 1));
    EXPECT_TRUE(host.Saw(5, CBN_SELCHANGE));
    combo.ResetContent();
    EXPECT_EQ(combo.GetCount(), 0);
}

TEST(Controls, EditFieldLinesLimitsAndReadOnly) {
    Host host;
    CEdit edit;
    ASSERT_TRUE(edit.Create(ES_MULTILINE | WS_VISIBLE, kRect, &host, 6));
    edit.SetWindowText("one\r\ntwo\r\nthree");
    EXPECT_TRUE(host.Saw(6, EN_CHANGE));
    EXPECT_EQ(edit.GetLineCount(), 3);
    // Line breaks count as two characters: "one" and "two" take five each with their breaks, so
    // the third line starts at 10. LineLength takes such a character index, not a line number.
    EXPECT_EQ(edit.LineIndex(2), 10);
    EXPECT_EQ(edit.LineLength(10), 5);
    char buf[16] = {};
    EXPECT_EQ(edit.GetLine(1, buf, sizeof buf), 3);
    // The string is built from the returned length rather than from a terminator in the buffer.
    EXPECT_EQ(std::string(buf, 3), "two");
    edit.SetSel(0, 3);
    edit.ReplaceSel("1");
    CString t;
    edit.GetWindowText(t);
    EXPECT_STREQ(t, "1\r\ntwo\r\nthree");

    CEdit single;
    ASSERT_TRUE(single.Create(ES_AUTOHSCROLL | WS_VISIBLE, kRect, &host, 7));
    single.LimitText(4);
    // Typing past the limit succeeds but keeps only the first four characters; typing into a
    // read-only field, below, is refused outright.
    EXPECT_TRUE(TypeDlgItemText(host, 7, "abcdefg"));
    single.GetWindowText(t);
    EXPECT_STREQ(t, "abcd");
    EXPECT_TRUE(single.GetModify());
    single.SetReadOnly(TRUE);
    EXPECT_FALSE(TypeDlgItemText(host, 7, "x"));
    single.SetPasswordChar('*');
    EXPECT_TRUE(single.GetStyle() & ES_PASSWORD);
    EXPECT_EQ(single.GetPasswordChar(), '*');
}

TEST(Controls, CheckBoxesCycleAndPushButtonsHaveNoCheck) {
    Host host;
    CButton box, tri, push;
    ASSERT_TRUE(box.Create("box", BS_AUTOCHECKBOX | WS_VISIBLE, kRect, &host, 1));
    ASSERT_TRUE(tri.Create("tri", BS_AUTO3STATE | WS_VISIBLE, kRect, &host, 2));
    ASSERT_TRUE(push.Create("push", BS_PUSHBUTTON | WS_VISIBLE, kRect, &host, 3));
    ClickDlgButton(host, 1);
    EXPECT_EQ(box.GetCheck(), BST_CHECKED);
    ClickDlgButton(host, 1);
    EXPECT_EQ(box.GetCheck(), BST_UNCHECKED);
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        ClickDlgButton(host, 2);
        seen.push_back(tri.GetCheck());
    }
    // A three-state box goes from unchecked to checked, to indeterminate and back to unchecked.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0}));
    box.SetCheck(BST_INDETERMINATE); // a two-state box shows it as checked
    EXPECT_EQ(box.GetCheck(), BST_CHECKED);
    push.SetCheck(BST_CHECKED);
    EXPECT_EQ(push.GetCheck(), BST_UNCHECKED);
    ClickDlgButton(host, 3);
    EXPECT_TRUE(host.Saw(3, BN_CLICKED));
}

TEST(Controls, BitmapButtonKeepsItsPicture) {
    Host host;
    CButton button;
    ASSERT_TRUE(button.Create("ASIO", BS_PUSHBUTTON | BS_BITMAP | WS_VISIBLE, kRect, &host, 4));
    EXPECT_EQ(button.GetBitmap(), nullptr);
    // A made-up handle is enough here, since the test only checks that the same value comes back.
    // SetBitmap returns the picture held before, so the first call gives null and the clearing
    // call gives this one.
    HBITMAP picture = reinterpret_cast<HBITMAP>(static_cast<uintptr_t>(0x1234));
    EXPECT_EQ(button.SetBitmap(picture), nullptr);
    EXPECT_EQ(button.GetBitmap(), picture);
    EXPECT_EQ(button.SetBitmap(nullptr), picture);
    EXPECT_EQ(::SendMessage(button.m_hWnd, BM_GETIMAGE, 1, 0), 0); // icons are not kept
}

TEST(Controls, ListBoxSingleAndMultipleSelection) {
    Host host;
    CListBox one, many;
    ASSERT_TRUE(one.Create(LBS_NOTIFY | WS_VISIBLE, kRect, &host, 8));
    ASSERT_TRUE(many.Create(LBS_NOTIFY | LBS_MULTIPLESEL | WS_VISIBLE, kRect, &host, 9));
    for (const char* s : {"a", "b", "c"}) {
        one.AddString(s);
        many.AddString(s);
    }
    EXPECT_EQ(one.SetCurSel(2), 2);
    EXPECT_EQ(one.GetSel(2), 1);
    // Each kind of list refuses the other's calls: a single-selection list has no selection count,
    // and a multiple-selection list rejects SetCurSel.
    EXPECT_EQ(one.GetSelCount(), LB_ERR);
    EXPECT_EQ(many.SetCurSel(1), LB_ERR);
    many.SetSel(0);
    // Toggling item 2 leaves item 0 selected, so the indexes read below are 0 and 2, and it
    // notifies the parent as a user's click does.
    ToggleDlgListItem(host, 9, 2);
    int sel[3] = {};
    EXPECT_EQ(many.GetSelItems(3, sel), 2);
    EXPECT_EQ(sel[0], 0);
    EXPECT_EQ(sel[1], 2);
    EXPECT_TRUE(host.Saw(9, LBN_SELCHANGE));
    CString t;
    one.GetText(1, t);
    EXPECT_STREQ(t, "b");
}

TEST(Controls, ProgressSliderScrollAndSpinPositions) {
    Host host;
    CProgressCtrl bar;
    ASSERT_TRUE(bar.Create(WS_VISIBLE, kRect, &host, 10));
    bar.SetRange(0, 100);
    bar.SetStep(30);
    // SetPos returns the previous position, 0, while the new one is limited to the range.
    EXPECT_EQ(bar.SetPos(150), 0);
    EXPECT_EQ(bar.GetPos(), 100); // clamped
    bar.SetPos(90);
    // 90 plus a step of 30 is 120, which is 20 past the upper end, so the bar continues at 20.
    bar.StepIt(); // past the end: starts again from the lower end
    EXPECT_EQ(bar.GetPos(), 20);

    CSliderCtrl slider;
    ASSERT_TRUE(slider.Create(WS_VISIBLE, kRect, &host, 11));
    slider.SetRange(-10, 10);
    slider.SetPos(50);
    EXPECT_EQ(slider.GetPos(), 10);
    MoveDlgItemTo(host, 11, -3);
    EXPECT_EQ(slider.GetPos(), -3);
    ASSERT_FALSE(host.scrolls.empty());
    EXPECT_EQ(host.scrolls[0].first, TB_THUMBPOSITION);

    CScrollBar sb;
    ASSERT_TRUE(sb.Create(SBS_HORZ | WS_VISIBLE, kRect, &host, 12));
    // With a range of 0 to 99 and a page of 10, the last position that still shows a full page is
    // 99 - 10 + 1 = 90; the requested 200 is cut to that.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 200, 0};
    sb.SetScrollInfo(&si);
    EXPECT_EQ(sb.GetScrollPos(), 90); // the last page starts at 90
    EXPECT_EQ(sb.GetScrollLimit(), 90);

    CEdit buddy;
    // The edit field must be created directly before the spin button, because UDS_AUTOBUDDY takes
    // the preceding control as the buddy.
    ASSERT_TRUE(buddy.Create(WS_VISIBLE, kRect, &host, 13));
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(UDS_SETBUDDYINT | UDS_AUTOBUDDY | WS_VISIBLE, kRect, &host, 14));
    EXPECT_EQ(spin.GetBuddy(), &buddy);
    int lo = 0, hi = 0;
    spin.GetRange(lo, hi);
    EXPECT_EQ(lo, 100); // the system's default range runs backwards
    EXPECT_EQ(hi, 0);
    spin.SetRange32(0, 5);
    spin.SetPos(4);
    CString t;
    buddy.GetWindowText(t);
    EXPECT_STREQ(t, "4");
    ClickDlgSpin(host, 14, 1);
    ClickDlgSpin(host, 14, 1); // stops at the end without UDS_WRAP
    EXPECT_EQ(spin.GetPos(), 5);
    // From here the host refuses each change, so the step down from 5 has no effect.
    host.refuseSpin = true;
    ClickDlgSpin(host, 14, -1);
    EXPECT_EQ(spin.GetPos(), 5);
    buddy.SetWindowText("2"); // typed into the buddy: the spin reads it
    EXPECT_EQ(spin.GetPos(), 2);
}

TEST(Controls, GetDlgItemGivesTheControlClassOfTheWindow) {
    Host host;
    // The control is created through the plain API without a framework object, so GetDlgItem has
    // to choose the class from the window's own class. The kind check below must pass before the
    // cast.
    HWND h = CreateWindowEx(0, "ComboBox", "", WS_CHILD | CBS_DROPDOWN, 0, 0, 10, 10, host.m_hWnd,
                            reinterpret_cast<HMENU>(21), nullptr, nullptr);
    ASSERT_TRUE(h);
    CWnd* w = host.GetDlgItem(21);
    ASSERT_TRUE(w->IsKindOf(RUNTIME_CLASS(CComboBox)));
    auto* combo = static_cast<CComboBox*>(w);
    combo->AddString("x");
    EXPECT_EQ(combo->GetCount(), 1);
    EXPECT_FALSE(host.GetDlgItem(21)->IsKindOf(RUNTIME_CLASS(CButton)));
}

TEST(CommonDialogs, FileDialogPassesFiltersAndAddsTheDefaultExtension) {
    FileDialogRequest seen;
    SetFileDialogResponder([&](const FileDialogRequest& r) {
        seen = r;
        // The answer has no extension and picks the second filter. The path still gets ".wav",
        // since the extension comes from the dialog's default and not from the chosen filter.
        return FileDialogAnswer{true, "/data/run7", 2};
    });
    CFileDialog open(TRUE, ".wav", nullptr, 0xA0000, "Wave Files (*.wav)|*.wav|MP3 Files (*.mp3)|*.mp3||");
    open.m_ofn.lpstrInitialDir = "/data";
    ASSERT_EQ(open.DoModal(), IDOK);
    EXPECT_TRUE(seen.open);
    EXPECT_STREQ(seen.initialFolder, "/data");
    EXPECT_EQ(seen.flags & 0xA0000u, 0xA0000u);
    ASSERT_EQ(seen.filters.size(), 2u);
    EXPECT_STREQ(seen.filters[0].first, "Wave Files (*.wav)");
    EXPECT_STREQ(seen.filters[0].second, "*.wav");
    EXPECT_STREQ(seen.filters[1].second, "*.mp3");
    EXPECT_STREQ(open.GetPathName(), "/data/run7.wav");
    EXPECT_STREQ(open.GetFileTitle(), "run7");
    EXPECT_STREQ(open.GetFolderPath(), "/data");
    EXPECT_EQ(open.m_ofn.nFilterIndex, 2u);
    // With no responder installed the dialog ends as cancelled and has no path.
    SetFileDialogResponder(nullptr);
    CFileDialog cancelled(TRUE);
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_STREQ(cancelled.GetPathName(), "");
}

TEST(CommonDialogs, SaveOverAnExistingFileAsksAndNoCancels) {
    TempDir tmp("qvx-controls-");
    const std::string& dir = tmp.path();
    std::string file = dir + "/level.csv";
    // The file must really exist, or the save dialog would have no reason to ask about replacing
    // it.
    FILE* f = fopen(file.c_str(), "w");
    ASSERT_TRUE(f);
    fclose(f);
    SetFileDialogResponder([&](const FileDialogRequest&) { return FileDialogAnswer{true, file.c_str(), 1}; });
    std::vector<MessageBoxRequest> boxes;
    int answer = IDNO;
    // The answer is captured by reference, so setting it to IDYES later changes the reply for the
    // second dialog without a new responder.
    SetMessageBoxResponder([&](const MessageBoxRequest& r) {
        boxes.push_back(r);
        return answer;
    });
    CFileDialog save(FALSE, "csv", nullptr, 0xA0002, "CSV (*.csv) | *.csv||");
    EXPECT_EQ(save.DoModal(), IDCANCEL);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_STREQ(boxes[0].text, "level.csv already exists.\nDo you want to replace it?");
    EXPECT_EQ(DefaultMessageBoxAnswer(boxes[0].style), IDNO);
    answer = IDYES;
    CFileDialog again(FALSE, "csv", nullptr, 0xA0002, "CSV (*.csv) | *.csv||");
    EXPECT_EQ(again.DoModal(), IDOK);
    EXPECT_STREQ(again.GetPathName(), file.c_str());
    // Both responders refer to locals of this test and must not outlive it.
    SetMessageBoxResponder(nullptr);
    SetFileDialogResponder(nullptr);
}

namespace {
int BrowseCallback(HWND h, UINT msg, LPARAM lParam, LPARAM data) {
    // The data argument is the lParam of BROWSEINFO, through which the test passes its log.
    auto* log = reinterpret_cast<std::vector<std::string>*>(data);
    if (msg == BFFM_INITIALIZED) {
        ::SendMessage(h, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>("/start"));
        ::SendMessage(h, BFFM_SETSTATUSTEXT, 0, reinterpret_cast<LPARAM>("/start"));
        log->push_back("init");
    } else if (msg == BFFM_SELCHANGED) {
        char path[MAX_PATH];
        SHGetPathFromIDList(reinterpret_cast<LPCITEMIDLIST>(lParam), path);
        log->push_back(std::string("sel ") + path);
    }
    return 0;
}
} // namespace

TEST(CommonDialogs, FolderBrowserRunsItsCallbackAndKeepsToRealFolders) {
    TempDir tmp("qvx-controls-");
    const std::string& dir = tmp.path();
    FolderBrowseRequest seen;
    // The responder reads this by reference, so the later assignment makes the next browse answer
    // with a missing folder.
    CString answer = dir.c_str();
    SetFolderBrowseResponder([&](const FolderBrowseRequest& r) {
        seen = r;
        return FolderBrowseAnswer{true, answer};
    });
    std::vector<std::string> log;
    char name[MAX_PATH] = {};
    BROWSEINFO bi{nullptr,
                  nullptr,
                  name,
                  "Pick",
                  BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT,
                  &BrowseCallback,
                  reinterpret_cast<LPARAM>(&log),
                  0};
    LPITEMIDLIST item = SHBrowseForFolder(&bi);
    ASSERT_TRUE(item);
    char path[MAX_PATH];
    EXPECT_TRUE(SHGetPathFromIDList(item, path));
    EXPECT_EQ(std::string(path), dir);
    // The returned item list belongs to the caller, who frees it with CoTaskMemFree.
    CoTaskMemFree(item);
    EXPECT_STREQ(seen.title, "Pick");
    // The request already holds what the callback set, so the callback's initialisation runs
    // before the responder is asked. The log then shows the selection change after it.
    EXPECT_STREQ(seen.selection, "/start");
    EXPECT_STREQ(seen.statusText, "/start");
    EXPECT_EQ(log, (std::vector<std::string>{"init", "sel " + dir}));
    EXPECT_EQ(std::string(name), dir.substr(dir.rfind('/') + 1));

    answer = (dir + "/missing").c_str();
    // A folder that does not exist gives null even though the responder accepted it; without a
    // responder, below, the result is null as well.
    EXPECT_EQ(SHBrowseForFolder(&bi), nullptr);
    SetFolderBrowseResponder(nullptr);
    EXPECT_EQ(SHBrowseForFolder(&bi), nullptr);
}
