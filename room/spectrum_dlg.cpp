#include "room/spectrum_dlg.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <mutex>

#include "common/clipboard_text.h"
#include "common/double_array.h"
#include "noise_reports/records/level_result.h"
#include "platform/base/c_locale.h"
#include "platform/framework/edit.h"
#include "platform/framework/static_ctrl.h"
#include "platform/system/message_box.h"
#include "room/spectrum_paste.h"
#include "texts/lang_string.h"

namespace {

void RegisterSpectrumTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace dlg;
        DialogTemplate t;
        t.id = IDD_SPECTRUM;
        t.caption = "Spectrum";
        t.cx = 247;
        t.cy = 326;
        t.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        t.items = {
            DefPushButton("OK", IDOK, 190, 7, 50, 14),
            PushButton("Cancel", IDCANCEL, 190, 24, 50, 14),
            LText("Frequenz [Hz]", IDC_SPECTRUM_FREQUENCY_HEADER, 7, 6, 49, 11),
            LText("Pegel [dB]", IDC_SPECTRUM_LEVEL_HEADER, 74, 6, 49, 11),
            PushButton("Aus der Zwischenablage", IDC_SPECTRUM_PASTE, 150, 305, 90, 14),
        };
        RegisterDialogTemplate(t);
    });
}

// The leading number of an edit field's text (0 when there is none), as a float.
float ReadCellValue(const CWnd& edit) {
    CString text;
    edit.GetWindowText(text);
    double v = AtofC(text);
    if (v > FLT_MAX)
        return HUGE_VALF;
    if (v < -FLT_MAX)
        return -HUGE_VALF;
    return static_cast<float>(v);
}

bool Differs(float v, float o) {
    if (std::fabs(v) > 0.00001f)
        return std::fabs((v - o) / v) > 0.001f;
    return std::fabs(v - o) > 1e-8f;
}

// The client rectangle of a dialog control.
CRect ControlRect(const CWnd& dlg, int id) {
    CRect r(0, 0, 0, 0);
    if (CWnd* control = dlg.GetDlgItem(id)) {
        control->GetWindowRect(&r);
        dlg.ScreenToClient(&r);
    }
    return r;
}

} // namespace

CString FormatBandValue(double value, int format) {
    static const char* const formats[] = {"%.0f", "%.1f", "%.2f", "%.3f"};
    if (format < 0 || format > 3)
        return "";
    CString s;
    s.Format(formats[format], value);
    return s;
}

BEGIN_MESSAGE_MAP(CSpectrumDlg, CDialog)
ON_WM_DESTROY()
ON_BN_CLICKED(IDC_SPECTRUM_PASTE, OnPasteFromClipboard)
END_MESSAGE_MAP()

CSpectrumDlg::CSpectrumDlg(CWnd* pParent)
    : CDialog(IDD_SPECTRUM, pParent), m_FrequencyHeader(GetLangString(1000030) + " [Hz]") {
    RegisterSpectrumTemplate();
}

CSpectrumDlg::~CSpectrumDlg() = default;

int CSpectrumDlg::GetRowCount() const {
    if (!m_Frequency || !m_Level)
        return 0;
    return std::clamp(m_BandCount, 0, kRowSlots);
}

CEdit* CSpectrumDlg::GetLevelEdit(int row) const {
    return row >= 0 && row < kRowSlots ? m_LevelEdits[row].get() : nullptr;
}

CEdit* CSpectrumDlg::GetFrequencyEdit(int row) const {
    return row >= 0 && row < kRowSlots ? m_FrequencyEdits[row].get() : nullptr;
}

CStatic* CSpectrumDlg::GetFrequencyStatic(int row) const {
    return row >= 0 && row < kRowSlots ? m_FrequencyStatics[row].get() : nullptr;
}

