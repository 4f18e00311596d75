/*
 * Runs the zoom page on a sheet of its own in a loop: the user edits a copy of the record, each OK
 * is checked, and the entered values are copied back once the check passes.
 */
#include "dialogs/entry/disp_zoom_dlg.h"

#include "dialogs/entry/disp_prop_zoom.h"
#include "dialogs/entry/zoom_range_check.h"
#include "platform/framework/property_sheet.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

CDispZoomDlg::CDispZoomDlg(CWnd* pParent) : m_pParent(pParent) {
    m_Zoom.m_bXRangeShown = 1;
    m_Zoom.m_bYRangeShown = 1;
}

int CDispZoomDlg::Run() {
    CDispProp_zoom page;
    page.m_Zoom = m_Zoom;
    CPropertySheet sheet(GetLangString(1000085), m_pParent);
    sheet.AddPage(&page);
    for (;;) {
        if (sheet.DoModal() != IDOK)
            return IDCANCEL;
        // The page keeps what was entered, so a reopened sheet shows it again.
        if (CheckZoomRanges(page.m_Zoom, true))
            break;
    }
    // Copied field by field, so the labels and the switches for what is offered stay as the caller
    // set them.
    m_Zoom.m_bXLog = page.m_Zoom.m_bXLog;
    m_Zoom.m_dXMin = page.m_Zoom.m_dXMin;
    m_Zoom.m_dXMax = page.m_Zoom.m_dXMax;
    m_Zoom.m_bYLog = page.m_Zoom.m_bYLog;
    m_Zoom.m_dYMin = page.m_Zoom.m_dYMin;
    m_Zoom.m_dYMax = page.m_Zoom.m_dYMax;
    return IDOK;
}
