/*
 * Shows the caller's numbers in a list and copies them as text. Neither the list nor the dialog
 * stores the values: both the list and BuildText get the call-back with its context pointer, so
 * these must stay valid while the dialog is open.
 */
#include "dialogs/entry/results_list_dlg.h"

#include <algorithm>

#include "common/clipboard_text.h"
#include "common/decimal_comma.h"
#include "dialogs/entry/value_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

BEGIN_MESSAGE_MAP(CResultsListDlg, CDialog)
ON_BN_CLICKED(IDC_RESULTS_COPY, OnCopyToClipboard)
END_MESSAGE_MAP()

CResultsListDlg::CResultsListDlg(CWnd* pParent)
    : CDialog(IDD_RESULTS_LIST, pParent), m_nColumnCount(0), m_nRowCount(0), m_pfnValue(nullptr),
      m_pContext(nullptr), m_bTranspose(0) {
    RegisterValueDialogTemplates();
}

void CResultsListDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_RESULTS_TRANSPOSE, m_bTranspose);
}

BOOL CResultsListDlg::OnInitDialog() {
    SetDlgItemText(IDC_RESULTS_COPY, GetLangString(1000109));
    SetDlgItemText(IDC_RESULTS_TRANSPOSE, GetLangString(1000110));
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    SetWindowText(GetLangString(1000111));
    // Limits the count to the size of m_strNames; a negative count becomes 0 and leaves the x
    // column alone.
    const int names = std::clamp(m_nColumnCount, 0, static_cast<int>(MAX_NAMES));
    m_strTitles[0] = CString("x-") + GetLangString(1000108);
    for (int i = 0; i < names; ++i)
        m_strTitles[i + 1] = m_strNames[i];
    // One more than the names, for the x column at index 0.
    m_List.m_nColumnCount = names + 1;
    m_List.m_nItemCount = std::max(m_nRowCount, 0);
    m_List.m_pColumnTitles = m_strTitles;
    m_List.m_pfnValue = m_pfnValue;
    m_List.m_pContext = m_pContext;
    CRect r(5, 20, 525, 340);
    m_List.m_nControlWidth = r.Width();
    // With LVS_OWNERDATA the list control keeps no cell texts but asks for them when it draws, so
    // a large row count costs no filling time. The rectangle is in pixels.
    m_List.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_OWNERDATA, r, this, IDC_RESULTS_LIST);
    m_List.InitColumns();
    // Called last; its data exchange sets the transpose box from m_bTranspose.
    return CDialog::OnInitDialog();
}

CString CResultsListDlg::BuildText(BOOL bTranspose) const {
    const int columns = std::clamp(m_nColumnCount, 0, static_cast<int>(MAX_NAMES)) + 1;
    const int rows = std::max(m_nRowCount, 0);
    const int lines = bTranspose ? columns : rows;
    const int cells = bTranspose ? rows : columns;
    // The text grows with what it holds: no cell, however long its number, can overrun it.
    CString text;
    CString cell;
    for (int i = 0; i < lines; ++i) {
        for (int j = 0; j < cells; ++j) {
            // The x column is passed to the call-back as column -1 and the first named curve as 0.
            // With 2 names and 5 rows the text has 5 lines of 3 cells, transposed 3 lines of 5.
            const int column = (bTranspose ? i : j) - 1;
            const int row = bTranspose ? j : i;
            // Without a call-back the cells read as zero.
            const double v = m_pfnValue ? m_pfnValue(m_pContext, column, row) : 0.0;
            cell.Format("%f\t", v);
            ApplyDecimalComma(cell);
            text += cell;
        }
        text += "\n";
    }
    return text;
}

void CResultsListDlg::OnCopyToClipboard() {
    // Reads the box at the moment of the click, since the member is otherwise updated only by a
    // data exchange.
    m_bTranspose = IsDlgButtonChecked(IDC_RESULTS_TRANSPOSE) ? 1 : 0;
    SetClipboardTextSz(BuildText(m_bTranspose));
}
