/*
 * Feeds a virtual list from a text callback: the control asks its data source for a cell, and the
 * source checks the request, calls the callback and copies the text into the control's buffer. The
 * owner fills in the row count, titles and source, then calls Create, which remembers the width,
 * and after it SetupColumns, which divides that width.
 */
#include "file_evaluation/callback_list_ctrl.h"

#include <algorithm>

CString DefaultCellText(void*, int column, int row) {
    CString text;
    text.Format("L(%i)C(%i)", row, column);
    return text;
}

void CCallbackListSource::OnDispInfo(int, int nItem, int nColumn, unsigned nMask, int, unsigned,
                                     char* pszText, int nTextMax) {
    GetDisplayText(nItem, nColumn, nMask, pszText, nTextMax);
}

void CCallbackListSource::GetDisplayText(int row, int column, unsigned mask, char* buffer, int size) {
    if (!(mask & LVIF_TEXT) || !buffer || size <= 0)
        return;
    // Columns from 256 on stay blank, even when m_nColumns is larger.
    const int columns = std::min(m_nColumns, kMaxColumns);
    if (column < 0 || column >= columns) {
        CopyCellText("", buffer, size);
        return;
    }
    const CString text = (m_pCallback ? m_pCallback : DefaultCellText)(m_pOwner, column, row);
    CopyCellText(text.GetString(), buffer, size);
}

BOOL CCallbackListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    m_nWidth = rect.right - rect.left;
    return CEditListCtrl::Create(dwStyle | LVS_OWNERDATA | LVS_OWNERDRAWFIXED, rect, pParentWnd, nID);
}

// A width of 600 with 12 columns gives a share of 50, so column 0 gets 70 and the others 60,
// together 730 and wider than the list.
int CCallbackListCtrl::ColumnWidth(int listWidth, int columns, int i) {
    const int share = columns > 0 ? listWidth / columns : listWidth;
    return std::max(share, i == 0 ? kMinFirstColumnWidth : kMinColumnWidth);
}

void CCallbackListCtrl::SetupColumns() {
    SetItemCount(m_nRows);
    const int columns = m_source.m_nColumns;
    for (int i = 0; i < columns; ++i) {
        const CString title = i < m_titles.GetSize() ? m_titles[i] : CString();
        InsertColumn(i, title, LVCFMT_RIGHT, ColumnWidth(m_nWidth, columns, i));
    }
    SetDataSource(&m_source);
    SetSelectionColors(TRUE, kStripeColour);
}

void CCallbackListCtrl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    DrawRow(lpDrawItemStruct);
}
