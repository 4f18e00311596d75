#include "generator/windows/generator_level_dlg.h"

#include <algorithm>
#include <cmath>

#include "common/controls/color_button.h"
#include "common/no_timer_message.h"
#include "common/text_format.h"
#include "generator/generator_matrix.h"
#include "generator/windows/generator_calibration_link.h"
#include "generator/windows/generator_dialog_templates.h"
#include "generator/windows/generator_window_ids.h"
#include "platform/base/c_locale.h"
#include "platform/framework/button.h"
#include "platform/framework/combo_box.h"
#include "platform/framework/edit.h"
#include "platform/framework/static_ctrl.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

struct CGeneratorLevelDlg::Row {
    CButton output;
    CStatic rmsV;
    CStatic rmsDB;
    CEdit value;
    CButton set;
    CColorButton cal;
    CButton reset;
};

BEGIN_MESSAGE_MAP(CGeneratorLevelDlg, CDialog)
ON_WM_TIMER()
ON_WM_CLOSE()
END_MESSAGE_MAP()

namespace {
constexpr COLORREF kGreen = RGB(0, 200, 0);
constexpr COLORREF kRed = RGB(230, 0, 0);
} // namespace

CGeneratorLevelDlg::CGeneratorLevelDlg(CGeneratorMatrix* matrix, CWnd* pParent)
    : CDialog(IDD_GENERATOR_LEVEL, pParent), m_pMatrix(matrix) {
    RegisterGeneratorDialogTemplates();
    if (m_pMatrix)
        m_settings.CopyFrom(m_pMatrix->GetSettings());
}

CGeneratorLevelDlg::~CGeneratorLevelDlg() {
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CGeneratorLevelDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_rows = std::clamp<int>(m_settings.m_channels, 0, kMaxDialogRows);
    CRect window;
    GetWindowRect(&window);
    MoveWindow(window.left, window.top, window.Width(), 25 * m_rows + 85);

    if (auto* unit = static_cast<CComboBox*>(GetDlgItem(IDC_LEVEL_UNIT))) {
        unit->ResetContent();
        for (const char* u : {"dB", "V", "mV"})
            unit->AddString(u);
        unit->SetCurSel(m_unit);
    }
    m_row.reset(new Row[kMaxDialogRows]);
    const bool canCalibrate = GetGeneratorCalibrationLink() != nullptr;
    for (int i = 0; i < m_rows; i++) {
        Row& r = m_row[i];
        const int y = 50 + 22 * i;
        CString number;
        number.Format("%i", i + 1);
        r.output.Create(number, WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(10, y, 60, y + 18), this,
                        IDC_ROW_OUTPUT + i);
        r.rmsV.Create("--", WS_CHILD | WS_VISIBLE, CRect(66, y, 130, y + 18), this, IDC_ROW_RMS_V + i);
        r.rmsDB.Create("--", WS_CHILD | WS_VISIBLE, CRect(132, y, 200, y + 18), this, IDC_ROW_RMS_DB + i);
        r.value.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(201, y, 260, y + 18), this,
                       IDC_ROW_VALUE + i);
        r.set.Create("SET", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(266, y, 306, y + 18), this,
                     IDC_ROW_SET + i);
        r.cal.Create("CAL", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(312, y, 352, y + 18), this,
                     IDC_ROW_CAL + i);
        r.cal.EnableWindow(canCalibrate);
        r.reset.Create("Reset", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(358, y, 408, y + 18), this,
                       IDC_ROW_RESET + i);
    }
    // OK below the last row.
    if (CWnd* ok = GetDlgItem(IDOK)) {
        CRect r;
        ok->GetWindowRect(&r);
        ScreenToClient(&r);
        ok->MoveWindow(r.left, 50 + 22 * m_rows + 8, r.Width(), r.Height());
    }
    RefreshRows();
    if (!SetTimer(kTimer, kTimerMs, nullptr)) {
        ShowNoTimerMessage(GetSafeHwnd());
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

void CGeneratorLevelDlg::RefreshRows() {
    for (int i = 0; i < m_rows; i++) {
        Row& r = m_row[i];
        const CGenerator_channel_settings& ch = m_settings.m_channel[i];
        r.output.SetCheck(ch.m_active ? BST_CHECKED : BST_UNCHECKED);
        CString t;
        t.Format("%3.2f", ch.m_scaleDB);
        r.value.SetWindowText(t);
        if (ch.m_calibrated)
            r.cal.SetColor(RGB(0, 0, 0), kGreen);
        else
            r.cal.SetColor(RGB(255, 255, 255), kRed);
        r.cal.Invalidate();
    }
}

void CGeneratorLevelDlg::ShowLevels() {
    for (int i = 0; i < m_rows; i++) {
        Row& r = m_row[i];
        if (r.output.GetCheck() != BST_CHECKED || !m_pMatrix) {
            r.rmsV.SetWindowText("--");
            r.rmsDB.SetWindowText("--");
            continue;
        }
        const double v = m_pMatrix->GetChannelLevel(i);
        r.rmsV.SetWindowText(FormatEngineering(v, 4, "V"));
        CString dB = "--";
        if (v > 0.0)
            dB.Format("%3.3fdB", 20.0 * std::log10(v));
        r.rmsDB.SetWindowText(dB);
    }
}

void CGeneratorLevelDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kTimer)
        ShowLevels();
}

