/*
 * Shows the data of an audio file, lets the user choose a section and a calibration, and leaves
 * both in its members for the caller to read after IDOK. The caller fills in the file data before
 * DoModal, and OnInitDialog only displays them. The buttons then edit the section, derive
 * calibration factors from a reference recording, open the settings or start the normaliser on its
 * own thread. Normalising and confirming exclude each other: OnOK refuses while the normaliser
 * runs, and after a normalising run it closes the dialog as cancelled.
 */
#include "file_evaluation/wave_file_dlg.h"

#include <cmath>
#include <vector>

#include "audio/wave_loaders.h"
#include "audio/wavread.h"
#include "common/controls/file_choosers.h"
#include "common/text_format.h"
#include "dialogs/date_time_dlg.h"
#include "dialogs/entry/calibration_ref_level_dlg.h"
#include "file_evaluation/audio_file_report_settings_dlg.h"
#include "file_evaluation/file_evaluation_dialog_templates.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

namespace {
const char kWindowTooLong[] = "Das Zeitfenster für den Bericht muss kleiner als die Dauer der Datei sein";
// A reference recording longer than this is refused.
constexpr double kMaxReferenceSeconds = 35.0;

double Db20(double v) {
    // A value of 1.0 gives 0 dB, 0.5 about -6.02 dB, and 0 minus infinity.
    return 20.0 * std::log10(v);
}
} // namespace

BEGIN_MESSAGE_MAP(CWaveFileDlg, CDialog)
ON_BN_CLICKED(IDC_WF_CONFIG, OnConfig)
ON_BN_CLICKED(IDC_WF_NORMALIZE, OnNormalize)
ON_BN_CLICKED(IDC_WF_SET_START, OnSetStart)
ON_BN_CLICKED(IDC_WF_SET_DURATION, OnSetDuration)
ON_BN_CLICKED(IDC_WF_CAL_FILE, OnCalFile)
END_MESSAGE_MAP()

CWaveFileDlg::CWaveFileDlg(CWnd* pParent) : CDialog(IDD_WAVE_FILE, pParent) {
    // The template has to be registered before the dialog is created from its id.
    RegisterFileEvaluationDialogTemplates();
    m_normalizer.m_showProgress = 0;
}

CWaveFileDlg::~CWaveFileDlg() = default;

bool CWaveFileDlg::sectionFits() const {
    // A section that ends exactly at the end of the file fits: in a 60 s file, start 10 with
    // duration 50 passes and duration 51 does not.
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
    // The title takes the last 50 characters, so a long path loses its beginning and keeps the
    // file name.
    SetWindowText(m_strFileName.Right(50));
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    SetDlgItemText(IDC_WF_CHANNELS_LABEL, GetLangString(1000234));
    SetDlgItemText(IDC_WF_BITS_LABEL, GetLangString(1000377));
    SetDlgItemText(IDC_WF_LENGTH_LABEL, GetLangString(1000051));
    SetDlgItemText(IDC_WF_DURATION_LABEL, GetLangString(1000160));
    SetDlgItemText(IDC_WF_SECTION_LABEL, GetLangString(1000702));
    SetDlgItemText(IDC_WF_START, FormatDuration(m_dSectionStart));
    SetDlgItemText(IDC_WF_DURATION, FormatDuration(m_dSectionDuration));
    return TRUE;
}

// Serves both start and duration, and changes the value only when the input is accepted. Each is
// checked against the file length on its own; their sum is checked later by sectionFits, when the
// user normalises or confirms.
bool CWaveFileDlg::editSeconds(double& seconds, const char* negative, const char* tooLong) {
    CDateTimeDlg dlg(this);
    dlg.m_Value.fromSeconds(seconds);
    if (dlg.DoModal() != IDOK)
        return false;
    const double s = dlg.m_Value.toSeconds();
    if (s < 0) {
        AfxMessageBox(negative);
        return false;
    }
    // The limit is exclusive and the negated form refuses NaN too: for a 60 s file 59.9 is
    // accepted and 60 is not.
    if (!(s < m_dFileLength)) {
        AfxMessageBox(tooLong);
        return false;
    }
    seconds = s;
    return true;
}

void CWaveFileDlg::OnSetStart() {
    if (editSeconds(m_dSectionStart, "Die Startzeit darf nicht negativ sein",
                    "Die Startzeit muss kleiner als die Dauer der Datei sein"))
        SetDlgItemText(IDC_WF_START, FormatDuration(m_dSectionStart));
}

