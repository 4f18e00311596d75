#include "generator/windows/frequency_presets_dlg.h"

#include <algorithm>
#include <cmath>

#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "generator/windows/generator_dialog_templates.h"
#include "generator/windows/generator_window_ids.h"
#include "generator/windows/select_frequency_dlg.h"
#include "generator/windows/tool_window_message.h"
#include "platform/framework/button.h"
#include "texts/lang_string.h"

namespace {
const double kDefaults[CFrequencyPresetsDlg::kButtons] = {
    20,  30,  40,  50,  60,   70,   80,   90,   100,  200,  300,  400,  440,   500,
    600, 700, 800, 900, 1000, 2000, 3000, 3150, 4000, 5000, 7000, 9000, 10000, 16000};
}

BEGIN_MESSAGE_MAP(CFrequencyPresetsDlg, CDialog)
ON_WM_CLOSE()
END_MESSAGE_MAP()

CFrequencyPresetsDlg::CFrequencyPresetsDlg(CWnd* pParent) : CDialog(IDD_FREQUENCY_PRESETS, pParent) {
    RegisterGeneratorDialogTemplates();
    std::copy(kDefaults, kDefaults + kButtons, m_frequency);
}

CFrequencyPresetsDlg::~CFrequencyPresetsDlg() {
    for (CButton*& b : m_buttons) {
        delete b;
        b = nullptr;
    }
}

BOOL CFrequencyPresetsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_buttonFont.CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    for (int n = 0; n < kButtons; n++) {
        const int column = n % kColumns, row = n / kColumns;
        const int x = 10 + 55 * column, y = 30 + 25 * row;
        m_buttons[n] = new CButton;
        m_buttons[n]->Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(x, y, x + 50, y + 20), this,
                             IDC_PRESET_FIRST + n);
        m_buttons[n]->SetFont(&m_buttonFont);
        label(n);
    }
    m_buttonsInUse = kButtons;
    SetWindowText(GetLangString(1000209));
    SetDlgItemText(IDC_PRESETS_TEXT, GetLangString(1000208));
    return TRUE;
}

void CFrequencyPresetsDlg::label(int n) {
    if (!m_buttons[n] || !m_buttons[n]->GetSafeHwnd())
        return;
    CString t;
    t.Format("%5.1f", m_frequency[n]);
    m_buttons[n]->SetWindowText(t);
}

BOOL CFrequencyPresetsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    const int n = id - IDC_PRESET_FIRST;
    if (n >= 0 && n < kButtons) {
        if (code == BN_CLICKED) {
            if (m_pOwner && m_pOwner->GetSafeHwnd())
                m_pOwner->SendMessage(WM_SIGGEN_PLAY_FREQUENCY,
                                      ToolValueParam(m_frequency[n], kToolWindowDivisor), kToolWindowDivisor);
            return TRUE;
        }
        if (code == BN_DOUBLECLICKED) {
            CSelectFrequencyDlg dlg(this);
            dlg.m_frequency = m_frequency[n];
            dlg.DoModal();
            // The value the dialog holds when it ends: Cancel leaves it as it was given.
            m_frequency[n] = dlg.m_frequency;
            label(n);
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CFrequencyPresetsDlg::OnClose() {
    ShowWindow(SW_HIDE);
}

void CFrequencyPresetsDlg::WriteButtons(const CString& file, const CString& section) const {
    CIniWriter ini(file);
    const int count = std::clamp(m_buttonsInUse, 0, kButtons);
    ini.WriteInt(section, "Count", count);
    for (int n = 0; n < count; n++) {
        CString key;
        key.Format("Button #%i", n + 1);
        ini.WriteDouble(section, key, m_frequency[n]);
    }
}

void CFrequencyPresetsDlg::ReadButtons(const CString& file, const CString& section) {
    CIniReader ini(file);
    m_buttonsInUse = std::clamp(ini.ReadInt(section, "Count", m_buttonsInUse), 0, kButtons);
    for (int n = 0; n < m_buttonsInUse; n++) {
        CString key;
        key.Format("Button #%i", n + 1);
        const double f = ini.ReadDouble(section, key, m_frequency[n]);
        if (std::isfinite(f))
            m_frequency[n] = f;
        label(n);
    }
}
