/*
 * Exchanges the merge settings between controls and members; the constructor zeroes them, and a
 * caller can set them before showing the dialog.
 */
#include "dialogs/channel_merge_dlg.h"

#include "dialogs/processing_dialog_templates.h"
#include "platform/framework/ddx.h"

CChannelMergeDlg::CChannelMergeDlg(CWnd* pParent)
    : CDialog(IDD_CHANNEL_MERGE, pParent), m_dHiSenseThreshold(0.0), m_dChannelOffset(0.0), m_bActive(0),
      m_nBlockLength(0), m_nAlgorithm(0) {
    RegisterProcessingDialogTemplates();
}

void CChannelMergeDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_MERGE_THRESHOLD, m_dHiSenseThreshold);
    // Follows the threshold's own exchange directly, because MFC-style validation refers to the
    // field exchanged last; -60 passes, 3 is refused.
    DDV_MinMaxDouble(pDX, m_dHiSenseThreshold, -200.0, 0.0);
    DDX_Text(pDX, IDC_MERGE_OFFSET, m_dChannelOffset);
    DDX_Check(pDX, IDC_MERGE_ACTIVE, m_bActive);
    DDX_Text(pDX, IDC_MERGE_BLOCK, m_nBlockLength);
    DDX_Text(pDX, IDC_MERGE_ALGORITHM, m_nAlgorithm);
}
