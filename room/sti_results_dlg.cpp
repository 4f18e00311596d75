#include "room/sti_results_dlg.h"

#include <mutex>

#include "common/controls/speech_results_list_ctrl.h"
#include "platform/framework/dialog_template.h"
#include "platform/system/message_box.h"
#include "room/sti_analyzer.h"
#include "room/sti_rating.h"
#include "room/sti_speech_list.h"
#include "texts/lang_string.h"

namespace {

void RegisterTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace dlg;
        DialogTemplate t = ModalFrame(IDD_STI_RESULTS, "speech intelegibility results", 290, 230);
        t.items = {
            LText("RASTI", -1, 7, 170, 40, 8),
            LText("", IDC_STI_RESULTS_RASTI, 50, 170, 40, 8),
            LText("STI", -1, 100, 170, 40, 8),
            LText("", IDC_STI_RESULTS_STI, 150, 170, 40, 8),
            LText("STIr male", -1, 7, 182, 40, 8),
            LText("", IDC_STI_RESULTS_MALE, 50, 182, 40, 8),
            LText("STIr female", -1, 100, 182, 45, 8),
            LText("", IDC_STI_RESULTS_FEMALE, 150, 182, 40, 8),
            LText("", IDC_STI_RESULTS_RATING, 7, 196, 180, 8),
            LText("", IDC_STI_RESULTS_RASTI_RATING, 7, 208, 180, 8),
            DefPushButton("OK", IDOK, 230, 206, 50, 14),
        };
        RegisterDialogTemplate(t);
    });
}

CString Number(const char* format, double v) {
    CString s;
    s.Format(format, v);
    return s;
}

} // namespace

CSTIResultsDlg::CSTIResultsDlg(CWnd* pParent) : CDialog(IDD_STI_RESULTS, pParent) {
    RegisterTemplate();
}

CSTIResultsDlg::~CSTIResultsDlg() = default;

BOOL CSTIResultsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(GetLangString(1000236));
    m_columnTitles[0] = "Mod. freq.";
    for (int k = 0; k < kSTIBands; ++k)
        m_columnTitles[k + 1] = Number("%.0fHz", kSTIBandCentres[k]);
    for (int j = 0; j < kSTIModulations; ++j) {
        m_cells[0][j] = Number("%2.2fHz", kSTIModulationFrequencies[j]);
        for (int k = 0; k < kSTIBands; ++k)
            m_cells[k + 1][j] = m_pAnalyzer ? Number("%1.3f", m_pAnalyzer->result.MTF[j][k]) : CString();
    }
    m_list = CreateSpeechList(*this, IDC_STI_RESULTS_LIST, RECT{5, 20, 425, 240}, kColumns, kSTIModulations,
                              m_columnTitles, m_cells[0], kSTIModulations, -1, -1);
    if (m_pAnalyzer) {
        const CSTIResult& r = m_pAnalyzer->result;
        m_strRASTI = Number("%1.3f", r.RASTI);
        m_strSTI = Number("%1.3f", r.STI);
        m_strSTIMale = Number("%1.3f", r.STI_male);
        m_strSTIFemale = Number("%1.3f", r.STI_female);
        m_strRating.Format("%s: %s", GetLangString(1000175).GetString(), GetSTIRatingText(r.STI).GetString());
        m_strRastiRating.Format("%s: %s", GetLangString(1000175).GetString(),
                                GetSTIRatingText(r.RASTI).GetString());
    }
    SetDlgItemText(IDC_STI_RESULTS_RASTI, m_strRASTI);
    SetDlgItemText(IDC_STI_RESULTS_STI, m_strSTI);
    SetDlgItemText(IDC_STI_RESULTS_MALE, m_strSTIMale);
    SetDlgItemText(IDC_STI_RESULTS_FEMALE, m_strSTIFemale);
    SetDlgItemText(IDC_STI_RESULTS_RATING, m_strRating);
    SetDlgItemText(IDC_STI_RESULTS_RASTI_RATING, m_strRastiRating);
    return TRUE;
}

void RegisterSTIResultsDlgTemplate() {
    RegisterTemplate();
}
