#include "common/controls/edit_list_ctrl.h"

#include <cstring>

#include "platform/framework/cursor_pos.h"
#include "platform/graphics/dc.h"

void CEditListDataSource::OnCacheHint(int, int, int) {}
int CEditListDataSource::OnFindItem(int, const char*) {
    return 0;
}
void CEditListDataSource::OnDispInfo(int, int, int, unsigned, int, unsigned, char*, int) {}

void CopyCellText(const char* text, char* buffer, int length) {
    if (!buffer || length <= 0)
        return;
    size_t n = text ? strlen(text) : 0;
    if (n > static_cast<size_t>(length - 1))
        n = static_cast<size_t>(length - 1);
    if (n)
        memcpy(buffer, text, n);
    buffer[n] = 0;
}

// Cell editor

BEGIN_MESSAGE_MAP(CCellEdit, CEdit)
ON_MESSAGE(WM_WINDOWPOSCHANGING, OnWindowPosChanging)
END_MESSAGE_MAP()

CCellEdit::CCellEdit() : m_nPinnedX(0), m_nPinnedY(0) {}

LRESULT CCellEdit::OnWindowPosChanging(WPARAM, LPARAM lParam) {
    auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
    if (wp) {
        wp->x = m_nPinnedX;
        wp->y = m_nPinnedY;
    }
    return Default();
}

// List

BEGIN_MESSAGE_MAP(CEditListCtrl, CListCtrl)
ON_NOTIFY_REFLECT(LVN_GETDISPINFO, OnGetDispInfo)
ON_NOTIFY_REFLECT(LVN_BEGINLABELEDIT, OnBeginLabelEdit)
ON_NOTIFY_REFLECT(LVN_ENDLABELEDIT, OnEndLabelEdit)
END_MESSAGE_MAP()

CEditListCtrl::CEditListCtrl()
    : m_pColumnTexts{}, m_nCurrentRow(-1), m_nColumnCount(1), m_nItemCount(0), m_pColumnTitles(nullptr),
      m_pDataSource(nullptr), m_clrText(::GetSysColor(COLOR_WINDOWTEXT)),
      m_clrBackground(::GetSysColor(COLOR_WINDOW)), m_clrHighlightText(::GetSysColor(COLOR_HIGHLIGHTTEXT)),
      m_clrHighlight(::GetSysColor(COLOR_HIGHLIGHT)), m_clrOddRow(0xC0C0C0), m_bOddRowShading(FALSE),
      m_nEditColumn(-1) {}

CEditListCtrl::~CEditListCtrl() {
    if (m_cellEdit.GetSafeHwnd())
        m_cellEdit.UnsubclassWindow();
}

void CEditListCtrl::SetAlternateRowColor(BOOL bEnable, COLORREF color) {
    m_bOddRowShading = bEnable;
    m_clrOddRow = color;
}

void CEditListCtrl::OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* di = reinterpret_cast<NMLVDISPINFO*>(pNMHDR);
    if (m_pDataSource && di) {
        LVITEM& it = di->item;
        if (it.mask & LVIF_INDENT)
            m_nCurrentRow = it.iItem;
        m_pDataSource->OnDispInfo(m_nCurrentRow, it.iItem, it.iSubItem, it.mask, it.iImage, it.state,
                                  it.pszText, it.cchTextMax);
    }
    if (pResult)
        *pResult = 0;
}

int CEditListCtrl::GetDispInfoText(int nRow, int, int nColumn, unsigned nMask, int, unsigned, char* pszText,
                                   int nTextMax) {
    if (!(nMask & LVIF_TEXT))
        return 0;
    if (nColumn < 0 || nColumn >= MAX_TEXT_COLUMNS)
        return 0;
    const char* text = "";
    if (m_pColumnTexts[nColumn] && nRow >= 0)
        text = m_pColumnTexts[nColumn][nRow].GetString();
    CopyCellText(text, pszText, nTextMax);
    return 0;
}

