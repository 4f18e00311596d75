/*
 * Edits the overlay settings of a view through rows of controls that are created for the shown
 * page and destroyed when it changes. m_nFirstRow ties the two together: row slot i stands for
 * overlay m_nFirstRow + i, both when rows are built and when they are stored. Scrolling therefore
 * stores and destroys the old rows before it moves m_nFirstRow and builds the new ones. The caller
 * has to set m_pSettings before showing the dialog, otherwise no rows appear.
 */
#include "dialogs/config_overlays_dlg.h"

#include <algorithm>

#include "dialogs/display_dialog_templates.h"
#include "dialogs/entry/line_styles_dlg.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "settings/view_settings.h"
#include "texts/lang_string.h"

namespace {
// Row layout in pixels: x from 10, top 25, rows of 20 with 5 between them.
constexpr int kLeft = 10, kTop = 25, kRowHeight = 20, kRowGap = 5;
} // namespace

BEGIN_MESSAGE_MAP(CConfigOverlaysDlg, CDialog)
ON_WM_VSCROLL()
ON_WM_DESTROY()
ON_BN_CLICKED(IDC_OVL_HIDE_ALL, OnHideAll)
ON_BN_CLICKED(IDC_OVL_SHOW_ALL, OnShowAll)
END_MESSAGE_MAP()

CConfigOverlaysDlg::CConfigOverlaysDlg(CWnd* pParent)
    : CDialog(IDD_CONFIG_OVERLAYS, pParent), m_pSettings(nullptr), m_nRowsPerPage(MAX_ROWS), m_nFirstRow(0),
      m_nPage(0) {
    RegisterDisplayDialogTemplates();
}

CConfigOverlaysDlg::~CConfigOverlaysDlg() = default;

// The scroll bar is attached and both page members are reset before BuildRows, so the dialog opens
// on the first page even if the object was shown before. The captions then come from the language
// table.
BOOL CConfigOverlaysDlg::OnInitDialog() {
    m_Scroll.SubclassDlgItem(IDC_OVL_SCROLL, this);
    m_Scroll.SetScrollRange(0, LAST_POSITION);
    m_Scroll.SetScrollPos(0);
    CDialog::OnInitDialog();
    m_nPage = 0;
    m_nFirstRow = 0;
    BuildRows();
    SetWindowText(GetLangString(1000336));
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    SetDlgItemText(IDC_OVL_NAME_LABEL, GetLangString(1000338));
    SetDlgItemText(IDC_OVL_LINE_LABEL, GetLangString(1000238));
    SetDlgItemText(IDC_OVL_ACTIVE_LABEL, GetLangString(1000248));
    SetDlgItemText(IDC_OVL_HIDE_ALL, GetLangString(1000340));
    SetDlgItemText(IDC_OVL_SHOW_ALL, GetLangString(1000341));
    return TRUE;
}

// Limits the page to the overlays that are left. Position 6 starts at overlay 60 and shows 64 - 60
// = 4 rows; position 7 starts at 70, where the difference is -6 and the result becomes 0.
int CConfigOverlaysDlg::ShownRows() const {
    const int rows =
        std::min(std::clamp(m_nRowsPerPage, 0, static_cast<int>(MAX_ROWS)), OVERLAYS - m_nFirstRow);
    return std::max(rows, 0);
}

// Controls are kept by row slot, but their ids carry the overlay index, so a message tells which
// overlay it concerns whatever the page. On page 2, slot 3 is overlay 23: it shows the number 24,
// lies at 25 + 3 * 25 = 100 and its name field has the id 5223.
void CConfigOverlaysDlg::BuildRows() {
    if (!m_pSettings)
        return;
    for (int i = 0; i < ShownRows(); ++i) {
        const int r = m_nFirstRow + i;
        const int top = kTop + i * (kRowHeight + kRowGap);
        const COverlay_settings& o = m_pSettings->overlays[r];
        CString number;
        number.Format("%2i", r + 1);
        m_pNumber[i] = std::make_unique<CStatic>();
        m_pNumber[i]->Create(number, WS_CHILD | WS_VISIBLE | SS_LEFT,
                             CRect(kLeft, top, kLeft + 20, top + kRowHeight), this,
                             static_cast<UINT>(IDC_OVL_ROW_NUMBER + r));
        m_pName[i] = std::make_unique<CEdit>();
        m_pName[i]->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
                           CRect(kLeft + 25, top, kLeft + 215, top + kRowHeight), this,
                           static_cast<UINT>(IDC_OVL_ROW_NAME + r));
        m_pName[i]->SetWindowText(o.name);
        m_pLineStyle[i] = std::make_unique<CButton>();
        m_pLineStyle[i]->Create("...", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                                CRect(kLeft + 220, top, kLeft + 280, top + kRowHeight), this,
                                static_cast<UINT>(IDC_OVL_ROW_LINE + r));
        m_pActive[i] = std::make_unique<CButton>();
        m_pActive[i]->Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
                             CRect(kLeft + 300, top, kLeft + 320, top + kRowHeight), this,
                             static_cast<UINT>(IDC_OVL_ROW_ACTIVE + r));
        m_pActive[i]->SetCheck(o.visible ? BST_CHECKED : BST_UNCHECKED);
    }
}

