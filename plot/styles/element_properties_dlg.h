#pragma once
// CElementPropertiesDlg (dialog 634 "Properties"): label, font size (1 to 200) and a delete check box of
// an annotation text. The caller fills the three fields before DoModal and reads them after OK.
#include "platform/base/cstring.h"
#include "platform/framework/dialog.h"

constexpr UINT IDD_ELEMENT_PROPERTIES = 634;
constexpr int IDC_ELEMENT_LABEL = 593;
constexpr int IDC_ELEMENT_FONTSIZE = 596;
constexpr int IDC_ELEMENT_DELETE = 639;
constexpr int IDC_ELEMENT_LABEL_TEXT = 1460;
constexpr int IDC_ELEMENT_DELETE_TEXT = 1461;
constexpr int IDC_ELEMENT_FONTSIZE_TEXT = 776;

class CElementPropertiesDlg : public CDialog {
public:
    explicit CElementPropertiesDlg(CWnd* pParent = nullptr);

    CString m_label;
    UINT m_fontSize = 14;
    int m_delete = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

// Registers the dialog's template (its constructor does too), for those that show every template.
void RegisterElementPropertiesDlgTemplate();