void CEditListCtrl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    DrawRow(lpDrawItemStruct);
}

void CEditListCtrl::DrawRow(LPDRAWITEMSTRUCT lpDIS) {
    if (!lpDIS)
        return;
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    if (!pDC)
        return;
    CRect rcRow(lpDIS->rcItem);
    int row = static_cast<int>(lpDIS->itemID);
    bool selected = (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    CPen pen(PS_SOLID, 1, selected ? m_clrHighlightText : m_clrHighlight);
    CPen* oldPen = pDC->SelectObject(&pen);
    int oldBkMode = pDC->SetBkMode(TRANSPARENT);
    CBrush background((m_bOddRowShading && row % 2 == 1) ? m_clrOddRow : m_clrBackground);
    pDC->FillRect(&rcRow, &background);
    pDC->SetTextColor(selected ? m_clrHighlightText : m_clrText);
    if (selected) {
        CBrush highlight(m_clrHighlight);
        pDC->FillRect(&rcRow, &highlight);
    }
    int left = rcRow.left;
    for (int c = 0;; ++c) {
        LVCOLUMN col{};
        col.mask = LVCF_WIDTH;
        if (!GetColumn(c, &col))
            break;
        int w = col.cx;
        pDC->MoveTo(left + w - 1, rcRow.top);
        pDC->LineTo(left + w - 1, rcRow.bottom);
        char text[500];
        GetItemText(row, c, text, sizeof text);
        CRect rcText(left, rcRow.top, left + w - 3, rcRow.bottom);
        pDC->DrawText(text, -1, &rcText, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        left += w;
    }
    pDC->SetBkMode(oldBkMode);
    pDC->SelectObject(oldPen);
}

void CEditListCtrl::OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* di = reinterpret_cast<NMLVDISPINFO*>(pNMHDR);
    *pResult = 1;
    if (!di)
        return;
    int item = di->item.iItem;
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    CRect rc;
    GetItemRect(item, &rc, LVIR_LABEL);
    if (rc.PtInRect(pt))
        m_nEditColumn = 0;
    for (int c = 1; m_nEditColumn == -1; ++c) {
        LVCOLUMN col{};
        col.mask = LVCF_WIDTH;
        if (!GetColumn(c, &col))
            break;
        rc.left = rc.right;
        rc.right = rc.left + col.cx;
        if (rc.PtInRect(pt))
            m_nEditColumn = c;
    }
    if (m_nEditColumn == -1)
        return;
    HWND edit = reinterpret_cast<HWND>(SendMessage(LVM_GETEDITCONTROL));
    if (!edit || !m_cellEdit.SubclassWindow(edit)) {
        m_nEditColumn = -1;
        return;
    }
    m_cellEdit.m_nPinnedX = rc.left;
    m_cellEdit.m_nPinnedY = rc.top - 1;
    m_cellEdit.SetWindowText(GetItemText(item, m_nEditColumn));
    *pResult = 0;
}

void CEditListCtrl::EndCellEdit(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* di = reinterpret_cast<NMLVDISPINFO*>(pNMHDR);
    if (di) {
        CString text = di->item.pszText ? di->item.pszText : "";
        if (!text.IsEmpty() && m_nEditColumn >= 0 && m_nEditColumn < MAX_TEXT_COLUMNS &&
            m_pColumnTexts[m_nEditColumn] && di->item.iItem >= 0)
            m_pColumnTexts[m_nEditColumn][di->item.iItem] = text;
        m_nEditColumn = -1;
        if (m_cellEdit.GetSafeHwnd())
            m_cellEdit.UnsubclassWindow();
        SetItemState(di->item.iItem, 0, LVIS_SELECTED | LVIS_FOCUSED);
    }
    if (pResult)
        *pResult = 0;
}

void CEditListCtrl::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
    EndCellEdit(pNMHDR, pResult);
}