void CGeneratorLevelDlg::copyActiveToMatrix() {
    if (!m_pMatrix)
        return;
    auto lock = m_pMatrix->Lock();
    for (int c = 0; c < CGeneratorMatrix_settings::kMaxChannels; c++)
        m_pMatrix->m_settings.m_channel[c].m_active = m_settings.m_channel[c].m_active;
}

BOOL CGeneratorLevelDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (code == BN_CLICKED) {
        auto rowOf = [&](int first) { return id >= first && id < first + m_rows ? id - first : -1; };
        int row;
        if ((row = rowOf(IDC_ROW_OUTPUT)) >= 0) {
            m_settings.m_channel[row].m_active = m_row[row].output.GetCheck() == BST_CHECKED ? 1 : 0;
            copyActiveToMatrix();
            return TRUE;
        }
        if ((row = rowOf(IDC_ROW_SET)) >= 0) {
            onSet(row);
            return TRUE;
        }
        if ((row = rowOf(IDC_ROW_CAL)) >= 0) {
            onCalibrate(row);
            return TRUE;
        }
        if ((row = rowOf(IDC_ROW_RESET)) >= 0) {
            onResetRow(row);
            return TRUE;
        }
        if (id == IDC_MATRIX_ALL_ON_OFF) {
            onAllOnOff();
            return TRUE;
        }
        if (id == IDC_MATRIX_RESET) {
            onReset();
            return TRUE;
        }
    }
    if (code == CBN_SELCHANGE && id == IDC_LEVEL_UNIT) {
        if (auto* unit = static_cast<CComboBox*>(GetDlgItem(IDC_LEVEL_UNIT)))
            m_unit = std::max(0, unit->GetCurSel());
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CGeneratorLevelDlg::onSet(int row) {
    if (auto* unit = static_cast<CComboBox*>(GetDlgItem(IDC_LEVEL_UNIT)))
        m_unit = std::max(0, unit->GetCurSel());
    CString text;
    m_row[row].value.GetWindowText(text);
    double x = AtofC(text);
    if (m_unit == 0)
        x = std::pow(10.0, x / 20.0);
    else if (m_unit == 2)
        x = x / 1000.0;
    x = std::fabs(x);
    if (!(x >= 1e-9)) {
        m_settings.m_channel[row].m_active = 0;
        m_row[row].output.SetCheck(BST_UNCHECKED);
        copyActiveToMatrix();
        return;
    }
    if (m_row[row].output.GetCheck() != BST_CHECKED) {
        AfxMessageBox(GetLangString(1000383));
        return;
    }
    if (!m_pMatrix)
        return;
    const double c = m_pMatrix->GetChannelLevel(row);
    if (!(c > 0.0) || !std::isfinite(x / c))
        return;
    auto lock = m_pMatrix->Lock();
    CGenerator_channel_settings& ch = m_pMatrix->m_settings.m_channel[row];
    if (ch.m_calibrated)
        ch.m_calibratedTargetValue *= x / c;
    else
        ch.m_scale *= x / c;
}

void CGeneratorLevelDlg::onCalibrate(int row) {
    CGeneratorCalibrationLink* link = GetGeneratorCalibrationLink();
    if (!link || !m_pMatrix)
        return;
    CGenerator_channel_settings ch = m_pMatrix->GetChannel(row);
    const int wasCalibrated = ch.m_calibrated;
    {
        auto lock = m_pMatrix->Lock();
        m_pMatrix->m_settings.m_channel[row].m_calibrated = 0;
    }
    int calibrated = ch.m_calibrated;
    double target = ch.m_calibratedTargetValue, factor = 1.0, reference = ch.m_calibrationReference;
    const bool ok = link->RunElectricalCalibration(this, row, calibrated, target, factor, reference);
    auto lock = m_pMatrix->Lock();
    CGenerator_channel_settings& live = m_pMatrix->m_settings.m_channel[row];
    if (!ok) {
        live.m_calibrated = wasCalibrated;
        return;
    }
    for (CGenerator_channel_settings* c : {&live, &m_settings.m_channel[row]}) {
        c->m_calibrationFactor = factor;
        c->m_calibrated = calibrated;
        c->m_calibrationReference = reference;
    }
    // A factor of 0 would leave no target to divide by: the target stays.
    if (factor != 0.0 && std::isfinite(1.0 / factor))
        live.m_calibratedTargetValue = 1.0 / factor;
    lock.unlock();
    RefreshRows();
}

void CGeneratorLevelDlg::onResetRow(int row) {
    m_settings.m_channel[row].ResetCalibration();
    if (m_pMatrix) {
        auto lock = m_pMatrix->Lock();
        m_pMatrix->m_settings.m_channel[row].ResetCalibration();
    }
    RefreshRows();
}

void CGeneratorLevelDlg::onReset() {
    m_settings.ResetCalibration();
    if (m_pMatrix) {
        auto lock = m_pMatrix->Lock();
        m_pMatrix->m_settings.ResetCalibration();
    }
    RefreshRows();
}

void CGeneratorLevelDlg::onAllOnOff() {
    bool any = false;
    for (int i = 0; i < m_rows; i++)
        any = any || m_settings.m_channel[i].m_active;
    for (int i = 0; i < m_rows; i++)
        m_settings.m_channel[i].m_active = any ? 0 : 1;
    RefreshRows();
    copyActiveToMatrix();
}

void CGeneratorLevelDlg::OnOK() {
    for (int i = 0; i < m_rows; i++)
        m_settings.m_channel[i].m_active = m_row[i].output.GetCheck() == BST_CHECKED ? 1 : 0;
    DestroyWindow();
}

void CGeneratorLevelDlg::OnCancel() {
    DestroyWindow();
}

void CGeneratorLevelDlg::OnClose() {
    DestroyWindow();
}

void CGeneratorLevelDlg::destroyRows() {
    if (!m_row)
        return;
    for (int i = 0; i < m_rows; i++) {
        Row& r = m_row[i];
        for (CWnd* w : {static_cast<CWnd*>(&r.output), static_cast<CWnd*>(&r.rmsV),
                        static_cast<CWnd*>(&r.rmsDB), static_cast<CWnd*>(&r.value),
                        static_cast<CWnd*>(&r.set), static_cast<CWnd*>(&r.cal), static_cast<CWnd*>(&r.reset)})
            if (w->GetSafeHwnd())
                w->DestroyWindow();
    }
    m_row.reset();
    m_rows = 0;
}

BOOL CGeneratorLevelDlg::DestroyWindow() {
    if (GetSafeHwnd())
        KillTimer(kTimer);
    destroyRows();
    return CDialog::DestroyWindow();
}
