/*
 * Tests the zoom page inside a property sheet: the record's flags decide which controls are
 * visible, and an edited limit is back in the record after OK. The script runs within DoModal and
 * works on the active page, while OK is pressed on the sheet.
 */
#include "dialogs/entry/disp_prop_zoom.h"

#include <gtest/gtest.h>

#include "dialogs/entry/value_dialog_templates.h"
#include "platform/framework/headless_ui.h"
#include "platform/framework/property_sheet.h"
#include "platform/system/message_box.h"

namespace {
bool Visible(CWnd& page, int id) {
    CWnd* w = page.GetDlgItem(id);
    // Looks at the control's own style bit, so the visibility of its parents plays no part. A
    // control that does not exist counts as hidden.
    return w && (w->GetStyle() & WS_VISIBLE);
}
} // namespace

TEST(DispPropZoom, HidesWhatTheCallerDoesNotOfferAndEditsTheRanges) {
    ClearDialogScripts();
    CDispProp_zoom page;
    page.m_Zoom.m_bYLogAllowed = 0;
    page.m_Zoom.m_bXRangeShown = 0;
    page.m_Zoom.m_strYLabel = "level [dB]";
    page.m_Zoom.m_dYMin = -100;
    page.m_Zoom.m_dYMax = 0;
    page.m_Zoom.m_dXMin = 20;
    page.m_Zoom.m_dXMax = 20000;
    CPropertySheet sheet("Axes");
    sheet.AddPage(&page);
    EXPECT_STREQ(sheet.GetPageTitle(0), "Zoom");
    PushDialogScript([](CDialog& d) {
        CPropertyPage& p = *ActiveSheetPage(d);
        EXPECT_FALSE(Visible(p, IDC_ZOOM_Y_LOG));
        EXPECT_TRUE(Visible(p, IDC_ZOOM_Y_MIN));
        for (int id : {IDC_ZOOM_X_LOG, IDC_ZOOM_X_MIN, IDC_ZOOM_X_MAX, IDC_ZOOM_X_LABEL, IDC_ZOOM_X_MIN_LABEL,
                       IDC_ZOOM_X_MAX_LABEL})
            EXPECT_FALSE(Visible(p, id)) << id;
        CString label;
        p.GetDlgItemText(IDC_ZOOM_Y_LABEL, label);
        EXPECT_STREQ(label, "level [dB]");
        TypeDlgItemText(p, IDC_ZOOM_Y_MIN, "-80.5");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(page.m_Zoom.m_dYMin, -80.5);
    EXPECT_DOUBLE_EQ(page.m_Zoom.m_dXMax, 20000);
    EXPECT_EQ(PendingDialogScripts(), 0u);
}
