#include "generator/windows/play_wave_file_dlg.h"

#include "audio/wavread.h"
#include "generator/windows/dialog_texts.h"
#include "generator/windows/generator_dialog_templates.h"
#include "generator/windows/generator_window_ids.h"
#include "platform/framework/ddx.h"
#include "platform/framework/file_dialog.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

BEGIN_MESSAGE_MAP(CPlayWaveFileDlg, CDialog)
ON_BN_CLICKED(273, OnBrowse)
END_MESSAGE_MAP()

CPlayWaveFileDlg::CPlayWaveFileDlg(CWnd* pParent) : CDialog(IDD_PLAY_WAVE_FILE, pParent) {
    RegisterGeneratorDialogTemplates();
}

void CPlayWaveFileDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, 561, m_fadeOut);
    DDV_MinMaxDouble(pDX, m_fadeOut, 0.0, 99000.0);
    DDX_Text(pDX, 558, m_fadeIn);
    DDV_MinMaxDouble(pDX, m_fadeIn, 0.0, 99000.0);
}

BOOL CPlayWaveFileDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    ApplyDialogTexts(*this, 0,
                     {{273, 1000401},
                      {713, 1000051},
                      {714, 1000234},
                      {1383, 1000048},
                      {716, 1000377},
                      {1474, 1000628},
                      {1475, 1000629},
                      {1476, 1000627}});
    SetDlgItemText(277, m_path.IsEmpty() ? GetLangString(1000147) : m_path);
    RefreshInfo();
    return TRUE;
}

void CPlayWaveFileDlg::RefreshInfo() {
    m_channels = 0;
    m_bits = 0;
    m_sampleRate = 0.0;
    m_length = 0.0;
    if (!m_path.IsEmpty()) {
        Cwavread reader;
        reader.open(m_path);
        m_channels = reader.m_info.m_channels;
        m_bits = reader.m_info.m_bitsPerSample;
        m_sampleRate = reader.m_info.m_sampleRate > 0.0 ? reader.m_info.m_sampleRate : 0.0;
        if (m_sampleRate > 0.0)
            m_length = static_cast<double>(reader.m_info.m_frames) / m_sampleRate;
        reader.close();
    }
    if (!GetSafeHwnd())
        return;
    CString t;
    t.Format("%.2fs", m_length);
    SetDlgItemText(526, t);
    t.Format("%i", m_channels);
    SetDlgItemText(528, t);
    t.Format("%iHz", static_cast<int>(m_sampleRate));
    SetDlgItemText(531, t);
    t.Format("%i", m_bits);
    SetDlgItemText(533, t);
}

void CPlayWaveFileDlg::OnBrowse() {
    CFileDialog dlg(TRUE, ".wav", nullptr, OFN_HIDEREADONLY, "Wave files (*.wav) | *.wav||", this);
    if (dlg.DoModal() != IDOK)
        return;
    m_path = dlg.GetPathName();
    SetDlgItemText(277, m_path);
    RefreshInfo();
}
