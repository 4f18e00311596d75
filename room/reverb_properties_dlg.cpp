#include "room/reverb_properties_dlg.h"

#include <mutex>

#include "platform/framework/combo_box.h"
#include "platform/framework/ddx.h"
#include "platform/framework/dialog_template.h"
#include "platform/system/message_box.h"
#include "room/third_octave_choice.h"
#include "texts/lang_string.h"

void CReverbPropertiesDlg::RegisterTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace dlg;
        DialogTemplate t = ModalFrame(IDD, "Reverberation properties", 220, 150);
        t.items = {
            GroupBox("frequency range", IDC_FREQUENCY_GROUP, 6, 4, 208, 44),
            LText("min", -1, 14, 20, 30, 10),
            ComboBox(IDC_LOWEST_LIST, 44, 18, 60, 120),
            LText("max", -1, 112, 20, 30, 10),
            ComboBox(IDC_HIGHEST_LIST, 142, 18, 60, 120),
            LText("Hz", -1, 14, 34, 30, 10),
            CheckBox("save", IDC_SAVE, 10, 56, 200, 10),
            CheckBox("reset", IDC_RESET, 10, 70, 200, 10),
            CheckBox("Display hints dialog", IDC_SHOW_HINTS, 10, 84, 200, 10),
            CheckBox("Measure background noise level", IDC_MEASURE_NOISE, 10, 98, 200, 10),
            DefPushButton("OK", IDOK, 10, 126, 50, 14),
            PushButton("Cancel", IDCANCEL, 70, 126, 50, 14),
        };
        RegisterDialogTemplate(t);
    });
}

CReverbPropertiesDlg::CReverbPropertiesDlg(CWnd* pParent)
    : CDialog(IDD, pParent), m_bSave(0), m_bReset(0), m_dDecayStart(0.0), m_dDecayStop(0.0),
      m_dHighestFrequency(0.0), m_dLowestFrequency(0.0), m_dUpperListBound(20000.0), m_dLowerListBound(40.0),
      m_bShowHints(1), m_bMeasureBackgroundNoise(0) {
    RegisterTemplate();
}

void CReverbPropertiesDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_SAVE, m_bSave);
    DDX_Check(pDX, IDC_RESET, m_bReset);
    DDX_Check(pDX, IDC_SHOW_HINTS, m_bShowHints);
    DDX_Check(pDX, IDC_MEASURE_NOISE, m_bMeasureBackgroundNoise);
}

BOOL CReverbPropertiesDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(GetLangString(1000120));
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    SetDlgItemText(IDC_FREQUENCY_GROUP, GetLangString(1000651));
    SetDlgItemText(IDC_SAVE, GetLangString(1000151));
    SetDlgItemText(IDC_RESET, GetLangString(1000152));
    SetDlgItemText(IDC_MEASURE_NOISE, GetLangString(1000875));
    SetDlgItemText(IDC_SHOW_HINTS, GetLangString(1000874));
    CThirdOctaveChoice::FillLowest(static_cast<CComboBox*>(GetDlgItem(IDC_LOWEST_LIST)), m_dLowerListBound,
                                   m_dUpperListBound, m_dLowestFrequency);
    CThirdOctaveChoice::FillHighest(static_cast<CComboBox*>(GetDlgItem(IDC_HIGHEST_LIST)), m_dLowerListBound,
                                    m_dUpperListBound, m_dHighestFrequency);
    return TRUE;
}

void CReverbPropertiesDlg::OnOK() {
    if (!UpdateData(TRUE))
        return;
    m_dLowestFrequency = CThirdOctaveChoice::LowestOf(static_cast<CComboBox*>(GetDlgItem(IDC_LOWEST_LIST)),
                                                      m_dLowestFrequency);
    m_dHighestFrequency = CThirdOctaveChoice::HighestOf(static_cast<CComboBox*>(GetDlgItem(IDC_HIGHEST_LIST)),
                                                        m_dHighestFrequency);
    bool refused = false;
    if (m_dLowestFrequency >= m_dHighestFrequency) {
        AfxMessageBox("Die untere Frequenz muss kleiner als die obere Frequenz sein", MB_OK);
        refused = true;
    }
    if (!(m_dDecayStart > m_dDecayStop)) {
        AfxMessageBox("Der Start-Pegel muss größer sein als der Stopp-Pegel", MB_OK);
        refused = true;
    }
    if (!refused)
        EndDialog(IDOK);
}

void RegisterReverbPropertiesDlgTemplate() {
    CReverbPropertiesDlg::RegisterTemplate();
}
