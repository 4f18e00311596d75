#include "generator/windows/generator_matrix_dlg.h"

#include <algorithm>

#include "generator/windows/generator_dialog_templates.h"
#include "generator/windows/generator_window_ids.h"
#include "platform/base/c_locale.h"
#include "platform/framework/button.h"
#include "platform/framework/edit.h"
#include "platform/system/message_box.h"

struct CGeneratorMatrixDlg::Row {
    CButton output;
    CEdit input;
    CEdit scaleDB;
    CEdit preScale;
    CEdit name;
    CEdit generators;
    CButton test;
};

BEGIN_MESSAGE_MAP(CGeneratorMatrixDlg, CDialog)
ON_BN_CLICKED(IDC_MATRIX_RESET, OnReset)
ON_BN_CLICKED(IDC_MATRIX_ALL_ON_OFF, OnAllOnOff)
ON_BN_CLICKED(IDC_MATRIX_STEREO, OnStereo)
ON_BN_CLICKED(IDC_MATRIX_FIVE, OnFiveGenerators)
ON_BN_CLICKED(IDC_MATRIX_TEST_ON_OFF, OnTestOnOff)
ON_BN_CLICKED(IDC_MATRIX_ONE_TO_ONE, OnOneToOne)
END_MESSAGE_MAP()

CGeneratorMatrixDlg::CGeneratorMatrixDlg(CWnd* pParent) : CDialog(IDD_GENERATOR_MATRIX, pParent) {
    RegisterGeneratorDialogTemplates();
}

CGeneratorMatrixDlg::~CGeneratorMatrixDlg() {
    destroyRows();
}

BOOL CGeneratorMatrixDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_rows = std::clamp<int>(m_settings.m_channels, 0, kMaxDialogRows);
    CRect window;
    GetWindowRect(&window);
    // At least down to the buttons' row.
    MoveWindow(window.left, window.top, window.Width(), std::max(25 * m_rows + 85, window.Height()));
    m_row.reset(new Row[kMaxDialogRows]);
    const DWORD edit = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL;
    for (int i = 0; i < m_rows; i++) {
        Row& r = m_row[i];
        const int y = 50 + 22 * i;
        CString number;
        number.Format("%i", i + 1);
        r.output.Create(number, WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(10, y, 55, y + 18), this,
                        IDC_ROW_OUTPUT + i);
        r.input.Create(edit, CRect(60, y, 120, y + 18), this, IDC_ROW_INPUT + i);
        r.scaleDB.Create(edit, CRect(126, y, 186, y + 18), this, IDC_ROW_SCALE_DB + i);
        r.preScale.Create(edit, CRect(192, y, 252, y + 18), this, IDC_ROW_PRESCALE + i);
        r.name.Create(edit, CRect(258, y, 348, y + 18), this, IDC_ROW_NAME + i);
        r.generators.Create(edit, CRect(354, y, 520, y + 18), this, IDC_ROW_GENERATORS + i);
        r.test.Create("", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(526, y, 546, y + 18), this,
                      IDC_ROW_TEST + i);
    }
    // OK and Cancel below the last row.
    for (int id : {IDOK, IDCANCEL})
        if (CWnd* button = GetDlgItem(id)) {
            CRect r;
            button->GetWindowRect(&r);
            ScreenToClient(&r);
            button->MoveWindow(r.left, std::max<int>(r.top, 50 + 22 * m_rows + 8), r.Width(), r.Height());
        }
    RefreshRows();
    return TRUE;
}

void CGeneratorMatrixDlg::RefreshRows() {
    for (int i = 0; i < m_rows; i++) {
        Row& r = m_row[i];
        const CGenerator_channel_settings& ch = m_settings.m_channel[i];
        r.output.SetCheck(ch.m_active ? BST_CHECKED : BST_UNCHECKED);
        CString t;
        t.Format("%i", ch.m_outputChannel + 1);
        r.input.SetWindowText(t);
        t.Format("%3.2f", ch.m_scaleDB);
        r.scaleDB.SetWindowText(t);
        t.Format("%3.2f", ch.m_preScale);
        r.preScale.SetWindowText(t);
        r.name.SetWindowText(ch.m_name);
        r.generators.SetWindowText(ch.GetGeneratorConfig());
        r.test.SetCheck(ch.m_testGenerator ? BST_CHECKED : BST_UNCHECKED);
    }
}

void CGeneratorMatrixDlg::OnOK() {
    for (int i = 0; i < m_rows; i++) {
        Row& r = m_row[i];
        CGenerator_channel_settings& ch = m_settings.m_channel[i];
        ch.m_active = r.output.GetCheck() == BST_CHECKED ? 1 : 0;
        ch.m_testGenerator = r.test.GetCheck() == BST_CHECKED ? 1 : 0;
        CString t;
        r.scaleDB.GetWindowText(t);
        ch.m_scaleDB = AtofC(t);
        r.preScale.GetWindowText(t);
        ch.m_preScale = AtofC(t);
        r.input.GetWindowText(t);
        const double input = AtofC(t);
        ch.m_outputChannel = static_cast<int>(std::clamp(input - 1.0, 0.0, 64.0));
        r.generators.GetWindowText(t);
        ch.SetGeneratorConfig(t);
    }
    EndDialog(IDOK);
}

void CGeneratorMatrixDlg::OnReset() {
    m_settings.SetDefaults();
    RefreshRows();
}

void CGeneratorMatrixDlg::OnAllOnOff() {
    bool any = false;
    for (const auto& ch : m_settings.m_channel)
        any = any || ch.m_active;
    for (auto& ch : m_settings.m_channel)
        ch.m_active = any ? 0 : 1;
    RefreshRows();
}

void CGeneratorMatrixDlg::OnStereo() {
    m_settings.SetStereo();
    RefreshRows();
}

void CGeneratorMatrixDlg::OnFiveGenerators() {
    m_settings.SetFirstGenerators(5);
    RefreshRows();
}

void CGeneratorMatrixDlg::OnTestOnOff() {
    bool any = false;
    for (const auto& ch : m_settings.m_channel)
        any = any || ch.m_testGenerator;
    for (auto& ch : m_settings.m_channel)
        ch.m_testGenerator = any ? 0 : 1;
    RefreshRows();
}

void CGeneratorMatrixDlg::OnOneToOne() {
    m_settings.SetOneToOne();
    RefreshRows();
}

void CGeneratorMatrixDlg::destroyRows() {
    if (!m_row)
        return;
    for (int i = 0; i < m_rows; i++) {
        Row& r = m_row[i];
        for (CWnd* w :
             {static_cast<CWnd*>(&r.output), static_cast<CWnd*>(&r.input), static_cast<CWnd*>(&r.scaleDB),
              static_cast<CWnd*>(&r.preScale), static_cast<CWnd*>(&r.name), static_cast<CWnd*>(&r.generators),
              static_cast<CWnd*>(&r.test)})
            if (w->GetSafeHwnd())
                w->DestroyWindow();
    }
    m_row.reset();
    m_rows = 0;
}

BOOL CGeneratorMatrixDlg::DestroyWindow() {
    destroyRows();
    return CDialog::DestroyWindow();
}
