/*
 * Edits the axis ranges and logarithmic switches held in m_Zoom, which the sheet's owner fills
 * beforehand and reads afterwards. The same structure tells the page which controls to show.
 * Limits are not checked here, so the owner has to compare minimum and maximum itself.
 */
#include "dialogs/entry/disp_prop_zoom.h"

#include "dialogs/entry/value_dialog_templates.h"
#include "platform/framework/ddx.h"

IMPLEMENT_DYNCREATE(CDispProp_zoom, CPropertyPage)

CDispProp_zoom::CDispProp_zoom() : CPropertyPage(IDD_DISPPROP_ZOOM) {
    RegisterValueDialogTemplates();
}

void CDispProp_zoom::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_ZOOM_X_LOG, m_Zoom.m_bXLog);
    DDX_Check(pDX, IDC_ZOOM_Y_LOG, m_Zoom.m_bYLog);
    DDX_Text(pDX, IDC_ZOOM_Y_MAX, m_Zoom.m_dYMax);
    DDX_Text(pDX, IDC_ZOOM_Y_MIN, m_Zoom.m_dYMin);
    DDX_Text(pDX, IDC_ZOOM_X_MAX, m_Zoom.m_dXMax);
    DDX_Text(pDX, IDC_ZOOM_X_MIN, m_Zoom.m_dXMin);
}

BOOL CDispProp_zoom::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    // Hidden controls still take part in DoDataExchange, so their members are exchanged like the
    // visible ones. An id without a control is skipped.
    auto hide = [this](int id) {
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(SW_HIDE);
    };
    if (!m_Zoom.m_bXLogAllowed)
        hide(IDC_ZOOM_X_LOG);
    if (!m_Zoom.m_bYLogAllowed)
        hide(IDC_ZOOM_Y_LOG);
    SetDlgItemText(IDC_ZOOM_Y_LABEL, m_Zoom.m_strYLabel);
    SetDlgItemText(IDC_ZOOM_X_LABEL, m_Zoom.m_strXLabel);
    // Hiding a range also hides its logarithmic box, even where that switch is allowed.
    if (!m_Zoom.m_bYRangeShown)
        for (int id : {IDC_ZOOM_Y_LOG, IDC_ZOOM_Y_MAX_LABEL, IDC_ZOOM_Y_MIN_LABEL, IDC_ZOOM_Y_MIN,
                       IDC_ZOOM_Y_MAX, IDC_ZOOM_Y_LABEL})
            hide(id);
    if (!m_Zoom.m_bXRangeShown)
        for (int id : {IDC_ZOOM_X_LOG, IDC_ZOOM_X_MIN_LABEL, IDC_ZOOM_X_MAX_LABEL, IDC_ZOOM_X_MIN,
                       IDC_ZOOM_X_MAX, IDC_ZOOM_X_LABEL})
            hide(id);
    return TRUE;
}
