#include "common/controls/progress_dlg.h"

#include "common/no_timer_message.h"
#include "platform/framework/control_classes.h"
#include "platform/framework/ddx.h"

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
        ShowNoTimerMessage(nullptr);
        return FALSE;
    }
    m_bTimer = TRUE;
    return TRUE;
}

void CProgressDlg::OnCancel() {
    // Closing a modeless progress window destroys it; the object stays with its owner until deleted.
    if (m_bTimer)
        KillTimer(1);
    m_bTimer = FALSE;
    DestroyWindow();
}

void CProgressDlg::Start(CString* pCaption) {
    if (pCaption)
        SetWindowText(pCaption->GetString());
    m_pCaption = pCaption;
    if (m_bar.GetSafeHwnd()) {
        m_bar.SetRange(0, 100);
        m_bar.SetPos(0);
    }
    ShowWindow(SW_SHOWNORMAL);
}

int CProgressDlg::Show(CString* pCaption) {
    Start(pCaption);
    return 0;
}

void CProgressDlg::Reset() {
    m_pFraction = nullptr;
    m_pCaption = nullptr;
    m_nStep = 0;
}

int CProgressDlg::GetBarPos() {
    return m_bar.GetSafeHwnd() ? m_bar.GetPos() : 0;
}

void CProgressDlg::SetBarPos(int nPos) {
    if (m_bar.GetSafeHwnd())
        m_bar.SetPos(nPos);
}

void CProgressDlg::SetBarRange(int nLower, int nUpper) {
    if (m_bar.GetSafeHwnd())
        m_bar.SetRange32(nLower, nUpper);
}

void CProgressDlg::GetBarRange(int& nLower, int& nUpper) {
    nLower = nUpper = 0;
    if (m_bar.GetSafeHwnd())
        m_bar.GetRange(nLower, nUpper);
}

void CProgressDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == 1) {
        CProgressOwner* owner = m_pOwner.load();
        if (owner) {
            // The job's thread writes the caption; take a copy under its lock.
            SetWindowText(owner->getCaption().GetString());
        } else if (CString* caption = m_pCaption.load()) {
            SetWindowText(caption->GetString());
        }
        int lower = 0, upper = 0, position = 0;
        if (m_bar.GetSafeHwnd() && owner && owner->tickBar(lower, upper, position)) {
            int shownLower = 0, shownUpper = 0;
            m_bar.GetRange(shownLower, shownUpper);
            if (shownLower != lower || shownUpper != upper)
                m_bar.SetRange32(lower, upper);
            m_bar.SetPos(position);
        } else if (m_bar.GetSafeHwnd()) {
            if (m_nStep <= 0) {
                const double* fraction = m_pFraction.load();
                const bool known = owner != nullptr || fraction != nullptr;
                const double progress = owner ? owner->getProgress() : (fraction ? *fraction : 0.0);
                if (known && progress >= 0.0 && progress <= 1.0)
                    m_bar.SetPos(static_cast<int>(progress * 100.0));
            } else {
                int lower = 0, upper = 0;
                m_bar.GetRange(lower, upper);
                int pos = m_bar.GetPos() + m_nStep;
                m_bar.SetPos(pos > upper ? lower : pos);
            }
        }
    }
    CDialog::OnTimer(nIDEvent);
}

void RegisterProgressDlgTemplate() {
    EnsureProgressTemplate();
}