void CWaveFileDlg::OnSetDuration() {
    if (editSeconds(m_dSectionDuration, "Die Dauer darf nicht negativ sein",
                    "Die Dauer muss kleiner als die Dauer der Datei sein"))
        SetDlgItemText(IDC_WF_DURATION, FormatDuration(m_dSectionDuration));
}

void CWaveFileDlg::OnCalFile() {
    const CString path = AskOpenWaveFileName();
    if (path.IsEmpty())
        return;
    m_calibrationFactors.RemoveAll();
    if (GetAudioFileDuration(path) > kMaxReferenceSeconds) {
        AfxMessageBox("Calibration file length should be less than 35s.");
        return;
    }
    // Without a dot ReverseFind returns -1, so Mid starts at 0 and takes the whole path. Whatever
    // is not "mp3" goes to the wav loader.
    CString ext = path.Mid(path.ReverseFind('.') + 1);
    ext.MakeLower();
    std::vector<double> rms;
    if (ext == "mp3") {
        if (ComputeWaveFileRms(path, rms) < 1 || rms.empty()) {
            AfxMessageBox("Invalid .mp3 file");
            return;
        }
    } else if (LoadWavMultiChannelLevel(path, rms) < 1 || rms.empty()) {
        AfxMessageBox("Invalid .wav file");
        return;
    }
    CString text;
    // The caption names three channels at most, although factors are computed for all of them. The
    // last branch may read index 2 because an empty list was refused above and sizes 1 and 2 are
    // handled before it.
    if (rms.size() == 1)
        text.Format("RMS %.3f %.2fdBFS", rms[0], Db20(rms[0]));
    else if (rms.size() == 2)
        text.Format("RMS CH1 %.2f  CH2 %.2f dBFS", Db20(rms[0]), Db20(rms[1]));
    else
        text.Format("RMS CH1 %.2f  CH2 %.2f CH3 %.2f dBFS", Db20(rms[0]), Db20(rms[1]), Db20(rms[2]));

    CCalibrationRefLevelDlg dlg(this);
    dlg.m_strCaption = CString("Reference Level") + " " + text;
    dlg.m_strLabel = "Level";
    dlg.m_strUnit = "dB";
    dlg.m_dMinimum = 1e-9;
    dlg.m_dMaximum = 130.0;
    dlg.m_dValue = 94.0;
    if (dlg.DoModal() != IDOK)
        return;
    const double level = dlg.m_dValue;
    // A channel without signal would give an infinite factor: such a recording calibrates nothing.
    std::vector<double> factors;
    // The factor lifts a channel's RMS to the amplitude that belongs to the entered level. For 94
    // dB, 10^(94/20) is about 50119, so an RMS of 0.1 gives a factor of about 501187.
    for (double r : rms) {
        const double f = std::pow(10.0, level / 20.0) / r;
        if (!(r > 0.0) || !std::isfinite(f))
            return;
        factors.push_back(f);
    }
    // The members are filled only after every channel has passed, so a single silent channel
    // cannot leave a partial set of factors.
    m_calibratedByReference = 1;
    for (double f : factors)
        m_calibrationFactors.Add(f);
    m_referenceFile = path;
    m_referenceLevel = level;
}

void CWaveFileDlg::OnConfig() {
    CAudioFileReportSettingsDlg::EditApplicationSettings(this);
}

void CWaveFileDlg::OnNormalize() {
    // Pressing the button again during a run does nothing, so the paths set below do not change
    // under the worker.
    if (m_normalizer.isRunning())
        return;
    if (!sectionFits()) {
        AfxMessageBox(kWindowTooLong);
        return;
    }
    // The whole file is normalised, whatever section the dialog shows.
    m_normalizer.m_filePath = m_strFileName;
    // The suffix follows the full name including its extension: tone.wav becomes tone.wav_norm.wav
    // in the same folder.
    m_normalizer.m_outputFileName = m_strFileName + "_norm.wav";
    m_normalizer.startthread();
}

void CWaveFileDlg::OnOK() {
    if (m_normalizer.isRunning()) {
        AfxMessageBox("The file processor is still running. Use cancel to abort");
        return;
    }
    // OnNormalize sets this path, so a non-empty one marks that a normalising run was started from
    // this dialog. Ending with IDCANCEL keeps the caller from starting an analysis as well.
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
    // The worker is stopped before the dialog ends, because the normaliser is a member of the
    // dialog and is destroyed with it.
    if (m_normalizer.isRunning())
        m_normalizer.closeThread();
    EndDialog(IDCANCEL);
}
