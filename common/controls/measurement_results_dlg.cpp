#include "common/controls/measurement_results_dlg.h"

#include "common/controls/entry_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

BEGIN_MESSAGE_MAP(CMeasurementResultsDlg, CDialog)
ON_BN_CLICKED(IDC_CHOICE_1, OnChoice1)
ON_BN_CLICKED(IDC_CHOICE_2, OnChoice2)
ON_BN_CLICKED(IDC_CHOICE_3, OnChoice3)
ON_BN_CLICKED(IDC_CHOICE_4, OnChoice4)
ON_BN_CLICKED(IDC_CHOICE_5, OnChoice5)
END_MESSAGE_MAP()

CMeasurementResultsDlg::CMeasurementResultsDlg(CWnd* pParent)
    : CDialog(IDD_MEASUREMENT_RESULTS, pParent), m_bSetParameters(1), m_bLevelMeasurement(1),
      m_bUseManager(0) {
    RegisterEntryDialogTemplates();
    for (int i = 1; i <= 5; ++i) {
        CString s;
        s.Format("%i", i);
        m_choices.Add(s);
    }
}

void CMeasurementResultsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_SET_PARAMETERS, m_bSetParameters);
    DDX_Check(pDX, IDC_LEVEL_MEASUREMENT, m_bLevelMeasurement);
    DDX_Text(pDX, IDC_RESULT_NAME, m_strName);
    DDX_Check(pDX, IDC_USE_MANAGER, m_bUseManager);
}

BOOL CMeasurementResultsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(GetLangString(1000111));
    const struct {
        int id;
        int text;
    } texts[] = {{IDCANCEL, 1000112},
                 {IDC_SET_PARAMETERS, 1000718},
                 {IDC_LEVEL_MEASUREMENT, 1000719},
                 {IDC_USE_MANAGER, 1000720}};
    for (const auto& t : texts) {
        if (CWnd* w = GetDlgItem(t.id))
            w->SetWindowText(GetLangString(t.text));
    }
    return TRUE;
}

void CMeasurementResultsDlg::Choose(int i) {
    if (i < 0 || i >= m_choices.GetSize() || i >= m_nChoices)
        return;
    // The other fields keep what the user set: read them before writing the name back.
    UpdateData(TRUE);
    m_strName = m_choices[i];
    UpdateData(FALSE);
}
