#include "file_evaluation/wave_file_dlg.h"

#include "common/text_format.h"
#include "file_evaluation/audio_file_report_settings_dlg.h"
#include "file_evaluation/file_evaluation_dialog_templates.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

namespace {
const char kWindowTooLong[] = "Das Zeitfenster für den Bericht muss kleiner als die Dauer der Datei sein";
}

BEGIN_MESSAGE_MAP(CWaveFileDlg, CDialog)
ON_BN_CLICKED(IDC_WF_CONFIG, OnConfig)
ON_BN_CLICKED(IDC_WF_NORMALIZE, OnNormalize)
END_MESSAGE_MAP()

CWaveFileDlg::CWaveFileDlg(CWnd* pParent) : CDialog(IDD_WAVE_FILE, pParent) {
    RegisterFileEvaluationDialogTemplates();
    m_normalizer.m_showProgress = 0;
}

CWaveFileDlg::~CWaveFileDlg() = default;

bool CWaveFileDlg::sectionFits() const {
    return !(m_dSectionStart + m_dSectionDuration > m_dFileLength);
}

BOOL CWaveFileDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CString text;
    SetDlgItemText(IDC_WF_LENGTH, FormatDuration(m_dFileLength));
    text.Format("%i", m_nBits);
    SetDlgItemText(IDC_WF_BITS, text);
    text.Format("%i", m_nChannels);
    SetDlgItemText(IDC_WF_CHANNELS, text);
    text.Format("%.0fHz", m_dSampleRate);
    SetDlgItemText(IDC_WF_RATE, text);
    text.Format("%lld", static_cast<long long>(m_nTotalFrames));
    SetDlgItemText(IDC_WF_FRAMES, text);
    text.Format("%i", m_nFiles);
    SetDlgItemText(IDC_WF_FILES, text);
    SetDlgItemText(IDC_WF_NAME, m_strFileName);
    if (m_bHasGlobalScale)
        text.Format("%.2fdB", m_dGlobalScaleDB);
    else
        text = "--";
    SetDlgItemText(IDC_WF_SCALE, text);
    SetWindowText(m_strFileName.Right(50));
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    SetDlgItemText(IDC_WF_CHANNELS_LABEL, GetLangString(1000234));
    SetDlgItemText(IDC_WF_BITS_LABEL, GetLangString(1000377));
    SetDlgItemText(IDC_WF_LENGTH_LABEL, GetLangString(1000051));
    SetDlgItemText(IDC_WF_DURATION_LABEL, GetLangString(1000160));
    SetDlgItemText(IDC_WF_SECTION_LABEL, GetLangString(1000702));
    SetDlgItemText(IDC_WF_START, FormatDuration(m_dSectionStart));
    SetDlgItemText(IDC_WF_DURATION, FormatDuration(m_dSectionDuration));
    // The date/time entry and the reference-level dialog are not part of the program yet.
    for (int id : {IDC_WF_SET_START, IDC_WF_SET_DURATION, IDC_WF_CAL_FILE})
        if (CWnd* button = GetDlgItem(id))
            button->EnableWindow(FALSE);
    return TRUE;
}

void CWaveFileDlg::OnConfig() {
    CAudioFileReportSettingsDlg::EditApplicationSettings(this);
}

void CWaveFileDlg::OnNormalize() {
    if (m_normalizer.isRunning())
        return;
    if (!sectionFits()) {
        AfxMessageBox(kWindowTooLong);
        return;
    }
    // The whole file is normalised, whatever section the dialog shows.
    m_normalizer.m_filePath = m_strFileName;
    m_normalizer.m_outputFileName = m_strFileName + "_norm.wav";
    m_normalizer.startthread();
}

void CWaveFileDlg::OnOK() {
    if (m_normalizer.isRunning()) {
        AfxMessageBox("The file processor is still running. Use cancel to abort");
        return;
    }
    if (!m_normalizer.m_filePath.IsEmpty()) {
        EndDialog(IDCANCEL);
        return;
    }
    if (!sectionFits()) {
        AfxMessageBox(kWindowTooLong);
        return;
    }
    EndDialog(IDOK);
}

void CWaveFileDlg::OnCancel() {
    if (m_normalizer.isRunning())
        m_normalizer.closeThread();
    EndDialog(IDCANCEL);
}
