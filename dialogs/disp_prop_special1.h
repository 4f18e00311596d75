#pragma once
// CDispProp_special1 (page 653, "Decimate"): how the display reduces a curve to the plot's pixels:
// default, maximum, minimum, maximum ABS, average, sum, envelope or off.
#include "platform/framework/property_page.h"

class CDispProp_special1 : public CPropertyPage {
    DECLARE_DYNCREATE(CDispProp_special1)
public:
    CDispProp_special1();
    explicit CDispProp_special1(UINT nIDTemplate);

    int m_nDecimateMode; // radio 1262: 0 default ... 7 off; -1 none until the sheet sets it

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
