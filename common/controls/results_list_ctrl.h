#pragma once
// CResultsListCtrl: a table of numbers computed by a call-back, one row per item; column 0 shows the
// call-back's value for column index -1 (the row's x value), column c the value for index c - 1.
#include "common/controls/edit_list_ctrl.h"

typedef double (*ResultsValueFunc)(void* pContext, int nColumn, int nRow);

class CResultsListCtrl : public CEditListCtrl, public CEditListDataSource {
public:
    enum { MAX_COLUMNS = 256 };

    CResultsListCtrl();
    ~CResultsListCtrl() override;

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    void InitColumns();
    void OnDispInfo(int nRow, int nItem, int nColumn, unsigned nMask, int nImage, unsigned nState,
                    char* pszText, int nTextMax) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    int m_nColumnCount;
    int m_nItemCount;
    ResultsValueFunc m_pfnValue;
    void* m_pContext;
    CString* m_pColumnTitles;
    int m_nControlWidth;

protected:
    afx_msg void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};
