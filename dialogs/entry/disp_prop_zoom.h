#pragma once
// CDispProp_zoom (page 37, "Zoom"): the axis ranges of a plot, the first page of the display property
// sheet and the page of a plot's own axis-range sheet.
#include "dialogs/entry/zoom_settings.h"
#include "platform/framework/property_page.h"

class CDispProp_zoom : public CPropertyPage {
    DECLARE_DYNCREATE(CDispProp_zoom)
public:
    CDispProp_zoom();

    CZoomSettings m_Zoom;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
