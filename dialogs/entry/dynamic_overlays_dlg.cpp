/*
 * Edits the settings of one dynamic overlay through the framework's data exchange, on an English
 * or a German template chosen at construction.
 */
#include "dialogs/entry/dynamic_overlays_dlg.h"

#include "dialogs/entry/value_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

CDynamicOverlaysDlg::CDynamicOverlaysDlg(CWnd* pParent)
    : CDialog(GetDefaultLanguageCode() == LANG_CODE_GERMAN ? IDD_DYNAMIC_OVERLAYS_GERMAN
                                                           : IDD_DYNAMIC_OVERLAYS,
              pParent),
      m_nChannel(1), m_nOverlay(1), m_bEnable(0), m_dFrequency(1000.0), m_dOffset(0.0) {
    RegisterValueDialogTemplates();
}

void CDynamicOverlaysDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // Each range check follows the transfer of its own field, because a failed check refers to the
    // control transferred last; on OK it keeps the dialog open.
    DDX_Text(pDX, IDC_DYN_CHANNEL, m_nChannel);
    DDV_MinMaxInt(pDX, m_nChannel, 1, 64);
    DDX_Text(pDX, IDC_DYN_OVERLAY, m_nOverlay);
    DDV_MinMaxInt(pDX, m_nOverlay, 1, 10);
    DDX_Check(pDX, IDC_DYN_ENABLE, m_bEnable);
    DDX_Text(pDX, IDC_DYN_FREQUENCY, m_dFrequency);
    DDX_Text(pDX, IDC_DYN_OFFSET, m_dOffset);
}

BOOL CDynamicOverlaysDlg::OnInitDialog() {
    // The base call shows the members in the controls. The captions set afterwards replace those
    // of the template; the offset label keeps its template text.
    CDialog::OnInitDialog();
    SetWindowText(GetLangStringUpper(1000352));
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    SetDlgItemText(IDC_DYN_ENABLE, GetLangString(1000248));
    SetDlgItemText(IDC_DYN_FREQUENCY_LABEL, GetLangString(1000030));
    SetDlgItemText(IDC_DYN_CHANNEL_LABEL, GetLangString(1000141));
    SetDlgItemText(IDC_DYN_OVERLAY_LABEL, GetLangString(1000336));
    return TRUE;
}
