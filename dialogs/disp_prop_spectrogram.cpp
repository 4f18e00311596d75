/*
 * Shows four independent switches for the spectrogram display and takes them back. The constructor
 * makes sure that the template is registered before the page can be created, DoDataExchange copies
 * the flags both ways, and OnInitDialog sets the captions after the base call has prepared the
 * controls.
 */
#include "dialogs/disp_prop_spectrogram.h"

#include "dialogs/display_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "texts/lang_string.h"

IMPLEMENT_DYNCREATE(CDispProp_spectrogram, CPropertyPage)

CDispProp_spectrogram::CDispProp_spectrogram() : CPropertyPage(IDD_DISPPROP_SPECTROGRAM) {
    RegisterDisplayDialogTemplates();
}

void CDispProp_spectrogram::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_SPG_GREYSCALE, m_bGreyscale);
    DDX_Check(pDX, IDC_SPG_SWAP, m_bSwapAxes);
    DDX_Check(pDX, IDC_SPG_REVERSE_TIME, m_bReverseTime);
    DDX_Check(pDX, IDC_SPG_REVERSE_FREQUENCY, m_bReverseFrequency);
}

BOOL CDispProp_spectrogram::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    SetDlgItemText(IDC_SPG_GREYSCALE, GetLangString(1000279));
    SetDlgItemText(IDC_SPG_SWAP, GetLangString(1000280));
    SetDlgItemText(IDC_SPG_REVERSE_TIME, GetLangString(1000281));
    SetDlgItemText(IDC_SPG_REVERSE_FREQUENCY, GetLangString(1000282));
    return TRUE;
}
