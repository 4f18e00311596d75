/*
 * Fills two combo boxes from the filter tables and translates between the band kind and a radio
 * index. OnInitDialog maps m_nKind to m_nChoice, and OnOK maps it back and looks the list position
 * up in the same table. The lists must therefore keep the order of the tables.
 */
#include "dialogs/select_frequency_band_dlg.h"

#include "dialogs/display_dialog_templates.h"
#include "dsp/band_filters.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

namespace {
// Lists the centres as "%3.2f" and selects the first with centre + 0.1 >= frequency.
void FillCentres(CWnd& dlg, int id, const double* centres, int count, double frequency) {
    int selection = -1;
    for (int i = 0; i < count; ++i) {
        CString s;
        s.Format("%3.2f", centres[i]);
        dlg.SendDlgItemMessage(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.GetString()));
        // The 0.1 tolerates small rounding differences: 1000.05 still picks a centre of 1000,
        // while 1001 moves on to a later one.
        if (selection < 0 && centres[i] + 0.1 >= frequency)
            selection = i;
    }
    // If no centre is high enough, selection is still -1, which makes CB_SETCURSEL clear the box.
    dlg.SendDlgItemMessage(id, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
}
} // namespace

CSelectFrequencyBandDlg::CSelectFrequencyBandDlg(CWnd* pParent)
    : CDialog(IDD_SELECT_FREQUENCY_BAND, pParent), m_dFrequency(0.0), m_nKind(0), m_nOctaveBands(0),
      m_nThirdOctaveBands(0), m_nChoice(-1) {
    RegisterDisplayDialogTemplates();
}

void CSelectFrequencyBandDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_BAND_OCTAVE, m_nChoice);
}

BOOL CSelectFrequencyBandDlg::OnInitDialog() {
    const CBandTable& octaves = COctaveBandFilter::bandpassTable();
    const CBandTable& thirds = CThirdOctaveBandFilter::bandpassTable();
    m_nOctaveBands = octaves.bands;
    m_nThirdOctaveBands = thirds.bands;
    // Has to precede the base call, whose data exchange checks the radio button from m_nChoice.
    // Kind 3 gives radio 1; an unexpected kind 2 keeps the current choice, -1 after construction.
    m_nChoice = m_nKind < 1 ? 2 : (m_nKind == 1 ? 0 : (m_nKind == 3 ? 1 : m_nChoice));
    CDialog::OnInitDialog();
    FillCentres(*this, IDC_BAND_OCTAVE_LIST, octaves.centres, m_nOctaveBands, m_dFrequency);
    FillCentres(*this, IDC_BAND_THIRD_LIST, thirds.centres, m_nThirdOctaveBands, m_dFrequency);
    SetWindowText(GetLangString(1000272));
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    SetDlgItemText(IDC_BAND_OCTAVE, "1/1 " + GetLangString(1000041));
    SetDlgItemText(IDC_BAND_THIRD, "1/3 " + GetLangString(1000041));
    SetDlgItemText(IDC_BAND_OFF, GetLangString(1000028));
    return TRUE;
}

void CSelectFrequencyBandDlg::OnOK() {
    if (!UpdateData(TRUE))
        return;
    // With no radio checked the choice is -1, which ends up as kind 0, just like "Off".
    m_nKind = m_nChoice == 0 ? 1 : (m_nChoice == 1 ? 3 : 0);
    const bool octave = m_nKind == 1;
    if (m_nKind == 1 || m_nKind == 3) {
        const CBandTable& table =
            octave ? COctaveBandFilter::bandpassTable() : CThirdOctaveBandFilter::bandpassTable();
        const int sel = static_cast<int>(
            SendDlgItemMessage(octave ? IDC_BAND_OCTAVE_LIST : IDC_BAND_THIRD_LIST, CB_GETCURSEL, 0, 0));
        // CB_GETCURSEL gives -1 without a selection; the previous frequency then stays, as it also
        // does for kind 0.
        if (sel >= 0 && sel < table.bands)
            m_dFrequency = table.centres[sel];
    }
    EndDialog(IDOK);
}
