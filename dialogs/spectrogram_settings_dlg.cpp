/*
 * Edits the spectrogram picture options directly in m_Settings, which the caller fills before and
 * reads after the dialog. Check boxes and picture size travel through DoDataExchange. The
 * interpolation factor does not: OnInitDialog turns it into a list selection and OnOK turns the
 * selection back.
 */
#include "dialogs/spectrogram_settings_dlg.h"

#include <cstdlib>

#include "dialogs/display_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"

namespace {
// The texts double as the values, read with atoi. "Off" has to stay first, since position 0 stands
// for factor 1, and both loops of thought, filling and reading, rely on six entries.
const char* const kFactors[] = {"Off", "2", "4", "8", "16", "32"};
} // namespace

CSpectrogramSettingsDlg::CSpectrogramSettingsDlg(CWnd* pParent) : CDialog(IDD_SPECTROGRAM_SETTINGS, pParent) {
    RegisterDisplayDialogTemplates();
    // The zero width and height lie outside the accepted range, so a size must come from the
    // caller or the user before OK succeeds.
    m_Settings.m_bClockTime = 0;
    m_Settings.m_bInterpolate = 0;
    m_Settings.m_bSwapAxes = 0;
    m_Settings.m_nWidth = 0;
    m_Settings.m_nHeight = 0;
    m_Settings.m_bGreyscale = 0;
}

void CSpectrogramSettingsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_SPG_CLOCK, m_Settings.m_bClockTime);
    DDX_Check(pDX, IDC_SPG_INTERPOLATE, m_Settings.m_bInterpolate);
    DDX_Check(pDX, IDC_SPG_SWAP, m_Settings.m_bSwapAxes);
    DDX_Text(pDX, IDC_SPG_WIDTH, m_Settings.m_nWidth);
    // The range check directly follows the transfer of its own field, so that a rejected value
    // puts the focus back on that field.
    DDV_MinMaxInt(pDX, m_Settings.m_nWidth, 100, 16384);
    DDX_Text(pDX, IDC_SPG_HEIGHT, m_Settings.m_nHeight);
    DDV_MinMaxInt(pDX, m_Settings.m_nHeight, 100, 16384);
    DDX_Check(pDX, IDC_SPG_GREYSCALE, m_Settings.m_bGreyscale);
}

BOOL CSpectrogramSettingsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    int selection = 0;
    for (int i = 0; i < 6; ++i) {
        SendDlgItemMessage(IDC_SPG_FACTOR, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kFactors[i]));
        // A factor of 8 selects position 3. Factor 1, or one not in the list, leaves the selection
        // at "Off".
        if (i > 0 && selection == 0 && std::atoi(kFactors[i]) == m_Settings.m_nOversampling)
            selection = i;
    }
    SendDlgItemMessage(IDC_SPG_FACTOR, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
    return TRUE;
}

void CSpectrogramSettingsDlg::OnOK() {
    const int sel = static_cast<int>(SendDlgItemMessage(IDC_SPG_FACTOR, CB_GETCURSEL, 0, 0));
    // Position 4 gives 16; "Off" and a missing selection (-1) both give 1.
    const int factor = sel > 0 && sel < 6 ? std::atoi(kFactors[sel]) : 1;
    if (!UpdateData(TRUE))
        return;
    // Stored only after validation passed, so a rejected size leaves the old factor in place.
    m_Settings.m_nOversampling = factor;
    EndDialog(IDOK);
}
