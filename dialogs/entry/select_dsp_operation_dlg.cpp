/*
 * Edits a CDspOperation through a set of plain members that the data exchange can handle.
 * OnInitDialog unpacks the record into these members and fills the lists, the exchange moves them
 * to and from the controls, and OnOK packs them into the record again. Curves and operation are
 * stored as list indices, so the order of the names defines their meaning.
 */
#include "dialogs/entry/select_dsp_operation_dlg.h"

#include <algorithm>

#include "common/curve_operations.h"
#include "dialogs/entry/value_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"

namespace {
// Empties the combo box first, then adds the names in array order, so entry i stands for names[i].
void FillList(CWnd& dlg, int id, const CString* names, int count) {
    dlg.SendDlgItemMessage(id, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < count; ++i)
        dlg.SendDlgItemMessage(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(names[i].GetString()));
}
} // namespace

CSelectDSPOperationDlg::CSelectDSPOperationDlg(CWnd* pParent)
    : CDialog(IDD_SELECT_DSP_OPERATION, pParent), m_nCurveCount(0), m_nOperationCount(OPERATIONS),
      m_nFirstCurve(0), m_nSecondCurve(0), m_nResultCurve(0), m_nOperation(0), m_bUseConstant(0),
      m_dConstant(0.0) {
    RegisterValueDialogTemplates();
    char name[256];
    for (int code = 0; code < OPERATIONS; ++code) {
        // The operation code is the index in the array, and so also the entry in the list.
        GetCurveOperationName(static_cast<unsigned>(code), name);
        m_strOperationNames[code] = name;
    }
}

void CSelectDSPOperationDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_CBIndex(pDX, IDC_DSP_FIRST_CURVE, m_nFirstCurve);
    DDX_CBIndex(pDX, IDC_DSP_SECOND_CURVE, m_nSecondCurve);
    DDX_CBIndex(pDX, IDC_DSP_RESULT_CURVE, m_nResultCurve);
    DDX_CBIndex(pDX, IDC_DSP_OPERATION, m_nOperation);
    DDX_Check(pDX, IDC_DSP_USE_CONSTANT, m_bUseConstant);
    DDX_Text(pDX, IDC_DSP_CONSTANT, m_dConstant);
}

BOOL CSelectDSPOperationDlg::OnInitDialog() {
    m_nFirstCurve = m_Operation.firstCurve;
    m_nSecondCurve = m_Operation.secondCurve;
    m_nResultCurve = m_Operation.resultCurve;
    m_nOperation = m_Operation.operation;
    // Only bit 0 belongs to the check box.
    m_bUseConstant = m_Operation.flag & 1;
    m_dConstant = m_Operation.constant;
    // Both counts are public, so they are held between 0 and the size of their arrays before the
    // names are read.
    const int curves = std::min(std::max(m_nCurveCount, 0), static_cast<int>(MAX_CURVES));
    const int operations = std::min(std::max(m_nOperationCount, 0), static_cast<int>(OPERATIONS));
    FillList(*this, IDC_DSP_FIRST_CURVE, m_strCurveNames, curves);
    FillList(*this, IDC_DSP_SECOND_CURVE, m_strCurveNames, curves);
    FillList(*this, IDC_DSP_RESULT_CURVE, m_strCurveNames, curves);
    FillList(*this, IDC_DSP_OPERATION, m_strOperationNames, operations);
    // The base call comes last because its data exchange selects entries by index, which works
    // only once the lists are filled.
    return CDialog::OnInitDialog();
}

void CSelectDSPOperationDlg::OnOK() {
    // A field that does not pass the exchange keeps the dialog open and the record untouched.
    if (!UpdateData(TRUE))
        return;
    m_Operation.firstCurve = m_nFirstCurve;
    m_Operation.secondCurve = m_nSecondCurve;
    m_Operation.resultCurve = m_nResultCurve;
    m_Operation.operation = m_nOperation;
    m_Operation.constant = m_dConstant;
    // Replaces bit 0 and keeps the others: flag 6 with the box checked becomes 7, and 7 with it
    // cleared becomes 6.
    m_Operation.flag = (m_Operation.flag & ~1) | (m_bUseConstant ? 1 : 0);
    // Closes directly, as the exchange has already run above.
    EndDialog(IDOK);
}
