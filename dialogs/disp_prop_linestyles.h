#pragma once
// CDispProp_linestyles (page 39): four line styles, the rows curve 1, curve 2, curve 3 and grid.
#include "dialogs/entry/line_style_row.h"
#include "platform/framework/property_page.h"
#include "plot/styles/line_style.h"

class CDispProp_linestyles : public CPropertyPage {
    DECLARE_DYNCREATE(CDispProp_linestyles)
public:
    enum { ROWS = 4 };
    CDispProp_linestyles();

    CLineStyle m_LineStyle[ROWS];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    CLineStyleRow m_row[ROWS];
};
