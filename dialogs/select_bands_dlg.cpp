/*
 * Asks for a whole number from 1 to 32; the same joined words form both the window title and the
 * inserted part of the label.
 */
#include "dialogs/select_bands_dlg.h"

#include "dialogs/display_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

CSelectBandsDlg::CSelectBandsDlg(CWnd* pParent) : CDialog(IDD_SELECT_BANDS, pParent), m_nBarsPerOctave(0) {
    RegisterDisplayDialogTemplates();
}

void CSelectBandsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_BANDS_PER_OCTAVE, m_nBarsPerOctave);
    // Must directly follow the DDX_Text of its field, because a failed check returns the focus to
    // the edit exchanged last.
    DDV_MinMaxInt(pDX, m_nBarsPerOctave, 1, 32);
}

BOOL CSelectBandsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const CString words =
        GetLangString(1000302) + " " + GetLangString(1000164) + " " + GetLangString(1000041);
    SetWindowText(words);
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    CString label;
    // The translated text is the format string, so it may consume only one string.
    label.Format(GetLangString(1000303), words.GetString());
    SetDlgItemText(IDC_BANDS_LABEL, label);
    return TRUE;
}