BOOL CSpectrumDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CWnd* cancel = GetDlgItem(IDCANCEL))
        cancel->SetWindowText(GetLangString(1000112));
    SetDlgItemText(IDC_SPECTRUM_FREQUENCY_HEADER, m_FrequencyHeader);
    SetDlgItemText(IDC_SPECTRUM_LEVEL_HEADER, m_LevelHeader);
    if (!m_Title.IsEmpty())
        SetWindowText(m_Title);

    const CRect first = ControlRect(*this, IDC_SPECTRUM_FREQUENCY_HEADER);
    const CRect value = ControlRect(*this, IDC_SPECTRUM_LEVEL_HEADER);
    const int rows = GetRowCount();
    for (int i = 0; i < rows; i++) {
        const int top = first.bottom + 4 + 22 * i;
        const CRect firstCell(first.left, top, first.right, top + 18);
        const CRect valueCell(value.left, top, value.right, top + 18);
        if (m_FrequencyEditable) {
            m_FrequencyEdits[i] = std::make_unique<CEdit>();
            m_FrequencyEdits[i]->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, firstCell, this,
                                        IDC_SPECTRUM_FREQUENCY_ROW);
            m_FrequencyEdits[i]->SetWindowText(FormatBandValue(m_Frequency[i], m_FrequencyFormat));
        } else {
            m_FrequencyStatics[i] = std::make_unique<CStatic>();
            m_FrequencyStatics[i]->Create(FormatBandValue(m_Frequency[i], 0), WS_CHILD | WS_VISIBLE,
                                          firstCell, this, IDC_SPECTRUM_FREQUENCY_ROW);
        }
        m_LevelEdits[i] = std::make_unique<CEdit>();
        m_LevelEdits[i]->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, valueCell, this,
                                IDC_SPECTRUM_LEVEL_ROW);
        m_LevelEdits[i]->SetWindowText(FormatBandValue(m_Level[i], m_LevelFormat));
    }
    return TRUE;
}

void CSpectrumDlg::OnOK() {
    m_Changed = 0;
    const int rows = GetRowCount();
    for (int i = 0; i < rows; i++) {
        if (m_FrequencyEditable && m_FrequencyEdits[i]) {
            float v = ReadCellValue(*m_FrequencyEdits[i]);
            if (Differs(v, m_Frequency[i]))
                m_Changed = 1;
            m_Frequency[i] = v;
        }
        if (m_LevelEdits[i]) {
            float v = ReadCellValue(*m_LevelEdits[i]);
            if (Differs(v, m_Level[i]))
                m_Changed = 1;
            m_Level[i] = v;
        }
    }
    EndDialog(IDOK);
}

void CSpectrumDlg::OnPasteFromClipboard() {
    CDoubleArray frequencies, values;
    SpectrumPasteResult paste = ParseSpectrumPaste(GetClipboardText(), m_EnergyAverage, frequencies, values);
    if (paste.status == SpectrumPasteResult::OneColumn) {
        AfxMessageBox("Die Zwischenablage enthält keine gültigen Daten (nur eine Spalte) #2");
        return;
    }
    if (paste.columns > 2) {
        CString s;
        s.Format("Die Zwischenablage enthält %i Spalten (plus Frequenzen). Diese werden gemittelt",
                 paste.columns - 1);
        AfxMessageBox(s);
    }
    if (paste.status == SpectrumPasteResult::BadLine) {
        CString s;
        s.Format("Zeile %i hat eine abweichende Anzahl von Spalten\n'%s'", paste.badLine,
                 paste.lineText.GetString());
        AfxMessageBox(s);
        return;
    }
    const int rows = GetRowCount();
    for (int k = 0; k < frequencies.GetSize(); k++) {
        int row = findBandIndex(frequencies[k], rows, m_Frequency);
        if (row < 0 || !m_LevelEdits[row])
            continue;
        CString s;
        s.Format("%f", values[k]);
        m_LevelEdits[row]->SetWindowText(s);
        m_LevelEdits[row]->Invalidate();
        m_Changed = 1;
    }
}

void CSpectrumDlg::OnDestroy() {
    CDialog::OnDestroy();
    DeleteRowControls();
}

void CSpectrumDlg::DeleteRowControls() {
    for (int i = 0; i < kRowSlots; i++) {
        m_LevelEdits[i].reset();
        m_FrequencyEdits[i].reset();
        m_FrequencyStatics[i].reset();
    }
}

void RegisterSpectrumDlgTemplate() {
    RegisterSpectrumTemplate();
}
