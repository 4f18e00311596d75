#pragma once
// CLineStylesDlg (dialog 65): edits one line style: colour, width, pen style and marker.
#include "dialogs/entry/line_style_row.h"
#include "platform/framework/dialog.h"
#include "plot/styles/line_style.h"

class CLineStylesDlg : public CDialog {
public:
    explicit CLineStylesDlg(CWnd* pParent = nullptr);

    CLineStyle m_LineStyle;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    CLineStyleRow m_row;
};
