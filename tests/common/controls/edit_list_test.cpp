// The editable list control and the two result lists: texts, layout, drawing, cell editing.
#include <cstring>
#include <vector>

#include "common/controls/results_list_ctrl.h"
#include "common/controls/speech_results_list_ctrl.h"
#include "platform/framework/cursor_pos.h"
#include "platform/graphics/window_dc.h"
#include "tests/common/controls/controls_env.h"

namespace {

const DWORD kListStyle = 0x50801601; // child, visible, border, report, edit labels, owner-drawn, owner data

struct Calls {
    int count = 0;
};

double Value(void* ctx, int column, int row) {
    static_cast<Calls*>(ctx)->count++;
    if (row == 4)
        return 123456789.0; // more digits than a float keeps
    return column == -1 ? row * 10.0 : row + column * 0.1 + 0.1;
}

// An editable table in the way the dialogs build theirs.
class EditableList : public CEditListCtrl, public CEditListDataSource {
public:
    void OnDispInfo(int nRow, int nItem, int nColumn, unsigned nMask, int nImage, unsigned nState,
                    char* pszText, int nTextMax) override {
        GetDispInfoText(nRow, nItem, nColumn, nMask, nImage, nState, pszText, nTextMax);
    }
    afx_msg void OnEnd(NMHDR* pNMHDR, LRESULT* pResult) { EndCellEdit(pNMHDR, pResult); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(EditableList, CListCtrl)
ON_NOTIFY_REFLECT(LVN_GETDISPINFO, OnGetDispInfo)
ON_NOTIFY_REFLECT(LVN_BEGINLABELEDIT, OnBeginLabelEdit)
ON_NOTIFY_REFLECT(LVN_ENDLABELEDIT, OnEnd)
END_MESSAGE_MAP()

LRESULT DispInfo(CEditListCtrl& list, int item, int sub, UINT mask, char* buf, int len) {
    NMLVDISPINFO di{};
    di.hdr.hwndFrom = list.GetSafeHwnd();
    di.hdr.idFrom = static_cast<UINT_PTR>(list.GetDlgCtrlID());
    di.hdr.code = static_cast<UINT>(LVN_GETDISPINFO);
    di.item.mask = mask;
    di.item.iItem = item;
    di.item.iSubItem = sub;
    di.item.pszText = buf;
    di.item.cchTextMax = len;
    return list.GetParent()->SendMessage(WM_NOTIFY, di.hdr.idFrom, reinterpret_cast<LPARAM>(&di));
}

} // namespace

using EditList = ControlsTest;

TEST_F(EditList, ResultsListColumnWidthsAndValues) {
    Calls calls;
    CString titles[3] = {"f / Hz", "L1", "L2"};
    CResultsListCtrl list;
    list.m_nColumnCount = 3;
    list.m_nItemCount = 6;
    list.m_pfnValue = &Value;
    list.m_pContext = &calls;
    list.m_pColumnTitles = titles;
    ASSERT_TRUE(list.Create(kListStyle, RECT{0, 0, 520, 200}, &m_parent, 11));
    list.InitColumns();
    EXPECT_EQ(list.m_nControlWidth, 520);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(list.GetColumnWidth(c), 166) << c;
    EXPECT_EQ(list.GetItemCount(), 6);
    EXPECT_TRUE(list.m_bOddRowShading);
    EXPECT_EQ(list.m_clrOddRow, 0xF0CAAAu);
    // Rows are answered for the current row, set by requests that carry LVIF_INDENT.
    EXPECT_STREQ(list.GetItemText(2, 0), "") << "no current row yet";
    char buf[64];
    DispInfo(list, 2, 0, LVIF_INDENT, buf, sizeof buf);
    EXPECT_STREQ(list.GetItemText(2, 0), "20.000000");
    EXPECT_STREQ(list.GetItemText(2, 1), "2.100000");
    EXPECT_STREQ(list.GetItemText(2, 2), "2.200000");
    calls.count = 0;
    list.GetItemText(2, 1);
    EXPECT_EQ(calls.count, 3) << "the whole row is computed for a cell";
    DispInfo(list, 4, 0, LVIF_INDENT, buf, sizeof buf);
    EXPECT_STREQ(list.GetItemText(4, 1), "123456792.000000") << "values pass through a 32-bit float";
    strcpy(buf, "untouched");
    DispInfo(list, 4, 1, LVIF_IMAGE, buf, sizeof buf);
    EXPECT_STREQ(buf, "untouched");

    CResultsListCtrl wide;
    wide.m_nColumnCount = 10;
    ASSERT_TRUE(wide.Create(kListStyle, RECT{0, 0, 520, 200}, &m_parent, 12));
    wide.InitColumns();
    EXPECT_EQ(wide.GetColumnWidth(0), 70);
    EXPECT_EQ(wide.GetColumnWidth(5), 60);
}

TEST_F(EditList, RowsAreShadedSelectedAndGriddedWhenTheListPaints) {
    Calls calls;
    CResultsListCtrl list;
    list.m_nColumnCount = 3;
    list.m_nItemCount = 6;
    list.m_pfnValue = &Value;
    list.m_pContext = &calls;
    ASSERT_TRUE(list.Create(kListStyle, RECT{10, 10, 530, 160}, &m_parent, 13));
    list.InitColumns();
    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    list.SendMessage(WM_PAINT);
    CImageFile img;
    ASSERT_TRUE(img.CreateFromHBITMAP(GetWindowSurface(list)));
    ASSERT_TRUE(img.Save((TestTmpDir() + "/results_list.png").c_str(), IMAGE_FORMAT_PNG));
    RECT row0, row1, row3;
    list.GetItemRect(0, &row0, LVIR_BOUNDS);
    list.GetItemRect(1, &row1, LVIR_BOUNDS);
    list.GetItemRect(3, &row3, LVIR_BOUNDS);
    const COLORREF odd = RGB(0xAA, 0xCA, 0xF0), highlight = RGB(0, 0, 128);
    EXPECT_EQ(img.GetPixelColor(20, row0.top + 1), RGB(255, 255, 255));
    EXPECT_EQ(img.GetPixelColor(20, row1.top + 1), odd);
    EXPECT_EQ(img.GetPixelColor(20, row3.top + 1), highlight);
    // Grid lines after each column: highlight colour, highlight-text colour on the selected row.
    EXPECT_EQ(img.GetPixelColor(165, row1.top + 2), highlight);
    EXPECT_EQ(img.GetPixelColor(165, row3.top + 2), RGB(255, 255, 255));
    // Texts stand right-aligned: ink just left of the column end, none at its start.
    int ink = 0, start = 0;
    for (int y = static_cast<int>(row0.top); y < row0.bottom; ++y) {
        for (int x = 130; x < 163; ++x)
            ink += img.GetPixelColor(x, y) != RGB(255, 255, 255);
        for (int x = 2; x < 40; ++x)
            start += img.GetPixelColor(x, y) != RGB(255, 255, 255);
    }
    EXPECT_GT(ink, 10);
    EXPECT_EQ(start, 0);
    // A double click redraws the list and changes nothing else.
    NMHDR nm{list.GetSafeHwnd(), 13, static_cast<UINT>(NM_DBLCLK)};
    m_parent.SendMessage(WM_NOTIFY, 13, reinterpret_cast<LPARAM>(&nm));
    RECT upd;
    EXPECT_TRUE(list.GetUpdateRect(&upd));
    EXPECT_EQ(list.GetItemState(3, LVIS_SELECTED), LVIS_SELECTED);
}

TEST_F(EditList, AttachedTextArraysAndBufferLimits) {
    EditableList list;
    std::vector<CString> col0 = {"a0", "a1", "a2"}, col9 = {"z0", "z1", "a rather long text"};
    list.m_pColumnTexts[0] = col0.data();
    list.m_pColumnTexts[9] = col9.data();
    char buf[8];
    list.GetDispInfoText(1, 1, 9, LVIF_TEXT, 0, 0, buf, sizeof buf);
    EXPECT_STREQ(buf, "z1");
    list.GetDispInfoText(2, 2, 9, LVIF_TEXT, 0, 0, buf, sizeof buf);
    EXPECT_STREQ(buf, "a rathe") << "cut to the buffer length minus one";
    list.GetDispInfoText(1, 1, 5, LVIF_TEXT, 0, 0, buf, sizeof buf);
    EXPECT_STREQ(buf, "") << "a column without texts is empty";
    list.GetDispInfoText(-1, 1, 0, LVIF_TEXT, 0, 0, buf, sizeof buf);
    EXPECT_STREQ(buf, "");
    strcpy(buf, "keep");
    list.GetDispInfoText(1, 1, 10, LVIF_TEXT, 0, 0, buf, sizeof buf);
    EXPECT_STREQ(buf, "keep");
    list.GetDispInfoText(1, 1, 0, LVIF_STATE, 0, 0, buf, sizeof buf);
    EXPECT_STREQ(buf, "keep");
    // Without a data source a request leaves the buffer as it is.
    ASSERT_TRUE(list.Create(kListStyle, RECT{0, 0, 300, 100}, &m_parent, 14));
    list.SetItemCount(3);
    DispInfo(list, 1, 0, LVIF_INDENT | LVIF_TEXT, buf, sizeof buf);
    EXPECT_STREQ(buf, "keep");
}

TEST_F(EditList, CellEditingOpensOnTheCellUnderTheCursorAndStoresTheText) {
    EditableList list;
    std::vector<CString> c0 = {"r0", "r1", "r2"}, c1 = {"x0", "x1", "x2"}, c2 = {"y0", "y1", "y2"};
    list.m_pColumnTexts[0] = c0.data();
    list.m_pColumnTexts[1] = c1.data();
    list.m_pColumnTexts[2] = c2.data();
    ASSERT_TRUE(list.Create(kListStyle, RECT{20, 30, 320, 130}, &m_parent, 15));
    list.InsertColumn(0, "A", LVCFMT_RIGHT, 60);
    list.InsertColumn(1, "B", LVCFMT_RIGHT, 50);
    list.InsertColumn(2, "C", LVCFMT_RIGHT, 70);
    list.SetItemCount(3);
    list.SetDataSource(&list);
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    CRect row;
    list.GetItemRect(1, &row, LVIR_BOUNDS);
    // The cursor on the third cell of row 1.
    CPoint pt(60 + 50 + 5, row.top + 3);
    list.ClientToScreen(&pt);
    SetCursorPos(pt.x, pt.y);
    DispInfo(list, 1, 0, LVIF_INDENT, nullptr, 0);
    CEdit* edit = list.EditLabel(1);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(list.m_nEditColumn, 2);
    CRect er;
    edit->GetWindowRect(&er);
    list.ScreenToClient(&er);
    EXPECT_EQ(er.left, 110);
    EXPECT_EQ(er.top, row.top - 1) << "one pixel above the row";
    CString text;
    edit->GetWindowText(text);
    EXPECT_STREQ(text, "y1");
    edit->SetWindowText("12");
    list.EndEditLabel(FALSE);
    EXPECT_STREQ(c2[1], "12");
    EXPECT_EQ(list.m_nEditColumn, -1);
    EXPECT_EQ(list.GetItemState(1, LVIS_SELECTED | LVIS_FOCUSED), 0u);
    EXPECT_EQ(list.m_cellEdit.GetSafeHwnd(), nullptr);
    // An empty or cancelled edit keeps the text.
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_NE(list.EditLabel(1), nullptr);
    list.EndEditLabel(TRUE);
    EXPECT_STREQ(c2[1], "12");
    EXPECT_EQ(list.GetItemState(1, LVIS_SELECTED), 0u);
    // Outside every cell no editor opens.
    CPoint outside(290, row.top + 3);
    list.ClientToScreen(&outside);
    SetCursorPos(outside.x, outside.y);
    EXPECT_EQ(list.EditLabel(1), nullptr);
    EXPECT_EQ(list.m_nEditColumn, -1);
}

TEST_F(EditList, SpeechResultsShowEightArraysAndAnEmptyNinthColumn) {
    std::vector<std::vector<CString>> cols(8);
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 4; ++r) {
            CString s;
            s.Format("%d.%d", c, r);
            cols[static_cast<size_t>(c)].push_back(s);
        }
    CString titles[10] = {"Band", "125", "250", "500", "1k", "2k", "4k", "8k", "STI", "x"};
    CSpeechResultsListCtrl list;
    list.m_nColumnCount = 10;
    list.m_nItemCount = 4;
    list.m_pColumnTitles = titles;
    for (int c = 0; c < 7; ++c)
        list.m_pColumnTexts[c] = cols[static_cast<size_t>(c)].data();
    ASSERT_TRUE(list.Create(kListStyle, RECT{0, 0, 600, 120}, &m_parent, 16));
    list.InitColumns();
    EXPECT_EQ(list.GetColumnWidth(0), 70);
    EXPECT_EQ(list.GetColumnWidth(9), 50);
    char buf[32];
    DispInfo(list, 2, 0, LVIF_INDENT, buf, sizeof buf);
    EXPECT_STREQ(list.GetItemText(2, 6), "6.2");
    EXPECT_STREQ(list.GetItemText(2, 7), "") << "column 7 has no array";
    EXPECT_STREQ(list.GetItemText(2, 8), "");
    strcpy(buf, "keep");
    list.OnDispInfo(2, 2, 9, LVIF_TEXT, 0, 0, buf, sizeof buf);
    EXPECT_STREQ(buf, "keep");
    list.SendMessage(WM_PAINT);
    CImageFile img;
    ASSERT_TRUE(img.CreateFromHBITMAP(GetWindowSurface(list)));
    ASSERT_TRUE(img.Save((TestTmpDir() + "/speech_results_list.png").c_str(), IMAGE_FORMAT_PNG));
}
