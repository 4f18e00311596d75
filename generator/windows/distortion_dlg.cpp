#include "generator/windows/distortion_dlg.h"

#include "generator/windows/dialog_texts.h"
#include "generator/windows/generator_dialog_templates.h"
#include "generator/windows/generator_window_ids.h"
#include "platform/framework/button.h"
#include "platform/framework/ddx.h"
#include "platform/framework/slider_ctrl.h"

BEGIN_MESSAGE_MAP(CDistortionDlg, CDialog)
ON_WM_HSCROLL()
ON_BN_CLICKED(434, OnEnable)
END_MESSAGE_MAP()

CDistortionDlg::CDistortionDlg(CWnd* pParent) : CDialog(IDD_DISTORTION, pParent) {
    RegisterGeneratorDialogTemplates();
}

void CDistortionDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, 434, m_enable);
    DDX_Slider(pDX, 565, m_drive);
}

BOOL CDistortionDlg::OnInitDialog() {
    if (auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(565))) {
        slider->SetRange(0, 100);
        slider->SetTicFreq(10);
    }
    CDialog::OnInitDialog();
    ApplyDialogTexts(*this, 1000052, {{434, 1000204}});
    return TRUE;
}

void CDistortionDlg::notify() {
    auto* box = static_cast<CButton*>(GetDlgItem(434));
    auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(565));
    if (!box || !slider)
        return;
    m_enable = box->GetCheck() == BST_CHECKED ? 1 : 0;
    m_drive = slider->GetPos();
    if (m_pNotify && m_pNotify->GetSafeHwnd())
        m_pNotify->PostMessage(WM_SIGGEN_DISTORTION, static_cast<WPARAM>(m_enable), m_drive);
}

void CDistortionDlg::OnHScroll(UINT, UINT, CScrollBar* pScrollBar) {
    if (pScrollBar && reinterpret_cast<CWnd*>(pScrollBar)->GetDlgCtrlID() == 565)
        notify();
}

void CDistortionDlg::OnEnable() {
    notify();
}
