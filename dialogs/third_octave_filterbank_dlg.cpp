/*
 * Lets the user pick one band of an octave or third-octave filterbank and two switches. The caller
 * sets the kind and the band index before opening; OnInitDialog then fills the band list from the
 * matching table, and OnOK stores the chosen index. The switches travel through DoDataExchange,
 * while the combo box is handled by messages.
 */
#include "dialogs/third_octave_filterbank_dlg.h"

#include "dialogs/processing_dialog_templates.h"
#include "engine/sound_in.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

CThirdOctaveFilterbankDlg::CThirdOctaveFilterbankDlg(CSoundIn* engine, CWnd* pParent)
    : CDialog(IDD_THIRD_OCTAVE_FILTERBANK, pParent), m_nBand(0), m_nBandCount(0), m_nKind(0), m_bEnabled(0),
      m_bStopBand(0), m_pEngine(engine) {
    RegisterProcessingDialogTemplates();
}

void CThirdOctaveFilterbankDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_PROC_ENABLED, m_bEnabled);
    DDX_Check(pDX, IDC_FB_STOP_BAND, m_bStopBand);
}

BOOL CThirdOctaveFilterbankDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const bool third = m_nKind == 1;
    // The engine's own filters carry the tables; without an engine the same tables are read directly.
    const double* centres = nullptr;
    if (m_pEngine) {
        // The two filters are different classes, so one side is cast to the common base; the
        // conditional then yields a base reference without copying a filter.
        const CBandFilterBase& filter =
            third ? static_cast<const CBandFilterBase&>(m_pEngine->m_ThirdOctaveFilter[0])
                  : m_pEngine->m_OctaveFilter[0];
        m_nBandCount = filter.m_bandCount;
        centres = filter.m_centres;
    } else {
        const CBandTable& table =
            third ? CThirdOctaveBandFilter::bandpassTable() : COctaveBandFilter::bandpassTable();
        m_nBandCount = table.bands;
        centres = table.centres;
    }
    SetWindowText(third ? "1/3 " + GetLangString(1000187) : GetLangString(1000187));
    // Without a centre table the list stays empty.
    for (int i = 0; centres && i < m_nBandCount; ++i) {
        CString s;
        s.Format("%3.2f", centres[i]);
        SendDlgItemMessage(IDC_FB_BAND, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.GetString()));
    }
    // Must follow the filling, since a selection needs an existing entry.
    SendDlgItemMessage(IDC_FB_BAND, CB_SETCURSEL, static_cast<WPARAM>(m_nBand), 0);
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    SetDlgItemText(IDC_FB_CENTRE_LABEL, GetLangString(1000190));
    SetDlgItemText(IDC_FB_STOP_BAND, GetLangString(1000189));
    SetDlgItemText(IDC_PROC_ENABLED, GetLangString(1000188));
    return TRUE;
}

void CThirdOctaveFilterbankDlg::OnOK() {
    // Read before the base call, which closes the dialog. CB_GETCURSEL gives -1 when nothing is
    // selected.
    m_nBand = static_cast<int>(SendDlgItemMessage(IDC_FB_BAND, CB_GETCURSEL, 0, 0));
    CDialog::OnOK();
}
