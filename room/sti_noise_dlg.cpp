#include "room/sti_noise_dlg.h"

#include <cmath>
#include <mutex>

#include "common/controls/file_choosers.h"
#include "common/controls/speech_results_list_ctrl.h"
#include "common/ini_writer.h"
#include "platform/framework/dialog_template.h"
#include "platform/system/message_box.h"
#include "room/sti_snr.h"
#include "room/sti_speech_list.h"
#include "texts/lang_string.h"

namespace {

void RegisterTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace dlg;
        DialogTemplate t = ModalFrame(IDD_STI_NOISE, "STIpa noise", 280, 90);
        t.items = {
            PushButton("Load", IDC_STI_NOISE_LOAD, 7, 7, 50, 14),
            PushButton("Save", IDC_STI_NOISE_SAVE, 62, 7, 50, 14),
            DefPushButton("OK", IDOK, 160, 70, 50, 14),
            PushButton("Cancel", IDCANCEL, 220, 70, 50, 14),
        };
        RegisterDialogTemplate(t);
    });
}

} // namespace

BEGIN_MESSAGE_MAP(CSTINoiseDlg, CDialog)
ON_BN_CLICKED(IDC_STI_NOISE_LOAD, OnLoad)
ON_BN_CLICKED(IDC_STI_NOISE_SAVE, OnSave)
END_MESSAGE_MAP()

CSTINoiseDlg::CSTINoiseDlg(CWnd* pParent) : CDialog(IDD_STI_NOISE, pParent) {
    RegisterTemplate();
    for (CString& s : m_strSNR)
        s = "--";
}

CSTINoiseDlg::~CSTINoiseDlg() = default;

BOOL CSTINoiseDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(GetLangString(1000365));
    SetDlgItemText(IDC_STI_NOISE_LOAD, GetLangString(1000150));
    SetDlgItemText(IDC_STI_NOISE_SAVE, GetLangString(1000151));
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    m_columnTitles[0] = "  ";
    for (int k = 0; k < kSTIBands; ++k)
        m_columnTitles[k + 1].Format("%.0fHz", kSTIBandCentres[k]);
    m_cells[0] = "SNR [dB]";
    TextsToCells();
    m_list = CreateSpeechList(*this, IDC_STI_NOISE_LIST, RECT{5, 40, 405, 90}, kColumns, 1, m_columnTitles,
                              m_cells, 1, 50, 50);
    return TRUE;
}

void CSTINoiseDlg::CellsToTexts() {
    for (int k = 0; k < kSTIBands; ++k)
        m_strSNR[k] = m_cells[k + 1];
}

void CSTINoiseDlg::TextsToCells() {
    for (int k = 0; k < kSTIBands; ++k)
        m_cells[k + 1] = m_strSNR[k];
    if (m_list && m_list->GetSafeHwnd())
        m_list->Invalidate();
}

void CSTINoiseDlg::OnOK() {
    CellsToTexts();
    CDialog::OnOK();
}

void CSTINoiseDlg::LoadFile(const CString& path) {
    CellsToTexts();
    CSTI_SNR snr, signal, noise;
    signal.SetAll(-250.0);
    noise.SetAll(-250.0);
    CSTI_SNR::LoadIni(path, snr, STI_SNR_KIND_SNR);
    CSTI_SNR::LoadIni(path, signal, STI_SNR_KIND_SIGNAL);
    CSTI_SNR::LoadIni(path, noise, STI_SNR_KIND_NOISE);
    // Band levels of a signal and of the noise give the ratio band by band.
    if (std::fabs(signal.value[0] - -250.0) > 1e-6)
        snr = signal - noise;
    for (int k = 0; k < kSTIBands; ++k) {
        if (snr.value[k] >= snr.limit)
            m_strSNR[k] = "--";
        else
            m_strSNR[k].Format("%.1f", snr.value[k]);
    }
    TextsToCells();
}

void CSTINoiseDlg::SaveFile(const CString& path) {
    CellsToTexts();
    CIniWriter ini(path);
    const CString section = GetSTISnrSection(STI_SNR_KIND_SNR);
    for (int k = 0; k < kSTIBands; ++k) {
        CString key;
        key.Format("%.0fHz", kSTIBandCentres[k]);
        ini.WriteString(section, key, m_strSNR[k]);
    }
}

void CSTINoiseDlg::OnLoad() {
    const CString path = AskOpenFileName("STI SNR", "sti_snr", "");
    if (!path.IsEmpty())
        LoadFile(path);
}

void CSTINoiseDlg::OnSave() {
    const CString path = AskSaveFileName("STI SNR", "sti_snr", "");
    if (!path.IsEmpty())
        SaveFile(path);
}

void RegisterSTINoiseDlgTemplate() {
    RegisterTemplate();
}
