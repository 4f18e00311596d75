#include "common/controls/speech_results_list_ctrl.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CSpeechResultsListCtrl, CListCtrl)
ON_NOTIFY_REFLECT(LVN_ENDLABELEDIT, OnEndLabelEdit)
ON_NOTIFY_REFLECT(LVN_BEGINLABELEDIT, OnBeginLabelEdit)
ON_NOTIFY_REFLECT(LVN_GETDISPINFO, OnGetDispInfo)
ON_NOTIFY_REFLECT(NM_DBLCLK, OnDblClk)
END_MESSAGE_MAP()

CSpeechResultsListCtrl::CSpeechResultsListCtrl()
    : m_nColumnCount(1), m_nItemCount(0), m_pColumnTitles(nullptr) {
    for (int i = 0; i < 8; ++i)
        m_pColumnTexts[i] = nullptr;
}

CSpeechResultsListCtrl::~CSpeechResultsListCtrl() = default;

BOOL CSpeechResultsListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CListCtrl::Create(dwStyle, rect, pParentWnd, nID);
}

void CSpeechResultsListCtrl::InitColumns() {
    SetItemCountEx(m_nItemCount, 0);
    int columns = std::clamp(m_nColumnCount, 1, static_cast<int>(MAX_COLUMNS));
    for (int i = 0; i < columns; ++i) {
        LPCSTR title = m_pColumnTitles ? m_pColumnTitles[i].GetString() : "";
        InsertColumn(i, title, LVCFMT_RIGHT, i == 0 ? 70 : 50, i);
    }
    SetDataSource(this);
    SetAlternateRowColor(TRUE, 0xF0CAAA);
}

void CSpeechResultsListCtrl::OnDispInfo(int nRow, int, int nColumn, unsigned nMask, int, unsigned,
                                        char* pszText, int nTextMax) {
    if (!(nMask & LVIF_TEXT))
        return;
    if (nColumn >= 0 && nColumn <= 7) {
        const char* text =
            (m_pColumnTexts[nColumn] && nRow >= 0) ? m_pColumnTexts[nColumn][nRow].GetString() : "";
        CopyCellText(text, pszText, nTextMax);
    } else if (nColumn == 8) {
        CopyCellText("", pszText, nTextMax);
    }
}

void CSpeechResultsListCtrl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    DrawRow(lpDrawItemStruct);
}

void CSpeechResultsListCtrl::OnEndLabelEdit(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
}
void CSpeechResultsListCtrl::OnBeginLabelEdit(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
}

void CSpeechResultsListCtrl::OnDblClk(NMHDR*, LRESULT* pResult) {
    Invalidate(TRUE);
    *pResult = 0;
}
