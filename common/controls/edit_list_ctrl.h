#pragma once
// CEditListCtrl: the owner-drawn virtual report list of the result tables: shaded rows, a grid line
// after each column, cell texts from the owner (CEditListDataSource) or from attached text arrays,
// and editing of any cell in place through the list view's label editor, held on the cell by CCellEdit.
#include "platform/framework/edit.h"
#include "platform/framework/list_ctrl.h"

// The interface through which a list asks its owner for cell texts.
class CEditListDataSource {
public:
    virtual ~CEditListDataSource() = default;
    virtual void OnCacheHint(int nListId, int nFirstRow, int nLastRow);
    virtual int OnFindItem(int nListId, const char* pszText);
    virtual void OnDispInfo(int nRow, int nItem, int nColumn, unsigned nMask, int nImage, unsigned nState,
                            char* pszText, int nTextMax);
};

// The label editor of the list, kept at the top-left corner of the edited cell.
class CCellEdit : public CEdit {
public:
    CCellEdit();
    int m_nPinnedX;
    int m_nPinnedY;

protected:
    afx_msg LRESULT OnWindowPosChanging(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

class CEditListCtrl : public CListCtrl {
public:
    enum { MAX_TEXT_COLUMNS = 10 };

    CEditListCtrl();
    ~CEditListCtrl() override;

    void SetDataSource(CEditListDataSource* pSource) { m_pDataSource = pSource; }
    void SetAlternateRowColor(BOOL bEnable, COLORREF color);
    // While on, the odd rows (1, 3, ...) are filled with the colour.
    void SetSelectionColors(BOOL bOn, COLORREF color) { SetAlternateRowColor(bOn, color); }

    // Texts of the attached arrays (column 0..9, one text per row).
    virtual int GetDispInfoText(int nRow, int nItem, int nColumn, unsigned nMask, int nImage, unsigned nState,
                                char* pszText, int nTextMax);
    virtual void DrawRow(LPDRAWITEMSTRUCT lpDrawItemStruct);
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    // Handlers a list class enters in its own message map (reflected notifications).
    afx_msg void OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    void EndCellEdit(NMHDR* pNMHDR, LRESULT* pResult);

    CString* m_pColumnTexts[MAX_TEXT_COLUMNS];
    int m_nCurrentRow;
    int m_nColumnCount;
    int m_nItemCount;
    CString* m_pColumnTitles;
    CEditListDataSource* m_pDataSource;
    COLORREF m_clrText;
    COLORREF m_clrBackground;
    COLORREF m_clrHighlightText;
    COLORREF m_clrHighlight;
    COLORREF m_clrOddRow;
    BOOL m_bOddRowShading;
    CCellEdit m_cellEdit;
    int m_nEditColumn;

protected:
    afx_msg void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

// Copies a cell text into a display-info buffer: at most length - 1 characters and a terminator.
void CopyCellText(const char* text, char* buffer, int length);
