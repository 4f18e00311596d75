/*
 * Lets the user choose a wave file and two switches, held in plain members that the caller fills
 * before DoModal and reads back after IDOK. The base dialog's data exchange moves them to and from
 * the controls. Browsing changes the path at once in both member and control, then opens the file
 * to trace its format or the reader's error.
 */
#include "production/windows/harvel_debug_dlg.h"

#include "audio/wavread.h"
#include "common/debug_printf.h"
#include "platform/framework/ddx.h"
#include "platform/framework/file_dialog.h"
#include "platform/system/message_box.h"
#include "production/windows/harvel_templates.h"

CHarvelDebugDlg::CHarvelDebugDlg(CWnd* parent) : CDialog(IDD_HARVEL_DEBUG, parent) {
    // The template must be registered before DoModal looks it up by id.
    RegisterHarvelTemplates();
}

BOOL CHarvelDebugDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    return TRUE;
}

void CHarvelDebugDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_HVD_FILE, m_strFile);
    DDX_Check(pDX, IDC_HVD_ENABLE, m_bEnable);
    DDX_Check(pDX, IDC_HVD_LOGGER, m_bLogger);
}

BOOL CHarvelDebugDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_HVD_BROWSE && HIWORD(wParam) == BN_CLICKED) {
        OnBrowse();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CHarvelDebugDlg::OnBrowse() {
    CFileDialog dlg(TRUE, "wav", m_strFile, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                    "Wave Files (*.wav)|*.wav||", this);
    if (dlg.DoModal() != IDOK)
        return;
    m_strFile = dlg.GetPathName();
    // Only this control is refreshed, since UpdateData(FALSE) would also reset check boxes the
    // user has changed but not yet confirmed.
    SetDlgItemText(IDC_HVD_FILE, m_strFile);
    // What the file holds, for the trace; a damaged file is refused by the reader.
    Cwavread reader;
    reader.open(m_strFile);
    if (reader.isOpen())
        DebugTrace("CHarvelDebugDlg: %s  %i channels  %.0f Hz  %lli frames\n",
                   static_cast<const char*>(m_strFile), reader.m_info.m_channels, reader.m_info.m_sampleRate,
                   static_cast<long long>(reader.m_info.m_frames));
    else
        DebugTrace("CHarvelDebugDlg: %s  %s\n", static_cast<const char*>(m_strFile),
                   static_cast<const char*>(reader.getError()));
}
