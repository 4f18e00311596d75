/*
 * Builds a grid of preset rows in code and moves their texts between the stored presets and the
 * screen. OnInitDialog loads the strings and creates the controls, OnBrowse and OnResetAll change
 * just the text in the edits, and OnOK copies that text back into the strings and stores it. The
 * arrays count rows from 0, while the functions that read and write presets count from 1.
 * DestroyRows removes the controls while the dialog window still exists.
 */
#include "dialogs/config_presets_dlg.h"

#include "dialogs/shell_dialog_templates.h"
#include "platform/framework/file_dialog.h"
#include "platform/system/message_box.h"

namespace {
// Row layout in pixels: x from 10, first row at 25, controls 15 high and 10 apart, rows 20 apart.
constexpr int kLeft = 10, kTop = 25, kHeight = 15, kGap = 10, kRowStep = 20;
constexpr int kLabelWidth = 25, kNameWidth = 70, kFileWidth = 160, kBrowseWidth = 20;
} // namespace

// The range entry needs the browse ids to form an unbroken run, since OnBrowse works out the row
// from the id.
BEGIN_MESSAGE_MAP(CConfigPresetsDlg, CDialog)
ON_WM_DESTROY()
ON_BN_CLICKED(IDC_PRESETS_RESET_ALL, OnResetAll)
ON_BN_CLICKED_RANGE(IDC_PRESETS_BROWSE, IDC_PRESETS_BROWSE + kPresetSlots - 1, OnBrowse)
END_MESSAGE_MAP()

CConfigPresetsDlg::CConfigPresetsDlg(CWnd* pParent) : CDialog(IDD_CONFIG_PRESETS, pParent) {
    RegisterShellDialogTemplates();
}

CConfigPresetsDlg::~CConfigPresetsDlg() = default;

BOOL CConfigPresetsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_nRows = kPresetSlots;
    // The font has to exist before the rows are made, because SetFont gives the edits its handle
    // without passing on ownership.
    m_font.CreateFont(static_cast<int>(m_dFontHeight), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
    for (int i = 0; i < m_nRows; ++i) {
        m_strName[i] = ReadPresetName(i + 1);
        m_strFile[i] = ReadPresetFile(i + 1);
        // For i = 2 the row starts at y 65; x then runs 10 to 35 for the label, 45 to 115 for the
        // name, 125 to 285 for the file and 295 to 315 for the button.
        const int top = kTop + i * kRowStep;
        int x = kLeft;
        CString number;
        number.Format("%2i", i + 1);
        m_pLabel[i] = std::make_unique<CStatic>();
        m_pLabel[i]->Create(number, WS_CHILD | WS_VISIBLE | SS_RIGHT, CRect(x, top, x + kLabelWidth, top + kHeight),
                            this, static_cast<UINT>(IDC_PRESETS_LABEL + i));
        x += kLabelWidth + kGap;
        m_pName[i] = std::make_unique<CEdit>();
        m_pName[i]->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
                           CRect(x, top, x + kNameWidth, top + kHeight), this, static_cast<UINT>(IDC_PRESETS_NAME + i));
        m_pName[i]->SetFont(&m_font);
        m_pName[i]->SetWindowText(m_strName[i]);
        x += kNameWidth + kGap;
        m_pFile[i] = std::make_unique<CEdit>();
        m_pFile[i]->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
                           CRect(x, top, x + kFileWidth, top + kHeight), this, static_cast<UINT>(IDC_PRESETS_FILE + i));
        m_pFile[i]->SetFont(&m_font);
        m_pFile[i]->SetWindowText(m_strFile[i]);
        x += kFileWidth + kGap;
        m_pBrowse[i] = std::make_unique<CButton>();
        m_pBrowse[i]->Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                             CRect(x, top, x + kBrowseWidth, top + kHeight), this,
                             static_cast<UINT>(IDC_PRESETS_BROWSE + i));
    }
    return TRUE;
}

void CConfigPresetsDlg::OnBrowse(UINT id) {
    const int row = static_cast<int>(id) - IDC_PRESETS_BROWSE;
    if (row < 0 || row >= m_nRows || !m_pFile[row])
        return;
    CFileDialog dlg(TRUE, ".*", nullptr, OFN_HIDEREADONLY | OFN_EXPLORER | OFN_NONETWORKBUTTON, kFilter, this);
    if (dlg.DoModal() == IDOK)
        m_pFile[row]->SetWindowText(dlg.GetPathName());
}

// Nothing is stored here: the placeholder names and cleared files reach the presets through OnOK,
// so a reset can still be cancelled.
void CConfigPresetsDlg::OnResetAll() {
    for (int i = 0; i < m_nRows; ++i) {
        CString name;
        name.Format("Empty %i", i + 1);
        if (m_pName[i])
            m_pName[i]->SetWindowText(name);
        if (m_pFile[i])
            m_pFile[i]->SetWindowText("");
    }
}

void CConfigPresetsDlg::OnOK() {
    for (int i = 0; i < m_nRows; ++i) {
        // A missing edit leaves its string as loaded, so the row writes back its earlier value.
        if (m_pName[i])
            m_pName[i]->GetWindowText(m_strName[i]);
        if (m_pFile[i])
            m_pFile[i]->GetWindowText(m_strFile[i]);
        WritePreset(i + 1, m_strName[i], m_strFile[i]);
    }
    CDialog::OnOK();
}

// Runs over kPresetSlots rather than m_nRows, so a changed row count leaves no control behind.
// Null pointers and controls without a window are skipped, and the pointers are reset, so a second
// call does nothing.
void CConfigPresetsDlg::DestroyRows() {
    for (int i = 0; i < kPresetSlots; ++i) {
        for (CWnd* w : {static_cast<CWnd*>(m_pLabel[i].get()), static_cast<CWnd*>(m_pName[i].get()),
                        static_cast<CWnd*>(m_pFile[i].get()), static_cast<CWnd*>(m_pBrowse[i].get())})
            if (w && w->m_hWnd)
                w->DestroyWindow();
        m_pLabel[i].reset();
        m_pName[i].reset();
        m_pFile[i].reset();
        m_pBrowse[i].reset();
    }
}

void CConfigPresetsDlg::OnDestroy() {
    // The window's edits are read in OnOK, before this.
    DestroyRows();
    CDialog::OnDestroy();
}
