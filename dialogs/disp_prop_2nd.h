#pragma once
// CDispProp_2nd (page 41): the math (second) plot: off, math only or math on, and its function.
#include "platform/framework/property_page.h"

class CDispProp_2nd : public CPropertyPage {
    DECLARE_DYNCREATE(CDispProp_2nd)
public:
    CDispProp_2nd();

    int m_nMathMode = 0;     // radio 503: 0 off, 1 math only, 2 math on
    int m_nMathFunction = 0; // radio 504: 0 maximum, 1 minimum, 2 sliding average

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
