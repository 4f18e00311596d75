/*
 * Shows and edits a sample's name, weighted improvement and band improvements in a modal dialog.
 * The template holds only the fixed controls; the band rows are created at run time below the two
 * column headers, which must therefore exist first. Name and weighted value travel through the
 * data exchange, while the band values are written to the edits on opening and read back on OK.
 * The row controls live until the window is destroyed.
 */
#include "building/material_dlg.h"

#include <algorithm>
#include <mutex>

#include "platform/base/c_locale.h"
#include "platform/framework/ddx.h"
#include "platform/framework/edit.h"
#include "platform/framework/static_ctrl.h"
#include "platform/system/message_box.h"

namespace {

const double kRowFrequencies[CMaterialDlg::kRows] = {100, 125, 160,  200,  250,  315,  400,  500,
                                                     630, 800, 1000, 1250, 1600, 2000, 2500, 3150};

void RegisterMaterialTemplate() {
    static std::once_flag once;
    // Both the constructor and the public registration function come here, so the template is
    // registered by whichever runs first.
    std::call_once(once, [] {
        using namespace dlg;
        DialogTemplate t = ModalFrame(IDD_MATERIAL, "Material", 247, 289);
        t.items = {
            DefPushButton("OK", IDOK, 190, 7, 50, 14),
            PushButton("Cancel", IDCANCEL, 190, 24, 50, 14),
            LText("Name", -1, 7, 9, 40, 8),
            EditText(IDC_MATERIAL_NAME, 50, 7, 130, 14),
            LText("Delta_Lw", -1, 7, 30, 40, 8),
            EditText(IDC_MATERIAL_DELTA_LW, 50, 28, 40, 14),
            LText("dB", -1, 94, 30, 20, 8),
            LText("Frequenz [Hz]", IDC_MATERIAL_FREQUENCY_HEADER, 7, 59, 49, 11),
            LText("Delta L [dB]", IDC_MATERIAL_DELTA_L_HEADER, 74, 59, 49, 11),
        };
        RegisterDialogTemplate(t);
    });
}

// Template coordinates are dialog units, but child windows are created in client pixels, so the
// position is taken from the live control. A missing control gives an empty rectangle at the
// origin.
CRect ControlRect(const CWnd& dlg, int id) {
    CRect r(0, 0, 0, 0);
    if (CWnd* control = dlg.GetDlgItem(id)) {
        control->GetWindowRect(&r);
        dlg.ScreenToClient(&r);
    }
    return r;
}

} // namespace

BEGIN_MESSAGE_MAP(CMaterialDlg, CDialog)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CMaterialDlg::CMaterialDlg(CWnd* pParent) : CDialog(IDD_MATERIAL, pParent) {
    RegisterMaterialTemplate();
}

// Defined here because the header only forward-declares CEdit and CStatic, and unique_ptr needs
// the complete types to delete them.
CMaterialDlg::~CMaterialDlg() = default;

int CMaterialDlg::GetRowCount() const {
    // Keeps the row loops inside the arrays: a band count of 20 gives 16 rows, -1 gives none.
    return std::clamp(m_BandCount, 0, kRows);
}

CStatic* CMaterialDlg::GetFrequencyStatic(int row) const {
    return row >= 0 && row < kRows ? m_FrequencyStatics[row].get() : nullptr;
}

CEdit* CMaterialDlg::GetDeltaLEdit(int row) const {
    return row >= 0 && row < kRows ? m_DeltaLEdits[row].get() : nullptr;
}

void CMaterialDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_MATERIAL_DELTA_LW, m_DeltaLw);
    DDV_MinMaxUInt(pDX, m_DeltaLw, 0, 40);
    DDX_Text(pDX, IDC_MATERIAL_NAME, m_Name);
}

BOOL CMaterialDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const CRect frequency = ControlRect(*this, IDC_MATERIAL_FREQUENCY_HEADER);
    const CRect value = ControlRect(*this, IDC_MATERIAL_DELTA_L_HEADER);
    const int rows = GetRowCount();
    for (int i = 0; i < rows; i++) {
        // Rows are 22 pixels apart and 18 high; row 2 starts 48 pixels below the header.
        const int top = frequency.bottom + 4 + 22 * i;
        CString text;
        text.Format("%.0f", kRowFrequencies[i]);
        m_FrequencyStatics[i] = std::make_unique<CStatic>();
        m_FrequencyStatics[i]->Create(text, WS_CHILD | WS_VISIBLE,
                                      CRect(frequency.left, top, frequency.right, top + 18), this,
                                      IDC_MATERIAL_FREQUENCY_ROW);
        // OK reads this text back, so an untouched 12.34 returns as 12.3.
        text.Format("%.1f", m_DeltaL[i]);
        m_DeltaLEdits[i] = std::make_unique<CEdit>();
        m_DeltaLEdits[i]->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
                                 CRect(value.left, top, value.right, top + 18), this,
                                 IDC_MATERIAL_DELTA_L_ROW);
        m_DeltaLEdits[i]->SetWindowText(text);
    }
    return TRUE;
}

void CMaterialDlg::OnOK() {
    // The band values are taken before the range check of the weighted value, which may keep the
    // dialog open.
    const int rows = GetRowCount();
    for (int i = 0; i < rows; i++) {
        // A row without an edit keeps its value.
        if (!m_DeltaLEdits[i])
            continue;
        CString text;
        m_DeltaLEdits[i]->GetWindowText(text);
        m_DeltaL[i] = AtofC(text);
    }
    CDialog::OnOK();
}

void CMaterialDlg::OnDestroy() {
    CDialog::OnDestroy();
    // Runs over the full arrays, not the current band count, which may have changed since the rows
    // were created.
    for (int i = 0; i < kRows; i++) {
        m_DeltaLEdits[i].reset();
        m_FrequencyStatics[i].reset();
    }
}

void RegisterMaterialDlgTemplate() {
    RegisterMaterialTemplate();
}
