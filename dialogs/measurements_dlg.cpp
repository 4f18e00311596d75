/*
 * Keeps a list of control texts that can be filled while the window is hidden and is written to
 * the controls by applyItemTexts, also whenever the window is shown. The window places itself at
 * the right edge of its parent and relays remote commands to m_pView. m_nCurve must be set before
 * the window is created, because only OnInitDialog evaluates it.
 */
#include "dialogs/measurements_dlg.h"

#include "dialogs/program_icon.h"
#include "dialogs/shell_dialog_templates.h"
#include "platform/framework/main_window.h"
#include "platform/graphics/gdi_api.h"
#include "platform/graphics/window_dc.h"
#include "remote/remote_command.h"

BEGIN_MESSAGE_MAP(CMeasurementsDlg, CDialog)
ON_WM_COPYDATA()
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CMeasurementsDlg::CMeasurementsDlg(CWnd* pParent) : CDialog(IDD_MEASUREMENTS, pParent) {
    RegisterShellDialogTemplates();
}

CMeasurementsDlg::~CMeasurementsDlg() {
    m_itemIds.clear();
    m_itemTexts.clear();
}

// m_itemIds and m_itemTexts are parallel: a pair shares one index, so both must change together.
// An id occurs once, its latest text winning.
void CMeasurementsDlg::setItemText(UINT id, const CString& text) {
    for (size_t i = 0; i < m_itemIds.size(); ++i) {
        if (m_itemIds[i] == id) {
            m_itemTexts[i] = text;
            return;
        }
    }
    m_itemIds.push_back(id);
    m_itemTexts.push_back(text);
}

int CMeasurementsDlg::applyItemTexts() {
    for (size_t i = 0; i < m_itemIds.size(); ++i)
        SetDlgItemText(static_cast<int>(m_itemIds[i]), m_itemTexts[i]);
    return static_cast<int>(m_itemIds.size());
}

BOOL CMeasurementsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CWnd* parent = GetParent();
    if (!parent)
        parent = AfxGetMainWnd();
    CRect frame(0, 0, 0, 0);
    if (parent && parent->GetSafeHwnd())
        parent->GetWindowRect(&frame);
    else
        ::GetWindowRect(::GetDesktopWindow(), &frame);
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
    ::ReleaseDC(nullptr, screen);
    // At 96 dpi the first curve's window is 215 + 15 = 230 wide and 74 + 176 = 250 high, starting
    // 225 left of the frame's right edge; above 100 dpi it is 288 by 302.
    const bool dense = dpi > 100;
    const int width = dense ? 273 : 215;
    const int height = dense ? 126 : 74;
    const int extra = dense ? 30 : 0;
    if (m_nCurve == 1) {
        SetWindowText("Measurements 2.nd curve");
        MoveWindow(frame.right - width - 50, frame.top + 74, width + 15, height - extra + 116);
    } else {
        MoveWindow(frame.right - width - 10, frame.top + 84, width + 15, height + 176);
    }
    SetIcon(LoadProgramIcon(), TRUE);
    return TRUE;
}

void CMeasurementsDlg::OnShowWindow(BOOL bShow, UINT nStatus) {
    CDialog::OnShowWindow(bShow, nStatus);
    if (bShow)
        applyItemTexts();
}

// SendMessage rather than PostMessage is needed: the memory behind lpData is valid only until this
// handler returns.
BOOL CMeasurementsDlg::OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct) {
    // The data comes from other programs: only a whole record is handed on, and the view reads no
    // further than cbData.
    if (m_pView && m_pView->GetSafeHwnd() && pCopyDataStruct && pCopyDataStruct->lpData &&
        pCopyDataStruct->cbData >= sizeof(CRemoteCommand))
        m_pView->SendMessage(WM_MEAS_REMOTE_CMD,
                             reinterpret_cast<WPARAM>(pWnd ? pWnd->GetSafeHwnd() : nullptr),
                             reinterpret_cast<LPARAM>(pCopyDataStruct));
    return CDialog::OnCopyData(pWnd, pCopyDataStruct);
}