// Reads the controls back into the settings, so it has to run while they exist and before
// m_nFirstRow changes; otherwise the names would land on other overlays.
void CConfigOverlaysDlg::StoreRows() {
    if (!m_pSettings)
        return;
    for (int i = 0; i < MAX_ROWS; ++i) {
        // Slots without a row are skipped, which also keeps the index below 64 on the short page
        // at position 6.
        if (!m_pName[i] || !m_pActive[i] || !m_pName[i]->m_hWnd || !m_pActive[i]->m_hWnd)
            continue;
        COverlay_settings& o = m_pSettings->overlays[m_nFirstRow + i];
        o.visible = m_pActive[i]->GetCheck() == BST_CHECKED ? 1 : 0;
        m_pName[i]->GetWindowText(o.name);
    }
}

// Takes each window down before releasing its object and leaves the slots null, so a second call
// finds nothing to do. Nothing is stored here; unsaved edits are lost unless StoreRows ran first.
void CConfigOverlaysDlg::DestroyRows() {
    for (int i = 0; i < MAX_ROWS; ++i) {
        for (CWnd* w : {static_cast<CWnd*>(m_pNumber[i].get()), static_cast<CWnd*>(m_pName[i].get()),
                        static_cast<CWnd*>(m_pLineStyle[i].get()), static_cast<CWnd*>(m_pActive[i].get())})
            if (w && w->m_hWnd)
                w->DestroyWindow();
        m_pNumber[i].reset();
        m_pName[i].reset();
        m_pLineStyle[i].reset();
        m_pActive[i].reset();
    }
}

void CConfigOverlaysDlg::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    // The message also arrives for other scroll bars and for the window's own, which passes null.
    if (!pScrollBar || pScrollBar->m_hWnd != m_Scroll.m_hWnd)
        return;
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    m_Scroll.GetScrollInfo(&si, SIF_ALL);
    const int old = m_Scroll.GetScrollPos();
    int pos = old;
    switch (nSBCode) {
    case SB_LINEUP:
        pos -= 1;
        break;
    case SB_LINEDOWN:
        pos += 1;
        break;
    case SB_PAGEUP:
        pos -= static_cast<int>(si.nPage);
        break;
    case SB_PAGEDOWN:
        pos += static_cast<int>(si.nPage);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        pos = static_cast<int>(nPos);
        break;
    case SB_TOP:
        pos = si.nMin;
        break;
    case SB_BOTTOM:
        pos = si.nMax;
        break;
    default:
        // SB_ENDSCROLL ends up here; the position was already handled by the messages before it.
        return;
    }
    pos = std::clamp(pos, 0, static_cast<int>(LAST_POSITION));
    // Dragging the thumb sends many messages for the same position; without this check each would
    // rebuild the rows and take the focus from the field being edited.
    if (pos == old)
        return;
    m_Scroll.SetScrollPos(pos);
    // The order matters: StoreRows needs the old controls and the old first row, and BuildRows
    // needs empty slots and the new first row.
    StoreRows();
    DestroyRows();
    m_nPage = pos;
    m_nFirstRow = pos * MAX_ROWS;
    BuildRows();
}

// Catches the line style buttons by their id range, since they are created at run time and have no
// message map entries. Id 5323 gives overlay 23; other commands go on to the base class.
BOOL CConfigOverlaysDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && id >= IDC_OVL_ROW_LINE && id < IDC_OVL_ROW_LINE + OVERLAYS) {
        EditLineStyle(id - IDC_OVL_ROW_LINE);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// The style dialog works on a copy, so cancelling it changes nothing. A confirmed style is in the
// settings at once and stays there even if this dialog is cancelled afterwards.
void CConfigOverlaysDlg::EditLineStyle(int overlay) {
    if (!m_pSettings || overlay < 0 || overlay >= OVERLAYS)
        return;
    CLineStylesDlg dlg(this);
    dlg.m_LineStyle = m_pSettings->overlays[overlay].lineStyle;
    if (dlg.DoModal() == IDOK)
        m_pSettings->overlays[overlay].lineStyle = dlg.m_LineStyle;
}

// Clears the flag of all 64 overlays, including those on other pages.
void CConfigOverlaysDlg::OnHideAll() {
    if (!m_pSettings)
        return;
    for (COverlay_settings& o : m_pSettings->overlays)
        o.visible = 0;
    // The shown boxes have to follow, because StoreRows later writes their state back over the
    // flags.
    for (auto& box : m_pActive)
        if (box && box->m_hWnd)
            box->SetCheck(BST_UNCHECKED);
}

// Works on the rows of the present page; overlays on other pages keep their flags.
void CConfigOverlaysDlg::OnShowAll() {
    if (!m_pSettings)
        return;
    for (int i = 0; i < MAX_ROWS; ++i)
        if (m_pActive[i] && m_pActive[i]->m_hWnd) {
            m_pSettings->overlays[m_nFirstRow + i].visible = 1;
            m_pActive[i]->SetCheck(BST_CHECKED);
        }
}

// Stores the last shown page; earlier pages were stored when they were scrolled away. Cancelling
// skips this step, so it drops the edits of the shown page but not those already stored.
void CConfigOverlaysDlg::OnOK() {
    StoreRows();
    EndDialog(IDOK);
}

// WM_DESTROY reaches the dialog while its child windows still exist, so the rows can be taken down
// in the normal way.
void CConfigOverlaysDlg::OnDestroy() {
    DestroyRows();
    CDialog::OnDestroy();
}
