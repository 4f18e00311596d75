#pragma once
// CSpeechResultsListCtrl: the speech-intelligibility result table: texts of up to eight attached
// column arrays, column 8 empty.
#include "common/controls/edit_list_ctrl.h"

class CSpeechResultsListCtrl : public CEditListCtrl, public CEditListDataSource {
public:
    enum { MAX_COLUMNS = 13 };

    CSpeechResultsListCtrl();
    ~CSpeechResultsListCtrl() override;

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    void InitColumns();
    void OnDispInfo(int nRow, int nItem, int nColumn, unsigned nMask, int nImage, unsigned nState,
                    char* pszText, int nTextMax) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    int m_nColumnCount;
    int m_nItemCount;
    CString* m_pColumnTitles;

protected:
    afx_msg void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};
