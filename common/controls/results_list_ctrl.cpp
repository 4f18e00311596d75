#include "common/controls/results_list_ctrl.h"

#include <algorithm>
#include <cstdio>

// The map stands on the list view's own, not on CEditListCtrl's.
BEGIN_MESSAGE_MAP(CResultsListCtrl, CListCtrl)
ON_NOTIFY_REFLECT(LVN_ENDLABELEDIT, OnEndLabelEdit)
ON_NOTIFY_REFLECT(LVN_BEGINLABELEDIT, OnBeginLabelEdit)
ON_NOTIFY_REFLECT(LVN_GETDISPINFO, OnGetDispInfo)
ON_NOTIFY_REFLECT(NM_DBLCLK, OnDblClk)
END_MESSAGE_MAP()

CResultsListCtrl::CResultsListCtrl()
    : m_nColumnCount(1), m_nItemCount(0), m_pfnValue(nullptr), m_pContext(nullptr), m_pColumnTitles(nullptr),
      m_nControlWidth(0) {
    for (int i = 0; i < 8; ++i)
        m_pColumnTexts[i] = nullptr;
}

CResultsListCtrl::~CResultsListCtrl() = default;

BOOL CResultsListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    m_nControlWidth = rect.right - rect.left;
    return CListCtrl::Create(dwStyle, rect, pParentWnd, nID);
}

void CResultsListCtrl::InitColumns() {
    SetItemCountEx(m_nItemCount, 0);
    int columns = std::clamp(m_nColumnCount, 1, static_cast<int>(MAX_COLUMNS));
    for (int i = 0; i < columns; ++i) {
        int width = (m_nControlWidth - 20) / columns;
        width = std::max(width, i == 0 ? 70 : 60);
        LPCSTR title = m_pColumnTitles ? m_pColumnTitles[i].GetString() : "";
        InsertColumn(i, title, LVCFMT_RIGHT, width, i);
    }
    SetDataSource(this);
    SetAlternateRowColor(TRUE, 0xF0CAAA);
}

void CResultsListCtrl::OnDispInfo(int nRow, int, int nColumn, unsigned nMask, int, unsigned, char* pszText,
                                  int nTextMax) {
    if (!(nMask & LVIF_TEXT))
        return;
    int columns = std::clamp(m_nColumnCount, 1, static_cast<int>(MAX_COLUMNS));
    if (nColumn < 0 || nColumn >= columns)
        return;
    if (nRow < 0 || !m_pfnValue) {
        CopyCellText("", pszText, nTextMax);
        return;
    }
    // The whole row is computed for every cell; each value passes through a 32-bit float.
    float values[MAX_COLUMNS];
    for (int k = -1; k <= columns - 2; ++k)
        values[k + 1] = static_cast<float>(m_pfnValue(m_pContext, k, nRow));
    char text[64];
    snprintf(text, sizeof text, "%f", static_cast<double>(values[nColumn]));
    CopyCellText(text, pszText, nTextMax);
}

void CResultsListCtrl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    DrawRow(lpDrawItemStruct);
}

void CResultsListCtrl::OnEndLabelEdit(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
}
void CResultsListCtrl::OnBeginLabelEdit(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
}

void CResultsListCtrl::OnDblClk(NMHDR*, LRESULT* pResult) {
    Invalidate(TRUE);
    *pResult = 0;
}
