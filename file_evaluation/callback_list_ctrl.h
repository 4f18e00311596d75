#pragma once
// CCallbackListCtrl: an owner-drawn virtual report list whose cell texts come on demand from a callback
// of its owner (row -1 asks for a column's title). Columns share the list's width, with minimum widths,
// and odd rows are striped.
#include "common/controls/edit_list_ctrl.h"
#include "platform/base/cstring.h"
#include "platform/framework/arrays.h"

// The text of a cell of the owner's table; row -1: the title of the column.
typedef CString (*CellTextCallback)(void* owner, int column, int row);
// "L(row)C(column)".
CString DefaultCellText(void* owner, int column, int row);

class CCallbackListSource : public CEditListDataSource {
public:
    static constexpr int kMaxColumns = 256;

    void OnDispInfo(int nRow, int nItem, int nColumn, unsigned nMask, int nImage, unsigned nState,
                    char* pszText, int nTextMax) override;
    // Copies the text of the cell into the buffer (at most size characters with the terminator); only
    // requests that ask for text are served.
    void GetDisplayText(int row, int column, unsigned mask, char* buffer, int size);

    int m_nColumns = 1;
    CellTextCallback m_pCallback = DefaultCellText;
    void* m_pOwner = nullptr;
};

class CCallbackListCtrl : public CEditListCtrl {
public:
    static constexpr int kMinFirstColumnWidth = 70;
    static constexpr int kMinColumnWidth = 60;
    static constexpr COLORREF kStripeColour = RGB(0xAA, 0xCA, 0xF0);

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;
    // Item count, the columns with their widths and titles, the data source and the stripes.
    void SetupColumns();
    // The width column i gets in a list of the given width with the given number of columns.
    static int ColumnWidth(int listWidth, int columns, int i);
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    CCallbackListSource m_source;
    CStringArray m_titles;
    int m_nRows = 0;
    int m_nWidth = 0;
};
