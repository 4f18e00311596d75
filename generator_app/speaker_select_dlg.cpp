#include "generator_app/speaker_select_dlg.h"

#include "generator_app/tonvale_ids.h"
#include "generator_app/tonvale_resources.h"
#include "platform/framework/ddx.h"

CSpeakerSelectDlg::CSpeakerSelectDlg(CWnd* pParent) : CDialog(IDD_SPEAKER_SELECT, pParent) {
    RegisterTonvaleResources();
}

void CSpeakerSelectDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_SPEAKER_LEFT, m_left);
    DDX_Check(pDX, IDC_SPEAKER_CENTER, m_center);
    DDX_Check(pDX, IDC_SPEAKER_RIGHT, m_right);
    DDX_Check(pDX, IDC_SPEAKER_REAR_LEFT, m_rearLeft);
    DDX_Check(pDX, IDC_SPEAKER_REAR_RIGHT, m_rearRight);
    DDX_Check(pDX, IDC_SPEAKER_MULTICHANNEL, m_multichannel);
}
