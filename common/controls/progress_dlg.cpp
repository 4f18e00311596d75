#include "common/controls/progress_dlg.h"

#include "platform/framework/control_classes.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"

namespace {

void EnsureProgressTemplate() {
    if (FindDialogTemplate(IDD_PROGRESS_DLG))
        return;
    DialogTemplate t;
    t.id = IDD_PROGRESS_DLG;
    t.caption = "Progress";
    t.cx = 220;
    t.cy = 40;
    t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    DialogItemTemplate bar;
    bar.className = kProgressClass;
    bar.id = IDC_PROGRESS_BAR;
    bar.x = 10;
    bar.y = 12;
    bar.cx = 200;
    bar.cy = 14;
    bar.style = WS_CHILD | WS_VISIBLE | WS_BORDER;
    t.items.push_back(bar);
    RegisterDialogTemplate(t);
}

} // namespace

BEGIN_MESSAGE_MAP(CProgressDlg, CDialog)
ON_WM_TIMER()
END_MESSAGE_MAP()

CProgressDlg::CProgressDlg(CWnd* pParent) : CDialog(IDD_PROGRESS_DLG, pParent) {}

CProgressDlg::~CProgressDlg() {
    if (m_hWnd)
        DestroyWindow();
}

BOOL CProgressDlg::Create(CWnd* pParent) {
    EnsureProgressTemplate();
    return CDialog::Create(IDD_PROGRESS_DLG, pParent);
}

void CProgressDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROGRESS_BAR, m_bar);
}

BOOL CProgressDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (SetTimer(1, 100, nullptr) == 0) {
        ::MessageBox(nullptr, "Not enough timers available for this window.", "Rodav Odud ",
                     MB_ICONEXCLAMATION | MB_OK);
    } else {
        m_bTimer = TRUE;
    }
    return TRUE;
}

void CProgressDlg::OnCancel() {
    // Closing a modeless progress window destroys it; the object stays with its owner until deleted.
    if (m_bTimer)
        KillTimer(1);
    m_bTimer = FALSE;
    DestroyWindow();
}

int CProgressDlg::Show(CString* pCaption) {
    if (pCaption)
        SetWindowText(pCaption->GetString());
    m_pCaption = pCaption;
    if (m_bar.GetSafeHwnd()) {
        m_bar.SetRange(0, 100);
        m_bar.SetPos(0);
    }
    ShowWindow(SW_SHOWNORMAL);
    return 0;
}

int CProgressDlg::GetBarPos() {
    return m_bar.GetSafeHwnd() ? m_bar.GetPos() : 0;
}

void CProgressDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != 1) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    CProgressOwner* owner = m_pOwner.load();
    if (owner) {
        // The job's thread writes the caption; take a copy under its lock.
        SetWindowText(owner->getCaption().GetString());
    } else if (CString* caption = m_pCaption.load()) {
        SetWindowText(caption->GetString());
    }
    if (!m_bar.GetSafeHwnd())
        return;
    if (m_nStep == 0) {
        if (owner) {
            double progress = owner->getProgress();
            if (progress >= 0.0 && progress <= 1.0)
                m_bar.SetPos(static_cast<int>(progress * 100.0));
        }
    } else if (m_nStep > 0) {
        int lower = 0, upper = 0;
        m_bar.GetRange(lower, upper);
        int pos = m_bar.GetPos() + m_nStep;
        m_bar.SetPos(pos > upper ? lower : pos);
    }
}
